// How a long line's colours are cut for the engine: short pieces that alternate with a twin
// style, or single characters once the long lines of a pane hold too many different pieces.
#include <gtest/gtest.h>

#include <QString>
#include <string>
#include <vector>

#include "platform/editor/LongLineRuns.h"

using namespace zs;

namespace {

// A piece of kLongestPiece bytes of its own: no blank or comma, so the cut falls after it.
std::string Piece(std::size_t number) {
    std::string digits = std::to_string(number);
    return "p" + std::string(kLongestPiece - 1 - digits.size(), '0') + digits;
}

// Pieces first..last-1, one after the other.
std::string Pieces(std::size_t first, std::size_t last) {
    std::string line;
    for (std::size_t i = first; i < last; ++i) line += Piece(i);
    return line;
}

char Twin(char style) {
    return static_cast<char>(style + 1);
}

// Where a new piece starts: each byte whose style differs from the byte before it.
std::vector<std::size_t> Starts(const std::string& styles) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 1; i < styles.size(); ++i)
        if (styles[i] != styles[i - 1]) starts.push_back(i);
    return starts;
}

// Where each character of UTF-8 text starts, the first excepted.
std::vector<std::size_t> CharacterStarts(const std::string& text) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 1; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
    return starts;
}

std::vector<std::size_t> Every(std::size_t step, std::size_t size) {
    std::vector<std::size_t> starts;
    for (std::size_t i = step; i < size; i += step) starts.push_back(i);
    return starts;
}

}  // namespace

// At the threshold: a line of as many different pieces as the engine is given to measure is cut
// into pieces, one more is cut into characters; repeated pieces count once, and a character of
// several bytes is never cut, neither at a piece's end nor in single characters.
TEST(LongLineRuns, PastTheMostDifferentPiecesALineIsCutIntoSingleCharacters) {
    ASSERT_EQ(kMostDifferentPieces, 2048u);
    const std::string euro = "\xE2\x82\xAC";  // three bytes
    // A character that would cross kLongestPiece: the piece ends before it.
    const std::string straddling =
        std::string(kLongestPiece - 2, 'a') + euro + std::string(40, 'b');
    const struct {
        const char* what = "";
        std::string line;
        bool singleCharacters = false;
        std::vector<std::size_t> starts;  // of pieces, the first excepted
    } cases[] = {
        {"at the threshold", Pieces(0, kMostDifferentPieces), false,
         Every(kLongestPiece, kMostDifferentPieces * kLongestPiece)},
        {"one past it", Pieces(0, kMostDifferentPieces + 1), true,
         Every(1, (kMostDifferentPieces + 1) * kLongestPiece)},
        {"a piece repeated", Pieces(0, kMostDifferentPieces) + Piece(0) + Piece(1), false,
         Every(kLongestPiece, (kMostDifferentPieces + 2) * kLongestPiece)},
        {"a character of three bytes past it", Pieces(0, kMostDifferentPieces) + euro + "a" + euro,
         true, CharacterStarts(Pieces(0, kMostDifferentPieces) + euro + "a" + euro)},
        {"a character across a piece's end",
         straddling,
         false,
         {kLongestPiece - 2, 2 * kLongestPiece - 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string styles(c.line.size(), '\0');
        PieceLedger ledger;
        const ShortRuns cut = CutIntoShortRuns(styles.data(), c.line, Twin, ledger);
        EXPECT_EQ(cut.singleCharacters, c.singleCharacters);
        EXPECT_EQ(Starts(styles), c.starts);
        EXPECT_EQ(cut.pieces, c.starts.size() + 1);
        // A run starts in its own style and its pieces alternate with the twin.
        EXPECT_EQ(styles[0], '\0');
        if (!c.starts.empty()) {
            EXPECT_EQ(styles[c.starts[0]], '\1');
        }
        EXPECT_EQ(ledger.size(),
                  c.singleCharacters ? 0u : std::min(c.starts.size() + 1, kMostDifferentPieces));
    }
}

// Each run of one style is cut on its own, the cut falling after a blank or a comma once a
// piece is long enough, and the twin is the run's own.
TEST(LongLineRuns, EachRunIsCutOnItsOwnAfterABlankOrAComma) {
    const std::string words = "0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 1.75, 2.0, 2.25, 2.5";
    const std::string line = words + words;
    std::string styles(words.size(), '\x10');
    styles += std::string(words.size(), '\x20');
    PieceLedger ledger;
    const ShortRuns cut = CutIntoShortRuns(styles.data(), line, Twin, ledger);
    EXPECT_FALSE(cut.singleCharacters);
    // "0.25, 0.5, 0.75, 1.0," is 21 bytes: its comma is the first from 20 bytes on.
    const std::size_t n = words.size();
    EXPECT_EQ(Starts(styles), (std::vector<std::size_t>{21, 43, n, n + 21, n + 43}));
    EXPECT_EQ(styles[0], '\x10');
    EXPECT_EQ(styles[21], '\x11');
    EXPECT_EQ(styles[43], '\x10');
    EXPECT_EQ(styles[n], '\x20');
    EXPECT_EQ(styles[n + 21], '\x21');
}

// The long lines of a pane share the threshold: a line whose new pieces would pass it is cut
// into characters and leaves the count as it was, so a later line of known pieces is still cut
// into pieces.
TEST(LongLineRuns, TheLinesColouredTogetherShareTheThreshold) {
    PieceLedger ledger;
    const struct {
        const char* what = "";
        std::string line;
        bool singleCharacters = false;
        std::size_t ledgerAfter = 0;
    } lines[] = {
        {"most of the pieces", Pieces(0, 2000), false, 2000},
        {"up to the threshold", Pieces(2000, kMostDifferentPieces), false, kMostDifferentPieces},
        {"one new piece past it", Pieces(100, 200) + Piece(99999), true, kMostDifferentPieces},
        {"pieces already measured", Pieces(10, 1900), false, kMostDifferentPieces},
    };
    for (const auto& l : lines) {
        SCOPED_TRACE(l.what);
        std::string styles(l.line.size(), '\0');
        EXPECT_EQ(CutIntoShortRuns(styles.data(), l.line, Twin, ledger).singleCharacters,
                  l.singleCharacters);
        EXPECT_EQ(ledger.size(), l.ledgerAfter);
    }
}
