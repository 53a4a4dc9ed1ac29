// Leading numbers, half-even rounding, range checks, number texts, blank trimming and colours.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/text/TextRules.h"

using namespace zs;

// Val reads an optional sign, digits, an optional fraction and an optional exponent after spaces
// or tabs; "\n3" and "- 3" give 0, while an incomplete exponent such as "1e" or "3e+" leaves the
// mantissa, so "3e+" gives 3.
TEST(TextRules, ValTakesTheLeadingNumber) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"12x", 12},    {"2.5", 2.5},    {"abc", 0},     {" 255", 255},
        {"-3", -3},     {".5", 0.5},     {"", 0},        {"\t 7", 7},
        {"+4", 4},      {"-.25", -0.25}, {"5.", 5},      {"1.5.3", 1.5},
        {"1e3", 1000},  {"2E-2", 0.02},  {"1e+2x", 100}, {"1e", 1},
        {"3e+", 3},     {"7ex", 7},      {".", 0},       {"-", 0},
        {"--3", 0},     {"- 3", 0},      {"\n3", 0},     {"3 4", 3},
        {"00255", 255}, {"1e-999", 0},   {"-0", 0},      {"16777215", 16777215},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(Val(QString::fromUtf8(c.text)), c.value) << c.text;
    // "-0" reads as positive zero, so callers testing the sign bit never see negative zero from
    // Val.
    EXPECT_FALSE(std::signbit(Val("-0")));
    // A value too large for a double becomes infinity rather than an error, and ToInt32 then
    // refuses it.
    EXPECT_TRUE(std::isinf(Val("1e999")));
    EXPECT_FALSE(ToInt32(Val("1e999")).has_value());
}

// Exact halves go to the even neighbour, so 254.5 gives 254 but 255.5 gives 256, which decides the
// ToUInt8 limits below.
TEST(TextRules, RoundHalfEvenGoesToTheEvenNeighbour) {
    const double cases[][2] = {{0.5, 0},   {1.5, 2},   {2.5, 2},     {3.5, 4},     {-0.5, 0},
                               {-1.5, -2}, {-2.5, -2}, {2.4999, 2},  {2.5001, 3},  {-2.6, -3},
                               {7, 7},     {0, 0},     {1e16, 1e16}, {254.5, 254}, {255.5, 256}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(RoundHalfEven(c[0]), c[1]) << c[0];
    // -0.4 rounds to positive zero, not negative zero.
    EXPECT_FALSE(std::signbit(RoundHalfEven(-0.4)));
}

// Each conversion rounds half-even first and then checks the range: 255.4 becomes 255 and fits,
// 255.5 becomes 256 and is refused, -0.5 becomes 0 and fits while -0.6 becomes -1 and is refused.
TEST(TextRules, WholeNumberConversionsRefuseWhatDoesNotFit) {
    EXPECT_EQ(ToUInt8(254.5), std::optional<quint8>(254));
    EXPECT_EQ(ToUInt8(255.4), std::optional<quint8>(255));
    EXPECT_EQ(ToUInt8(255.5), std::nullopt);
    EXPECT_EQ(ToUInt8(-0.5), std::optional<quint8>(0));
    EXPECT_EQ(ToUInt8(-0.6), std::nullopt);
    EXPECT_EQ(ToInt16(32767.4), std::optional<qint16>(32767));
    EXPECT_EQ(ToInt16(32767.5), std::nullopt);
    // -32768.5 lies between -32769 and -32768, and the even neighbour -32768 fits.
    EXPECT_EQ(ToInt16(-32768.5), std::optional<qint16>(-32768));
    EXPECT_EQ(ToInt16(-32769), std::nullopt);
    EXPECT_EQ(ToInt32(2147483647.0), std::optional<qint32>(2147483647));
    EXPECT_EQ(ToInt32(2147483647.5), std::nullopt);
    EXPECT_EQ(ToInt32(-2147483648.5), std::optional<qint32>(-2147483647 - 1));
    EXPECT_EQ(ToInt32(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
    EXPECT_EQ(ToInt32(-std::numeric_limits<double>::infinity()), std::nullopt);
}

// NumText puts a space where a minus would go, prints -0.0 as " 0", and uses the fewest digits
// that read back exactly, so 0.1 + 0.2 needs all seventeen.
TEST(TextRules, NumTextIsShortestWithSignColumn) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {255, " 255"},
        {-3, "-3"},
        {2.5, " 2.5"},
        {0, " 0"},
        {-0.0, " 0"},
        {0.1, " 0.1"},
        {16777215, " 16777215"},
        {-2147483648.0, "-2147483648"},
        {1000000, " 1000000"},
        {1e20, " 1e+20"},
        {0.1 + 0.2, " 0.30000000000000004"},
    };
    // Val skips the leading space, so each text checked here also reads back as its value in the
    // next loop.
    for (const auto& c : cases) EXPECT_EQ(NumText(c.value), QString::fromUtf8(c.text)) << c.text;
    // Every text reads back as the same number.
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(Val(NumText(c.value)), c.value) << c.text;
}

// Only spaces count as blanks: tabs stay, so "\t a \t" is unchanged and " \ta\t " loses just its
// outer spaces.
TEST(TextRules, TrimmingRemovesBlanksOnly) {
    const struct {
        const char* in;
        const char* both;
        const char* left;
        const char* right;
    } cases[] = {
        {"  a b  ", "a b", "a b  ", "  a b"},
        {"\t a \t", "\t a \t", "\t a \t", "\t a \t"},
        {" \ta\t ", "\ta\t", "\ta\t ", " \ta\t"},
        {"   ", "", "", ""},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TrimBlanks(c.in), c.both) << c.in;
        EXPECT_EQ(LTrimBlanks(c.in), c.left) << c.in;
        EXPECT_EQ(RTrimBlanks(c.in), c.right) << c.in;
    }
}

// RGB puts red in the low byte, green in the middle and blue in the high byte, and clamps each
// part to 0..255, so 300 counts as 255 and -5 as 0.
TEST(TextRules, ColoursKeepRedInTheLowByte) {
    static_assert(RGB(255, 0, 0) == 0x0000FF);
    static_assert(RGB(0, 0, 255) == 0xFF0000);
    static_assert(RGB(220, 0, 110) == 0x6E00DC);
    static_assert(RGB(300, -5, 0) == 0x0000FF);
    EXPECT_EQ(ToQColor(RGB(160, 50, 160)), QColor(160, 50, 160));
    EXPECT_EQ(FromQColor(QColor(1, 2, 3)), RGB(1, 2, 3));
    // ToQColor ignores the top byte, so 0x7F0000FF is still pure red.
    EXPECT_EQ(ToQColor(static_cast<qint32>(0x7F0000FF)), QColor(255, 0, 0));
    // A stored colour text " 255" reads as red.
    EXPECT_EQ(ToQColor(*ToInt32(Val(" 255"))), QColor(255, 0, 0));
    // FromQColor takes the RGB of a colour given in another model, so hue 0 at full saturation and
    // value packs as red.
    EXPECT_EQ(FromQColor(QColor::fromHsv(0, 255, 255)), RGB(255, 0, 0));
}

// FirstLineEnd reports the first end found ("\r\n", "\n", a lone "\r", or empty when none).
// WithLineEnds turns every CR, LF and CRLF into the given end, so "\r\r\n\n" holds three ends.
TEST(TextRules, LineEndsFoundAndMadeOne) {
    const struct {
        const char* text;
        const char* first;
        const char* asLf;
        const char* asCrLf;
    } cases[] = {
        {"", "", "", ""},
        {"no end", "", "no end", "no end"},
        {"a\r\nb\nc\rd\r", "\r\n", "a\nb\nc\nd\n", "a\r\nb\r\nc\r\nd\r\n"},
        {"a\nb\r\n", "\n", "a\nb\n", "a\r\nb\r\n"},
        {"\r\r\n\n", "\r", "\n\n\n", "\r\n\r\n\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FirstLineEnd(c.text), c.first) << c.text;
        EXPECT_EQ(FirstLineEndOf(std::string_view(c.text)), c.first) << c.text;
        EXPECT_EQ(WithLineEnds(c.text, "\n"), c.asLf) << c.text;
        EXPECT_EQ(WithLineEnds(c.text, "\r\n"), c.asCrLf) << c.text;
        // Given a byte at a time, as a file read in pieces cut anywhere gives it.
        FirstLineEndFinder finder;
        // Single bytes split each CRLF across pieces, and Finish settles a trailing CR or the lack
        // of any end before LineEnd is read.
        for (const char* p = c.text; *p; ++p) finder.Add(std::string_view(p, 1));
        finder.Finish();
        EXPECT_EQ(finder.LineEnd(), c.first) << c.text;
    }
    // A CR that ends a piece waits for the next piece to say whether a LF follows.
    FirstLineEndFinder finder;
    finder.Add("abc\r");
    // The CR ends the piece, so the finder waits; the "\n" that follows makes the first end
    // "\r\n", and the later CR cannot change it.
    EXPECT_FALSE(finder.Known());
    finder.Add("\ndef\r");
    EXPECT_EQ(finder.LineEnd(), "\r\n");
}
