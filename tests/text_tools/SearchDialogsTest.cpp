// Find, find-and-replace and go-to-line dialogs on a real editor window's main pane.
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>

#include "TestSupport.h"
#include "app/Module1.h"
#include "csd_editor/FormCSD.h"
#include "platform/desktop/MsgBox.h"
#include "platform/editor/LeditControl.h"
#include "project_editor/FormORCSCO.h"
#include "text_tools/FormSostituisci.h"
#include "text_tools/FormTrovaRiga.h"
#include "text_tools/SearchTarget.h"
#include "text_tools/formTrova.h"

// gtest uses this to show QStrings as quoted text in failure messages.
static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace zs {
namespace {

// Blanks around the number are allowed, but a tab is not. Decimals and exponents are accepted,
// while "inf" and "." are not. Line numbers round to the even neighbour: "12.5" gives 12 and
// "13.5" gives 14.
TEST(SearchRules, NumberTextsAndLineNumbers) {
    struct Case {
        const char* text;
        bool number;
        int line;
    };
    const Case cases[] = {{"12", true, 12},    {"  7  ", true, 7}, {"12.5", true, 12},
                          {"13.5", true, 14},  {"-3", true, -3},   {"1e2", true, 100},
                          {"1e3", true, 1000}, {"", false, 0},     {"abc", false, 0},
                          {"12abc", false, 0}, {"inf", false, 0},  {".", false, 0},
                          {"\t5", false, 0},   {"1 2", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsNumberText(QString::fromUtf8(c.text)), c.number);
        if (c.number) {
            EXPECT_EQ(LineNumberOf(QString::fromUtf8(c.text)), c.line);
        }
    }
    // A number past either end of the 32-bit range, however many digits it has, is held to
    // that end.
    const std::pair<const char*, int> beyond[] = {{"1e400", INT32_MAX},
                                                  {"12345678901234567890", INT32_MAX},
                                                  {"-12345678901234567890", INT32_MIN},
                                                  {"-1e400", INT32_MIN}};
    for (const auto& [text, line] : beyond) EXPECT_EQ(LineNumberOf(text), line) << text;
}

// "CSD" gives the plain caption, and "ORCHESTRA" and "SCORE" add the pane's name in brackets. Any
// other target, even "csd", returns the third argument unchanged.
TEST(SearchRules, CaptionsByTarget) {
    EXPECT_EQ(SearchTargetCaption("Find", "CSD", "Find"), "Find");
    EXPECT_EQ(SearchTargetCaption("Find", "ORCHESTRA", "Find"), "Find (Orchestra)");
    EXPECT_EQ(SearchTargetCaption("Find", "SCORE", "Find"), "Find (Score)");
    EXPECT_EQ(SearchTargetCaption("Find", "csd", "Other"), "Other");
    EXPECT_EQ(SearchTargetCaption("Find", "", "Other"), "Other");
}

// The lookup returns null when the window for the target is not open, and it never opens one.
TEST(SearchRules, TargetLookUpNeverCreatesAWindow) {
    ResetModule1();
    ASSERT_FALSE(FormInstance<FormCSD>::Exists());
    ASSERT_FALSE(FormInstance<FormORCSCO>::Exists());
    EXPECT_EQ(SearchTargetPane("CSD"), nullptr);
    EXPECT_EQ(SearchTargetPane("ORCHESTRA"), nullptr);
    EXPECT_EQ(SearchTargetPane("SCORE"), nullptr);
    EXPECT_FALSE(FormInstance<FormCSD>::Exists());
    EXPECT_FALSE(FormInstance<FormORCSCO>::Exists());
}

// LEDIT1 is the orchestra pane and LEDIT2 the score pane, and "CSD" still finds nothing while only
// the project window is open.
TEST(SearchRules, ProjectPanesAreReachedOnlyWhileTheProjectWindowIsOpen) {
    ResetModule1();
    MsgBoxScript::Clear();
    auto& project = FormInstance<FormORCSCO>::Get();
    EXPECT_EQ(SearchTargetPane("ORCHESTRA"), project.LEDIT1);
    EXPECT_EQ(SearchTargetPane("SCORE"), project.LEDIT2);
    EXPECT_EQ(SearchTargetPane("CSD"), nullptr);
    EXPECT_FALSE(FormInstance<FormCSD>::Exists());

    project.LEDIT2->SetText("i1 0 1\ni2 1 1\ne\n");
    Module1().GoToLineTarget = "SCORE";
    auto& go = ShowToolDialog<FormTrovaRiga>(&project);
    EXPECT_EQ(go.windowTitle(), "Find Line number (Score)");
    go.Text1->setText("2");
    go.buttonTrova_Click();
    EXPECT_EQ(project.LEDIT2->SelText(), "i2 1 1");
    EXPECT_EQ(project.LEDIT1->SelLength(), 0);

    // The panes are marked unmodified and No is scripted for up to three questions, so unloading
    // does not stop at a prompt.
    project.LEDIT1->ClearModify(2);
    project.LEDIT2->ClearModify(2);
    MsgBoxScript::Answers({vbNo, vbNo, vbNo});
    project.Unload();
    test::Pump(1);
    // After the window is gone and events are pumped, the score target no longer reaches a pane.
    EXPECT_EQ(SearchTargetPane("SCORE"), nullptr);
}

// An editor window holding a text, and clean dialogs around each test.
class SearchDialogs : public ::testing::Test {
  protected:
    // Each test starts from a fresh module with the unified-file editor shown. All three dialog
    // targets point at its main pane.
    void SetUp() override {
        ResetModule1();
        MsgBoxScript::Clear();
        csd = &FormInstance<FormCSD>::Get();
        csd->Show();
        Module1().FindTarget = "CSD";
        Module1().ReplaceTarget = "CSD";
        Module1().GoToLineTarget = "CSD";
    }
    void TearDown() override {
        // Any dialog still open is unloaded before the editor, which is closed with No scripted in
        // case it asks about saving.
        for (Form* f : std::initializer_list<Form*>{FormInstance<formTrova>::Peek(),
                                                    FormInstance<FormSostituisci>::Peek(),
                                                    FormInstance<FormTrovaRiga>::Peek()})
            if (f) f->Unload();
        if (auto* w = FormInstance<FormCSD>::Peek()) {
            w->LEDIT1->ClearModify(2);
            MsgBoxScript::Answers({vbNo, vbNo, vbNo});
            w->Unload();
        }
        test::Pump(1);
    }
    LeditControl& pane() { return *csd->LEDIT1; }
    // Lines count from 1 and positions from 0, with the first pair the anchor and the second the
    // caret.
    void Select(int l1, int p1, int l2, int p2) {
        pane().StartLine = l1;
        pane().StartPos = p1;
        pane().EndLine = l2;
        pane().EndPos = p2;
        pane().SetSelection();
    }
    FormCSD* csd = nullptr;
};

TEST_F(SearchDialogs, FindPresetsTheTrimmedSelectionAndSearchesTheMainPane) {
    pane().SetText("x  a1  y a1\nkeep a1 a10\n");
    // Positions 2 to 6 of "x  a1  y" hold " a1 ". The dialog presets the search text to it
    // trimmed.
    Select(1, 2, 1, 6);  // "a1" with its blanks
    auto& find = ShowToolDialog<formTrova>(csd);
    EXPECT_EQ(find.windowTitle(), "Find");
    EXPECT_EQ(find.Text1->text(), "a1");
    // The dialog opens with Option3 and whole-word Check1 checked.
    EXPECT_TRUE(find.Option3->isChecked());
    EXPECT_TRUE(find.Check1->isChecked());

    // Down from the selection: the next whole-word a1, then the one on line 2, then a miss.
    find.Option2->setChecked(true);
    find.Command1_Click();
    pane().GetSelection();
    EXPECT_EQ(std::make_pair(pane().StartLine, pane().StartPos), std::make_pair(1, 9));
    find.Command1_Click();
    pane().GetSelection();
    EXPECT_EQ(std::make_pair(pane().StartLine, pane().StartPos), std::make_pair(2, 5));
    EXPECT_TRUE(MsgBoxScript::Shown().empty());
    find.Command1_Click();
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text, "No matches found!");
    // Past the last match a message with style 64 reports the miss, and the selection stays.
    EXPECT_EQ(MsgBoxScript::Shown()[0].style, 64);

    // Showing it again only brings it to the front: the text box keeps its value.
    find.Text1->setText("keep");
    ShowToolDialog<formTrova>(csd);
    // A second show returns the same dialog instance.
    EXPECT_EQ(&find, FormInstance<formTrova>::Peek());
    EXPECT_EQ(find.Text1->text(), "keep");
}

TEST_F(SearchDialogs, AnUnknownTargetTouchesNoPane) {
    pane().SetText("a1 a1\n");
    // "Csd" differs in case from the known targets. The caption falls back to "Find", the
    // selection is not preset, and a search neither selects nor reports anything.
    Module1().FindTarget = "Csd";
    auto& find = ShowToolDialog<formTrova>(csd);
    EXPECT_EQ(find.windowTitle(), "Find");
    EXPECT_TRUE(find.Text1->text().isEmpty());
    find.Text1->setText("a1");
    find.Command1_Click();
    EXPECT_TRUE(MsgBoxScript::Shown().empty());
    EXPECT_EQ(pane().SelLength(), 0);

    Module1().ReplaceTarget = "ORCHESTRA";  // no project window open
    auto& replace = ShowToolDialog<FormSostituisci>(csd);
    // "ORCHESTRA" keeps its caption even with no project window open. Replace All and
    // replace-from-caret then touch nothing, show no message, and create no window.
    EXPECT_EQ(replace.windowTitle(), "Find and Replace (Orchestra)");
    replace.Text1->setText("a1");
    replace.Command3_Click();
    replace.Command1_Click();
    EXPECT_TRUE(MsgBoxScript::Shown().empty());
    EXPECT_EQ(pane().Text(), "a1 a1\n");
    EXPECT_FALSE(FormInstance<FormORCSCO>::Exists());
}

// Ends the test program when a loop under test does not end.
class Watchdog {
  public:
    // The thread checks every 100 ms, up to seconds × 10 times, and aborts the whole program if
    // the scope has not ended by then.
    explicit Watchdog(int seconds)
        : thread_([this, seconds] {
              for (int i = 0; i < seconds * 10 && !done_; ++i)
                  std::this_thread::sleep_for(std::chrono::milliseconds(100));
              if (!done_) {
                  std::fprintf(stderr, "loop under test did not end\n");
                  std::abort();
              }
          }) {}
    // Setting the flag ends the thread's loop within 100 ms, and the join waits for it. The
    // guarded call is therefore bounded by the lifetime of the Watchdog object.
    ~Watchdog() {
        done_ = true;
        thread_.join();
    }

  private:
    // The flag is atomic because the watching thread reads it while the test thread writes it.
    std::atomic<bool> done_{false};
    std::thread thread_;
};

TEST_F(SearchDialogs, ReplaceFromCaretToEndEndsAtTheEndOfTheText) {
    auto& replace = ShowToolDialog<FormSostituisci>(csd);
    struct Case {
        const char* text;
        int line, pos;  // caret
        const char* find;
        const char* with;
        const char* result;
    };
    const Case cases[] = {
        // The first occurrence stays; the second and third are replaced.
        {"a1 x\na1 y\na1 z\n", 2, 0, "a1", "aSig", "a1 x\naSig y\naSig z\n"},
        // A replacement that holds the search text is inserted once per occurrence.
        {"a1 a1\na1\n", 1, 0, "a1", "a1 a1", "a1 a1 a1 a1\na1 a1\n"},
        // An empty replacement deletes the matches.
        {"k1 k1 k2\n", 1, 0, "k1", "", "  k2\n"},
        // A match that ends the text, with no line end after it.
        {"b b", 1, 0, "b", "bb", "bb bb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        pane().SetText(c.text);
        Select(c.line, c.pos, c.line, c.pos);
        replace.Text1->setText(c.find);
        replace.Text2->setText(c.with);
        {
            Watchdog guard(120);
            replace.Command1_Click();
        }
        EXPECT_EQ(pane().Text(), QString::fromUtf8(c.result));
    }
    // A selected match counts: replacing starts at the start of the selection.
    pane().SetText("a1 a1\n");
    // The selection covers the second "a1" (positions 3 to 5), so replacing starts at it.
    Select(1, 3, 1, 5);
    replace.Text1->setText("a1");
    replace.Text2->setText("b");
    replace.Command1_Click();
    EXPECT_EQ(pane().Text(), "a1 b\n");
    EXPECT_TRUE(MsgBoxScript::Shown().empty());
}

// The rules of "Replace from caret to end", case by case: where it starts (the caret, or the
// start of the selection), how it goes on after each replacement (after the inserted text,
// with the whole-word test seeing the text as it then stands), and where it leaves the caret.
TEST_F(SearchDialogs, ReplaceFromCaretToEndFollowsItsRules) {
    auto& replace = ShowToolDialog<FormSostituisci>(csd);
    struct Case {
        const char* why;
        const char* text;
        int l1, p1, l2, p2;  // the selection before (anchor, caret)
        const char* find;
        const char* with;
        bool wholeWord;
        const char* result;
        int caretLine, caretPos;  // the caret after, with nothing selected
    };
    // Example, "ending in a letter": in "a,a,a," the first "a," becomes "b", giving "ba,a,". The
    // next "a," follows the letter "b", so it is no whole word and is skipped. The third follows
    // "," and is replaced, giving "ba,b" with the caret at 4. For "overlapping, odd", "aaa"
    // becomes "b" plus "a", and the lone "a" no longer matches.
    const Case cases[] = {
        {"from the caret on", "a1 x\na1 y\na1 z\n", 2, 0, 2, 0, "a1", "aSig", true,
         "a1 x\naSig y\naSig z\n", 3, 4},
        {"a caret inside a match", "a1 a1 a1\n", 1, 4, 1, 4, "a1", "b", true, "a1 a1 b\n", 1, 7},
        {"a caret inside a match, parts of words", "xa1a1\n", 1, 2, 1, 2, "a1", "b", false,
         "xa1b\n", 1, 4},
        {"a selected match", "a1 a1\n", 1, 3, 1, 5, "a1", "b", true, "a1 b\n", 1, 4},
        {"a selection from inside a match", "a1 a1 a1\n", 1, 1, 1, 5, "a1", "b", true, "a1 b b\n",
         1, 6},
        {"a selection made backwards", "a1 a1 a1\n", 1, 5, 1, 1, "a1", "b", true, "a1 b b\n", 1, 6},
        {"overlapping matches, even", "aaaa\n", 1, 0, 1, 0, "aa", "b", false, "bb\n", 1, 2},
        {"overlapping matches, odd", "aaa\n", 1, 0, 1, 0, "aa", "b", false, "ba\n", 1, 1},
        {"a replacement that makes a match with the text after it", "abb\n", 1, 0, 1, 0, "ab", "a",
         false, "ab\n", 1, 1},
        {"a replacement that holds the search text", "a1 a1\na1\n", 1, 0, 1, 0, "a1", "a1 a1", true,
         "a1 a1 a1 a1\na1 a1\n", 2, 5},
        {"a replacement ending in a letter before an adjacent match", "a,a,a,\n", 1, 0, 1, 0, "a,",
         "b", true, "ba,b\n", 1, 4},
        {"the same with letters outside ASCII", "\xC3\xA4,\xC3\xA4,\n", 1, 0, 1, 0, "\xC3\xA4,",
         "\xC3\x9F", true, "\xC3\x9F\xC3\xA4,\n", 1, 1},
        {"a replacement ending in a separator before an adjacent match", "a,a,a,\n", 1, 0, 1, 0,
         "a,", "b;", true, "b;b;b;\n", 1, 6},
        {"adjacent matches deleted", "a,a,a,\n", 1, 0, 1, 0, "a,", "", true, "\n", 1, 0},
        {"an empty replacement", "k1 k1 k2\n", 1, 0, 1, 0, "k1", "", true, "  k2\n", 1, 1},
        {"line ends CRLF", "i1 0 1\r\ni1 1 1\r\ni2 2 1\r\n", 1, 0, 1, 0, "i1", "i10", true,
         "i10 0 1\r\ni10 1 1\r\ni2 2 1\r\n", 2, 3},
        {"letters outside ASCII around matches",
         "\xC3\xA4 a1 \xC3\xA4"
         "a1 a1\xC3\xA4 a1\n",
         1, 0, 1, 0, "a1", "\xC3\x9F", true,
         "\xC3\xA4 \xC3\x9F \xC3\xA4"
         "a1 a1\xC3\xA4 \xC3\x9F\n",
         1, 13},
        {"upper and lower case differ", "A1 a1\n", 1, 0, 1, 0, "a1", "b", true, "A1 b\n", 1, 4},
        {"a match that ends the text", "b b", 1, 0, 1, 0, "b", "bb", true, "bb bb", 1, 5},
        {"no match: the selection shrinks to its start", "a1 x\n", 1, 3, 1, 4, "zz", "b", true,
         "a1 x\n", 1, 3},
        {"no match after the caret", "a1 x\n", 1, 1, 1, 1, "a1", "b", true, "a1 x\n", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The message log is cleared per case, because every case must end without any message.
        MsgBoxScript::Clear();
        pane().SetText(QString::fromUtf8(c.text));
        Select(c.l1, c.p1, c.l2, c.p2);
        replace.Text1->setText(QString::fromUtf8(c.find));
        replace.Text2->setText(QString::fromUtf8(c.with));
        replace.Check1->setChecked(c.wholeWord);
        replace.Command1_Click();
        EXPECT_EQ(pane().Text(), QString::fromUtf8(c.result));
        pane().GetSelection();
        EXPECT_EQ(std::make_pair(pane().StartLine, pane().StartPos),
                  std::make_pair(c.caretLine, c.caretPos));
        EXPECT_EQ(pane().SelLength(), 0);
        EXPECT_TRUE(MsgBoxScript::Shown().empty());
        // However many replacements, one Undo takes them all back.
        if (std::strcmp(c.result, c.text) != 0) {
            csd->menuModificaUndo_Click();
            EXPECT_EQ(pane().Text(), QString::fromUtf8(c.text));
        }
    }

    // An empty search text does nothing at all: the selection stays as it was.
    pane().SetText("a1 a1\n");
    Select(1, 0, 1, 2);
    replace.Text1->clear();
    replace.Command1_Click();
    EXPECT_EQ(pane().Text(), "a1 a1\n");
    EXPECT_EQ(pane().SelText(), "a1");

    // On a long text the view ends on the last replacement.
    QString text;
    for (int i = 1; i <= 2000; ++i) text += QStringLiteral("i1 %1 0.5\n").arg(i);
    text += "e\n";
    pane().SetText(text);
    Select(10, 0, 10, 0);
    replace.Text1->setText("i1");
    replace.Text2->setText("i2");
    replace.Check1->setChecked(true);
    replace.Command1_Click();
    pane().GetSelection();
    EXPECT_EQ(std::make_pair(pane().StartLine, pane().StartPos), std::make_pair(2000, 2));
    EXPECT_LE(pane().FirstVisibleLine(), 2000);
    EXPECT_GT(pane().FirstVisibleLine() + pane().LinesOnScreen(), 2000);
    EXPECT_EQ(pane().GetLine(9), "i1 9 0.5");
    EXPECT_EQ(pane().GetLine(10), "i2 10 0.5");
}

// A score as a generator writes it: many note lines, each naming instrument 1 twice, with
// CRLF line ends.
QByteArray GeneratedScore(int lines) {
    // The score is one table line, then note lines such as "i1 0.375 0.25 0.6 8.03 ; i1 voice" for
    // n = 3, then "e". The time is n × 0.125 with three decimals, and the last digit is n mod 10.
    QByteArray score = "f 1 0 16384 10 1\r\n";
    for (int n = 0; n < lines; ++n)
        score += "i1 " + QByteArray::number(n * 0.125, 'f', 3) + " 0.25 0.6 8.0" +
                 QByteArray::number(n % 10) + " ; i1 voice\r\n";
    return score + "e\r\n";
}

// "Replace from caret to end" over a long generated score, in the unified-file editor and in
// the project window's score: every match from the caret on is replaced, one Undo gives the
// whole text back, and a save then writes the file as it was, byte for byte.
TEST_F(SearchDialogs, ReplaceFromCaretToEndOverALongScoreIsOneUndoStep) {
    test::TempDir dir;
    const QByteArray score = GeneratedScore(20000);
    const QByteArray unified =
        "<CsoundSynthesizer>\r\n<CsInstruments>\r\ninstr 1\r\nendin\r\n</CsInstruments>\r\n"
        "<CsScore>\r\n" +
        score + "</CsScore>\r\n</CsoundSynthesizer>\r\n";
    ASSERT_TRUE(test::WriteFile(dir.file("long.csd"), unified));
    ASSERT_TRUE(test::WriteFile(dir.file("long.orc"), "instr 1\r\nendin\r\n"));
    ASSERT_TRUE(test::WriteFile(dir.file("long.sco"), score));
    // The project window opens the same score, so both editors hold the generated text.
    csd->OpenFileByName(dir.file("long.csd"));
    auto& project = FormInstance<FormORCSCO>::Get();
    project.Show();
    project.OpenProjectFile(dir.file("long.sco"));

    struct Target {
        const char* name;
        QWidget* window;
        LeditControl* pane;
        QString path;
        QByteArray bytes;
        std::function<bool()> save;
    };
    const Target targets[] = {
        {"CSD", csd, csd->LEDIT1, dir.file("long.csd"), unified,
         [this] { return csd->menuFileSalvaOrchestra_Click(); }},
        {"SCORE", &project, project.LEDIT2, dir.file("long.sco"), score,
         [&project] { return project.menuFileSalvaScore_Click(); }},
    };
    for (const Target& t : targets) {
        SCOPED_TRACE(t.name);
        LeditControl& p = *t.pane;
        const QString before = p.Text();
        // Both panes must hold the file's bytes exactly, CR LF included, before anything is
        // replaced.
        ASSERT_TRUE(before.toUtf8() == t.bytes);
        Module1().ReplaceTarget = t.name;
        auto& replace = ShowToolDialog<FormSostituisci>(t.window);
        replace.Text1->setText("i1");
        replace.Text2->setText("i2");
        replace.Check1->setChecked(true);
        // The caret goes to the start of the middle line.
        const int caretLine = p.LineCount() / 2;
        p.StartLine = p.EndLine = caretLine;
        p.StartPos = p.EndPos = 0;
        p.SetSelection();
        qsizetype from = 0;
        // This counts newlines to find where the caret line starts in the text. For caretLine 3 it
        // steps past the first two line ends.
        for (int line = 1; line < caretLine; ++line) from = before.indexOf('\n', from) + 1;
        {
            Watchdog guard(120);
            replace.Command1_Click();
        }
        QString expected = before.mid(from);
        // The pattern \b treats letters, digits and "_" as word characters, matching the dialog's
        // whole-word rule. Only the part from the caret on is replaced, and the head is then put
        // back in front.
        expected.replace(QRegularExpression("\\bi1\\b"), "i2");
        expected.prepend(before.left(from));
        // The count check gives a readable failure. The full comparison uses EXPECT_TRUE so a
        // mismatch does not print 20000 lines.
        EXPECT_EQ(p.Text().count("i2"), expected.count("i2"));
        EXPECT_TRUE(p.Text() == expected);

        // One Undo, by its key in the pane, takes back every replacement: the file was just
        // opened, so nothing is left to undo after it.
        QTest::keyClick(p.Engine(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(p.Text().count("i2"), 0);
        EXPECT_TRUE(p.Text() == before);
        EXPECT_FALSE(p.CanUndo());
        EXPECT_TRUE(t.save());
        // After undo and save, the file must match the bytes first written, CR LF included.
        EXPECT_TRUE(test::ReadFile(t.path) == t.bytes);
        replace.Unload();
    }
    EXPECT_TRUE(MsgBoxScript::Shown().empty());
    project.LEDIT1->ClearModify(2);
    project.LEDIT2->ClearModify(2);
    project.Unload();
}

TEST_F(SearchDialogs, ReplaceAllReplacesEveryWholeWordOfALongText) {
    QString text;
    // Each line has two whole-word "a1", at its start and its end. "a10" and "xa1" must not
    // change.
    for (int i = 1; i <= 1000; ++i)
        text += QStringLiteral("a1 oscili 0.5, 440, 1 ; a10 xa1 line %1 a1\n").arg(i);
    pane().SetText(text);
    // Replace All covers the whole text whatever the caret, giving 1000 × 2 = 2000 replacements.
    Select(500, 0, 500, 0);
    auto& replace = ShowToolDialog<FormSostituisci>(csd);
    replace.Text1->setText("a1");
    replace.Text2->setText("aSig");
    {
        Watchdog guard(120);
        replace.Command3_Click();
    }
    QString expected = text;
    expected.replace(QRegularExpression("\\ba1\\b"), "aSig");
    EXPECT_EQ(pane().Text(), expected);
    EXPECT_EQ(pane().Text().count("aSig"), 2000);
    EXPECT_TRUE(MsgBoxScript::Shown().empty());

    // A second Replace All finds nothing and reports it once.
    replace.Command3_Click();  // nothing left
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text, "No matches found!");
}

// Replace All replaces each match on its own: a bookmark on a line between two matches stays
// on its line, and one undo takes every replacement back.
TEST_F(SearchDialogs, ReplaceAllKeepsBookmarksOnTheirLines) {
    const QString text = "instr 1\na1 oscil 1, 440\n; keep\nout a1\n; keep too\na1 = a1*2\nendin\n";
    pane().SetText(text);
    Select(3, 0, 3, 0);
    csd->menuPopupBookmark_Click();
    Select(5, 0, 5, 0);
    csd->menuPopupBookmark_Click();
    ASSERT_EQ(pane().GetBookmarkLine(1), 3);
    ASSERT_EQ(pane().GetBookmarkLine(2), 5);

    auto& replace = ShowToolDialog<FormSostituisci>(csd);
    replace.Text1->setText("a1");
    replace.Text2->setText("aSignal");
    replace.Command3_Click();
    EXPECT_EQ(pane().GetLine(6), "aSignal = aSignal*2");
    EXPECT_EQ(csd->Bookmarks.LineOf(1), 3);
    EXPECT_EQ(csd->Bookmarks.LineOf(2), 5);
    EXPECT_EQ(pane().GetLine(5), "; keep too");
    csd->menuModificaUndo_Click();
    EXPECT_EQ(pane().Text(), text);
    EXPECT_EQ(csd->Bookmarks.LineOf(2), 5);
}

// "Whole word" ends a word at any character that is not a letter, a digit or "_": a rename
// reaches the name after "/" and leaves longer names alone.
TEST_F(SearchDialogs, WholeWordsEndAtEveryCharacterButLettersDigitsAndUnderscore) {
    const QString text =
        "giDur = 2\ninstr 1\niSpeed = 1.5\niDur = giDur/iSpeed\nkx[iSpeed] = iSpeed_2\nendin\n";
    pane().SetText(text);
    Select(1, 0, 1, 0);
    auto& find = ShowToolDialog<formTrova>(csd);
    find.Text1->setText("iSpeed");
    find.Check1->setChecked(true);
    find.Option2->setChecked(true);
    QStringList found;
    for (int i = 0; i < 4; ++i) {
        find.Command1_Click();
        pane().GetSelection();
        found << QString("%1:%2").arg(pane().StartLine).arg(pane().StartPos);
    }
    // Matches start at 3:0, at 4:13 right after "/", and at 5:3 right after "[". "iSpeed_2" is no
    // match, so the fourth search leaves the selection on 5:3.
    EXPECT_EQ(found, QStringList({"3:0", "4:13", "5:3", "5:3"}));
    find.Unload();

    auto& replace = ShowToolDialog<FormSostituisci>(csd);
    replace.Text1->setText("iSpeed");
    replace.Text2->setText("iRate");
    replace.Check1->setChecked(true);
    replace.Command3_Click();
    EXPECT_EQ(pane().Text(),
              "giDur = 2\ninstr 1\niRate = 1.5\niDur = giDur/iRate\n"
              "kx[iRate] = iSpeed_2\nendin\n");

    // Replace, one match at a time, from the caret.
    pane().SetText(text);
    Select(4, 0, 4, 0);
    replace.Command1_Click();
    EXPECT_EQ(pane().GetLine(4), "iDur = giDur/iRate");
    EXPECT_EQ(pane().GetLine(5), "kx[iRate] = iSpeed_2");
    EXPECT_EQ(pane().GetLine(3), "iSpeed = 1.5");
}

TEST_F(SearchDialogs, ReplaceTakesTheSelectionAsItIs) {
    pane().SetText("alpha beta\n");
    Select(1, 6, 1, 10);
    auto& replace = ShowToolDialog<FormSostituisci>(csd);
    // The selection presets the search text, and whole word starts checked.
    EXPECT_EQ(replace.Text1->text(), "beta");
    EXPECT_TRUE(replace.Check1->isChecked());
    Select(1, 0, 1, 5);  // unrelated to the search text
    replace.Text2->setText("gamma");
    // Replacing the selection takes whatever is selected ("alpha"), even text that does not match
    // the search.
    replace.Command2_Click();
    EXPECT_EQ(pane().Text(), "gamma beta\n");
    // The replacement leaves nothing selected, so a second press has nothing to act on.
    replace.Command2_Click();  // no selection now: nothing happens
    EXPECT_EQ(pane().Text(), "gamma beta\n");
}

TEST_F(SearchDialogs, GoToLineSelectsTheWholeLineAndCloses) {
    QString text;
    for (int i = 1; i <= 300; ++i) text += QStringLiteral("line number %1\n").arg(i);
    pane().SetText(text);
    auto& go = ShowToolDialog<FormTrovaRiga>(csd);
    EXPECT_EQ(go.windowTitle(), "Find Line number");
    // Blanks around the number are accepted. The whole line is selected without its line end, and
    // the dialog closes.
    go.Text1->setText(" 250 ");
    go.buttonTrova_Click();
    pane().GetSelection();
    EXPECT_EQ(pane().StartLine, 250);
    EXPECT_EQ(pane().StartPos, 0);
    EXPECT_EQ(pane().EndLine, 250);
    EXPECT_EQ(pane().SelText(), "line number 250");
    EXPECT_FALSE(FormInstance<FormTrovaRiga>::Exists());

    auto& again = ShowToolDialog<FormTrovaRiga>(csd);
    // Going to a line closed the earlier dialog, so this one is new and its box starts empty.
    EXPECT_TRUE(again.Text1->text().isEmpty());
    again.Text1->setText("12.5");
    again.buttonTrova_Click();
    EXPECT_EQ(pane().SelText(), "line number 12");

    auto& bad = ShowToolDialog<FormTrovaRiga>(csd);
    for (const char* text : {"", "abc"}) {
        MsgBoxScript::Clear();
        bad.Text1->setText(text);
        // Empty or non-numeric text brings a message with style 48 and title "Error". The dialog
        // stays open, and its text is kept for editing.
        bad.buttonTrova_Click();
        ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
        EXPECT_EQ(MsgBoxScript::Shown()[0].text, "No valid Line number!");
        EXPECT_EQ(MsgBoxScript::Shown()[0].style, 48);
        EXPECT_EQ(MsgBoxScript::Shown()[0].title, "Error");
        EXPECT_TRUE(FormInstance<FormTrovaRiga>::Exists());
        EXPECT_EQ(bad.Text1->text(), QString::fromUtf8(text));
    }
}

// A number beyond the last line goes to the last line, however many digits it has; one below
// the first line goes to the first.
TEST_F(SearchDialogs, GoToLineBeyondTheTextGoesToItsEnds) {
    QString text;
    for (int i = 1; i <= 300; ++i) text += QStringLiteral("i1 %1 0.5\n").arg(i);
    // The text ends in "e" without a line end, which gives 301 lines.
    text += "e";
    pane().SetText(text);
    struct Case {
        const char* number;
        int line;
    };
    const Case cases[] = {{"999999", 301}, {"12345678901234567890", 301},
                          {"1e400", 301},  {"  99999999999999999999999999  ", 301},
                          {"0", 1},        {"-12345678901234567890", 1},
                          {"-1e400", 1},   {"300", 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        Select(150, 2, 150, 2);
        auto& go = ShowToolDialog<FormTrovaRiga>(csd);
        go.Text1->setText(c.number);
        go.buttonTrova_Click();
        EXPECT_FALSE(FormInstance<FormTrovaRiga>::Exists());
        EXPECT_TRUE(MsgBoxScript::Shown().empty());
        pane().GetSelection();
        EXPECT_EQ(pane().StartLine, c.line);
        EXPECT_EQ(pane().StartPos, 0);
    }
}

TEST_F(SearchDialogs, DialogsCloseWithTheirOwnerAndNeverHoldAStalePane) {
    pane().SetText("a1\n");
    auto& find = ShowToolDialog<formTrova>(csd);
    ShowToolDialog<FormSostituisci>(csd);
    EXPECT_TRUE(find.isVisible());
    const int loaded = Form::LoadedCount();
    csd->LEDIT1->ClearModify(2);
    // Unloading the editor in program mode also closes both tool dialogs, so the loaded count
    // falls by three.
    ASSERT_TRUE(csd->Unload(UnloadMode::Program));
    test::Pump(1);
    EXPECT_FALSE(FormInstance<formTrova>::Exists());
    EXPECT_FALSE(FormInstance<FormSostituisci>::Exists());
    EXPECT_EQ(Form::LoadedCount(), loaded - 3);
    // The target names a window that is gone: nothing is touched and nothing is created.
    EXPECT_EQ(SearchTargetPane("CSD"), nullptr);
    // A fresh Find dialog against the closed editor's target searches and acts on nothing, and it
    // brings no editor window back.
    auto& again = FormInstance<formTrova>::Get();
    again.Text1->setText("a1");
    again.Command1_Click();
    again.Command4_Click();
    EXPECT_FALSE(FormInstance<FormCSD>::Exists());
    EXPECT_TRUE(MsgBoxScript::Shown().empty());
}

TEST_F(SearchDialogs, EnterPressesTheDefaultButtonAndEscExits) {
    pane().SetText("b a1\n");
    auto& find = ShowToolDialog<formTrova>(csd);
    find.Text1->setText("a1");
    // Return in the text box presses the default button, which finds and selects "a1".
    QTest::keyClick(find.Text1, Qt::Key_Return);
    EXPECT_EQ(pane().SelText(), "a1");
    EXPECT_TRUE(MsgBoxScript::Shown().empty());
    int key = Qt::Key_Escape;
    find.Form_KeyDown(key, Qt::NoModifier);
    // The handler sets the key to 0, consuming the Esc, and closes the dialog.
    EXPECT_EQ(key, 0);
    EXPECT_FALSE(FormInstance<formTrova>::Exists());
}

}  // namespace
}  // namespace zs
