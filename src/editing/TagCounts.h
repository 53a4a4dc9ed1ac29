// How often each of a list of tags occurs in a text, kept up to date from the text's edits:
// an edit costs the text it removes and inserts and a few bytes around it, never the whole
// text. An edit is reported before it is made (what goes is read then) and counted in full
// once it is made (what came is read then).
#pragma once

#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zs {

// A run of text handed over in pieces that follow one another (the editor keeps its text in
// two parts, and a run may straddle them).
using TextPieces = std::vector<std::string_view>;

class TagCounts {
  public:
    // Bytes [start, end) of the text as it stands when called.
    using Reader = std::function<TextPieces(std::int64_t start, std::int64_t end)>;

    // The tags, searched as exact, case-sensitive substrings of the UTF-8 text (occurrences
    // may overlap). The counts start as those of an empty text.
    void SetTags(const QStringList& tags);
    const QStringList& Tags() const { return tags_; }

    // Counts the whole text afresh.
    void Recount(const TextPieces& text);

    // An edit that replaces `removed` bytes at `position` by `inserted` bytes, reported before
    // the text changes: `read` gives the text as it still is. The edit reported before this
    // one is made by now and is settled first.
    void BeforeEdit(std::int64_t position, std::int64_t removed, std::int64_t inserted,
                    const Reader& read);
    // Counts what the last edit brought, once the text holds it; `read` gives the text as it
    // now is. Call it before reading the counts.
    void Settle(const Reader& read);

    // Whether the text holds tag i (an empty tag is in any text that is not empty), as of the
    // last Settle.
    bool Holds(int i) const;
    std::int64_t Count(int i) const;
    std::int64_t Length() const { return length_; }

  private:
    // Adds sign times the occurrences in the run of text the pieces make.
    void CountRun(const TextPieces& pieces, int sign);
    // Adds sign times the occurrences in one piece that begin before startsBelow and end past
    // endsAbove.
    void CountPiece(std::string_view piece, std::size_t startsBelow, std::size_t endsAbove,
                    int sign);

    QStringList tags_;
    std::vector<std::string> bytes_;  // the tags in UTF-8
    std::vector<std::int64_t> counts_;
    std::vector<std::vector<int>> byFirstByte_;  // tags by first byte: index 0..255
    std::string firstBytes_;                     // the first bytes that begin a tag
    std::size_t reach_ = 0;    // bytes an occurrence reaches past its first: longest tag - 1
    std::int64_t length_ = 0;  // after the edits reported
    // The stretch of the text around the last edit, to be counted once the edit is made.
    struct Stretch {
        std::int64_t start = 0;
        std::int64_t end = 0;
    };
    std::optional<Stretch> unsettled_;
    std::string seam_;  // the last bytes of a run, while it is counted
};

}  // namespace zs
