// A document's figures from its bytes, and the limits it is opened within.
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <string>

#include "platform/DocumentLimits.h"

using namespace zs;

namespace {

constexpr qint64 MB = qint64(1) << 20;

DocumentMeasure Measure(const std::string& bytes) {
    return MeasureDocument(bytes);
}

// The figures the simple way, a byte at a time.
struct Lines {
    qint64 lines = 1;
    qint64 longest = 0;
    qint64 longBytes = 0;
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
    end();
    return out;
}

}  // namespace

// Lines end at LF, CR or CRLF; a line's length is its bytes without its line end, a character
// of several bytes counting all of them and a byte that is not UTF-8 counting one; long lines
// start at kLongLineBytes; the characters of long lines are counted once each.
TEST(DocumentLimits, TheMeasureCountsLinesTheirBytesAndTheCharactersOfLongLines) {
    const std::string euro = "\xE2\x82\xAC";
    const std::string atLong(kLongLineBytes, 'a');
    const struct {
        const char* what = "";
        std::string bytes;
        qint64 lines = 0, longest = 0, longBytes = 0, characters = 0;
        bool utf8 = true;
        qint64 textBytes = -1;  // -1: as many as the file
    } cases[] = {
        {"empty", "", 1, 0, 0, 0},
        {"LF", "ab\ncd\n", 3, 2, 0, 0},
        {"CRLF, one end each", "ab\r\ncde\r\n", 3, 3, 0, 0},
        {"CR", "ab\rcde", 2, 3, 0, 0},
        {"CR then CRLF then LF", "\r\r\n\n", 4, 0, 0, 0},
        {"CR as the last byte", "abc\r", 2, 3, 0, 0},
        {"LF CR is two ends", "a\n\rb", 3, 1, 0, 0},
        {"one byte short of long", std::string(kLongLineBytes - 1, 'a') + "\r\n", 2,
         kLongLineBytes - 1, 0, 0},
        {"long, its CRLF not counted", atLong + "\r\nx", 2, kLongLineBytes, kLongLineBytes, 1},
        {"long lines added up", atLong + "\n" + atLong + "b\rshort", 3, kLongLineBytes + 1,
         2 * kLongLineBytes + 1, 2},
        {"a character of three bytes counts three bytes and one character",
         std::string(kLongLineBytes - 3, 'a') + euro + "\n" + euro, 2, kLongLineBytes,
         kLongLineBytes, 2},
        {"characters of short lines not counted", euro + "b\n" + atLong, 2, kLongLineBytes,
         kLongLineBytes, 1},
        {"Windows-1252 bytes count one each", std::string(kLongLineBytes, '\xE9') + "\n\x80", 2,
         kLongLineBytes, kLongLineBytes, 1, false, 2 * kLongLineBytes + 1 + 3},
        {"a UTF-8 character cut short is Windows-1252", "ab\xE2\x82", 1, 4, 0, 0, false, 2 + 2 + 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DocumentMeasure m = Measure(c.bytes);
        EXPECT_EQ(m.bytes, qint64(c.bytes.size()));
        EXPECT_EQ(m.lines, c.lines);
        EXPECT_EQ(m.longestLine, c.longest);
        EXPECT_EQ(m.longLineBytes, c.longBytes);
        EXPECT_EQ(m.longLineCharacters, c.characters);
        EXPECT_EQ(m.utf8, c.utf8);
        EXPECT_EQ(m.textBytes, c.textBytes < 0 ? qint64(c.bytes.size()) : c.textBytes);
    }
}

// The measure reads eight bytes at a time: line ends at every place in a word, and runs of them
// across words, are counted as a byte at a time counts them.
TEST(DocumentLimits, LineEndsAtEveryPlaceOfAWordAreCountedAlike) {
    QRandomGenerator random(38);
    const char alphabet[] = {'a', 'b', '\r', '\n', '\xC3', '\xA9', ' '};
    for (int round = 0; round < 400; ++round) {
        std::string text(random.bounded(1, 64) * (round % 3 == 0 ? 200 : 1), 'x');
        for (char& c : text) c = alphabet[random.bounded(int(sizeof alphabet))];
        // Long lines too: some texts get one of kLongLineBytes.
        if (round % 5 == 0)
            text.insert(random.bounded(int(text.size())), std::string(kLongLineBytes, 'z'));
        const Lines slow = CountSlowly(text);
        const DocumentMeasure m = Measure(text);
        ASSERT_EQ(m.lines, slow.lines) << round;
        ASSERT_EQ(m.longestLine, slow.longest) << round;
        ASSERT_EQ(m.longLineBytes, slow.longBytes) << round;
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
        m.longLineCharacters = 100;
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
        {"characters at the limit", [](DocumentMeasure& m) { m.longLineCharacters = 8192; },
         DocumentLimit::None},
        {"characters past it", [](DocumentMeasure& m) { m.longLineCharacters = 8193; },
         DocumentLimit::LongLineCharacters},
        {"lines and a long line past their limits",
         [](DocumentMeasure& m) {
             m.lines = 16'000'001;
             m.longestLine = m.longLineBytes = 9 * MB;
         },
         DocumentLimit::Lines},
        {"a long line and the characters past theirs",
         [](DocumentMeasure& m) {
             m.longestLine = m.longLineBytes = 9 * MB;
             m.longLineCharacters = 20000;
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
        {"the most lines", std::string(kMaxDocumentLines - 1, '\n'), DocumentLimit::None},
        {"one line more", std::string(kMaxDocumentLines, '\n'), DocumentLimit::Lines},
        {"the most lines in CRLF",
         [] {
             std::string t;
             t.reserve(2 * kMaxDocumentLines);
             for (qint64 i = 1; i < kMaxDocumentLines; ++i) t += "\r\n";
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

// The characters of long lines: as many different ones as the limit allows, then one more.
TEST(DocumentLimits, DifferentCharactersOfLongLinesAreCountedOnceEach) {
    const auto cjk = [](qint64 count) {
        std::string line;
        for (qint64 i = 0; i < count; ++i) {
            const char32_t c = 0x4E00 + char32_t(i % 20000);
            line += char(0xE0 | (c >> 12));
            line += char(0x80 | ((c >> 6) & 0x3F));
            line += char(0x80 | (c & 0x3F));
        }
        return line;
    };
    // Each line long; the second repeats the first's characters and adds to them.
    const std::string atLimit =
        cjk(kMaxLongLineCharacters - 1) + "\n" + cjk(kMaxLongLineCharacters);
    const DocumentMeasure m = Measure(atLimit);
    EXPECT_EQ(m.longLineCharacters, kMaxLongLineCharacters);
    EXPECT_EQ(ExceededLimit(m), DocumentLimit::None);
    const DocumentMeasure over = Measure(atLimit + "\n" + cjk(kMaxLongLineCharacters + 1));
    EXPECT_EQ(over.longLineCharacters, kMaxLongLineCharacters + 1);
    EXPECT_EQ(ExceededLimit(over), DocumentLimit::LongLineCharacters);
}
