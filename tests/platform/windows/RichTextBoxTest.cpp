// Rich-text boxes: the byte-exact work buffer, the visible box's coloured and aligned
// insertion, positions from 0, and the classic search with line breaks.
#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "TestSupport.h"
#include "platform/text/TextCodec.h"
#include "platform/text/TextRules.h"
#include "platform/windows/RichTextBox.h"

using namespace zs;

// A text decoded as a document is, then saved from a buffer in the encoding it was read with,
// is written back byte for byte.
TEST(RichTextBuffer, SaveWritesADecodedTextBackByteForByte) {
    test::TempDir dir;
    // The three inputs cover mixed CRLF and lone LF line ends, single-byte text with undefined
    // bytes, and UTF-8 with a byte-order mark.
    const QByteArray cases[] = {
        QByteArray("<CsoundSynthesizer>\r\ninstr 1\n\r\n  endin\r\n\r\n"),
        QByteArray("caf\xe9 \x80 \x81 line\r\nnext"),  // Windows-1252, with an undefined byte
        QByteArray("\xef\xbb\xbfUTF-8 \xc3\xa9\r\n"),  // UTF-8 with its byte-order mark
    };
    for (const QByteArray& bytes : cases) {
        const DecodedText decoded = DecodeDocument(bytes);
        RichTextBuffer buffer;
        // Text and the UTF-8 flag both come from the decode. The buffer needs the flag as well as
        // the text to re-encode the bytes as they were read.
        buffer.SetText(decoded.text);
        buffer.SetUtf8(decoded.utf8);
        ASSERT_TRUE(buffer.SaveFile(dir.file("out.txt")));
        EXPECT_EQ(test::ReadFile(dir.file("out.txt")), bytes);
    }
    RichTextBuffer buffer;
    buffer.SetText("a\r\nb");
    // The buffer keeps CRLF as given, which is what makes the byte-exact save possible.
    EXPECT_EQ(buffer.Text(), "a\r\nb");
    // A path whose folders do not exist makes SaveFile return false.
    EXPECT_FALSE(buffer.SaveFile(dir.file("no/such/folder/x.txt")));
}

TEST(RichTextBuffer, SelectionCutsOutSectionsByPosition) {
    RichTextBuffer buffer;
    const QString text = "<CsInstruments>\r\ninstr 1\r\nendin\r\n</CsInstruments>\r\n";
    buffer.SetText(text);
    // Find also selects its match. After the second Find, the selection is the closing tag: its
    // start is the tag's index and its length is 16, the tag's length.
    const int open = buffer.Find("<CsInstruments>");
    const int close = buffer.Find("</CsInstruments>");
    EXPECT_EQ(open, 0);
    EXPECT_EQ(close, text.indexOf("</CsInstruments>"));
    EXPECT_EQ(buffer.SelStart(), close);
    EXPECT_EQ(buffer.SelLength(), 16);
    // Setting SelStart collapses the selection to length 0. open + 15 is just past
    // "<CsInstruments>", which has 15 characters.
    buffer.SetSelStart(open + 15);
    EXPECT_EQ(buffer.SelLength(), 0);
    buffer.SetSelLength(close - (open + 15));
    EXPECT_EQ(buffer.SelText(), "\r\ninstr 1\r\nendin\r\n");
    // Replacing the selection leaves the caret after the inserted text: 15 + 1 = 16.
    buffer.SetSelText("X");
    EXPECT_EQ(buffer.Text(), "<CsInstruments>X</CsInstruments>\r\n");
    EXPECT_EQ(buffer.SelStart(), 16);
    // A start past the end is clamped to the text length. A length asked for there is clamped to
    // 0.
    buffer.SetSelStart(1000);
    EXPECT_EQ(buffer.SelStart(), buffer.Text().size());
    buffer.SetSelLength(5);
    EXPECT_EQ(buffer.SelLength(), 0);
}

TEST(RichTextFind, OptionsRangesAndLineBreaks) {
    // Each case gives a text, a pattern, a search range where end -1 means "to the end", the
    // option flags, and the expected position and match length. A miss gives -1 and length 0.
    struct Case {
        QString text;
        QString what;
        int start;
        int end;
        int options;
        int pos;
        int length;
    };
    // Whole-word tests: "x_12 12" matches only at 5, so an underscore counts as part of a word.
    // Without rtfMatchCase the search ignores case, so "ERROR" matches "error". In the range case,
    // end 3 excludes the LF at index 3.
    const Case cases[] = {
        {"instr 12\r\n", "12", 0, -1, rtfWholeWord, 6, 2},
        {"instr 112 12", "12", 0, -1, rtfWholeWord, 10, 2},
        {"instr 112", "12", 0, -1, rtfWholeWord, -1, 0},
        {"instr 112", "12", 0, -1, 0, 7, 2},
        {"x_12 12", "12", 0, -1, rtfWholeWord, 5, 2},
        {"ERROR: x", "error", 0, -1, rtfWholeWord, 0, 5},
        {"ERROR: x", "error", 0, -1, rtfWholeWord | rtfMatchCase, -1, 0},
        {"errors", "error", 0, -1, rtfWholeWord, -1, 0},
        {"a error b error", "error", 3, -1, 0, 10, 5},   // from the start position on
        {"line one\nline two", "\r\n", 0, -1, 0, 8, 1},  // CRLF also matches LF
        {"line one\r\nline two", "\r\n", 0, -1, 0, 8, 2},
        {"one\ntwo\nthree", "\r\n", 4, -1, 0, 7, 1},
        {"one\ntwo", "\r\n", 0, 3, 0, -1, 0},  // the range ends before it
        {"abc", "", 0, -1, 0, -1, 0},
        {"a.b(c)", "b(c", 0, -1, 0, 2, 3},  // no pattern characters
    };
    for (const Case& c : cases) {
        // length is preset to -1, so each case also proves that FindInText writes it, including 0
        // on a miss.
        int length = -1;
        EXPECT_EQ(FindInText(c.text, c.what, c.start, c.end, c.options, &length), c.pos)
            << c.text.toStdString() << " / " << c.what.toStdString();
        EXPECT_EQ(length, c.length) << c.text.toStdString();
    }
}

TEST(RichTextBox, LoadedLogWithSummaryInFrontColoursAndAligns) {
    test::TempDir dir;
    ASSERT_TRUE(test::WriteFile(dir.file("log.txt"), "first log line\r\nsecond\r\n"));
    RichTextBox box;
    box.SetText("Compiling .");
    EXPECT_EQ(box.SelStart(), 0);
    // Loading replaces the earlier text and shows LF where the file has CRLF. The caret stays at
    // 0, so the insertions below go in front of the log.
    ASSERT_TRUE(box.LoadFile(dir.file("log.txt")));
    EXPECT_EQ(box.Text(), "first log line\nsecond\n");
    EXPECT_EQ(box.SelStart(), 0);

    box.SetSelColor(RGB(0, 150, 0));
    box.SetSelAlignment(rtfCenter);
    // The colour and alignment set before each insertion apply to the paragraphs the inserted text
    // creates. That puts a centred green summary and a left-aligned red header ahead of the log.
    box.SetSelText("====\r\nFinished!!!\r\n");
    box.SetSelAlignment(rtfLeft);
    box.SetSelColor(RGB(200, 0, 0));
    box.SetSelText("\r\nDetails:\r\n");
    box.SetSelColor(RGB(0, 0, 0));
    EXPECT_EQ(box.Text(), "====\nFinished!!!\n\nDetails:\nfirst log line\nsecond\n");

    QTextDocument* doc = box.document();
    auto blockOf = [&](const QString& text) {
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
            if (b.text() == text) return b;
        return QTextBlock();
    };
    auto colourOf = [&](const QString& text) {
        QTextCursor c(blockOf(text));
        // A cursor's char format is the format of the character before it. Stepping one character
        // into the block therefore reads the block's first character.
        c.movePosition(QTextCursor::NextCharacter);
        return FromQColor(c.charFormat().foreground().color());
    };
    EXPECT_EQ(blockOf("====").blockFormat().alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    EXPECT_EQ(blockOf("Finished!!!").blockFormat().alignment() & Qt::AlignHCenter,
              Qt::AlignHCenter);
    EXPECT_EQ(blockOf("Details:").blockFormat().alignment() & Qt::AlignHCenter, 0);
    EXPECT_EQ(blockOf("first log line").blockFormat().alignment() & Qt::AlignHCenter, 0);
    EXPECT_EQ(colourOf("Finished!!!"), RGB(0, 150, 0));
    EXPECT_EQ(colourOf("Details:"), RGB(200, 0, 0));
    // The log lines need only differ from the red used just before them, since they were in the
    // box before any colour was set.
    EXPECT_NE(colourOf("first log line"), RGB(200, 0, 0));

    // A found word and the line break after it give the rest of the line as the selection.
    box.SetText("log\nerror: syntax in line 12:\nmore");
    const int at = box.Find("error", 0, -1, rtfWholeWord);
    EXPECT_EQ(at, 4);
    EXPECT_EQ(box.SelText(), "error");
    const int eol = box.Find("\r\n", at);
    EXPECT_EQ(eol, 4 + 25);
    box.SetSelStart(at);
    box.SetSelLength(eol - at);
    EXPECT_EQ(box.SelText(), "error: syntax in line 12:");
    // A failed Find returns -1 and leaves the previous selection in place.
    EXPECT_EQ(box.Find("missing"), -1);
    EXPECT_EQ(box.SelText(), "error: syntax in line 12:");

    ASSERT_TRUE(box.SaveFile(dir.file("saved.txt")));
    // Saving writes each LF of the box back as CRLF.
    EXPECT_EQ(test::ReadFile(dir.file("saved.txt")), "log\r\nerror: syntax in line 12:\r\nmore");
}
