// Long lines cut into short runs for the engine (see LongLineRuns.h).
//
// The engine measures a line in segments that end where the style changes, and remembers the
// widths only of segments under 30 bytes; a long line in few styles is measured afresh, whole,
// at every keystroke, which on a line of megabytes takes seconds. Cut into short pieces, a
// keystroke re-measures only the pieces it changed and finds the rest remembered.
//
// Each piece the engine has not seen yet costs it a text layout (tens of microseconds), so
// lines whose pieces seldom repeat (random table values, a file that is not UTF-8) would take
// seconds to show at all; and every line in view is laid out whole, so that cost is counted
// for the lines in view together.
#include "platform/editor/LongLineRuns.h"

#include <algorithm>
#include <vector>

namespace zs {

namespace {

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

ShortRuns CutIntoShortRuns(char* styles, std::string_view line,
                           const std::function<char(char)>& twinOf, PieceLedger& ledger) {
    const std::size_t n = line.size();
    // Where the piece that starts at p ends, within its run.
    const auto pieceEnd = [&](std::size_t p, std::size_t runEnd, bool singleCharacters) {
        std::size_t end = runEnd;
        if (singleCharacters) {
            end = p + 1;
            while (end < runEnd && IsContinuationByte(line[end])) ++end;
        } else if (runEnd - p > kLongestPiece) {
            // Ends chosen by the text itself, so pieces after an edit fall where they fell.
            end = p + kLongestPiece;
            for (std::size_t q = p + kPreferredPiece; q <= p + kLongestPiece; ++q) {
                const char c = line[q - 1];
                if (c == ' ' || c == '\t' || c == ',') {
                    end = q;
                    break;
                }
            }
            // Never inside a character: back to the start of a UTF-8 sequence.
            while (end > p + 1 && IsContinuationByte(line[end])) --end;
        }
        return end;
    };
    // Calls piece(start, end, style, index in its run) for every piece of the line, until it
    // returns false. A piece may restyle itself: the runs are found before their pieces.
    const auto eachPiece = [&](bool singleCharacters, const auto& piece) {
        for (std::size_t runStart = 0; runStart < n;) {
            const char style = styles[runStart];
            std::size_t runEnd = runStart + 1;
            while (runEnd < n && styles[runEnd] == style) ++runEnd;
            std::size_t index = 0;
            for (std::size_t p = runStart; p < runEnd; ++index) {
                const std::size_t end = pieceEnd(p, runEnd, singleCharacters);
                if (!piece(p, end, style, index)) return;
                p = end;
            }
            runStart = runEnd;
        }
    };

    // The line's pieces new to the ledger, taken back if the line turns out to have too many.
    std::vector<std::size_t> added;
    ShortRuns cut;
    eachPiece(false, [&](std::size_t p, std::size_t end, char style, std::size_t) {
        const std::size_t hash = std::hash<std::string_view>{}(line.substr(p, end - p));
        if (ledger.insert(hash ^ static_cast<unsigned char>(style)).second)
            added.push_back(hash ^ static_cast<unsigned char>(style));
        cut.singleCharacters = ledger.size() > kMostDifferentPieces;
        return !cut.singleCharacters;
    });
    if (cut.singleCharacters)
        for (const std::size_t hash : added) ledger.erase(hash);

    char runStyle = 0;
    char twin = 0;
    bool first = true;
    eachPiece(cut.singleCharacters,
              [&](std::size_t p, std::size_t end, char style, std::size_t index) {
                  // A run starts in its own style; the pieces after it alternate with the twin.
                  if (index % 2 == 1) {
                      if (first || style != runStyle) {
                          twin = twinOf(style);
                          runStyle = style;
                          first = false;
                      }
                      std::fill(styles + p, styles + end, twin);
                  }
                  ++cut.pieces;
                  return true;
              });
    return cut;
}

}  // namespace zs
