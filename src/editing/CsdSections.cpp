// Unified-file sections: extraction, composition and the names of an orchestra/score pair.
#include "editing/CsdSections.h"

#include <QDir>
#include <QFileInfo>

#include "app/Module1.h"
#include "platform/Paths.h"
#include "platform/RichTextBox.h"

namespace zs {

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

CsdFrame ComposedCsdFrame(const QString& lineEnd) {
    const QString blank = lineEnd + lineEnd;
    return {kTagCsoundSynthesizer + blank + kTagCsOptions + lineEnd + kTagCsOptionsEnd + blank +
                kTagCsInstruments + blank,
            blank + kTagCsInstrumentsEnd + blank + kTagCsScore + blank,
            blank + kTagCsScoreEnd + blank + kTagCsoundSynthesizerEnd + blank};
}

QString ComposedCsd(const QString& orchestra, const QString& score, const QString& lineEnd) {
    const CsdFrame frame = ComposedCsdFrame(lineEnd);
    return frame.head + orchestra + frame.middle + score + frame.tail;
}

QString UnframedSection(const QString& section) {
    const QString crlf2 = QStringLiteral("\r\n\r\n");
    const QString lf2 = QStringLiteral("\n\n");
    const QString cr2 = QStringLiteral("\r\r");
    // The frame is two line breaks of one kind; the first (or last) character tells which.
    qsizetype front = 0;
    if (section.startsWith(crlf2))
        front = 4;
    else if (section.startsWith(lf2) || section.startsWith(cr2))
        front = 2;
    qsizetype back = 0;
    if (section.endsWith(crlf2))
        back = 4;
    else if (section.endsWith(lf2) || section.endsWith(cr2))
        back = 2;
    // A section of nothing but line breaks is the frame of an empty text.
    if (front + back >= section.size()) return front > 0 || back > 0 ? QString() : section;
    return section.mid(front, section.size() - front - back);
}

OrcScoPaths ExportPairPaths(const QString& chosenPath) {
    OrcScoPaths pair;
    if (paths::HasExtension(chosenPath)) {
        pair.orchestra = chosenPath;
        pair.score = paths::ChangeLastExtension(chosenPath, QStringLiteral(".sco"));
        return pair;
    }
    pair.orchestra = chosenPath + QStringLiteral(".orc");
    pair.score = chosenPath + QStringLiteral(".sco");
    pair.askForOrchestra = true;
    pair.askForScore = true;
    return pair;
}

QString ExportFileNamePreset(const QString& csdPath) {
    if (IsUnnamed(csdPath)) return QString();
    const QString name = paths::FileNameOf(csdPath);
    if (name.isEmpty()) return QString();
    return paths::ChangeLastExtension(name, QStringLiteral(".orc"));
}

QString FindScorePartner(const QString& orchestraPath) {
    const QString exact = paths::ChangeLastExtension(orchestraPath, QStringLiteral(".sco"));
    const QString found = paths::ExistingFileInAnyCase(exact, true);
    return found.isEmpty() ? exact : found;
}

}  // namespace zs
