// The editor pane: lexical items and colouring callback, positions in characters, searches,
// modified flags, minimal edits, bookmarks, files, scrolling, keys, mouse and wheel.
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMimeData>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <functional>
#include <utility>

#include "TestSupport.h"
#include "platform/editor/LeditControl.h"
#include "platform/editor/LeditLexer.h"
#include "platform/text/TextCodec.h"
#include "platform/windows/Twips.h"

using namespace zs;
using SB = QsciScintillaBase;

namespace {

// The items of a line as "W:word N:number S:string D:delimiter C:comment", and its end state.
QString Items(const std::string& line, bool inComment = false, bool* endsInComment = nullptr) {
    std::vector<LexToken> tokens;
    const bool ends = LexLine(line, inComment, &tokens);
    if (endsInComment) *endsInComment = ends;
    QStringList out;
    for (const LexToken& t : tokens) {
        const char kind = "WNSDC"[static_cast<int>(t.kind)];
        out << QString("%1:%2")
                   .arg(QChar(kind))
                   .arg(QString::fromUtf8(line.substr(t.start, t.length)));
    }
    return out.join(' ');
}

// A pane shown on the offscreen screen, with a recording colouring callback.
struct Pane {
    LeditControl c;
    std::vector<std::pair<int, QString>> calls;
    // Colours the callback answers: by item text, else by kind.
    std::map<QString, OleColor> textColour;
    OleColor wordColour = 0x0000AA;

    explicit Pane(int width = 640, int height = 400) {
        c.resize(width, height);
        c.SetControlHighlight([this](int code, int, const QString& text, OleColor& bk,
                                     OleColor& fore, int& response) {
            calls.emplace_back(code, text);
            const auto it = textColour.find(text);
            fore = it != textColour.end() ? it->second : wordColour;
            bk = 0xFFFFFF;
            response = 3;
        });
        c.show();
        test::Pump();
    }
    long Send(unsigned msg, unsigned long w = 0, long l = 0) {
        return c.Engine()->SendScintilla(msg, w, l);
    }
    void Paint() {
        c.Engine()->viewport()->repaint();
        test::Pump();
    }
    // The text colour drawn at a byte position.
    OleColor ForeAt(long pos) {
        return static_cast<OleColor>(Send(SB::SCI_STYLEGETFORE, Send(SB::SCI_GETSTYLEAT, pos)));
    }
    long ByteOf(const QString& needle, int nth = 0) {
        const QByteArray all = c.Text().toUtf8();
        long at = -1;
        for (int i = 0; i <= nth; ++i) at = all.indexOf(needle.toUtf8(), at + 1);
        return at;
    }
    bool Asked(const QString& text) const {
        for (const auto& call : calls)
            if (call.second == text) return true;
        return false;
    }
    int CodeOf(const QString& text) const {
        for (const auto& call : calls)
            if (call.second == text) return call.first;
        return 0;
    }
    void Select(int l1, int p1, int l2, int p2) {
        c.StartLine = l1;
        c.StartPos = p1;
        c.EndLine = l2;
        c.EndPos = p2;
        c.SetSelection();
    }
    // The visible selection as "line:pos-line:pos".
    QString Selection() {
        c.GetSelection();
        return QString("%1:%2-%3:%4").arg(c.StartLine).arg(c.StartPos).arg(c.EndLine).arg(c.EndPos);
    }
    QString Buffer() const {
        return QString("%1:%2-%3:%4").arg(c.StartLine).arg(c.StartPos).arg(c.EndLine).arg(c.EndPos);
    }
};

QString NumberedLines(int count, const QString& prefix = "line") {
    QString text;
    for (int i = 1; i <= count; ++i) text += QString("%1%2 word%2\n").arg(prefix).arg(i);
    return text;
}

}  // namespace

// ---- Lexical items ------------------------------------------------------------------------

TEST(LeditLexer, ItemsOfALine) {
    const struct {
        std::string line;
        const char* items;
    } cases[] = {
        {"a1 oscil kenv, 440, 1", "W:a1 W:oscil W:kenv D:, N:440 D:, N:1"},
        {"<CsScore> $DUR kenv. 0dbfs", "W:<CsScore> W:$DUR W:kenv. N:0dbfs"},
        {"x=(a*b+c-d)^2", "W:x D:= D:( W:a D:* W:b D:+ W:c D:- W:d D:) D:^ N:2"},
        {"aout oscil 1 ; comment \"not a string\"",
         "W:aout W:oscil N:1 C:; comment \"not a string\""},
        {"f 1 0 4096 10 1\r\n", "W:f N:1 N:0 N:4096 N:10 N:1"},
        {"S1 = \"file.wav\" ; x", "W:S1 D:= S:\"file.wav\" C:; x"},
        {"\"open string", "S:\"open string"},
        {"\"open\r\n", "S:\"open"},
        {"\"instr\"", "S:\"instr\""},
        {"a/*b*/c", "W:a C:/*b*/ W:c"},
        {"a/b", "W:a/b"},
        {"gkAmp;x", "W:gkAmp C:;x"},
        {"\tinstr 1\t;two", "W:instr N:1 C:;two"},
        {"\xEF\xBB\xBF<CsoundSynthesizer>", "W:<CsoundSynthesizer>"},
        {"ç€ é", "W:ç€ W:é"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Items(c.line), QString::fromUtf8(c.items)) << c.line;
}

TEST(LeditLexer, BlockCommentStateCarriesAcrossLines) {
    bool ends = false;
    EXPECT_EQ(Items("kx = 1 /* start", false, &ends), "W:kx D:= N:1 C:/* start");
    EXPECT_TRUE(ends);
    EXPECT_EQ(Items("oscil ; \"middle\"", true, &ends), "C:oscil ; \"middle\"");
    EXPECT_TRUE(ends);
    EXPECT_EQ(Items("end */ out a1", true, &ends), "C:end */ W:out W:a1");
    EXPECT_FALSE(ends);
    // A "/*" inside a string or after ";" opens nothing.
    EXPECT_EQ(Items("\"/*\" x", false, &ends), "S:\"/*\" W:x");
    EXPECT_FALSE(ends);
    EXPECT_EQ(Items("; /* not", false, &ends), "C:; /* not");
    EXPECT_FALSE(ends);
}

TEST(LeditLexer, WholeWordsAndCharacterCounts) {
    const struct {
        std::string text;
        std::size_t start, end;
        bool whole;
    } cases[] = {
        {"instr 1", 0, 5, true},
        {"xinstr", 1, 6, false},
        {"instrx", 0, 5, false},
        {"$DUR", 1, 4, true},
        {"a=DUR,b", 2, 5, true},
        {"(DUR)", 1, 4, true},
        {"kenv.", 0, 4, true},
        {"éDUR", 2, 5, false},
        {"DURé", 0, 3, false},
        {"DUR;c", 0, 3, true},
        {"DUR/*c*/", 0, 3, true},
        {"/*c*/DUR", 5, 8, true},
        {"a\"DUR\"", 2, 5, true},
        {"k_DUR", 2, 5, false},
        {"DUR_2", 0, 3, false},
        {"2DUR", 1, 4, false},
        {"DUR2", 0, 3, false},
        {"€DUR", 3, 6, true},
        // Letters, digits and "_" make words; every other character separates them.
        {"giDur/iSpeed", 6, 12, true},
        {"a<DUR>b", 2, 5, true},
        {"t[DUR]", 2, 5, true},
        {"DUR:a", 0, 3, true},
        {"a%DUR&b", 2, 5, true},
        {"a|DUR?b", 2, 5, true},
        {"/DUR", 0, 4, true},
        {"x/DUR", 1, 5, true},
        {"DUR/", 0, 4, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsWholeWordMatch(c.text, c.start, c.end), c.whole) << c.text;

    EXPECT_EQ(Utf16Length("aé€😀"), 1 + 1 + 1 + 2);
    const std::string s = "aé€😀b";
    EXPECT_EQ(Utf8OffsetOfUnits(s, 0), 0);
    EXPECT_EQ(Utf8OffsetOfUnits(s, 2), 3);
    EXPECT_EQ(Utf8OffsetOfUnits(s, 3), 6);
    EXPECT_EQ(Utf8OffsetOfUnits(s, 4), 6);  // inside the surrogate pair: not past the character
    EXPECT_EQ(Utf8OffsetOfUnits(s, 5), 10);
    EXPECT_EQ(Utf8OffsetOfUnits(s, 99), 11);
}

// ---- Colouring -------------------------------------------------------------------------------

TEST(LeditColouring, CallbackKindsPerItemAndCommentsInForeColor) {
    Pane p;
    p.c.SetForeColor(0x00AA00);
    p.textColour["oscil"] = 0x0000FF;
    p.c.SetText(
        "<CsInstruments>\n"
        "instr 1\n"
        "kenv. = $DUR * 0dbfs ; reminder oscil\n"
        "a1 oscil kenv, \"file.wav\"\n"
        "/* block oscil\n"
        "still comment */ out a1\n"
        "endin\n");
    p.Paint();
    const struct {
        const char* text;
        int code;
    } expected[] = {
        {"<CsInstruments>", kItemWord},
        {"instr", kItemWord},
        {"1", kItemNumber},
        {"kenv.", kItemWord},
        {"=", kItemDelimiter},
        {"$DUR", kItemWord},
        {"*", kItemDelimiter},
        {"0dbfs", kItemNumber},
        {"a1", kItemWord},
        {"oscil", kItemWord},
        {",", kItemDelimiter},
        {"\"file.wav\"", kItemString},
        {"out", kItemWord},
        {"endin", kItemWord},
    };
    for (const auto& e : expected) EXPECT_EQ(p.CodeOf(e.text), e.code) << e.text;
    // Nothing of a comment is asked about; a string is asked about once, whole.
    for (const char* quiet : {"reminder", "block", "still", "comment", "*/", "file.wav", ";"})
        EXPECT_FALSE(p.Asked(quiet)) << quiet;
    EXPECT_EQ(std::count_if(p.calls.begin(), p.calls.end(),
                            [](const auto& c) { return c.second == "\"file.wav\""; }),
              1);
    // The answer colours the item; comments are drawn in ForeColor.
    EXPECT_EQ(p.ForeAt(p.ByteOf("oscil", 1)), 0x0000FF);
    EXPECT_EQ(p.ForeAt(p.ByteOf("out")), p.wordColour);
    EXPECT_EQ(p.ForeAt(p.ByteOf("reminder")), 0x00AA00);
    EXPECT_EQ(p.ForeAt(p.ByteOf("oscil")), 0x00AA00);     // in the ";" comment
    EXPECT_EQ(p.ForeAt(p.ByteOf("oscil", 2)), 0x00AA00);  // in the block comment
    EXPECT_EQ(p.ForeAt(p.ByteOf("still")), 0x00AA00);
}

TEST(LeditColouring, AnswerChoosesWhichColoursApply) {
    Pane p;
    p.c.SetForeColor(0x111111);
    p.c.SetBackColor(0xEEEEEE);
    int response = 0;
    p.c.SetControlHighlight([&](int, int, const QString&, OleColor& bk, OleColor& fore, int& r) {
        bk = 0x0000FF;
        fore = 0x00FF00;
        r = response;
    });
    p.c.SetText("word\n");
    const struct {
        int response;
        OleColor fore, back;
    } cases[] = {{0, 0x111111, 0xEEEEEE},
                 {1, 0x111111, 0x0000FF},
                 {2, 0x00FF00, 0xEEEEEE},
                 {3, 0x00FF00, 0x0000FF}};
    for (const auto& c : cases) {
        response = c.response;
        p.c.Redraw();
        const long style = p.Send(SB::SCI_GETSTYLEAT, 0);
        EXPECT_EQ(p.Send(SB::SCI_STYLEGETFORE, style), c.fore) << c.response;
        EXPECT_EQ(p.Send(SB::SCI_STYLEGETBACK, style), c.back) << c.response;
    }
}

TEST(LeditColouring, ColourChangeRestylesTheViewAtOnce) {
    Pane p;
    p.c.SetText("kenv oscil\n");
    p.Paint();
    EXPECT_EQ(p.ForeAt(0), p.wordColour);
    p.wordColour = 0x123456;
    p.c.Redraw();  // no paint in between
    EXPECT_EQ(p.ForeAt(0), 0x123456);
    EXPECT_EQ(p.ForeAt(5), 0x123456);
}

TEST(LeditColouring, OnlyTheLinesShownAreAskedAbout) {
    Pane p(640, 300);
    p.c.SetText(NumberedLines(3000));
    p.Paint();
    EXPECT_TRUE(p.Asked("line1"));
    const int shown = p.c.LinesOnScreen();
    ASSERT_GT(shown, 3);
    EXPECT_FALSE(p.Asked(QString("line%1").arg(shown + 5)));

    p.calls.clear();
    p.c.SetFirstVisibleLine(2500);
    p.Paint();
    EXPECT_TRUE(p.Asked("line2500"));
    EXPECT_FALSE(p.Asked("line1200"));
    EXPECT_FALSE(p.Asked("line2499"));
    EXPECT_EQ(p.ForeAt(p.ByteOf("line2501")), p.wordColour);

    // Scrolling back shows lines that were passed over: they are coloured then.
    p.calls.clear();
    p.c.SetFirstVisibleLine(1200);
    p.Paint();
    EXPECT_TRUE(p.Asked("line1200"));
    EXPECT_EQ(p.ForeAt(p.ByteOf("word1201")), p.wordColour);
    EXPECT_FALSE(p.Asked("line2500"));
}

TEST(LeditColouring, AKeystrokeRecoloursOnlyWhatIsShown) {
    Pane p(640, 300);
    p.c.SetText(NumberedLines(3000));
    p.c.SetFirstVisibleLine(1500);
    p.Paint();
    p.c.SetFocus();
    p.Select(1505, 0, 1505, 0);
    p.calls.clear();
    QTest::keyClick(p.c.Engine(), Qt::Key_Z);
    p.Paint();
    EXPECT_TRUE(p.Asked("zline1505"));
    EXPECT_LE(static_cast<int>(p.calls.size()), 2 * (p.c.LinesOnScreen() + 2));
    EXPECT_FALSE(p.Asked("line2000"));
}

// A line of many kilobytes is coloured in short runs (the engine re-measures only short runs it
// has not seen), each in a style that looks exactly like the one the same item gets elsewhere.
TEST(LeditColouring, ALongLineLooksAsItsItemsDoElsewhereAlsoAfterAKeystroke) {
    Pane p(640, 300);
    p.c.SetForeColor(0x00AA00);
    p.c.SetFontBold(true);
    p.textColour["oscil"] = 0x0000FF;
    p.textColour["0.5"] = 0x4400CC;
    const QByteArray item = "a1 oscil 0.5, 440 \"\xC3\xA9 t\" k\xC3\xA9nv\xC3\xA9lop ";
    QByteArray longLine;
    while (longLine.size() < 9000) longLine += item;
    const int repeats = static_cast<int>(longLine.size() / item.size());
    const QByteArray comment = "; " + QByteArray(3000, 'x') + " r\xC3\xA9sum\xC3\xA9";
    p.c.SetText(QString::fromUtf8(item + "\n" + longLine + comment + "\nend\n"));
    p.c.SetFocus();
    p.Paint();
    const long longStart = item.size() + 1;

    auto styleOf = [&](long pos) { return p.Send(SB::SCI_GETSTYLEAT, pos); };
    auto looks = [&](long pos) {
        const long s = styleOf(pos);
        return std::vector<long>{p.Send(SB::SCI_STYLEGETFORE, s), p.Send(SB::SCI_STYLEGETBACK, s),
                                 p.Send(SB::SCI_STYLEGETBOLD, s),
                                 p.Send(SB::SCI_STYLEGETSIZEFRACTIONAL, s)};
    };
    auto check = [&](const char* when, int intactRepeats) {
        for (int r = 0; r < intactRepeats; ++r)
            for (long j = 0; j < item.size(); ++j)
                ASSERT_EQ(looks(longStart + r * item.size() + j), looks(j)) << when << " " << r;
        const QByteArray all = p.c.Text().toUtf8();
        const long lineEnd = all.indexOf('\n', longStart);
        EXPECT_EQ(looks(lineEnd - 2)[0], 0x00AA00) << when;  // in the comment
        long runStart = longStart;
        for (long pos = longStart + 1; pos <= lineEnd; ++pos) {
            if (pos < lineEnd && styleOf(pos) == styleOf(runStart)) continue;
            ASSERT_LE(pos - runStart, 29) << when << " run at " << runStart;
            ASSERT_NE(static_cast<unsigned char>(all.at(static_cast<qsizetype>(pos))) & 0xC0, 0x80)
                << when << " run ends inside a character at " << pos;
            runStart = pos;
        }
    };
    check("drawn", repeats);

    // A key typed in the middle of the line, as the composer types it.
    const int middle = repeats / 2;
    const int at = middle * static_cast<int>(QString::fromUtf8(item).size());  // in characters
    p.Select(2, at, 2, at);
    QTest::keyClick(p.c.Engine(), Qt::Key_Z);
    p.Paint();
    EXPECT_EQ(p.c.GetLine(2), QString::fromUtf8(longLine.left(middle * item.size()) + "z" +
                                                longLine.mid(middle * item.size()) + comment));
    check("typed", middle);

    // Replace All makes an edit per item; one key undoes them all.
    const QString typed = p.c.Text();
    p.c.SearchFindString = "oscil";
    p.c.SearchReplaceString = "poscil";
    EXPECT_EQ(p.c.ReplaceAll(), repeats + 1);
    p.Paint();
    QTest::keyClick(p.c.Engine(), Qt::Key_Z, Qt::ControlModifier);
    p.Paint();
    EXPECT_EQ(p.c.Text(), typed);
    check("undone", middle);
}

// Loading places the caret at the start without laying out its line, so a long first line is
// laid out only once it is coloured, when the pane is drawn: in short runs.
TEST(LeditColouring, ALoadedLongLineIsColouredBeforeItIsLaidOut) {
    test::TempDir dir;
    QByteArray line = "f 1 0 0 -2";
    while (line.size() < 20000) line += " 0.125 0.25 0.5";
    ASSERT_TRUE(test::WriteFile(dir.file("table.sco"), line + "\ne\n"));
    Pane p(640, 300);
    p.c.SetText("old text\n");
    p.Paint();
    p.calls.clear();
    ASSERT_TRUE(p.c.LoadFromFile(dir.file("table.sco")));
    // Nothing is coloured while loading; the caret is at the start and the view at the top.
    EXPECT_TRUE(p.calls.empty());
    EXPECT_EQ(p.Selection(), "1:0-1:0");
    EXPECT_EQ(p.c.FirstVisibleLine(), 1);
    EXPECT_EQ(p.Send(SB::SCI_GETXOFFSET), 0);
    EXPECT_EQ(p.Send(SB::SCI_GETENDSTYLED), 0);
    p.Paint();
    EXPECT_TRUE(p.Asked("0.125"));
    // Coloured in short runs.
    int changes = 0;
    for (long pos = 1; pos < line.size(); ++pos)
        if (p.Send(SB::SCI_GETSTYLEAT, pos) != p.Send(SB::SCI_GETSTYLEAT, pos - 1)) ++changes;
    EXPECT_GT(changes, static_cast<int>(line.size() / 29));
}

// A key on a long line in view colours the line again while the engine still has the caret
// where it was, before the engine moves the caret and lays the line out for it: the line is laid
// out once a key, already in its new colours.
TEST(LeditColouring, AKeyOnALongLineColoursItBeforeTheCaretMoves) {
    QString line = "f 1 0 0 -2";
    while (line.size() < 9000) line += " 0.125 0.25 0.5";
    Pane p(640, 300);
    p.c.SetText(line + "\ne\n");
    p.c.SetFocus();
    p.Paint();
    p.Select(1, 100, 1, 100);
    long caretWhenColoured = -1;
    p.c.SetControlHighlight(
        [&](int, int, const QString&, OleColor& bk, OleColor& fore, int& response) {
            if (caretWhenColoured < 0) caretWhenColoured = p.Send(SB::SCI_GETCURRENTPOS);
            fore = 0x0000AA;
            bk = 0xFFFFFF;
            response = 3;
        });
    p.Paint();
    caretWhenColoured = -1;
    QTest::keyClick(p.c.Engine(), Qt::Key_7);
    EXPECT_EQ(caretWhenColoured, 100);
    EXPECT_EQ(p.Send(SB::SCI_GETCURRENTPOS), 101);
    EXPECT_EQ(p.c.GetLine(1), line.left(100) + "7" + line.mid(100));
}

TEST(LeditColouring, ViewStartingInsideABlockCommentAfterAJump) {
    Pane p(640, 200);
    QString text = "before\n/* opened\n";
    for (int i = 0; i < 2000; ++i) text += QString("hidden%1\n").arg(i);
    text += "closed */ after\n";
    for (int i = 0; i < 50; ++i) text += QString("tail%1\n").arg(i);
    p.c.SetText(text);
    p.Paint();
    // Jump far inside the comment: nothing there is a word.
    p.calls.clear();
    p.c.SetFirstVisibleLine(1500);
    p.Paint();
    EXPECT_TRUE(p.calls.empty());
    EXPECT_EQ(p.ForeAt(p.ByteOf("hidden1500")), p.c.ForeColor());
    // The line that closes the comment.
    p.c.SetFirstVisibleLine(2002);
    p.Paint();
    EXPECT_FALSE(p.Asked("closed"));
    EXPECT_TRUE(p.Asked("after"));
    EXPECT_TRUE(p.Asked("tail0"));

    // Removing the opening "/*" turns the hidden lines into words when they are shown.
    p.Select(2, 0, 2, 2);
    p.c.SetSelText("");
    p.calls.clear();
    p.c.SetFirstVisibleLine(1000);
    p.Paint();
    EXPECT_TRUE(p.Asked("hidden1000"));
}

TEST(LeditColouring, TypingACommentOpenerRecoloursTheLinesInView) {
    Pane p;
    p.c.SetForeColor(0x00AA00);
    p.c.SetText("x\nkenv line\naout oscil\n");
    p.Paint();
    EXPECT_EQ(p.ForeAt(p.ByteOf("oscil")), p.wordColour);
    p.c.SetFocus();
    p.Select(1, 0, 1, 0);
    QTest::keyClicks(p.c.Engine(), "/*");
    p.Paint();
    EXPECT_EQ(p.ForeAt(p.ByteOf("kenv")), 0x00AA00);
    EXPECT_EQ(p.ForeAt(p.ByteOf("oscil")), 0x00AA00);
    QTest::keyClick(p.c.Engine(), Qt::Key_Backspace);
    p.Paint();
    EXPECT_EQ(p.ForeAt(p.ByteOf("oscil")), p.wordColour);
}

TEST(LeditColouring, EachLongLineTakesItsOwnBookmarkTextColour) {
    Pane p;
    QString line;
    while (line.size() < 5000) line += "kenv oscil 0.5, 440 ";
    p.c.SetText(line + "\n" + line + "\n" + line + "\n");
    p.c.SetBookmark(1, 2);
    p.c.SetBookmarkForeColor(1, 0xFFFFFF);
    p.c.Redraw();  // all three lines coloured in one go
    p.Paint();
    const long lineBytes = line.size() + 1;
    for (long at : {0L, 1000L, 4000L}) {
        EXPECT_EQ(p.ForeAt(at), p.wordColour) << at;
        EXPECT_EQ(p.ForeAt(lineBytes + at), 0xFFFFFF) << at;
        EXPECT_EQ(p.ForeAt(2 * lineBytes + at), p.wordColour) << at;
    }
}

TEST(LeditColouring, BookmarkedLineTakesTheBookmarkTextColour) {
    Pane p;
    p.c.SetText("one two\nthree ; note\nfour\n");
    p.c.SetBookmark(1, 2);
    p.c.SetBookmarkBackColor(1, 0x0000F0);
    p.c.SetBookmarkForeColor(1, 0xFFFFFF);
    EXPECT_EQ(p.ForeAt(p.ByteOf("three")), 0xFFFFFF);
    EXPECT_EQ(p.ForeAt(p.ByteOf("note")), 0xFFFFFF);
    EXPECT_EQ(p.ForeAt(p.ByteOf("one")), p.wordColour);
    EXPECT_EQ(p.Send(SB::SCI_MARKERGET, 1), 1 << 1);
    // A line inserted above moves the bookmark and its colours with the text.
    p.Select(1, 0, 1, 0);
    p.c.SetSelText("zero\n");
    p.Paint();
    EXPECT_EQ(p.c.GetBookmarkLine(1), 3);
    EXPECT_EQ(p.ForeAt(p.ByteOf("three")), 0xFFFFFF);
    EXPECT_EQ(p.ForeAt(p.ByteOf("two")), p.wordColour);
    p.c.RemoveBookmarkForeColor(1);
    EXPECT_EQ(p.ForeAt(p.ByteOf("three")), p.wordColour);
}

// ---- Positions in characters ------------------------------------------------------------------

TEST(LeditPositions, BufferCountsCharactersAlsoForNonAsciiText) {
    Pane p;
    p.c.SetText(QString::fromUtf8("àé€ oscil\n😀ab çx\nlast"));
    EXPECT_EQ(p.c.LineCount(), 3);
    EXPECT_EQ(p.c.GetLine(2), QString::fromUtf8("😀ab çx"));
    EXPECT_EQ(p.c.GetLineLength(1), 9);
    EXPECT_EQ(p.c.GetLineLength(2), 7);  // the emoji is two characters of a QString
    EXPECT_EQ(p.c.GetLine(0), "");
    EXPECT_EQ(p.c.GetLine(4), "");
    EXPECT_EQ(p.c.GetLineLength(9), 0);

    const struct {
        int l1, p1, l2, p2;
        const char* selected;
        const char* readBack;
    } cases[] = {
        {1, 2, 1, 4, "€ ", "1:2-1:4"},    {1, 4, 2, 4, "oscil\n😀ab", "1:4-2:4"},
        {2, 2, 2, 5, "ab ", "2:2-2:5"},   {2, 5, 2, 7, "çx", "2:5-2:7"},
        {2, 6, 2, 4, " ç", "2:4-2:6"},     // start after end: read back in order
        {3, 0, 3, 99, "last", "3:0-3:4"},  // past the end of a line: its end
        {0, 0, 1, 1, "à", "1:0-1:1"},      // before the first line: line 1
        {9, 0, 9, 2, "la", "3:0-3:2"},     // past the last line: the last line
    };
    for (const auto& c : cases) {
        p.Select(c.l1, c.p1, c.l2, c.p2);
        EXPECT_EQ(p.c.SelText(), QString::fromUtf8(c.selected)) << c.readBack;
        EXPECT_EQ(p.Selection(), c.readBack);
        EXPECT_EQ(p.c.SelLength(), QString::fromUtf8(c.selected).size());
    }
    p.Select(2, 2, 2, 4);
    p.c.SetSelText(QString::fromUtf8("ÄÖ"));
    EXPECT_EQ(p.c.GetLine(2), QString::fromUtf8("😀ÄÖ çx"));
    EXPECT_EQ(p.Selection(), "2:4-2:4");  // caret after the new text
    EXPECT_EQ(p.c.CurrentLine(), 2);
}

TEST(LeditPositions, LocationAndCaretFromAPoint) {
    Pane p;
    p.c.SetText("first line\nsecond line\nthird line\n");
    const int h = p.c.UnitsVertical();
    ASSERT_GT(h, 0);
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0;
    p.c.GetLocation(1, 0, x1, y1);
    p.c.GetLocation(2, 0, x2, y2);
    p.c.GetLocation(2, 3, x3, y3);
    EXPECT_EQ(y2 - y1, h);
    EXPECT_EQ(x2, x1);
    EXPECT_GT(x3, x2);
    EXPECT_EQ(y3, y2);
    // A point on the third row, right of "thi".
    int tx = 0, ty = 0;
    p.c.GetLocation(3, 3, tx, ty);
    p.c.PlaceCaretAt(PxToTwips(tx + 1), PxToTwips(ty + h / 2));
    p.c.GetSelection();
    EXPECT_EQ(p.Buffer(), "3:3-3:3");
}

// ---- Searching ------------------------------------------------------------------------------

TEST(LeditFind, DownwardFindAdvancesAndNeverWraps) {
    Pane p;
    p.c.SetText("instr 1\nkenv instr\ninstrument\nendin\ninstr 2\n");
    p.c.SearchFindString = "instr";
    p.c.SearchWholeWords = true;
    p.c.SearchDirection = kSearchDown;
    p.Select(1, 0, 1, 0);
    QStringList found;
    while (p.c.Find() == 1) found << p.Selection();
    EXPECT_EQ(found, QStringList({"1:0-1:5", "2:5-2:10", "5:0-5:5"}));
    EXPECT_EQ(p.Selection(), "5:0-5:5");  // a miss leaves the selection
    EXPECT_EQ(p.c.Find(), 0);

    // Without whole words the longer word counts too.
    p.c.SearchWholeWords = false;
    p.Select(2, 6, 2, 6);
    EXPECT_EQ(p.c.Find(), 1);
    EXPECT_EQ(p.Selection(), "3:0-3:5");
}

TEST(LeditFind, DirectionsAndCase) {
    Pane p;
    p.c.SetText("a Instr b instr c instr d");
    p.c.SearchFindString = "instr";
    const struct {
        int direction;
        int from;  // caret position on line 1
        const char* result;
    } cases[] = {
        {kSearchDown, 0, "1:10-1:15"},   // "Instr" differs in case
        {kSearchDown, 11, "1:18-1:23"},  // the caret inside a match: the next one
        {kSearchDown, 19, ""},           // never wraps
        {kSearchUp, 25, "1:18-1:23"},
        {kSearchUp, 18, "1:10-1:15"},
        {kSearchUp, 12, ""},              // never wraps either
        {kSearchWhole, 19, "1:10-1:15"},  // down from the caret, then on from the top
        {kSearchWhole, 0, "1:10-1:15"},
    };
    for (const auto& c : cases) {
        p.c.SearchDirection = c.direction;
        p.Select(1, c.from, 1, c.from);
        const int result = p.c.Find();
        EXPECT_EQ(result, *c.result ? 1 : 0) << c.direction << " " << c.from;
        if (*c.result) {
            EXPECT_EQ(p.Selection(), c.result) << c.direction << " " << c.from;
        }
    }
    p.c.SearchFindString = "";
    EXPECT_EQ(p.c.Find(), 0);
}

TEST(LeditFind, WholeWordsAreBoundedByLettersDigitsAndUnderscore) {
    Pane p;
    p.c.SetText("#define DUR #5#\ni1 = $DUR\nkDUR=DUR*2 ; DUR.\ngiDur/DUR DUR_2\n");
    p.c.SearchFindString = "DUR";
    p.c.SearchWholeWords = true;
    p.c.SearchDirection = kSearchDown;
    p.Select(1, 0, 1, 0);
    QStringList found;
    while (p.c.Find() == 1) found << p.Selection();
    // "kDUR" and "DUR_2" are other words; "$DUR", "DUR." and "/DUR" hold the word.
    EXPECT_EQ(found, QStringList({"1:8-1:11", "2:6-2:9", "3:5-3:8", "3:13-3:16", "4:6-4:9"}));
}

TEST(LeditFind, QuietFindUsesTheBufferAndLeavesTheView) {
    Pane p(640, 200);
    QString text = "instr 1\n";
    for (int i = 0; i < 100; ++i) text += "  a1 oscil 1, 440\n";
    text += "endin\ninstr 2\nendin\n";
    p.c.SetText(text);
    p.Select(3, 2, 3, 4);
    const int firstLine = p.c.FirstVisibleLine();
    p.c.SearchWholeWords = true;
    p.c.SearchDirection = kSearchDown;
    p.c.SearchFindString = "instr";
    p.c.StartLine = p.c.EndLine = 1;
    p.c.StartPos = p.c.EndPos = 0;
    QStringList found;
    while (p.c.QuietFind() == 1) found << p.Buffer();
    EXPECT_EQ(found, QStringList({"1:0-1:5", "103:0-103:5"}));
    EXPECT_EQ(p.Buffer(), "103:0-103:5");  // a miss leaves the buffer
    EXPECT_EQ(p.c.FirstVisibleLine(), firstLine);
    EXPECT_EQ(p.Selection(), "3:2-3:4");

    // Upwards from a caret inside instrument 2, the nearest "instr" above.
    p.c.SearchDirection = kSearchUp;
    p.c.StartLine = p.c.EndLine = 104;
    p.c.StartPos = p.c.EndPos = 3;
    EXPECT_EQ(p.c.QuietFind(), 1);
    EXPECT_EQ(p.Buffer(), "103:0-103:5");
    p.c.SearchFindString = "endin";
    EXPECT_EQ(p.c.QuietFind(), 1);
    EXPECT_EQ(p.Buffer(), "102:0-102:5");
}

TEST(LeditFind, ReplaceFromCaretToEndEndsWhenTheReplacementHoldsTheWord) {
    Pane p;
    p.c.SetText("ab x ab y ab");
    p.c.SearchFindString = "ab";
    p.c.SearchReplaceString = "abab";
    p.c.SearchWholeWords = false;
    p.c.SearchDirection = kSearchDown;
    p.Select(1, 3, 1, 3);  // before the second occurrence
    int replaced = 0;
    while (p.c.Find() == 1 && replaced < 10) replaced += p.c.Replace();
    EXPECT_EQ(replaced, 2);
    EXPECT_EQ(p.c.Text(), "ab x abab y abab");
    EXPECT_EQ(p.Selection(), "1:16-1:16");

    // Replace needs the search text selected; an empty replacement deletes.
    p.Select(1, 0, 1, 1);
    EXPECT_EQ(p.c.Replace(), 0);
    p.c.SearchReplaceString = "";
    p.Select(1, 0, 1, 2);
    EXPECT_EQ(p.c.Replace(), 1);
    EXPECT_EQ(p.c.Text(), " x abab y abab");
}

TEST(LeditFind, ReplaceAllHonoursWholeWordsAndUndoesInOneStep) {
    Pane p;
    const QString before = "kenv = kenv*2\nkeep\nkenv2 kenv\nkeep\n$kenv kenv.";
    p.c.SetText(before);
    p.c.EmptyUndoBuffer();
    // Bookmarks on the lines between matches stay on their lines.
    ASSERT_TRUE(p.c.SetBookmark(1, 2));
    ASSERT_TRUE(p.c.SetBookmark(2, 4));
    p.c.SearchFindString = "kenv";
    p.c.SearchReplaceString = "kAmplitude\n";
    p.c.SearchWholeWords = true;
    EXPECT_EQ(p.c.ReplaceAll(), 5);
    EXPECT_EQ(p.c.Text(),
              "kAmplitude\n = kAmplitude\n*2\nkeep\nkenv2 kAmplitude\n\nkeep\n"
              "$kAmplitude\n kAmplitude\n.");
    EXPECT_EQ(p.c.GetLine(p.c.GetBookmarkLine(1)), "keep");
    EXPECT_EQ(p.c.GetBookmarkLine(1), 4);
    EXPECT_EQ(p.c.GetBookmarkLine(2), 7);
    p.c.Undo();
    EXPECT_EQ(p.c.Text(), before);
    EXPECT_FALSE(p.c.CanUndo());
    EXPECT_EQ(p.c.GetBookmarkLine(1), 2);
    EXPECT_EQ(p.c.GetBookmarkLine(2), 4);
    p.c.SearchReplaceString = "kAmp";
    p.c.SearchWholeWords = false;
    EXPECT_EQ(p.c.ReplaceAll(), 6);
    p.c.SearchFindString = "absent";
    EXPECT_EQ(p.c.ReplaceAll(), 0);
}

// ---- Text, modified flags, undo ------------------------------------------------------------

TEST(LeditText, SameTextDoesNothingAndNewTextIsOneMinimalEdit) {
    Pane p(640, 200);
    const QString base = NumberedLines(300);
    p.c.SetText(base);
    p.c.EmptyUndoBuffer();
    p.c.ClearModify(2);
    p.c.SetBookmark(1, 250);
    p.c.SetFirstVisibleLine(200);
    p.Select(203, 1, 203, 1);  // within the view whatever the font
    QSignalSpy changes(&p.c, &LeditControl::Change);
    QSignalSpy scrolls(&p.c, &LeditControl::VertScroll);

    p.c.SetText(base);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_FALSE(p.c.CanUndo());
    EXPECT_FALSE(p.c.IsModified(2));

    // An edit near the end: the bookmark, the caret and the scroll position stay.
    QString edited = base;
    edited.replace("line280 word280", QString::fromUtf8("line280 wörd280"));
    p.c.SetText(edited);
    EXPECT_EQ(p.c.Text(), edited);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(scrolls.count(), 0);
    EXPECT_EQ(p.c.FirstVisibleLine(), 200);
    EXPECT_EQ(p.c.GetBookmarkLine(1), 250);
    EXPECT_EQ(p.Selection(), "203:1-203:1");
    EXPECT_TRUE(p.c.IsModified(2));

    // Lines added above move the bookmark with its line; undo restores in one step.
    p.c.SetText("new\nlines\n" + edited);
    EXPECT_EQ(p.c.GetBookmarkLine(1), 252);
    p.c.Undo();
    EXPECT_EQ(p.c.Text(), edited);
    p.c.Undo();
    EXPECT_EQ(p.c.Text(), base);
    EXPECT_FALSE(p.c.CanUndo());
    p.c.Redo();
    EXPECT_EQ(p.c.Text(), edited);
}

// The section tree asks whether the text holds a tag: a plain, case-exact search of the text.
TEST(LeditText, ContainsIsAPlainCaseExactSearch) {
    const struct {
        const char* text;
        const char* what;
        bool found;
    } cases[] = {
        {"; <CsScore> in a comment", "<CsScore>", true},
        {"<csscore>", "<CsScore>", false},
        {"x<CsScore>y", "<CsScore>", true},
        {"caf\u00e9 <CsScore>", "\u00e9 <Cs", true},
        {"<CsScore", "<CsScore>", false},
        // An empty item is found in any text but an empty one.
        {"text", "", true},
        {"", "", false},
        {"", "<CsScore>", false},
    };
    Pane p;
    for (const auto& c : cases) {
        p.c.SetText(QString::fromUtf8(c.text));
        EXPECT_EQ(p.c.Contains(QString::fromUtf8(c.what)), c.found) << c.text << " / " << c.what;
    }
}

// The engine keeps its text in two parts split where it was last edited, and the search looks
// in each where it lies: an item across the split, at either end, or in either part is found.
TEST(LeditText, ContainsFindsAnItemWhereverTheLastEditSplitTheText) {
    const QString tag = "<CsScore>";
    const QString text = "abc" + tag + "def";
    Pane p;
    // An edit at each place from the text's start to its end, the tag's inside among them.
    for (int at = 0; at <= text.size(); ++at) {
        SCOPED_TRACE(at);
        p.c.SetText(text);
        p.c.SetText(text.left(at) + "#" + text.mid(at));
        p.c.SetText(text);
        EXPECT_TRUE(p.c.Contains(tag));
        EXPECT_TRUE(p.c.Contains("abc"));
        EXPECT_TRUE(p.c.Contains("def"));
        EXPECT_TRUE(p.c.Contains(text));
        EXPECT_FALSE(p.c.Contains("<CsScore>>"));
        EXPECT_FALSE(p.c.Contains(text + "x"));
        EXPECT_FALSE(p.c.Contains("cd"));
    }
}

TEST(LeditText, MinimalEditCutsAtWholeCharacters) {
    Pane p;
    const struct {
        const char* from;
        const char* to;
    } cases[] = {{"aé", "aè"}, {"x€y", "x£y"}, {"😀", "😁"},      {"a\r\nb", "a\nb"},
                 {"abc", ""},  {"", "abc"},    {"aaa", "aaaa"}, {"€€", "€"}};
    for (const auto& c : cases) {
        p.c.SetText(QString::fromUtf8(c.from));
        p.c.SetText(QString::fromUtf8(c.to));
        EXPECT_EQ(p.c.Text(), QString::fromUtf8(c.to)) << c.from;
        p.c.Undo();
        EXPECT_EQ(p.c.Text(), QString::fromUtf8(c.from)) << c.from;
    }
}

TEST(LeditText, NumberedModifiedFlags) {
    Pane p;
    EXPECT_FALSE(p.c.IsModified(2));
    p.c.SetText("x");
    for (int flag : {0, 1, 2, 7}) EXPECT_TRUE(p.c.IsModified(flag)) << flag;
    p.c.ClearModify(2);
    p.c.ClearModify(7);
    EXPECT_FALSE(p.c.IsModified(2));
    EXPECT_FALSE(p.c.IsModified(7));
    EXPECT_TRUE(p.c.IsModified(1));
    // Every change sets all of them again, whatever made it.
    const std::vector<std::function<void()>> edits = {
        [&] { p.c.SetSelText("y"); },
        [&] { p.c.Undo(); },
        [&] { p.c.Redo(); },
        [&] {
            p.c.SetFocus();
            QTest::keyClick(p.c.Engine(), Qt::Key_Q);
        },
        [&] {
            p.c.SelectAll();
            p.c.CutToClipboard();
        },
        [&] { p.c.PasteFromClipboard(); },
        [&] { p.c.Clear(); },
    };
    for (std::size_t i = 0; i < edits.size(); ++i) {
        p.c.ClearModify(2);
        edits[i]();
        EXPECT_TRUE(p.c.IsModified(2)) << i;
    }
    // Reading, selecting and searching change nothing.
    p.c.SetText("abc abc");
    p.c.ClearModify(2);
    p.c.SelectAll();
    p.c.GetSelection();
    p.c.SearchFindString = "abc";
    p.c.Find();
    p.c.CopyToClipboard();
    EXPECT_FALSE(p.c.IsModified(2));
}

TEST(LeditText, ClearEmptiesTextAndUndo) {
    Pane p;
    p.c.SetText("abc\ndef");
    QSignalSpy changes(&p.c, &LeditControl::Change);
    p.c.Clear();
    EXPECT_TRUE(p.c.IsEmpty());
    EXPECT_EQ(p.c.TextLength(), 0);
    EXPECT_EQ(p.c.LineCount(), 1);
    EXPECT_FALSE(p.c.CanUndo());
    EXPECT_EQ(changes.count(), 1);
}

TEST(LeditText, WordAtTheCaret) {
    Pane p;
    p.c.SetText(
        "kenv. = $DUR * 0dbfs ; oscil\n"
        "a1 oscil kenv, \"file.wav\"\n"
        "<CsScore> /* x\n"
        "oscil */ out\n"
        "\"x y\" z\n");
    const struct {
        int line, pos;
        const char* word;
    } cases[] = {
        {1, 0, "kenv."},     {1, 3, "kenv."}, {1, 5, "kenv."},  // just after the word
        {1, 6, ""},          {1, 8, "$DUR"},  {1, 15, "0dbfs"}, {1, 20, "0dbfs"},
        {1, 24, ""},                           // in a comment
        {2, 8, "oscil"},     {2, 13, "kenv"},  // before the comma
        {2, 18, ""},                           // in a string
        {3, 3, "<CsScore>"}, {4, 2, ""},      {4, 10, "out"},   {4, 12, "out"},
        {5, 1, ""},          {5, 3, ""},      {5, 6, "z"},  // a string holding a blank
    };
    for (const auto& c : cases) {
        p.Select(c.line, c.pos, c.line, c.pos);
        EXPECT_EQ(p.c.GetCurrentWord(), c.word) << c.line << ":" << c.pos;
        EXPECT_EQ(p.c.WordText(), c.word);
    }
}

// ---- Bookmarks --------------------------------------------------------------------------------

TEST(LeditBookmarks, SlotsFollowTheirLinesThroughEdits) {
    Pane p;
    p.c.SetText(NumberedLines(10));
    EXPECT_EQ(p.c.GetBookmarkLine(3), -1);
    EXPECT_TRUE(p.c.SetBookmark(3, 5));
    EXPECT_TRUE(p.c.SetBookmark(1, 8));
    EXPECT_TRUE(p.c.SetBookmark(2, 5));  // two slots may mark one line
    EXPECT_FALSE(p.c.SetBookmark(4, 0));
    EXPECT_FALSE(p.c.SetBookmark(4, 12));  // the text has 11 lines
    EXPECT_FALSE(p.c.SetBookmark(0, 1));
    EXPECT_FALSE(p.c.SetBookmark(LeditControl::kBookmarkSlots + 1, 1));
    EXPECT_EQ(p.c.GetBookmarkLine(4), -1);

    p.Select(2, 0, 2, 0);
    p.c.SetSelText("new a\nnew b\n");
    EXPECT_EQ(p.c.GetBookmarkLine(3), 7);
    EXPECT_EQ(p.c.GetBookmarkLine(2), 7);
    EXPECT_EQ(p.c.GetBookmarkLine(1), 10);
    p.Select(1, 0, 4, 0);
    p.c.SetSelText("");
    EXPECT_EQ(p.c.GetBookmarkLine(3), 4);
    EXPECT_EQ(p.c.GetLine(4), "line5 word5");
    EXPECT_TRUE(p.c.SetBookmark(3, 2));  // a slot moves to its new line
    EXPECT_EQ(p.c.GetBookmarkLine(3), 2);
    EXPECT_TRUE(p.c.SetBookmark(3, -1));
    EXPECT_EQ(p.c.GetBookmarkLine(3), -1);
    EXPECT_EQ(p.c.GetBookmarkLine(2), 4);
}

TEST(LeditBookmarks, BackColourComesAndGoes) {
    Pane p;
    p.c.SetText("a\nb\n");
    p.c.SetBookmark(5, 2);
    EXPECT_EQ(p.Send(SB::SCI_MARKERSYMBOLDEFINED, 5), SB::SC_MARK_EMPTY);
    p.c.SetBookmarkBackColor(5, 0x0000F0);
    EXPECT_EQ(p.Send(SB::SCI_MARKERSYMBOLDEFINED, 5), SB::SC_MARK_BACKGROUND);
    p.c.RemoveBookmarkBackColor(5);
    EXPECT_EQ(p.Send(SB::SCI_MARKERSYMBOLDEFINED, 5), SB::SC_MARK_EMPTY);
    EXPECT_EQ(p.c.GetBookmarkLine(5), 2);  // the bookmark itself stays
}

// ---- Files ------------------------------------------------------------------------------------

TEST(LeditFiles, Utf8AndAnsiFilesRoundTripWithTheirLineEnds) {
    test::TempDir dir;
    const struct {
        const char* name;
        QByteArray bytes;
        QString text;
        bool ansi;
    } cases[] = {
        {"utf8.csd", QByteArray("instr 1 ; \xC3\xA9t\xC3\xA9\r\nendin\r\n"),
         QString::fromUtf8("instr 1 ; été\r\nendin\r\n"), false},
        {"ansi.csd", QByteArray("; \xE9t\xE9 \x80\nendin\n"), QString::fromUtf8("; été €\nendin\n"),
         true},
        // The byte-order mark is no part of the text; a save writes it again.
        {"bom.csd", QByteArray("\xEF\xBB\xBFx\n"), QString("x\n"), false},
        // Bytes that look like one in a file that is no UTF-8 are its text.
        {"ansibom.csd", QByteArray("\xEF\xBB\xBFx\xE9\n"), QString::fromUtf8("ï»¿xé\n"), true},
        {"cr.sco", QByteArray("i1 0 1\ri1 1 1"), QString("i1 0 1\ri1 1 1"), false},
        {"nul.txt", QByteArray("a\0b", 3), QString::fromUtf8("a\0b", 3), false},
        // UTF-8 as far as the first pieces go, Windows-1252 by its last byte: read again.
        {"late.csd", "\xC3\xA9\r\n" + QByteArray(3 << 20, 'x') + "\xE9\r\n",
         QString::fromUtf8("Ã©\r\n") + QString(3 << 20, 'x') + QString::fromUtf8("é\r\n"), true},
    };
    for (const auto& c : cases) {
        Pane p;
        const QString path = dir.file(c.name);
        ASSERT_TRUE(test::WriteFile(path, c.bytes));
        p.c.SetText("old text");
        ASSERT_TRUE(p.c.LoadFromFile(path)) << c.name;
        EXPECT_EQ(p.c.Text(), c.text) << c.name;
        EXPECT_EQ(p.c.IsAnsiEncoded(), c.ansi) << c.name;
        EXPECT_FALSE(p.c.CanUndo()) << c.name;
        EXPECT_EQ(p.c.GetLine(2).contains('\r'), false) << c.name;
        EXPECT_EQ(p.c.GetLine(1), c.text.section(QRegularExpression("[\r\n]"), 0, 0)) << c.name;
        const QString out = dir.file(QString("out-") + c.name);
        ASSERT_TRUE(p.c.SaveToFile(out)) << c.name;
        EXPECT_EQ(test::ReadFile(out), c.bytes) << c.name;
        // The text taken and put back with an addition (as the windows' edits do) keeps
        // every byte before it, a byte-order mark included.
        p.c.SetText(p.c.Text() + "!");
        ASSERT_TRUE(p.c.SaveToFile(out)) << c.name;
        EXPECT_EQ(test::ReadFile(out), c.bytes + "!") << c.name;
    }
}

// A UTF-8 file's byte-order mark marks the file: a key typed at the very start of the text goes
// after it, in the file as in the pane, and every way the text leaves the pane keeps the mark
// in front of it.
TEST(LeditFiles, AByteOrderMarkStaysInFrontOfWhatIsTypedAtTheStart) {
    test::TempDir dir;
    const QByteArray bom = "\xEF\xBB\xBF";
    ASSERT_TRUE(test::WriteFile(dir.file("bom.csd"), bom + "instr 1\nendin\n"));
    ASSERT_TRUE(test::WriteFile(dir.file("only.csd"), bom));
    Pane p;
    ASSERT_TRUE(p.c.LoadFromFile(dir.file("bom.csd")));
    EXPECT_TRUE(p.c.HasByteOrderMark());
    EXPECT_EQ(p.c.TextLength(), 14);
    p.c.SetFocus();
    QTest::keyClick(p.c.Engine(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(p.c.Engine(), Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClicks(p.c.Engine(), "x");
    EXPECT_EQ(p.c.GetLine(1), "xinstr 1");
    ASSERT_TRUE(p.c.SaveToFile(dir.file("bom.csd")));
    EXPECT_EQ(test::ReadFile(dir.file("bom.csd")), bom + "xinstr 1\nendin\n");

    // The second pane of a split view and a Save As take it too.
    Pane second;
    second.c.LoadFromPane(p.c);
    EXPECT_EQ(second.c.Text(), "xinstr 1\nendin\n");
    ASSERT_TRUE(second.c.SaveToFile(dir.file("split.csd")));
    EXPECT_EQ(test::ReadFile(dir.file("split.csd")), bom + "xinstr 1\nendin\n");

    // A file of nothing but the mark is an empty text that saves as it was; a new text has none.
    ASSERT_TRUE(p.c.LoadFromFile(dir.file("only.csd")));
    EXPECT_TRUE(p.c.IsEmpty());
    ASSERT_TRUE(p.c.SaveToFile(dir.file("only.csd")));
    EXPECT_EQ(test::ReadFile(dir.file("only.csd")), bom);
    p.c.Clear();
    EXPECT_FALSE(p.c.HasByteOrderMark());
    p.c.SetText("i 1 0 1\n");
    ASSERT_TRUE(p.c.SaveToFile(dir.file("new.sco")));
    EXPECT_EQ(test::ReadFile(dir.file("new.sco")), "i 1 0 1\n");
}

// A loaded document replaces the old one whole, as one edit, and keeps what the pane was set to
// (tab width, words, encoding, line ends): typing, undo and the word keys go on as before.
TEST(LeditFiles, ALoadedDocumentKeepsThePanesSettings) {
    test::TempDir dir;
    ASSERT_TRUE(test::WriteFile(dir.file("a.csd"), "instr 1\r\n\tasig oscil 1, 440\r\n"));
    Pane p;
    p.c.SetTabStopSize(3);
    p.c.SetText("old");
    const unsigned kept[] = {SB::SCI_GETCODEPAGE, SB::SCI_GETTABWIDTH, SB::SCI_GETINDENT,
                             SB::SCI_GETUSETABS, SB::SCI_GETLEXER};
    std::vector<long> before;
    for (const unsigned get : kept) before.push_back(p.Send(get));
    QByteArray words(p.Send(SB::SCI_GETWORDCHARS), '\0');
    p.c.Engine()->SendScintilla(SB::SCI_GETWORDCHARS, 0UL, words.data());
    std::vector<LeditControl::TextEdit> edits;
    QObject::connect(&p.c, &LeditControl::Editing,
                     [&](const LeditControl::TextEdit& e) { edits.push_back(e); });
    ASSERT_TRUE(p.c.LoadFromFile(dir.file("a.csd")));
    ASSERT_EQ(edits.size(), 1u);
    const LeditControl::TextEdit edit = edits[0];
    EXPECT_EQ(edit.position, 0);
    EXPECT_EQ(edit.removed, 3);
    EXPECT_EQ(edit.inserted, 29);
    for (std::size_t i = 0; i < std::size(kept); ++i) EXPECT_EQ(p.Send(kept[i]), before[i]) << i;
    QByteArray wordsNow(p.Send(SB::SCI_GETWORDCHARS), '\0');
    p.c.Engine()->SendScintilla(SB::SCI_GETWORDCHARS, 0UL, wordsNow.data());
    EXPECT_EQ(wordsNow, words);
    EXPECT_EQ(p.c.TabStopSize(), 3);
    EXPECT_FALSE(p.c.CanUndo());

    p.Select(2, 1, 2, 1);
    p.c.SetFocus();
    QTest::keyClick(p.c.Engine(), Qt::Key_Right, Qt::ControlModifier);
    QTest::sendKeyEvent(QTest::Click, p.c.Engine(), Qt::Key_unknown, QString::fromUtf8("é"),
                        Qt::NoModifier);
    QTest::keyClick(p.c.Engine(), Qt::Key_Return);
    EXPECT_EQ(p.c.Text(), QString::fromUtf8("instr 1\r\n\tasig é\r\noscil 1, 440\r\n"));
    EXPECT_TRUE(p.c.CanUndo());
    p.c.Undo();
    p.c.Undo();
    EXPECT_EQ(p.c.Text(), "instr 1\r\n\tasig oscil 1, 440\r\n");
}

TEST(LeditFiles, NewLinesTypedKeepTheDocumentsLineEnds) {
    test::TempDir dir;
    Pane p;
    ASSERT_TRUE(test::WriteFile(dir.file("a.csd"), "one\r\ntwo\r\n"));
    ASSERT_TRUE(p.c.LoadFromFile(dir.file("a.csd")));
    p.Select(1, 3, 1, 3);
    p.c.SetFocus();
    QTest::keyClick(p.c.Engine(), Qt::Key_Return);
    EXPECT_EQ(p.c.Text(), "one\r\n\r\ntwo\r\n");
    p.c.SetText("x\ny");
    p.Select(1, 1, 1, 1);
    QTest::keyClick(p.c.Engine(), Qt::Key_Return);
    EXPECT_EQ(p.c.Text(), "x\n\ny");
}

// A pane filled from another takes its whole text (the source edited in its middle, so that the
// engine keeps it in two parts), its line end and its file's encoding, with nothing to undo.
TEST(LeditFiles, APaneFilledFromAnotherIsItsTextAsLoaded) {
    test::TempDir dir;
    Pane from;
    Pane into;
    ASSERT_TRUE(test::WriteFile(dir.file("a.csd"), "caf\xE9\r\ni 1 0 1\r\ne\r\n"));
    ASSERT_TRUE(from.c.LoadFromFile(dir.file("a.csd")));
    from.Select(2, 2, 2, 2);
    from.c.SetSelText("2 ");
    into.c.SetText("old text");
    into.c.LoadFromPane(from.c);
    EXPECT_EQ(into.c.Text(), from.c.Text());
    EXPECT_EQ(into.c.Text(), QString::fromUtf8("café\r\ni 2 1 0 1\r\ne\r\n"));
    EXPECT_FALSE(into.c.CanUndo());
    EXPECT_TRUE(into.c.IsAnsiEncoded());
    into.Select(3, 1, 3, 1);
    into.c.SetFocus();
    QTest::keyClick(into.c.Engine(), Qt::Key_Return);
    EXPECT_EQ(into.c.Text(), QString::fromUtf8("café\r\ni 2 1 0 1\r\ne\r\n\r\n"));
    ASSERT_TRUE(into.c.SaveToFile(dir.file("b.csd")));
    EXPECT_EQ(test::ReadFile(dir.file("b.csd")), QByteArray("caf\xE9\r\ni 2 1 0 1\r\ne\r\n\r\n"));
}

TEST(LeditFiles, AnsiTextWithCharactersOutsideItIsSavedAsUtf8) {
    test::TempDir dir;
    Pane p;
    ASSERT_TRUE(test::WriteFile(dir.file("a.csd"), "caf\xE9\n"));
    ASSERT_TRUE(p.c.LoadFromFile(dir.file("a.csd")));
    ASSERT_TRUE(p.c.IsAnsiEncoded());
    p.c.SetText(QString::fromUtf8("café ♪\n"));
    ASSERT_TRUE(p.c.SaveToFile(dir.file("a.csd")));
    EXPECT_EQ(test::ReadFile(dir.file("a.csd")), QByteArray("caf\xC3\xA9 \xE2\x99\xAA\n"));
    EXPECT_FALSE(p.c.IsAnsiEncoded());
}

// A large text edited in its middle is saved byte for byte from where the engine keeps it,
// without making it move the text: in UTF-8, and in Windows-1252 converted a piece at a time
// (no piece splits or loses a character). A character without a Windows-1252 code far into
// the text makes the whole file UTF-8.
TEST(LeditFiles, ALargeTextEditedInItsMiddleIsSavedWholeWhereItLies) {
    test::TempDir dir;
    const QString path = dir.file("a.sco");
    // "; é€—‰" and so on: most bytes of a line belong to characters of two or three bytes.
    const QByteArray line = "; " + QByteArray("\xE9\x80\x97\x89").repeated(61) + "\r\n";
    const QByteArray ansi = line.repeated((3 << 20) / line.size());
    for (const bool utf8 : {false, true}) {
        SCOPED_TRACE(utf8 ? "UTF-8" : "Windows-1252");
        ASSERT_TRUE(test::WriteFile(path, utf8 ? FromAnsi(ansi).toUtf8() : ansi));
        Pane p;
        ASSERT_TRUE(p.c.LoadFromFile(path));
        ASSERT_EQ(p.c.IsAnsiEncoded(), !utf8);
        const QString text = p.c.Text();
        const qsizetype middle = text.indexOf("\n; ", text.size() / 2) + 3;
        const QString edited = text.left(middle) + QString::fromUtf8("x\u00E9") + text.mid(middle);
        p.c.SetText(edited);
        const long gap = p.Send(SB::SCI_GETGAPPOSITION);
        ASSERT_GT(gap, 0);
        ASSERT_TRUE(p.c.SaveToFile(path));
        EXPECT_EQ(p.Send(SB::SCI_GETGAPPOSITION), gap);
        EXPECT_TRUE(test::ReadFile(path) == (utf8 ? edited.toUtf8() : ToAnsi(edited)));
        EXPECT_EQ(p.c.IsAnsiEncoded(), !utf8);

        const QString noted = edited + QString::fromUtf8("\u266A");
        p.c.SetText(noted);
        ASSERT_TRUE(p.c.SaveToFile(path));
        EXPECT_TRUE(test::ReadFile(path) == noted.toUtf8());
        EXPECT_FALSE(p.c.IsAnsiEncoded());
    }
}

TEST(LeditFiles, FailuresAreReportedAndLoseNothing) {
    test::TempDir dir;
    Pane p;
    p.c.SetText("kept");
    QSignalSpy changes(&p.c, &LeditControl::Change);
    EXPECT_FALSE(p.c.LoadFromFile(dir.file("missing.csd")));
    EXPECT_FALSE(p.c.LoadFromFile(dir.path()));
    EXPECT_EQ(p.c.Text(), "kept");
    EXPECT_EQ(changes.count(), 0);
    EXPECT_FALSE(p.c.SaveToFile(dir.file("no/such/folder/x.csd")));

    // A save that fails half way (here: a file-size limit) leaves the old file whole.
    const QString path = dir.file("old.csd");
    ASSERT_TRUE(test::WriteFile(path, "old contents\n"));
    p.c.SetText(QString(200000, 'x'));
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 4096;
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool ok = p.c.SaveToFile(path);
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(ok);
    EXPECT_EQ(test::ReadFile(path), QByteArray("old contents\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);  // no temporary left
}

// ---- Scrolling and layout values ----------------------------------------------------------------

TEST(LeditScrolling, FirstVisibleLineClampsAndEveryChangeIsReported) {
    Pane p(640, 200);
    p.c.SetText(NumberedLines(500));
    QSignalSpy scrolls(&p.c, &LeditControl::VertScroll);
    const int shown = p.c.LinesOnScreen();
    ASSERT_GT(shown, 2);
    const struct {
        int set;
        int expected;
    } cases[] = {{120, 120}, {-5, 1}, {0, 1}, {1, 1}, {100000, 501 - shown + 1}, {250, 250}};
    int previous = p.c.FirstVisibleLine();
    int expectedSignals = 0;
    for (const auto& c : cases) {
        p.c.SetFirstVisibleLine(c.set);
        EXPECT_EQ(p.c.FirstVisibleLine(), c.expected) << c.set;
        if (c.expected != previous) ++expectedSignals;
        previous = c.expected;
        EXPECT_EQ(scrolls.count(), expectedSignals) << c.set;
    }
    // Other causes: a selection far away, a find, keys, the scroll bar.
    const std::vector<std::function<void()>> causes = {
        [&] { p.Select(10, 0, 10, 0); },
        [&] {
            p.c.SearchFindString = "word400";
            p.c.SearchDirection = kSearchDown;
            p.c.Find();
        },
        [&] {
            p.c.SetFocus();
            QTest::keyClick(p.c.Engine(), Qt::Key_Home, Qt::ControlModifier);
        },
        [&] { QTest::keyClick(p.c.Engine(), Qt::Key_PageDown); },
        [&] { p.c.Engine()->verticalScrollBar()->setValue(300); },
    };
    for (std::size_t i = 0; i < causes.size(); ++i) {
        const int before = scrolls.count();
        const int first = p.c.FirstVisibleLine();
        causes[i]();
        test::Pump();
        ASSERT_NE(p.c.FirstVisibleLine(), first) << i;
        EXPECT_EQ(scrolls.count(), before + 1) << i;
    }
}

TEST(LeditScrolling, LineHeightTabWidthAndIndent) {
    Pane p;
    const int small = p.c.UnitsVertical();
    EXPECT_GT(small, 0);
    p.c.SetFontSize(20);
    EXPECT_GT(p.c.UnitsVertical(), small);
    p.c.SetText("");
    EXPECT_GT(p.c.UnitsVertical(), 0);

    p.c.SetTabStopSize(4);
    EXPECT_EQ(p.c.TabStopSize(), 4);
    p.c.SetTabStopSize(0);  // not taken: the width in force stays
    EXPECT_EQ(p.c.TabStopSize(), 4);
    p.c.SetTabStopSize(-3);
    EXPECT_EQ(p.c.TabStopSize(), 4);

    p.c.SetAutoIndent(true);
    EXPECT_TRUE(p.c.AutoIndent());
    p.c.SetText("    instr 1");
    p.Select(1, 11, 1, 11);
    p.c.SetFocus();
    QTest::keyClick(p.c.Engine(), Qt::Key_Return);
    EXPECT_EQ(p.c.GetLine(2), "    ");
    p.c.SetAutoIndent(false);
    EXPECT_FALSE(p.c.AutoIndent());
}

TEST(LeditScrolling, ColoursAndFontsReadBack) {
    Pane p;
    p.c.SetBackColor(0x102030);
    p.c.SetForeColor(0x405060);
    p.c.SetBackColorSelected(0x708090);
    p.c.SetForeColorSelected(0x0A0B0C);
    EXPECT_EQ(p.c.BackColor(), 0x102030);
    EXPECT_EQ(p.c.ForeColor(), 0x405060);
    EXPECT_EQ(p.c.BackColorSelected(), 0x708090);
    EXPECT_EQ(p.c.ForeColorSelected(), 0x0A0B0C);
    EXPECT_EQ(p.Send(SB::SCI_STYLEGETBACK, SB::STYLE_DEFAULT), 0x102030);  // red in the low byte

    p.c.SetFontName("DejaVu Sans Mono");
    EXPECT_EQ(p.c.FontName(), "DejaVu Sans Mono");
    p.c.SetFontName("No Such Face Anywhere");
    EXPECT_FALSE(p.c.FontName().isEmpty());
    EXPECT_NE(p.c.FontName(), "No Such Face Anywhere");  // the face really in use
    p.c.SetFontSize(9.75);
    EXPECT_DOUBLE_EQ(p.c.FontSize(), 9.75);
    p.c.SetFontBold(true);
    p.c.SetFontItalic(true);
    p.c.SetFontUnderline(true);
    p.c.SetFontStrikethru(true);
    EXPECT_TRUE(p.c.FontBold() && p.c.FontItalic() && p.c.FontUnderline() && p.c.FontStrikethru());
    EXPECT_EQ(p.Send(SB::SCI_STYLEGETBOLD, 0), 1);
    p.c.SetFontBold(false);
    EXPECT_FALSE(p.c.FontBold());
    EXPECT_EQ(p.Send(SB::SCI_STYLEGETBOLD, 0), 0);
}

// ---- Keys, mouse, wheel, focus ----------------------------------------------------------------

TEST(LeditInput, KeyEventsComeFirstAndCanSwallowOrChangeTheKey) {
    Pane p;
    p.c.SetText("");
    p.c.SetFocus();
    QList<QPair<int, int>> downs;
    QList<int> presses;
    int swallowCode = -1, swallowAscii = -1, changeTo = 0;
    QObject::connect(&p.c, &LeditControl::KeyDown, [&](int& code, int shift) {
        downs << qMakePair(code, shift);
        if (code == swallowCode) code = 0;
    });
    QObject::connect(&p.c, &LeditControl::KeyPress, [&](int& ascii) {
        presses << ascii;
        if (ascii == swallowAscii) ascii = 0;
        if (changeTo && ascii == 'q') ascii = changeTo;
    });
    QSignalSpy changes(&p.c, &LeditControl::Change);

    QTest::keyClick(p.c.Engine(), Qt::Key_A);
    QTest::keyClick(p.c.Engine(), Qt::Key_Return);
    QTest::keyClick(p.c.Engine(), Qt::Key_Tab);
    QTest::keyClick(p.c.Engine(), Qt::Key_Backspace);
    QTest::keyClick(p.c.Engine(), Qt::Key_F1, Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_EQ(p.c.Text(), "a\n");
    EXPECT_EQ(presses, QList<int>({'a', 13, 9, 8}));
    // The modifier keys themselves come as key-down events too.
    ASSERT_EQ(downs.size(), 7);
    EXPECT_EQ(downs[0], qMakePair(int(Qt::Key_A), 0));
    EXPECT_EQ(downs[4], qMakePair(int(Qt::Key_Shift), 1));
    EXPECT_EQ(downs[6], qMakePair(int(Qt::Key_F1), 5));
    EXPECT_EQ(changes.count(), 4);  // one per edit key

    // Delete types no character, so it raises no key press.
    presses.clear();
    p.Select(1, 0, 1, 0);
    QTest::keyClick(p.c.Engine(), Qt::Key_Delete);
    EXPECT_TRUE(presses.isEmpty());
    EXPECT_EQ(p.c.Text(), "\n");

    swallowCode = Qt::Key_B;
    QTest::keyClick(p.c.Engine(), Qt::Key_B);
    swallowAscii = 'c';
    QTest::keyClick(p.c.Engine(), Qt::Key_C);
    changeTo = 'Q';
    QTest::keyClick(p.c.Engine(), Qt::Key_Q);
    EXPECT_EQ(p.c.Text(), "Q\n");

    // With Ctrl a letter is a control code, with Alt no character at all; neither is typed.
    presses.clear();
    QTest::keyClick(p.c.Engine(), Qt::Key_K, Qt::ControlModifier);
    QTest::keyClick(p.c.Engine(), Qt::Key_K, Qt::AltModifier);
    EXPECT_EQ(presses, QList<int>({11}));
    EXPECT_EQ(p.c.Text(), "Q\n");
}

TEST(LeditInput, OnlyPlainEditingKeysAreThePanes) {
    Pane p;
    p.c.SetFocus();
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* after;  // from "ab\ncd" with the caret at 1:1
    } cases[] = {
        {Qt::Key_L, Qt::ControlModifier, "ab\ncd"},  // no line cut
        {Qt::Key_D, Qt::ControlModifier, "ab\ncd"},  // no line duplicate
        {Qt::Key_T, Qt::ControlModifier, "ab\ncd"},  // no line swap
        {Qt::Key_U, Qt::ControlModifier, "ab\ncd"},
        {Qt::Key_Delete, Qt::NoModifier, "a\ncd"},
        {Qt::Key_Backspace, Qt::NoModifier, "b\ncd"},
        {Qt::Key_X, Qt::ControlModifier, "ab\ncd"},  // nothing selected
    };
    for (const auto& c : cases) {
        p.c.SetText("ab\ncd");
        p.Select(1, 1, 1, 1);
        QTest::keyClick(p.c.Engine(), c.key, c.mods);
        EXPECT_EQ(p.c.Text(), c.after) << c.key;
    }
    p.c.SetText("ab\ncd");
    p.c.EmptyUndoBuffer();
    p.Select(2, 0, 2, 0);
    QTest::keyClick(p.c.Engine(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(p.c.SelLength(), 5);
    QTest::keyClick(p.c.Engine(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(p.c.IsEmpty());
    QTest::keyClick(p.c.Engine(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(p.c.Text(), "ab\ncd");
    // No zoom by keys or wheel.
    QTest::keyClick(p.c.Engine(), Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(p.Send(SB::SCI_GETZOOM), 0);
}

// Scrolled far along a line of megabytes, a click beside a short line puts the caret at that
// line's end: the engine would count the distance as a million blanks past the end and stop the
// program.
TEST(LeditInput, AClickBesideAShortLineWhileFarAlongALongLine) {
    Pane p;
    QString longLine;
    while (longLine.size() < 1'200'000) longLine += "0.1234 -0.5678 ";
    const QString text = "short\n" + longLine + "\nend\n";
    p.c.SetText(text);
    p.c.SetFocus();
    QWidget* view = p.c.Engine()->viewport();
    const QPoint besideShort(200, p.c.UnitsVertical() / 2);
    const struct {
        Qt::KeyboardModifiers mods;
        const char* selection;  // start and end, as the position buffer gives them
    } cases[] = {
        {Qt::NoModifier, "1:5-1:5"},
        {Qt::AltModifier, "1:5-1:5"},
        {Qt::ShiftModifier, "1:5-2:1200000"},  // extends from the caret
    };
    for (const auto& c : cases) {
        p.Select(2, longLine.size(), 2, longLine.size());
        p.Paint();
        QTest::mouseMove(view, besideShort);  // the pointer comes there first
        QTest::mouseClick(view, Qt::LeftButton, c.mods, besideShort);
        EXPECT_EQ(p.Selection(), c.selection) << c.mods;
    }
    // A drag from the long line up beside the short one.
    p.Select(2, longLine.size(), 2, longLine.size());
    p.Paint();
    const QPoint onLong(100, p.c.UnitsVertical() * 3 / 2);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, onLong);
    QMouseEvent drag(QEvent::MouseMove, besideShort, view->mapToGlobal(besideShort), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &drag);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, besideShort);
    p.c.GetSelection();
    EXPECT_EQ(p.c.StartLine, 1);
    EXPECT_EQ(p.c.StartPos, 5);
    EXPECT_EQ(p.c.EndLine, 2);
    EXPECT_EQ(p.c.Text(), text);

    // Text dragged in from elsewhere, passing beside the short line.
    QMimeData dragged;
    dragged.setText("x");
    p.Select(2, longLine.size(), 2, longLine.size());
    p.Paint();
    QDragEnterEvent enter(besideShort, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &enter);
    QDragMoveEvent move(besideShort, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    QDragLeaveEvent leave;
    QApplication::sendEvent(view, &leave);
    EXPECT_EQ(p.c.Text(), text);
}

TEST(LeditInput, MouseDownReportsButtonShiftAndTwips) {
    Pane p;
    p.c.SetText("abc\ndef\n");
    QList<QList<int>> downs;
    QObject::connect(&p.c, &LeditControl::MouseDown, [&](int b, int s, int x, int y) {
        downs << QList<int>({b, s, x, y});
    });
    QWidget* view = p.c.Engine()->viewport();
    QTest::mouseClick(view, Qt::RightButton, Qt::ControlModifier, QPoint(30, 20));
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(7, 3));
    QTest::mouseClick(view, Qt::MiddleButton, Qt::ShiftModifier, QPoint(1, 1));
    ASSERT_EQ(downs.size(), 3);
    const QPoint origin = view->mapTo(&p.c, QPoint(0, 0));
    EXPECT_EQ(downs[0], QList<int>({2, 2, (30 + origin.x()) * 15, (20 + origin.y()) * 15}));
    EXPECT_EQ(downs[1][0], 1);
    EXPECT_EQ(downs[2][0], 4);
    EXPECT_EQ(downs[2][1], 1);
    // No menu of the engine's own. One shown and run modally is seen (and closed, so the test
    // goes on) from its own loop; one only shown is there once the event has been handled.
    bool popup = false;
    bool looked = false;
    QTimer::singleShot(0, test::TestScope(), [&] {
        looked = true;
        if (QWidget* menu = QApplication::activePopupWidget()) {
            popup = true;
            menu->close();
        }
    });
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(30, 20),
                                view->mapToGlobal(QPoint(30, 20)));
    QApplication::sendEvent(view, &menuEvent);
    if (QWidget* menu = QApplication::activePopupWidget()) {
        popup = true;
        menu->close();
    }
    ASSERT_TRUE(test::WaitUntil([&] { return looked; }));
    EXPECT_FALSE(popup);
}

TEST(LeditInput, ADroppedFileIsNotInsertedAsText) {
    Pane p;
    p.c.SetText("abc");
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile("/tmp/song.csd")});
    mime.setText("file:///tmp/song.csd");
    QWidget* view = p.c.Engine()->viewport();
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &enter);
    EXPECT_FALSE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &drop);
    EXPECT_EQ(p.c.Text(), "abc");
}

TEST(LeditInput, WheelIsHandedOverInWholeNotches) {
    Pane p(640, 200);
    p.c.SetText(NumberedLines(300));
    p.c.SetFirstVisibleLine(100);
    QList<int> notches;
    QObject::connect(&p.c, &LeditControl::Wheel, [&](int d) { notches << d; });
    auto turn = [&](int delta, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* view = p.c.Engine()->viewport();
        QWheelEvent e(QPointF(10, 10), view->mapToGlobal(QPointF(10, 10)), QPoint(),
                      QPoint(0, delta), Qt::NoButton, mods, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &e);
    };
    turn(120);
    turn(60);
    turn(60);
    turn(-240);
    turn(40);
    turn(-30);  // a turn the other way starts over
    turn(-90);
    turn(360, Qt::ControlModifier);
    EXPECT_EQ(notches, QList<int>({120, 120, -120, -120, -120, 120, 120, 120}));
    EXPECT_EQ(p.c.FirstVisibleLine(), 100);  // the pane itself never scrolls
    EXPECT_EQ(p.Send(SB::SCI_GETZOOM), 0);
}

TEST(LeditInput, FocusIsThePanes) {
    Pane p;
    QLineEdit other(&p.c);
    other.show();
    p.c.activateWindow();
    other.setFocus();
    test::Pump();
    p.c.SetFocus();
    test::Pump();
    EXPECT_TRUE(p.c.HasFocus());
    other.setFocus();
    test::Pump();
    EXPECT_FALSE(p.c.HasFocus());
    EXPECT_EQ(LeditControl::ShiftMask(Qt::ShiftModifier | Qt::AltModifier), 5);
    EXPECT_EQ(LeditControl::ShiftMask(Qt::ControlModifier), 2);
}

// The caret stops blinking once no key or click has come for a while (an idle window then wakes
// for nothing), and blinks again with the next key, click or return of the focus.
TEST(LeditInput, TheCaretRestsWithoutInputAndBlinksAgainWithIt) {
    Pane p;
    QLineEdit other(&p.c);
    other.show();
    p.c.activateWindow();
    p.c.SetFocus();
    p.c.SetText("i 1 0 1\n");
    EXPECT_TRUE(p.c.CaretBlinks());
    p.c.SetCaretRestForTest(20);
    QWidget* view = p.c.Engine()->viewport();
    const std::pair<const char*, std::function<void()>> wakes[] = {
        {"a key", [&] { QTest::keyClick(p.c.Engine(), Qt::Key_Right); }},
        {"a click", [&] { QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(5, 5)); }},
        {"the focus",
         [&] {
             other.setFocus();
             p.c.SetFocus();
         }},
    };
    for (const auto& [what, wake] : wakes) {
        ASSERT_TRUE(test::WaitUntil([&] { return !p.c.CaretBlinks(); })) << "before " << what;
        p.c.SetCaretRestForTest(test::kWaitMs);
        wake();
        EXPECT_TRUE(p.c.CaretBlinks()) << what;
        p.c.SetCaretRestForTest(20);
    }
    EXPECT_EQ(p.c.Text(), "i 1 0 1\n");
}
