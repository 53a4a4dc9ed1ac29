// UTF-8 or Windows-1252 documents, the ANSI table and the strict UTF-8 check.
#include <gtest/gtest.h>

#include "platform/text/TextCodec.h"

using namespace zs;

TEST(TextCodec, AnsiTableCoversEveryByteBothWays) {
    QByteArray all;
    for (int b = 0; b < 256; ++b) all.append(static_cast<char>(b));
    const QString text = FromAnsi(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(ToAnsi(text), all);
    for (int b = 0; b < 256; ++b) EXPECT_EQ(AnsiCode(text[b]), std::optional<quint8>(b)) << b;

    const struct {
        quint8 byte;
        char16_t ch;
    } known[] = {{0x80, 0x20AC}, {0x81, 0x0081}, {0x82, 0x201A}, {0x8A, 0x0160}, {0x8D, 0x008D},
                 {0x8F, 0x008F}, {0x90, 0x0090}, {0x93, 0x201C}, {0x96, 0x2013}, {0x99, 0x2122},
                 {0x9D, 0x009D}, {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xE8, 0x00E8}, {0x41, u'A'}};
    for (const auto& k : known) EXPECT_EQ(text[k.byte].unicode(), k.ch) << int(k.byte);
}

TEST(TextCodec, CharactersWithoutCodeBecomeOneQuestionMark) {
    const struct {
        QString text;
        QByteArray bytes;
    } cases[] = {
        {QStringLiteral("a\u0100b"), "a?b"},      // outside the table
        {QStringLiteral("\u0080"), "?"},          // a defined byte's control twin has none
        {QStringLiteral("x\U0001F3B5y"), "x?y"},  // one character beyond the basic plane
        {QStringLiteral("\u20AC 5"), "\x80 5"},  {QStringLiteral("\u00E8"), "\xE8"},
    };
    for (const auto& c : cases) EXPECT_EQ(ToAnsi(c.text), c.bytes) << c.text.toStdString();
    EXPECT_EQ(AnsiCode(QChar(0x0100)), std::nullopt);
    EXPECT_EQ(AnsiCode(QChar(0x0080)), std::nullopt);
    EXPECT_EQ(AnsiCode(QChar(0xD83C)), std::nullopt);
}

TEST(TextCodec, StrictUtf8Check) {
    const struct {
        QByteArray bytes;
        bool valid;
    } cases[] = {
        {"", true},
        {"plain ascii\r\n", true},
        {"\xC3\xA8", true},          // è
        {"\xE2\x82\xAC", true},      // €
        {"\xF0\x9F\x8E\xB5", true},  // U+1F3B5
        {"\xF4\x8F\xBF\xBF", true},  // U+10FFFF
        {"\xEF\xBB\xBF"
         "abc",
         true},                       // byte-order mark
        {"\xE8", false},              // lone Windows-1252 è
        {"\xC3", false},              // cut short
        {"\xC0\xAF", false},          // overlong
        {"\xE0\x80\xAF", false},      // overlong
        {"\xF0\x80\x80\xAF", false},  // overlong
        {"\xED\xA0\x80", false},      // surrogate
        {"\xF4\x90\x80\x80", false},  // above U+10FFFF
        {"\xF5\x80\x80\x80", false},
        {"\x80", false},  // stray continuation
        {"\xE2\x82"
         "A",
         false},
        {"\xFF", false},
    };
    // Also after and before runs of plain ASCII of every length about a word of eight bytes.
    for (const auto& c : cases)
        for (int before = 0; before <= 17; ++before)
            for (const int after : {0, 1, 9}) {
                const QByteArray bytes = QByteArray(before, 'a') + c.bytes + QByteArray(after, 'z');
                EXPECT_EQ(IsValidUtf8(bytes), c.valid) << bytes.toHex().data();
            }
}

// Windows-1252 converted to UTF-8 a piece at a time, runs of ASCII eight bytes at a time, gives
// the UTF-8 of the text FromAnsi reads.
TEST(TextCodec, AnsiBytesBecomeTheUtf8OfTheirCharacters) {
    QByteArray every;
    for (int b = 0; b < 256; ++b) every += char(b);
    for (const QByteArray& bytes :
         {QByteArray(), every, QByteArray("plain ascii, twenty bytes"),
          QByteArray("note\x80 ") + every + QByteArray(13, 'x') + "\xE9\x81\x9D",
          QByteArray(7, 'a') + "\xFF" + QByteArray(8, 'b') + "\x80" + QByteArray(9, 'c')}) {
        QByteArray out = "kept";
        AppendAnsiAsUtf8(std::string_view(bytes.constData(), std::size_t(bytes.size())), out);
        EXPECT_EQ(out, "kept" + FromAnsi(bytes).toUtf8()) << bytes.toHex().data();
    }
}

// The way back, a piece of a document's text at a time: every byte comes back as it was, and a
// text with a character that has no code, or with bytes that are not UTF-8, is refused.
TEST(TextCodec, Utf8BecomesTheAnsiBytesOfItsCharactersOrIsRefused) {
    QByteArray every;
    for (int b = 0; b < 256; ++b) every += char(b);
    for (const QByteArray& ansi : {QByteArray(), every, QByteArray("plain ascii, twenty bytes"),
                                   QByteArray(9, 'a') + every + QByteArray(11, 'b')}) {
        const QByteArray utf8 = FromAnsi(ansi).toUtf8();
        QByteArray out = "kept";
        EXPECT_TRUE(
            AppendUtf8AsAnsi(std::string_view(utf8.constData(), std::size_t(utf8.size())), out));
        EXPECT_EQ(out, "kept" + ansi) << ansi.toHex().data();
    }
    const struct {
        const char* what;
        QByteArray utf8;
    } refused[] = {
        {"no code", "caf\xC3\xA9 \xE2\x99\xAA"},
        {"outside the basic plane", QByteArray(12, 'a') + "\xF0\x9F\x8E\xB5"},
        {"byte-order mark", "\xEF\xBB\xBFx"},
        {"a C1 control with a code elsewhere", "\xC2\x80"},
        {"overlong", "\xE0\x81\xA9"},
        {"overlong, two bytes", "\xC1\xA9"},
        {"a lone continuation", QByteArray(8, 'a') + "\xA9"},
        {"cut short", "caf\xC3"},
        {"not continued", "\xE2\x82x"},
        {"a surrogate", "\xED\xA0\x80"},
    };
    for (const auto& r : refused) {
        QByteArray out;
        EXPECT_FALSE(
            AppendUtf8AsAnsi(std::string_view(r.utf8.constData(), std::size_t(r.utf8.size())), out))
            << r.what;
    }
}

TEST(TextCodec, DocumentsSaveBackByteForByteInTheirEncoding) {
    const QByteArray docs[] = {
        "<CsoundSynthesizer>\r\n; caf\xC3\xA9 \xE2\x82\xAC\r\n",  // UTF-8
        "\xEF\xBB\xBF"
        "instr 1\n",                               // UTF-8 with mark
        "; caf\xE9 \x80 \x81\x9D\r\ninstr 1\r\n",  // Windows-1252
        "",
    };
    const bool utf8[] = {true, true, false, true};
    for (int i = 0; i < 4; ++i) {
        const DecodedText d = DecodeDocument(docs[i]);
        EXPECT_EQ(d.utf8, utf8[i]) << i;
        EXPECT_EQ(EncodeDocument(d.text, d.utf8), docs[i]) << i;
    }
    EXPECT_EQ(DecodeDocument("caf\xE9").text, QStringLiteral("caf\u00E9"));
    EXPECT_EQ(DecodeDocument("caf\xC3\xA9").text, QStringLiteral("caf\u00E9"));
    EXPECT_EQ(EncodeDocument(QStringLiteral("\u0100"), false), "?");
    EXPECT_EQ(EncodeDocument(QStringLiteral("\u0100"), true), "\xC4\x80");
}

TEST(TextCodec, TextsWrittenTogetherGoAsWindows1252OnlyWhenNoneNeedsUtf8) {
    const QString ascii = "instr 1";
    const QString accented = QString::fromUtf8("caf\xc3\xa9");
    EXPECT_EQ(EncodingOfText(ascii, false), TextEncoding::Ascii);
    EXPECT_EQ(EncodingOfText(accented, false), TextEncoding::Ansi);
    EXPECT_EQ(EncodingOfText(accented, true), TextEncoding::Utf8);
    struct Case {
        TextEncoding a, b;
        bool ansi;
    };
    const Case cases[] = {
        {TextEncoding::Ansi, TextEncoding::Ascii, true},
        {TextEncoding::Ansi, TextEncoding::Ansi, true},
        {TextEncoding::Ansi, TextEncoding::Utf8, false},
        {TextEncoding::Ascii, TextEncoding::Ascii, false},
        {TextEncoding::Utf8, TextEncoding::Ascii, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WriteTogetherAsAnsi(c.a, c.b), c.ansi);
        EXPECT_EQ(WriteTogetherAsAnsi(c.b, c.a), c.ansi);
    }
}
