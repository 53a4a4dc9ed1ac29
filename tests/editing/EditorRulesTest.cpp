// Pure rules both editor windows use: gutter numbers, word colours, opcode hint texts, recent-file
// captions, help topics, keys, menu tables, snippet texts, instrument lines and the message for a
// document too large to open.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QWheelEvent>

#include "CsdTestSupport.h"
#include "TestSupport.h"
#include "app/Module1.h"
#include "app/OpcodeTable.h"
#include "editing/CsdSnippets.h"
#include "editing/CsoundHelp.h"
#include "editing/DocumentSave.h"
#include "editing/EditorKeys.h"
#include "editing/EditorPanes.h"
#include "editing/InstrumentNavigation.h"
#include "editing/LineNumberGutter.h"
#include "editing/OpcodeHint.h"
#include "editing/RecentFileCaption.h"
#include "editing/SyntaxColouring.h"
#include "editing/WindowMenus.h"

using namespace zs;

// Each gutter number is followed by CRLF, so the count of CRLF pairs is the number of rows the
// gutter numbers.
TEST(GutterNumbers, WholeRowsOfThePaneFromTheFirstVisibleLine) {
    // 500 pixels of 16-pixel rows: 31.25 rows, 31 numbered.
    const QString text = GutterNumbersText(1, 500, 16);
    EXPECT_TRUE(text.startsWith("1\r\n2\r\n3\r\n"));
    EXPECT_TRUE(text.endsWith("\r\n31\r\n"));
    EXPECT_EQ(text.count("\r\n"), 31);
    // Numbering starts at the first visible line passed in, not at 1, so a scrolled pane shows
    // 120, 121 and so on.
    EXPECT_TRUE(GutterNumbersText(120, 500, 16).startsWith("120\r\n121\r\n"));
    // 40.5 rows: the half goes to the even count, 41 - 1 = 40 rows.
    EXPECT_EQ(GutterNumbersText(1, 648, 16).count("\r\n"), 40);
    // A row height of zero yields an empty text rather than a row count, so an unmeasured font
    // never divides by zero.
    EXPECT_EQ(GutterNumbersText(1, 500, 0), QString());
}

// The clicked line is the first visible line plus the whole rows above the click; for example 37 /
// 16 = 2, and 40 + 2 = 42.
TEST(GutterNumbers, ClickLineCountsWholeRowsFromTheTop) {
    EXPECT_EQ(GutterClickLine(2 * 16 + 5, 16, 40), 42);  // third row
    EXPECT_EQ(GutterClickLine(0, 16, 40), 40);
    EXPECT_EQ(GutterClickLine(15, 16, 1), 1);
    EXPECT_EQ(GutterClickLine(100, 0, 40), 0);
}

// Deltas add up until they reach a full notch of 120; for example 60 + 60 emits one 120, and -240
// emits two -120 notches, while every event is accepted either way.
TEST(GutterNumbers, WheelOverTheGutterCountsWholeNotchesLikeThePane) {
    LineNumberGutter gutter;
    gutter.resize(60, 200);
    QList<int> notches;
    QObject::connect(&gutter, &LineNumberGutter::Wheel, [&](int d) { notches << d; });
    for (int delta : {120, 60, 60, -240, 40, -30, -90}) {
        QWheelEvent e(QPointF(5, 5), gutter.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&gutter, &e);
        EXPECT_TRUE(e.isAccepted());
    }
    // 40 then -30: a turn the other way starts over, so -30 and -90 make one notch.
    EXPECT_EQ(notches, QList<int>({120, 120, -120, -120, -120}));
}

// The fixture gives every colour a distinct value, so a (fore, back) pair names one item kind, and
// fills each list with an empty first slot ahead of the names.
class Colouring : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetModule1();
        test::UseDistinctColours();
        SharedState& m = Module1();
        m.OpcodeNames = {"", "endin", "instr", "oscil", "reverb", "s"};
        // OpcodeCount counts the five names after the empty slot, and the letter index is rebuilt
        // after the names are set, as EmptyListsMatchNothing also does after clearing them.
        m.OpcodeCount = 5;
        BuildOpcodeLetterIndex();
        m.CsdKeywords = {"", "<CsScore>", "s", "instr"};
        m.ScoreKeywords = {"", "f", "s", "$macro"};
    }
    // Resetting again keeps these lists and colours from leaking into other tests that use the
    // shared state.
    void TearDown() override { ResetModule1(); }

    using Rules = void (*)(int, int, const QString&, int32_t&, int32_t&, int&);
    // The result is (fore, back), the reverse of the out-parameter order; both start at -1, so a
    // rule that leaves a colour unset shows -1 in a failing comparison.
    std::pair<int32_t, int32_t> Colours(int code, const QString& text,
                                        Rules rules = &HighlightWord) {
        int32_t back = -1, fore = -1;
        int response = 0;
        rules(code, 0, text, back, fore, response);
        EXPECT_EQ(response, 3);
        return {fore, back};
    }
};

// Each row pairs an item code and text with the expected (fore, back) pair under HighlightWord.
TEST_F(Colouring, EachItemKindTakesItsColours) {
    const SharedState& m = Module1();
    const std::pair<int32_t, int32_t> plain{m.PlainTextColor, m.BackgroundColor};
    const std::pair<int32_t, int32_t> orchestra{m.OrchestraColor, m.OrchestraBackColor};
    const std::pair<int32_t, int32_t> tag{m.CsdTagColor, m.CsdTagBackColor};
    const std::pair<int32_t, int32_t> macro{m.MacroColor, m.MacroBackColor};
    const std::pair<int32_t, int32_t> bounds{m.InstrEndinColor, m.InstrEndinBackColor};
    const std::pair<int32_t, int32_t> files{m.FilesColor, m.FilesBackColor};
    struct Case {
        int code;
        const char* text;
        std::pair<int32_t, int32_t> expected;
    };
    // Read top to bottom, the rows give the precedence: instr and endin first, then a leading "$",
    // then a score word, then opcode or tag. Every match is case-sensitive, and a first character
    // past the letter index falls back to plain instead of failing.
    const Case cases[] = {
        {1, "oscil", orchestra},
        {1, "Oscil", plain},  // case counts
        {1, "osc", plain},
        {1, "<CsScore>", tag},
        {1, "f", orchestra},   // score words take the opcode colours
        {1, "s", orchestra},   // opcode, tag and score word: the score word wins
        {1, "$DUR", macro},    // a leading "$" wins over no list
        {1, "$macro", macro},  // and over a score word
        {1, "instr", bounds},  // wins over opcode and tag
        {1, "endin", bounds},
        {1, "ENDIN", plain},
        {1, "\u20ACuro", plain},  // first character beyond the letter index
        {24577, "\"instr\"", files},
        {24577, "\"file.wav\"", files},
        {-32768, "=", {m.OrchestraColor, m.BackgroundColor}},
        {-32768, "(", plain},
        {-32768, ",", plain},
        {2, "0dbfs", orchestra},
        {2, "440", plain},
        {1, "0dbfs", plain},  // as a word only the lists count
    };
    // Streaming the code and text names the failing row, since all rows share one loop.
    for (const Case& c : cases)
        EXPECT_EQ(Colours(c.code, QString::fromUtf8(c.text)), c.expected) << c.code << c.text;
}

// With every list empty, a listed word falls back to plain colours.
TEST_F(Colouring, EmptyListsMatchNothing) {
    SharedState& m = Module1();
    m.OpcodeNames.clear();
    m.OpcodeCount = 0;
    BuildOpcodeLetterIndex();
    m.CsdKeywords.clear();
    m.ScoreKeywords.clear();
    EXPECT_EQ(Colours(1, "oscil"), std::make_pair(m.PlainTextColor, m.BackgroundColor));
    // instr and endin keep their colours even with no lists, so they are matched without the
    // opcode list.
    EXPECT_EQ(Colours(1, "instr"), std::make_pair(m.InstrEndinColor, m.InstrEndinBackColor));
}

// The orchestra rules colour opcodes, macros and instrument bounds but no tags or score words. The
// score rules colour only score words, in the tag colours, and a "$" word only when it is itself a
// score word.
TEST_F(Colouring, OrchestraAndScorePanesHaveTheirOwnRules) {
    const SharedState& m = Module1();
    using C = std::pair<int32_t, int32_t>;
    const C plain{m.PlainTextColor, m.BackgroundColor};
    const C orchestra{m.OrchestraColor, m.OrchestraBackColor};
    const C tag{m.CsdTagColor, m.CsdTagBackColor};
    const C macro{m.MacroColor, m.MacroBackColor};
    const C bounds{m.InstrEndinColor, m.InstrEndinBackColor};
    const C files{m.FilesColor, m.FilesBackColor};
    struct Case {
        int code;
        const char* text;
        C inOrchestra;
        C inScore;
    };
    const Case cases[] = {
        {1, "oscil", orchestra, plain},
        {1, "<CsScore>", plain, plain},  // no tags in either
        {1, "f", plain, tag},            // score words only in the score, in the tag colours
        {1, "s", orchestra, tag},        // an opcode that is also a score word
        {1, "$DUR", macro, plain},
        {1, "$macro", macro, tag},
        {1, "instr", bounds, plain},
        {1, "Instr", plain, plain},
        {1, "ENDIN", plain, plain},
        {24577, "\"file.wav\"", files, files},
        {-32768, "=", C{m.OrchestraColor, m.BackgroundColor}, plain},
        {2, "=", plain, plain},  // "=" counts only as a delimiter
        {2, "0dbfs", orchestra, plain},
        {1, "0dbfs", plain, plain},
    };
    // Each word goes through both rule sets, so one table row shows how the two panes differ.
    for (const Case& c : cases) {
        EXPECT_EQ(Colours(c.code, c.text, &HighlightOrchestraWord), c.inOrchestra) << c.text;
        EXPECT_EQ(Colours(c.code, c.text, &HighlightScoreWord), c.inScore) << c.text;
    }
    // Without score words the score colours no word.
    Module1().ScoreKeywords.clear();
    EXPECT_EQ(Colours(1, "f", &HighlightScoreWord), plain);
}

// The opcode text is "[name] - " plus the description padded to 150 characters, and the parameter
// text is padded to 230. Lookup is exact and case-sensitive, so an empty word, a prefix or another
// case finds nothing.
TEST(OpcodeHint, TextsOfAnOpcodeWithTheirPadding) {
    ResetModule1();
    test::TempDir dir;
    test::LoadOpcodeFixture(dir.file("opcode.txt"));
    OpcodeHintTexts texts;
    ASSERT_TRUE(OpcodeHintFor("oscil", texts));
    EXPECT_EQ(texts.opcode, "[oscil] - " + QString("Simple oscillator.").leftJustified(150));
    EXPECT_EQ(texts.parameters, QString("ares oscil xamp, xcps, ifn").leftJustified(230));
    EXPECT_TRUE(OpcodeHintFor("oscili", texts));
    EXPECT_TRUE(texts.opcode.startsWith("[oscili] - Interpolating"));
    for (const char* word : {"", "Oscil", "osc", "foo"}) EXPECT_FALSE(OpcodeHintFor(word, texts));
    // The opcode table is closed before the shared state is reset, so the next test starts without
    // the fixture's table.
    CloseOpcodeTable();
    ResetModule1();
}

// A caption is "[parent folder] file name", built from the trimmed entry and cut to 40 characters.
// A file directly under the root has no folder part, and an entry without a slash is only trimmed
// and cut.
TEST(RecentFiles, CaptionOfAnEntry) {
    const QString longName = "/home/composer/" + QString(41, 'x') + ".csd";
    // 15 characters of folders, 41 of name and 4 of ".csd" make 60; the caption "[composer] " (11)
    // plus 45 is 56 long, and its first 40 are kept.
    ASSERT_EQ(longName.size(), 60);
    struct Case {
        QString entry, caption;
    };
    const Case cases[] = {
        {"/home/me/song.csd", "[me] song.csd"},
        {"  /home/me/song.csd  ", "[me] song.csd"},
        {"/t/ats.csd", "[t] ats.csd"},
        {"/ats.csd", "ats.csd"},
        {"/home/my music/été.csd", "[my music] été.csd"},
        {longName, ("[composer] " + QString(41, 'x') + ".csd").left(40)},
        {"nofolder_" + QString(40, 'y'), ("nofolder_" + QString(40, 'y')).left(40)},
        {"", ""},
        {"   ", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecentFileCaption(c.entry), c.caption) << c.entry.toStdString();
    EXPECT_EQ(RecentFileCaption(longName).size(), 40);
}

// A listed score word becomes "<word> (score statement)", and anything else, including another
// case or an unlisted word, gives an empty keyword. Manual topics map to page names, and an
// unknown topic gives an empty page.
TEST(CsoundHelp, ScoreWordsAndFixedTopicsStandForManualPages) {
    ResetModule1();
    Module1().ScoreKeywords = {"", "f", "i", "e"};
    EXPECT_EQ(ScoreHelpKeywordFor("i"), "i (score statement)");
    for (const char* other : {"", "I", "i1", "oscil"}) EXPECT_EQ(ScoreHelpKeywordFor(other), "");
    const std::pair<const char*, const char*> pages[] = {
        {"i (score statement)", "i"},
        {"Gen Routines", "ScoreGenRef"},
        {"csound, command line flags", "CommandFlags"},
        {"directCsound, command-line flags", "CommandFlags"},
        {"csoundav", ""},
        {"oscil", ""},
    };
    for (const auto& [topic, page] : pages) EXPECT_EQ(ManualPageForTopic(topic), page) << topic;
    ResetModule1();
}

// The refusal names the file and the limit it passed, with the document's figure beside the
// limit's: sizes in whole megabytes, a figure just over a whole number counting as the next, so
// that a figure over a limit never reads as the limit.
TEST(DocumentSize, TheRefusalNamesTheFileAndTheLimitItPassedWithItsFigures) {
    constexpr qint64 MB = qint64(1) << 20;
    // utf8 is set only when the raw and text byte counts are equal, which is what makes the
    // Windows-1252 row report its text figure in that wording.
    const auto measure = [](qint64 bytes, qint64 textBytes, qint64 lines, qint64 longest,
                            qint64 longBytes, qint64 characters) {
        DocumentMeasure m;
        m.bytes = bytes;
        m.textBytes = textBytes;
        m.utf8 = bytes == textBytes;
        m.lines = lines;
        m.longestLine = longest;
        m.longLineBytes = longBytes;
        m.characters = characters;
        return m;
    };
    // Sizes round up to whole megabytes: 256 MB + 1 byte shows 257, 8192 MB + 5 bytes shows 8193,
    // and 24 MB + 7 bytes shows 25.
    const struct {
        const char* what = "";
        DocumentLimit limit = DocumentLimit::None;
        DocumentMeasure measure;
        const char* shown = "";
    } cases[] = {
        {"refused unread, just over", DocumentLimit::Size, measure(256 * MB + 1, 0, 0, 0, 0, 0),
         "Its size is 257 MB; the largest document ZolvaneStudio opens is 256 MB."},
        {"refused unread, 8 GB", DocumentLimit::Size, measure((8 << 10) * MB + 5, 0, 0, 0, 0, 0),
         "Its size is 8193 MB; the largest document ZolvaneStudio opens is 256 MB."},
        {"Windows-1252 text", DocumentLimit::Size, measure(90 * MB, 256 * MB + 1, 100, 99, 0, 0),
         "Read as Windows-1252, its text takes 257 MB; the largest document ZolvaneStudio "
         "opens is 256 MB."},
        {"lines", DocumentLimit::Lines, measure(20 * MB, 20 * MB, 16'000'001, 1, 0, 0),
         "It has 16,000,001 lines; the most lines ZolvaneStudio opens is 16,000,000."},
        {"longest line", DocumentLimit::LongestLine,
         measure(9 * MB, 9 * MB, 3, 8 * MB + 1, 8 * MB + 1, 10),
         "Its longest line is 9 MB; the longest line ZolvaneStudio opens is 8 MB."},
        {"long lines", DocumentLimit::LongLines,
         measure(30 * MB, 30 * MB, 40, 3 * MB, 24 * MB + 7, 10),
         "Its lines of 4 KB or more hold 25 MB together; ZolvaneStudio opens at most 8 MB in "
         "such lines."},
        {"characters", DocumentLimit::Characters, measure(MB, MB, 2, 4095, 0, 123'456),
         "It uses 123,456 different characters; the most different characters ZolvaneStudio "
         "opens is 2,048."},
    };
    for (const auto& c : cases) {
        DocumentRead read;
        read.outcome = DocumentReadOutcome::TooLarge;
        // The read's size is copied from the measure's byte count, so both places agree for every
        // row.
        read.size = c.measure.bytes;
        read.limit = c.limit;
        read.measure = c.measure;
        EXPECT_EQ(TooLargeMessage("/music/big.csd", read),
                  QString("The file is too large to open!\r\n/music/big.csd\r\n") + c.shown)
            << c.what;
    }
}

// Steps stay within 6 to 20. A size outside that range moves toward the range when stepped that
// way, as 30 → 29 and 2 → 3 show, and snaps to the bound without applying when stepped away, as 30
// → 20 and 2 → 6 show.
TEST(EditorSteps, FontSizeStepsStopAtTheBoundSteppedTowards) {
    struct Case {
        int size, step, after;
        bool apply;
    };
    for (const Case& c : {Case{10, +1, 11, true}, Case{19, +1, 20, true}, Case{20, +1, 20, false},
                          Case{7, -1, 6, true}, Case{6, -1, 6, false}, Case{30, -1, 29, true},
                          Case{30, +1, 20, false}, Case{2, +1, 3, true}, Case{2, -1, 6, false}}) {
        // apply starts as the opposite of the expected value, so a function that never writes it
        // fails the check.
        bool apply = !c.apply;
        EXPECT_EQ(StepFontSize(c.size, c.step, apply), c.after) << c.size << c.step;
        EXPECT_EQ(apply, c.apply) << c.size << c.step;
    }
}

// The search table shows which modifier values open a dialog: F opens Find with 2, 6 and 7 but
// nothing with 0, 1 or 4, and an unlisted key opens nothing.
TEST(EditorKeys, SearchAndPanelKeysNeedTheirModifiers) {
    using D = SearchDialog;
    const struct {
        int key, shift;
        std::optional<SearchDialog> dialog;
    } search[] = {
        {Qt::Key_F, 2, D::Find},      {Qt::Key_H, 3, D::Replace},   {Qt::Key_G, 5, D::GoToLine},
        {Qt::Key_F, 6, D::Find},      {Qt::Key_F, 7, D::Find},      {Qt::Key_F, 0, std::nullopt},
        {Qt::Key_F, 1, std::nullopt}, {Qt::Key_F, 4, std::nullopt}, {Qt::Key_X, 2, std::nullopt}};
    for (const auto& c : search) EXPECT_EQ(SearchKeyDialog(c.key, c.shift), c.dialog) << c.shift;

    const struct {
        int key;
        Qt::KeyboardModifiers shift;
        int digit;
    } panels[] = {{Qt::Key_1, Qt::ControlModifier, 1},
                  {Qt::Key_7, Qt::ControlModifier, 7},
                  {Qt::Key_0, Qt::ControlModifier, 0},
                  {Qt::Key_1, Qt::ControlModifier | Qt::KeypadModifier, 0},
                  {Qt::Key_1, Qt::ControlModifier | Qt::ShiftModifier, 0},
                  {Qt::Key_1, Qt::ControlModifier | Qt::AltModifier, 0},
                  {Qt::Key_1, Qt::NoModifier, 0}};
    // Only Control alone with a digit key gives the digit; keypad, Shift or Alt added give 0, the
    // same value that Key_0 gives.
    for (const auto& c : panels)
        EXPECT_EQ(PanelShortcutDigit(c.key, c.shift), c.digit) << c.key << int(c.shift);
}

// The menu's own action is registered under its name like its items, a row with an empty name
// becomes a separator, and Key finds an item by name to set its shortcut.
TEST(MenuTables, RowsBecomeItemsFoundByNameAndEmptyNamesSeparators) {
    QWidget window;
    // The bar is parented to the window, which deletes it when the test ends.
    auto* bar = new QMenuBar(&window);
    WindowActions actions(&window);
    MenuTables menus(actions, bar);
    QMenu* menu = menus.Menu(nullptr, "menuTest", "&Test");
    menus.Items(menu, {{"menuOne", "&One"}, {"", ""}, {"menuTwo", "Two"}});
    menus.Key("menuTwo", QKeySequence(Qt::Key_F3));

    EXPECT_EQ(actions.Action(QStringLiteral("menuTest")), menu->menuAction());
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions()[0], actions.Action(QStringLiteral("menuOne")));
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("&One"));
    EXPECT_TRUE(menu->actions()[1]->isSeparator());
    EXPECT_EQ(menu->actions()[2]->shortcut(), QKeySequence(Qt::Key_F3));
}

// The unified-file skeleton, CRLF as a new document takes it.
static const QByteArray kSkeleton =
    "\r\n<CsoundSynthesizer>\r\n\r\n<CsOptions>\r\n</CsOptions>\r\n\r\n<CsInstruments>\r\n"
    "</CsInstruments>\r\n\r\n<CsScore>\r\n</CsScore>\r\n\r\n</CsoundSynthesizer>\r\n\r\n";

TEST(CsdSnippetTexts, SkeletonAndHeaders) {
    // Compared as UTF-8 bytes, so the CRLF line ends and the blank lines around the tags must
    // match exactly.
    EXPECT_EQ(CsdSkeleton().toUtf8(), kSkeleton);
    // The first header item yields tab-indented assignments, each preceded by CRLF.
    EXPECT_EQ(OrchestraHeader(kOrchestraHeaderItems[0]).toUtf8(),
              "\r\n\tsr     = 22050\r\n\tkr     = 2205\r\n\tksmps  = 10\r\n\tnchnls = 1\r\n");
}

// A match must not touch a letter, digit or underscore on either side, so "13" and "x3_" do not
// contain "3". A standalone 3 after a comment sign still counts, and an empty word never matches.
TEST(InstrumentRules, WholeWordInALine) {
    EXPECT_TRUE(LineHasWholeWord("instr 1, 3", "3"));
    EXPECT_TRUE(LineHasWholeWord("instr 3", "3"));
    EXPECT_TRUE(LineHasWholeWord("instr 13 ; 3", "3"));
    EXPECT_FALSE(LineHasWholeWord("instr 13", "3"));
    EXPECT_FALSE(LineHasWholeWord("instr 30", "3"));
    EXPECT_FALSE(LineHasWholeWord("instr x3_", "3"));
    EXPECT_FALSE(LineHasWholeWord("instr 3", ""));
}
