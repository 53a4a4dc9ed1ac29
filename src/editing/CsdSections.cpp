// Unified-file sections: extraction, composition and the names of an orchestra/score pair.
#include "editing/CsdSections.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <string>

#include "app/Module1.h"
#include "platform/files/Paths.h"
#include "platform/windows/RichTextBox.h"

namespace zs {

// Both tags must be whole words in exact case. The close tag is searched from the start of the
// text, not after the open tag.
std::optional<QString> ExtractCsdSection(const QString& text, const QString& openTag,
                                         const QString& closeTag) {
    constexpr int options = rtfWholeWord | rtfMatchCase;
    int openLength = 0;
    // openLength receives the matched length, so the section starts right after the open tag as
    // found.
    const int open = FindInText(text, openTag, 0, -1, options, &openLength);
    if (open < 0) return std::nullopt;
    const int close = FindInText(text, closeTag, 0, -1, options);
    if (close < 0) return std::nullopt;
    const int start = open + openLength;
    // A close tag at or before the end of the open tag gives an empty section rather than nothing.
    if (close <= start) return QString();
    return text.mid(start, close - start);
}

// Either section missing makes the whole split fail; a file with only one of them is not split.
std::optional<CsdSplit> SplitCsd(const QString& text) {
    auto orchestra = ExtractCsdSection(text, kTagCsInstruments, kTagCsInstrumentsEnd);
    if (!orchestra) return std::nullopt;
    auto score = ExtractCsdSection(text, kTagCsScore, kTagCsScoreEnd);
    if (!score) return std::nullopt;
    return CsdSplit{*orchestra, *score};
}

// blank is two line ends, so each tag stands apart with an empty line around it. The options tags
// are one line end apart, enclosing an empty options block. Each section is framed by exactly two
// line ends on each side, which is what SectionFrameOf removes on import.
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

// With "\r\n" line ends the frame is 4 bytes per side; with "\n" or "\r" it is 2. Mixed kinds at
// one end remove nothing there.
SectionFrame SectionFrameOf(std::string_view first, std::string_view last, qint64 size) {
    // The frame is two line breaks of one kind; the first (or last) character tells which.
    SectionFrame frame;
    if (first.starts_with("\r\n\r\n"))
        frame.front = 4;
    else if (first.starts_with("\n\n") || first.starts_with("\r\r"))
        frame.front = 2;
    if (last.ends_with("\r\n\r\n"))
        frame.back = 4;
    else if (last.ends_with("\n\n") || last.ends_with("\r\r"))
        frame.back = 2;
    // A section of nothing but line breaks is the frame of an empty text.
    if (frame.front + frame.back >= size && (frame.front > 0 || frame.back > 0)) {
        // Example: a 4-byte section "\n\n\n\n" gives front 2 and back 2, sum 4 >= 4, so front
        // becomes 4 and back 0. The whole section is frame and the text is empty.
        frame.front = size;
        frame.back = 0;
    } else if (frame.front + frame.back >= size) {
        // A section shorter than the frame, without any frame bytes found, is left whole.
        frame = SectionFrame();
    }
    return frame;
}

// found_ holds each tag's first byte offset in the stream, -1 until seen; its order matches tags_.
CsdTagFinder::CsdTagFinder() {
    for (const QString& tag :
         {kTagCsInstruments, kTagCsInstrumentsEnd, kTagCsScore, kTagCsScoreEnd})
        tags_.push_back(tag.toLatin1());
    found_.assign(tags_.size(), -1);
}

// Only the first occurrence of each tag is kept; later ones are skipped by the found_ check.
void CsdTagFinder::Add(std::string_view piece) {
    std::size_t longest = 0;
    for (std::size_t t = 0; t < tags_.size(); ++t) {
        const std::string_view tag(tags_[t].constData(), std::size_t(tags_[t].size()));
        longest = std::max(longest, tag.size());
        if (found_[t] >= 0) continue;
        // Across the end of the last piece, then within this one.
        std::string across = carry_;
        // The carried bytes plus the first tag-length-minus-one bytes of this piece cover any tag
        // split across the boundary.
        across.append(piece.substr(0, tag.size() - 1));
        std::size_t at = across.find(tag);
        if (at != std::string::npos) {
            // Offsets in across start at added_ - carry_.size(). Example: added_ 100, 15 carried
            // bytes, tag at across index 12 gives stream offset 97.
            found_[t] = added_ - static_cast<qint64>(carry_.size()) + static_cast<qint64>(at);
            continue;
        }
        at = piece.find(tag);
        if (at != std::string_view::npos) found_[t] = added_ + static_cast<qint64>(at);
    }
    // The last bytes, for a tag that starts in this piece and ends in the next.
    carry_.append(piece.substr(piece.size() - std::min(piece.size(), longest)));
    // At most longest-1 bytes are carried, enough for the longest tag minus one byte. A full tag
    // in the carry was already found in an earlier piece.
    if (carry_.size() > longest - 1) carry_.erase(0, carry_.size() - (longest - 1));
    added_ += static_cast<qint64>(piece.size());
}

// The open tag's length is added to its offset, so the range starts after the tag. Tags are
// Latin-1, so characters equal bytes.
std::optional<CsdTagFinder::Range> CsdTagFinder::Section(const QString& openTag,
                                                         const QString& closeTag) const {
    const auto place = [this](const QString& tag) -> std::optional<qint64> {
        for (std::size_t t = 0; t < tags_.size(); ++t)
            if (tags_[t] == tag.toLatin1() && found_[t] >= 0) return found_[t];
        return std::nullopt;
    };
    const std::optional<qint64> open = place(openTag);
    const std::optional<qint64> close = place(closeTag);
    if (!open || !close) return std::nullopt;
    const qint64 start = *open + openTag.size();
    // A close tag before the open tag's end gives an empty range at start, as ExtractCsdSection
    // gives an empty text.
    return Range{start, std::max(start, *close)};
}

// With an extension the chosen path itself is the orchestra and the score swaps the last extension
// for ".sco". Example: "song.txt" gives "song.txt" and "song.sco".
OrcScoPaths ExportPairPaths(const QString& chosenPath) {
    OrcScoPaths pair;
    if (paths::HasExtension(chosenPath)) {
        pair.orchestra = chosenPath;
        pair.score = paths::ChangeLastExtension(chosenPath, QStringLiteral(".sco"));
        return pair;
    }
    // Example: "song" gives "song.orc" and "song.sco", and both are flagged to be asked about.
    pair.orchestra = chosenPath + QStringLiteral(".orc");
    pair.score = chosenPath + QStringLiteral(".sco");
    pair.askForOrchestra = true;
    pair.askForScore = true;
    return pair;
}

// Only the file name is proposed, without its folder, and with ".orc" in place of its last
// extension.
QString ExportFileNamePreset(const QString& csdPath) {
    if (IsUnnamed(csdPath)) return QString();
    const QString name = paths::FileNameOf(csdPath);
    if (name.isEmpty()) return QString();
    return paths::ChangeLastExtension(name, QStringLiteral(".orc"));
}

// When the lookup returns nothing, the exact ".sco" name is returned, so the caller always gets a
// path even when no file is there.
QString FindScorePartner(const QString& orchestraPath) {
    const QString exact = paths::ChangeLastExtension(orchestraPath, QStringLiteral(".sco"));
    const QString found = paths::ExistingFileInAnyCase(exact, true);
    return found.isEmpty() ? exact : found;
}

}  // namespace zs
