// Unified-file sections: extraction, composition and the names of an orchestra/score pair.
#include "csd_editor/CsdSections.h"

#include <QDir>
#include <QFileInfo>

#include "csd_editor/DocumentSave.h"
#include "platform/Paths.h"
#include "platform/RichTextBox.h"

namespace zs {
namespace {

// Only '/' counts as a separator. A path without one gives lastIndexOf -1, so the whole path is
// returned.
QString FileNameOf(const QString& path) {
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

}  // namespace

std::optional<QString> ExtractCsdSection(const QString& text, const QString& openTag,
                                         const QString& closeTag) {
    // Both tags are matched as whole words and case-sensitively, and both are searched from the
    // start of the text.
    constexpr int options = rtfWholeWord | rtfMatchCase;
    int openLength = 0;
    const int open = FindInText(text, openTag, 0, -1, options, &openLength);
    if (open < 0) return std::nullopt;
    const int close = FindInText(text, closeTag, 0, -1, options);
    if (close < 0) return std::nullopt;
    const int start = open + openLength;
    // A close tag at or before the end of the open tag gives an empty section, not a missing one.
    if (close <= start) return QString();
    return text.mid(start, close - start);
}

// Both sections must be found; either one missing makes the whole split nullopt.
std::optional<CsdSplit> SplitCsd(const QString& text) {
    auto orchestra = ExtractCsdSection(text, kTagCsInstruments, kTagCsInstrumentsEnd);
    if (!orchestra) return std::nullopt;
    auto score = ExtractCsdSection(text, kTagCsScore, kTagCsScoreEnd);
    if (!score) return std::nullopt;
    return CsdSplit{*orchestra, *score};
}

// Every tag and section body is separated by two line ends, and the options section is left empty.
// The orchestra and score each get the two-line-end frame that UnframedSection strips.
QString ComposedCsd(const QString& orchestra, const QString& score, const QString& lineEnd) {
    const QString blank = lineEnd + lineEnd;
    return kTagCsoundSynthesizer + blank + kTagCsOptions + lineEnd + kTagCsOptionsEnd + blank +
           kTagCsInstruments + blank + orchestra + blank + kTagCsInstrumentsEnd + blank +
           kTagCsScore + blank + score + blank + kTagCsScoreEnd + blank + kTagCsoundSynthesizerEnd +
           blank;
}

QString UnframedSection(const QString& section) {
    const QString crlf2 = QStringLiteral("\r\n\r\n");
    const QString lf2 = QStringLiteral("\n\n");
    const QString cr2 = QStringLiteral("\r\r");
    // The frame is two line breaks of one kind; the first (or last) character tells which.
    qsizetype front = 0;
    // Example: CRLF CRLF abc CRLF CRLF gives front 4 and back 4, leaving "abc". "\n\n" alone has
    // front 2 and back 2, which covers all of its 2 characters, so it gives an empty text.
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

// True when the dot is the fourth character from the end, as in "song.orc". "a.md" is false, and a
// name shorter than four characters is false.
bool HasFourCharacterExtension(const QString& path) {
    const QString name = FileNameOf(path);
    return name.size() >= 4 && name.at(name.size() - 4) == QLatin1Char('.');
}

QString WithPairExtension(const QString& path, const QString& extension) {
    // The last four characters are replaced: "song.csd" with ".orc" gives "song.orc", and "song"
    // gives "song.orc".
    if (HasFourCharacterExtension(path)) return path.left(path.size() - 4) + extension;
    return path + extension;
}

OrcScoPaths ExportPairPaths(const QString& chosenPath) {
    OrcScoPaths paths;
    // A chosen path with such an extension becomes the orchestra path unchanged, whatever its
    // extension, and no further question is asked.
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

// The preset is the bare file name, without the folder. An unnamed text gives an empty preset.
QString ExportFileNamePreset(const QString& csdPath) {
    if (IsUnnamed(csdPath)) return QString();
    const QString name = FileNameOf(csdPath);
    if (name.isEmpty()) return QString();
    return WithPairExtension(name, QStringLiteral(".orc"));
}

QString FindScorePartner(const QString& orchestraPath) {
    const QString exact = WithPairExtension(orchestraPath, QStringLiteral(".sco"));
    const QString found = paths::ExistingFileInAnyCase(exact, true);
    // A non-empty lookup result replaces the exact name. Otherwise the exact path is returned even
    // though no such file may exist.
    return found.isEmpty() ? exact : found;
}

}  // namespace zs
