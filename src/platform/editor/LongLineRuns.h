// How a long line's colours are handed to the engine: its runs of one style cut into short
// pieces the engine remembers the widths of, or into single characters when its pieces are too
// many different ones to measure.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <unordered_set>

namespace zs {

// The most different pieces the long lines of a pane may bring the engine to measure while its
// colours stay as they are: a piece of several scripts costs the engine a text layout of up to
// a tenth of a millisecond, and every long line in view is laid out whole. Past it a line is
// cut into single characters.
inline constexpr std::size_t kMostDifferentPieces = std::size_t(1) << 11;
// The longest piece the engine remembers the width of, in bytes.
inline constexpr std::size_t kLongestPiece = 29;
// From this length on a piece ends after a blank or a comma.
inline constexpr std::size_t kPreferredPiece = 20;

// The pieces of the long lines already cut into pieces in a pane, shared by the lines after
// them: what the engine measures for all of them together.
using PieceLedger = std::unordered_set<std::size_t>;

struct ShortRuns {
    std::size_t pieces = 0;  // in the line, as cut
    bool singleCharacters = false;
};

// Cuts the runs of one style of a line (styles: one per byte of line) into pieces that
// alternate between a run's style and its twin (same colours, same font: twinOf gives it), so
// that the engine measures each piece once and remembers it. A piece ends within kLongestPiece
// bytes, after a blank or a comma from kPreferredPiece bytes on, and never inside a UTF-8
// character. When the line's different pieces, with those of ledger, would pass
// kMostDifferentPieces, each character is a piece of its own instead: there are few different
// characters, all remembered at once. A line cut into pieces adds its pieces to ledger.
ShortRuns CutIntoShortRuns(char* styles, std::string_view line,
                           const std::function<char(char)>& twinOf, PieceLedger& ledger);

}  // namespace zs
