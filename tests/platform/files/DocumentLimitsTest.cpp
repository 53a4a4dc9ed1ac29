// A document's figures from its bytes, and the limits it is opened within.
#include <gtest/gtest.h>

#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/DocumentLimits.h"
#include "platform/text/TextCodec.h"

using namespace zs;

namespace {

constexpr qint64 MB = qint64(1) << 20;

DocumentMeasure Measure(const std::string& bytes) {
    return MeasureDocument(bytes);
}

// The UTF-8 bytes of a character.
std::string Utf8(char32_t c) {
    if (c < 0x80) return std::string(1, char(c));
    if (c < 0x800) return {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
    if (c < 0x10000)
        return {char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
    return {char(0xF0 | (c >> 18)), char(0x80 | ((c >> 12) & 0x3F)), char(0x80 | ((c >> 6) & 0x3F)),
            char(0x80 | (c & 0x3F))};
}

// The figures the simple way, a byte at a time.
struct Lines {
    qint64 lines = 0;
    qint64 longest = 0;
    qint64 longBytes = 0;
    qint64 characters = 0;
};
Lines CountSlowly(const std::string& text) {
    Lines out;
    qint64 length = 0;
    const auto end = [&] {
        out.longest = std::max(out.longest, length);
        if (length >= kLongLineBytes) out.longBytes += length;
        length = 0;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            end();
            ++out.lines;
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            ++length;
        }
    }
    // A last line without a line end.
    if (length > 0) ++out.lines;
    end();
    // Characters of UTF-8, or bytes of Windows-1252.
    std::set<char32_t> characters;
    const QByteArray bytes = QByteArray::fromStdString(text);
    if (IsValidUtf8(bytes))
        for (const char32_t c : QString::fromUtf8(bytes).toUcs4()) characters.insert(c);
    else
        for (const char c : text) characters.insert(static_cast<unsigned char>(c));
    characters.erase(U'\r');
    characters.erase(U'\n');
    out.characters = static_cast<qint64>(characters.size());
    return out;
}
}  // namespace

// Lines end at LF, CR or CRLF, each line end counting a line and so a last line without one (a
// last line end starts no line); a line's length is its bytes without its line end, a character of
// several bytes counting all of them and a byte that is not UTF-8 counting one; long lines start at
// kLongLineBytes; the characters of the whole text, line ends aside, are counted once each.
TEST(DocumentLimits, TheMeasureCountsLinesTheirBytesAndTheDifferentCharacters) {
    const std::string euro = "\xE2\x82\xAC";
    const std::string atLong(kLongLineBytes, 'a');
    const struct {
        const char* what = "";
        std::string bytes;
        qint64 lines = 0, longest = 0, longBytes = 0, characters = 0;
        bool utf8 = true;
        qint64 textBytes = -1;  // -1: as many as the file
    } cases[] = {
        {"empty", "", 0, 0, 0, 0},
        {"no line end", "ab", 1, 2, 0, 2},
        {"LF", "ab\ncd\n", 2, 2, 0, 4},
        {"a last line without its end", "ab\ncd", 2, 2, 0, 4},
        {"CRLF, one end each", "ab\r\ncde\r\n", 2, 3, 0, 5},
        {"CR", "ab\rcde", 2, 3, 0, 5},
        {"CR then CRLF then LF", "\r\r\n\n", 3, 0, 0, 0},
        {"CR as the last byte", "abc\r", 1, 3, 0, 3},
        {"LF CR is two ends", "a\n\rb", 3, 1, 0, 2},
        {"one byte short of long", std::string(kLongLineBytes - 1, 'a') + "\r\n", 1,
         kLongLineBytes - 1, 0, 1},
        {"long, its CRLF not counted", atLong + "\r\nx", 2, kLongLineBytes, kLongLineBytes, 2},
        {"long lines added up", atLong + "\n" + atLong + "b\rshort", 3, kLongLineBytes + 1,
         2 * kLongLineBytes + 1, 7},
        {"a character of three bytes counts three bytes and one character",
         std::string(kLongLineBytes - 3, 'a') + euro + "\n" + euro, 2, kLongLineBytes,
         kLongLineBytes, 2},
        {"characters of short lines count too", euro + "b\n\tb" + euro, 2, 5, 0, 3},
        {"Windows-1252 bytes count one each", std::string(kLongLineBytes, '\xE9') + "\n\x80", 2,
         kLongLineBytes, kLongLineBytes, 2, false, 2 * kLongLineBytes + 1 + 3},
        {"a UTF-8 character cut short is Windows-1252", "ab\xE2\x82", 1, 4, 0, 4, false, 2 + 2 + 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DocumentMeasure m = Measure(c.bytes);
        EXPECT_EQ(m.bytes, qint64(c.bytes.size()));
        EXPECT_EQ(m.lines, c.lines);
        EXPECT_EQ(m.longestLine, c.longest);
        EXPECT_EQ(m.longLineBytes, c.longBytes);
        EXPECT_EQ(m.characters, c.characters);
        EXPECT_EQ(m.utf8, c.utf8);
        EXPECT_EQ(m.textBytes, c.textBytes < 0 ? qint64(c.bytes.size()) : c.textBytes);
    }
}

// The measure reads eight bytes at a time: line ends and characters at every place in a word,
// and runs of them across words, are counted as a byte at a time counts them.
TEST(DocumentLimits, LineEndsAtEveryPlaceOfAWordAreCountedAlike) {
    QRandomGenerator random(38);
    // Characters of one to four bytes; a stray byte past ASCII (the last) makes a text
    // Windows-1252, and only every other round has it.
    const std::string alphabet[] = {
        "a", "b", "\r", "\n", " ", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9D\x84\x9E", "\xA9"};
    for (int round = 0; round < 400; ++round) {
        const int units = int(std::size(alphabet)) - (round % 2);
        std::string text;
        for (int i = random.bounded(1, 64) * (round % 3 == 0 ? 200 : 1); i > 0; --i)
            text += alphabet[random.bounded(units)];
        // Long lines too: some texts get one of kLongLineBytes.
        if (round % 5 == 0)
            text.insert(random.bounded(int(text.size())), std::string(kLongLineBytes, 'z'));
        const Lines slow = CountSlowly(text);
        const DocumentMeasure m = Measure(text);
        ASSERT_EQ(m.lines, slow.lines) << round;
        ASSERT_EQ(m.longestLine, slow.longest) << round;
        ASSERT_EQ(m.longLineBytes, slow.longBytes) << round;
        ASSERT_EQ(m.characters, slow.characters) << round;
    }
}

// Each limit holds at its figure and refuses one past it; a document past several is refused by
// the first of size, lines, longest line, bytes in long lines, their characters.
TEST(DocumentLimits, EachLimitHoldsAtItsFigureAndRefusesOnePast) {
    const auto within = [] {
        DocumentMeasure m;
        m.bytes = m.textBytes = 100 * MB;
        m.lines = 1000;
        m.longestLine = MB;
        m.longLineBytes = 2 * MB;
        m.characters = 100;
        return m;
    };
    const struct {
        const char* what = "";
        void (*change)(DocumentMeasure&);
        DocumentLimit limit = DocumentLimit::None;
    } cases[] = {
        {"within every limit", [](DocumentMeasure&) {}, DocumentLimit::None},
        {"size at the limit", [](DocumentMeasure& m) { m.bytes = m.textBytes = 256 * MB; },
         DocumentLimit::None},
        {"size past it", [](DocumentMeasure& m) { m.bytes = m.textBytes = 256 * MB + 1; },
         DocumentLimit::Size},
        {"Windows-1252 text past it",
         [](DocumentMeasure& m) {
             m.utf8 = false;
             m.textBytes = 256 * MB + 1;
         },
         DocumentLimit::Size},
        {"lines at the limit", [](DocumentMeasure& m) { m.lines = 16'000'000; },
         DocumentLimit::None},
        {"lines past it", [](DocumentMeasure& m) { m.lines = 16'000'001; }, DocumentLimit::Lines},
        {"longest line at the limit",
         [](DocumentMeasure& m) { m.longestLine = m.longLineBytes = 8 * MB; }, DocumentLimit::None},
        {"longest line past it",
         [](DocumentMeasure& m) { m.longestLine = m.longLineBytes = 8 * MB + 1; },
         DocumentLimit::LongestLine},
        {"long lines at the limit", [](DocumentMeasure& m) { m.longLineBytes = 8 * MB; },
         DocumentLimit::None},
        {"long lines past it", [](DocumentMeasure& m) { m.longLineBytes = 8 * MB + 1; },
         DocumentLimit::LongLines},
        {"characters at the limit", [](DocumentMeasure& m) { m.characters = 2048; },
         DocumentLimit::None},
        {"characters past it", [](DocumentMeasure& m) { m.characters = 2049; },
         DocumentLimit::Characters},
        {"lines and a long line past their limits",
         [](DocumentMeasure& m) {
             m.lines = 16'000'001;
             m.longestLine = m.longLineBytes = 9 * MB;
         },
         DocumentLimit::Lines},
        {"a long line and the characters past theirs",
         [](DocumentMeasure& m) {
             m.longestLine = m.longLineBytes = 9 * MB;
             m.characters = 20000;
         },
         DocumentLimit::LongestLine},
    };
    for (const auto& c : cases) {
        DocumentMeasure m = within();
        c.change(m);
        EXPECT_EQ(ExceededLimit(m), c.limit) << c.what;
    }
}

// The same limits on real bytes: the most lines and the longest line a document may have.
TEST(DocumentLimits, RealTextsAtTheLimitsOfLinesAndLineLength) {
    const struct {
        const char* what = "";
        std::string text;
        DocumentLimit limit = DocumentLimit::None;
    } cases[] = {
        {"the most lines, each ended", std::string(kMaxDocumentLines, '\n'), DocumentLimit::None},
        {"one line more, not ended", std::string(kMaxDocumentLines, '\n') + "e",
         DocumentLimit::Lines},
        {"the most lines in CRLF",
         [] {
             std::string t = "\r\n";
             while (qint64(t.size()) < 2 * kMaxDocumentLines) t += t;
             t.resize(2 * kMaxDocumentLines);
             return t;
         }(),
         DocumentLimit::None},
        {"the longest line", "f 1\n" + std::string(kMaxLineBytes, '7') + "\r\ne\n",
         DocumentLimit::None},
        {"one byte longer", "f 1\n" + std::string(kMaxLineBytes + 1, '7') + "\r\ne\n",
         DocumentLimit::LongestLine},
        {"one byte longer in a character of two",
         "f 1\n" + std::string(kMaxLineBytes - 1, '7') + "\xC3\xA9\ne\n",
         DocumentLimit::LongestLine},
        {"one byte longer in Windows-1252", "f 1\n" + std::string(kMaxLineBytes + 1, '\xE9'),
         DocumentLimit::LongestLine},
        {"long lines at their limit",
         std::string(kMaxLongLinesBytes / 2, '1') + "\n" + std::string(kMaxLongLinesBytes / 2, '2'),
         DocumentLimit::None},
        {"one byte more in long lines",
         std::string(kMaxLongLinesBytes / 2, '1') + "\n" +
             std::string(kMaxLongLinesBytes / 2 + 1, '2'),
         DocumentLimit::LongLines},
    };
    for (const auto& c : cases) EXPECT_EQ(ExceededLimit(Measure(c.text)), c.limit) << c.what;
}

// Different characters are counted over the whole text, however short its lines, each once
// however often it comes: as many as the limit allows, then one more, of one to four bytes each.
TEST(DocumentLimits, DifferentCharactersAreCountedOnceEachOverTheWholeText) {
    // count different characters: printable ASCII, then Cyrillic and beyond (two bytes), CJK
    // (three) and the second plane (four), in lines of ten, then all of them again backwards.
    const auto text = [](qint64 count) {
        std::vector<std::string> characters;
        for (char32_t c = 0x21; c < 0x7F && qint64(characters.size()) < count; ++c)
            characters.push_back(Utf8(c));
        for (const auto& [first, many] : {std::pair{U'\u0400', 600}, std::pair{U'\u4E00', 900},
                                          std::pair{char32_t(0x20000), 1000}})
            for (char32_t c = first; c < first + char32_t(many); ++c)
                if (qint64(characters.size()) < count) characters.push_back(Utf8(c));
        std::string out;
        for (std::size_t i = 0; i < characters.size(); ++i)
            out += characters[i] + (i % 10 == 9 ? "\r\n" : "");
        for (auto it = characters.rbegin(); it != characters.rend(); ++it) out += *it + "\n";
        return out;
    };
    const DocumentMeasure at = Measure(text(kMaxDocumentCharacters));
    EXPECT_EQ(at.characters, kMaxDocumentCharacters);
    EXPECT_EQ(at.longLineBytes, 0);
    EXPECT_EQ(ExceededLimit(at), DocumentLimit::None);
    const DocumentMeasure over = Measure(text(kMaxDocumentCharacters + 1));
    EXPECT_EQ(over.characters, kMaxDocumentCharacters + 1);
    EXPECT_EQ(ExceededLimit(over), DocumentLimit::Characters);

    // 2,048 lines just short of long, of random characters from two planes: each one costs the
    // engine a layout of its own whenever it is in view, and no line of them is long. (A few
    // dozen such lines, each written many times, hold tens of thousands of characters.)
    QRandomGenerator random(43);
    std::vector<bool> used(0x110000);
    std::vector<std::string> lines;
    for (int line = 0; line < 64; ++line) {
        std::string bytes;
        for (;;) {
            const char32_t c = random.bounded(2) ? char32_t(random.bounded(0x4E00, 0xA000))
                                                 : char32_t(random.bounded(0x20000, 0x2A6E0));
            const std::string utf8 = Utf8(c);
            if (bytes.size() + utf8.size() > std::size_t(kLongLineBytes - 1)) break;
            bytes += utf8;
            used[c] = true;
        }
        if (bytes.size() < std::size_t(kLongLineBytes - 1)) used['x'] = true;
        lines.push_back(bytes + std::string(kLongLineBytes - 1 - bytes.size(), 'x') + "\n");
    }
    std::string mixed;
    for (int line = 0; line < 2048; ++line) mixed += lines[random.bounded(64)];
    const DocumentMeasure m = Measure(mixed);
    EXPECT_EQ(m.bytes, 2048 * kLongLineBytes);
    EXPECT_EQ(m.longestLine, kLongLineBytes - 1);
    EXPECT_EQ(m.longLineBytes, 0);
    EXPECT_EQ(m.characters, std::count(used.begin(), used.end(), true));
    EXPECT_GT(m.characters, 40'000);
    EXPECT_EQ(ExceededLimit(m), DocumentLimit::Characters);
}

// A size known before a byte is read is refused past the limit; a composed text is held to
// every limit a read document is, its size being the text's own.
TEST(DocumentLimits, ASizeAloneAndAComposedTextAreHeldToTheLimits) {
    for (const auto& [bytes, refused] :
         {std::pair{kMaxDocumentBytes, false}, std::pair{kMaxDocumentBytes + 1, true}}) {
        const DocumentRead read = DocumentOfSize(bytes);
        EXPECT_EQ(read.outcome,
                  refused ? DocumentReadOutcome::TooLarge : DocumentReadOutcome::Read);
        EXPECT_EQ(read.limit, refused ? DocumentLimit::Size : DocumentLimit::None);
        EXPECT_EQ(read.size, bytes);
    }
    EXPECT_TRUE(
        ComposedDocumentRead(MeasureDocument("<CsoundSynthesizer>\n</CsoundSynthesizer>\n")));
    std::string many;
    for (char32_t c = 0x4E00; c <= 0x4E00 + kMaxDocumentCharacters; ++c) many += Utf8(c);
    const DocumentRead refused = ComposedDocumentRead(MeasureDocument(many));
    EXPECT_EQ(refused.outcome, DocumentReadOutcome::TooLarge);
    EXPECT_EQ(refused.limit, DocumentLimit::Characters);
    EXPECT_EQ(refused.measure.characters, kMaxDocumentCharacters + 1);
    EXPECT_EQ(refused.size, qint64(many.size()));
}

// A document read a piece at a time is measured as the whole of it is: lines, CRLFs, characters
// and bytes that are not UTF-8 cut at any place between two pieces.
TEST(DocumentLimits, APieceAtATimeGivesTheFiguresOfTheWhole) {
    const std::string kinds[] = {"a",
                                 "b c",
                                 "\r",
                                 "\n",
                                 "\r\n",
                                 Utf8(U'\u00E9'),
                                 Utf8(U'\u4E00'),
                                 Utf8(char32_t(0x1F600)),
                                 "\xE9",
                                 std::string(9, 'x')};
    QRandomGenerator random(7);
    for (int round = 0; round < 400; ++round) {
        std::string text;
        const int parts = random.bounded(1, 60);
        // One round in three is UTF-8 throughout; the others may hold a Windows-1252 byte.
        const int kindCount = round % 3 == 0 ? 8 : 9 + (round % 2);
        for (int i = 0; i < parts; ++i) text += kinds[random.bounded(kindCount)];
        // The first line end, as the whole text shows it.
        const std::size_t first = text.find_first_of("\r\n");
        const std::string_view expected = first == std::string::npos            ? ""
                                          : text[first] == '\n'                 ? "\n"
                                          : text.compare(first, 2, "\r\n") == 0 ? "\r\n"
                                                                                : "\r";
        DocumentMeasurer pieces;
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t n = std::min<std::size_t>(random.bounded(1, 20), text.size() - at);
            pieces.Add(std::string_view(text).substr(at, n));
            at += n;
            // Known as soon as the bytes so far show it whole, and never taken for another: a
            // CR that ends them waits for the byte after it.
            const bool shown = first != std::string::npos && first + expected.size() <= at &&
                               (expected != "\r" || first + 1 < at);
            EXPECT_EQ(pieces.FirstLineEnd(), shown ? expected : "") << at;
        }
        const DocumentMeasure whole = Measure(text);
        const DocumentMeasure m = pieces.Finish();
        SCOPED_TRACE(QByteArray::fromStdString(text).toHex().toStdString());
        EXPECT_EQ(m.bytes, whole.bytes);
        EXPECT_EQ(m.textBytes, whole.textBytes);
        EXPECT_EQ(m.utf8, whole.utf8);
        EXPECT_EQ(m.utf8, IsValidUtf8(QByteArray::fromStdString(text)));
        EXPECT_EQ(m.lines, whole.lines);
        EXPECT_EQ(m.lines, CountSlowly(text).lines);
        EXPECT_EQ(m.longestLine, whole.longestLine);
        EXPECT_EQ(m.characters, CountSlowly(text).characters);
        // At the end of the text, a CR that ends it is the line end.
        EXPECT_EQ(pieces.FirstLineEnd(true), expected);
    }
}

// While it is read, a document that passes a limit of lines or line length is known to pass it
// before its end; its characters are only counted at the end.
TEST(DocumentLimits, ALimitOfLinesOrLengthIsPassedBeforeTheEnd) {
    DocumentMeasurer lines;
    const std::string ends(1 << 20, '\n');
    for (qint64 at = 0; at <= kMaxDocumentLines; at += qint64(ends.size())) {
        EXPECT_EQ(lines.PassedSoFar(), DocumentLimit::None);
        lines.Add(ends);
    }
    EXPECT_EQ(lines.PassedSoFar(), DocumentLimit::Lines);

    DocumentMeasurer longest;
    const std::string piece(1 << 20, 'x');
    for (qint64 at = 0; at < kMaxLineBytes; at += qint64(piece.size())) longest.Add(piece);
    EXPECT_EQ(longest.PassedSoFar(), DocumentLimit::None);
    longest.Add("y");
    EXPECT_EQ(longest.PassedSoFar(), DocumentLimit::LongestLine);

    DocumentMeasurer characters;
    for (char32_t c = 0x4E00; c <= 0x4E00 + char32_t(kMaxDocumentCharacters); ++c)
        characters.Add(Utf8(c));
    EXPECT_EQ(characters.PassedSoFar(), DocumentLimit::None);
    EXPECT_EQ(ExceededLimit(characters.Finish()), DocumentLimit::Characters);
}
