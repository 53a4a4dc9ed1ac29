// Unified-file sections: extraction, composition and the names of an orchestra/score pair.
#include "csd_editor/CsdSections.h"

#include <QDir>
#include <QFileInfo>

#include "csd_editor/DocumentSave.h"
#include "platform/Paths.h"
#include "platform/RichTextBox.h"

namespace zs {
namespace {

QString FileNameOf(const QString& path) {
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

}  // namespace

int TextPosition(const QString& text, const QString& what) {
    if (text.isEmpty()) return 0;
    if (what.isEmpty()) return 1;
    return static_cast<int>(text.indexOf(what, 0, Qt::CaseSensitive)) + 1;
}

std::optional<QString> ExtractCsdSection(const QString& text, const QString& openTag,
                                         const QString& closeTag) {
    constexpr int options = rtfWholeWord | rtfMatchCase;
    int openLength = 0;
    const int open = FindInText(text, openTag, 0, -1, options, &openLength);
    if (open < 0) return std::nullopt;
    const int close = FindInText(text, closeTag, 0, -1, options);
    if (close < 0) return std::nullopt;
    const int start = open + openLength;
    if (close <= start) return QString();
    return text.mid(start, close - start);
}

std::optional<CsdSplit> SplitCsd(const QString& text) {
    auto orchestra = ExtractCsdSection(text, kTagCsInstruments, kTagCsInstrumentsEnd);
    if (!orchestra) return std::nullopt;
    auto score = ExtractCsdSection(text, kTagCsScore, kTagCsScoreEnd);
    if (!score) return std::nullopt;
    return CsdSplit{*orchestra, *score};
}

QString ComposedCsd(const QString& orchestra, const QString& score, const QString& lineEnd) {
    const QString blank = lineEnd + lineEnd;
    return kTagCsoundSynthesizer + blank + kTagCsOptions + lineEnd + kTagCsOptionsEnd + blank +
           kTagCsInstruments + blank + orchestra + blank + kTagCsInstrumentsEnd + blank +
           kTagCsScore + blank + score + blank + kTagCsScoreEnd + blank + kTagCsoundSynthesizerEnd +
           blank;
}

QString UnframedSection(const QString& section) {
    const QLatin1String crlf("\r\n");
    const QLatin1Char lf('\n');
    // Length of two line breaks at the start (or end) of text from pos, 0 when not both.
    auto leading = [&](qsizetype pos) -> qsizetype {
        qsizetype at = pos;
        for (int i = 0; i < 2; ++i) {
            if (QStringView(section).mid(at).startsWith(crlf))
                at += 2;
            else if (at < section.size() && section.at(at) == lf)
                at += 1;
            else
                return 0;
        }
        return at - pos;
    };
    auto trailing = [&](qsizetype end) -> qsizetype {
        qsizetype at = end;
        for (int i = 0; i < 2; ++i) {
            if (at > 0 && section.at(at - 1) == lf)
                at -= (at > 1 && section.at(at - 2) == QLatin1Char('\r')) ? 2 : 1;
            else
                return 0;
        }
        return end - at;
    };
    const qsizetype front = leading(0);
    const qsizetype back = trailing(section.size());
    // A section of nothing but line breaks is taken as the frame of an empty text.
    if (front + back >= section.size()) return QString();
    return section.mid(front, section.size() - front - back);
}

bool HasFourCharacterExtension(const QString& path) {
    const QString name = FileNameOf(path);
    return name.size() >= 4 && name.at(name.size() - 4) == QLatin1Char('.');
}

QString WithPairExtension(const QString& path, const QString& extension) {
    if (HasFourCharacterExtension(path)) return path.left(path.size() - 4) + extension;
    return path + extension;
}

OrcScoPaths ExportPairPaths(const QString& chosenPath) {
    OrcScoPaths paths;
    if (HasFourCharacterExtension(chosenPath)) {
        paths.orchestra = chosenPath;
        paths.score = WithPairExtension(chosenPath, QStringLiteral(".sco"));
        return paths;
    }
    paths.orchestra = chosenPath + QStringLiteral(".orc");
    paths.score = chosenPath + QStringLiteral(".sco");
    paths.askForOrchestra = true;
    paths.askForScore = true;
    return paths;
}

QString ExportFileNamePreset(const QString& csdPath) {
    if (IsUnnamed(csdPath)) return QString();
    const QString name = FileNameOf(csdPath);
    if (name.isEmpty()) return QString();
    return WithPairExtension(name, QStringLiteral(".orc"));
}

QString FindScorePartner(const QString& orchestraPath) {
    const QString exact = WithPairExtension(orchestraPath, QStringLiteral(".sco"));
    const QString found = paths::ExistingFileInAnyCase(exact, true);
    return found.isEmpty() ? exact : found;
}

}  // namespace zs
