// Split view of the unified-file editor: both panes keep one text whatever edits it.
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <functional>

#include "CsdTestSupport.h"
#include "TestSupport.h"
#include "app/Module1.h"
#include "app/OpcodeTable.h"
#include "csd_editor/FormCSD.h"
#include "csd_editor/PaneMerge.h"
#include "editing/CsdSections.h"
#include "editing/LineNumberGutter.h"
#include "platform/desktop/CommonDialog.h"
#include "platform/desktop/MsgBox.h"
#include "platform/editor/LeditControl.h"

static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace zs {
namespace {

class SplitView : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetModule1();
        MsgBoxScript::Clear();
        DialogScript::Clear();
        csd = &FormInstance<FormCSD>::Get();
        csd->resize(900, 700);
        csd->Show();
        split = csd->Action("buttonSplit");
        ASSERT_NE(split, nullptr);
    }
    void TearDown() override {
        if (auto* w = FormInstance<FormCSD>::Peek()) {
            w->LEDIT1->ClearModify(2);
            MsgBoxScript::Answers({vbNo, vbNo, vbNo});
            w->Unload();
        }
        test::Pump(1);
        DialogScript::Clear();
        CloseOpcodeTable();
    }
    void SetSplit(bool on) {
        if (split->isChecked() != on) split->trigger();
    }
    // Lets queued change events and the pane timer run.
    void Settle() { test::Pump(30); }
    LeditControl& one() { return *csd->LEDIT1; }
    LeditControl& two() { return *csd->LEDIT2; }
    static void Caret(LeditControl& p, int line, int pos) {
        p.StartLine = p.EndLine = line;
        p.StartPos = p.EndPos = pos;
        p.SetSelection();
    }
    FormCSD* csd = nullptr;
    QAction* split = nullptr;
};

QString Lines(int n) {
    QString text;
    for (int i = 1; i <= n; ++i) text += QStringLiteral("line %1 text\n").arg(i);
    return text;
}

TEST_F(SplitView, EveryEditInEitherPaneReachesTheOther) {
    one().SetText(Lines(5));
    SetSplit(true);
    EXPECT_TRUE(two().isVisible());
    EXPECT_EQ(two().Text(), one().Text());
    EXPECT_FALSE(two().CanUndo());  // the copy cannot be undone in the second pane
    EXPECT_LT(one().height(), csd->height() / 2 + 1);

    // Typing, Enter and Delete in the lower pane.
    QsciScintilla* lower = two().Engine();
    Caret(two(), 2, 0);
    QTest::keyClicks(lower, "ab");
    QTest::keyClick(lower, Qt::Key_Return);
    QTest::keyClick(lower, Qt::Key_Delete);
    Settle();
    EXPECT_EQ(two().Text(), one().Text());
    EXPECT_TRUE(one().Text().contains("line 1 text\nab\nine 2 text\n"));

    // An edit the engine makes by itself, as a paste by mouse or an input method does.
    Caret(two(), 4, 0);
    lower->insert("pasted ");
    Settle();
    EXPECT_TRUE(one().Text().contains("pasted line 3"));

    // A command on the main pane (a snippet or the template), then typing below again.
    Caret(one(), 1, 0);
    one().SetSelText("<CsoundSynthesizer>\n");
    Caret(two(), two().LineCount(), 0);
    QTest::keyClicks(lower, "end");
    Settle();
    EXPECT_EQ(two().Text(), one().Text());
    EXPECT_TRUE(one().Text().startsWith("<CsoundSynthesizer>\nline 1 text\nab\n"));
    EXPECT_TRUE(one().Text().endsWith("line 5 text\nend"));

    // Undo in the upper pane reaches the lower one too.
    one().Undo();
    Settle();
    EXPECT_EQ(two().Text(), one().Text());
}

TEST_F(SplitView, AnEditNotYetCopiedSurvivesACommandOnTheMainPane) {
    one().SetText(Lines(6));
    SetSplit(true);
    // Delete in the lower pane, and at once, before its change is even reported, a command
    // inserts into the main pane.
    Caret(two(), 5, 0);
    QTest::keyClick(two().Engine(), Qt::Key_Delete);
    Caret(one(), 1, 0);
    one().SetSelText("<CsoundSynthesizer>\n");
    Settle();
    EXPECT_EQ(two().Text(), one().Text());
    EXPECT_TRUE(one().Text().startsWith("<CsoundSynthesizer>\nline 1 text\n"));
    EXPECT_TRUE(one().Text().contains("line 4 text\nine 5 text\n"));
}

namespace {

// A pane's edit as the pane reports it: the bytes its text shares with base at each end.
PaneEdit EditFrom(const std::string& base, const std::string& text) {
    if (text == base) return {qint64(base.size()), qint64(base.size()), qint64(text.size())};
    const std::size_t limit = std::min(base.size(), text.size());
    std::size_t start = 0;
    while (start < limit && base[start] == text[start]) ++start;
    std::size_t end = 0;
    while (end < limit - start && base[base.size() - 1 - end] == text[text.size() - 1 - end]) ++end;
    return {qint64(start), qint64(end), qint64(text.size())};
}

void Apply(std::string& into, const std::string& from, const PaneCopy& copy) {
    into.replace(
        std::size_t(copy.start), std::size_t(copy.end - copy.start),
        from.substr(std::size_t(copy.fromStart), std::size_t(copy.fromEnd - copy.fromStart)));
}

}  // namespace

// Both panes edited before either edit was copied: both edits are kept when they lie apart,
// each copied into the other pane by the part it changed; edits at one place are not merged.
// When one pane alone was edited, its edit is copied over the other's text.
TEST(PaneMerge, KeepsBothEditsWhenTheyLieApart) {
    struct Case {
        const char* base;
        const char* a;
        const char* b;
        const char* merged;  // null: the edits cannot both be kept
    };
    const Case cases[] = {
        {"abcdef", "Xabcdef", "abcdeY", "XabcdeY"},
        {"abcdef", "abcdeY", "Xabcdef", "XabcdeY"},
        {"abcdef", "abdef", "abcdef", "abdef"},  // only one pane changed
        {"abcdef", "abcdef", "abcdeZ", "abcdeZ"},
        {"line1\nline2\n", "line1\n\nline2\n", "line1\nline2\nend", "line1\n\nline2\nend"},
        {"line1\nline2\n", "line1\nline2\nend", "li\xC3\xA9ne1\n\nline2\n",
         "li\xC3\xA9ne1\n\nline2\nend"},  // the second pane's edit first, longer
        {"abcdefgh", "abXYZcdefgh", "abcdefh", "abXYZcdefh"},
        {"abcdefgh", "abcdefh", "abXYZcdefgh", "abXYZcdefh"},
        {"abcdef", "aXcdef", "aYcdef", nullptr},  // the same place
        {"abcdef", "abXdef", "abcYef", nullptr},  // edits that touch
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        std::string a = c.a;
        std::string b = c.b;
        const PaneEdit ea = EditFrom(c.base, a);
        const PaneEdit eb = EditFrom(c.base, b);
        if (a == c.base || b == c.base) {
            if (a == c.base)
                Apply(a, b, CopyOverEdits(eb, ea));
            else
                Apply(b, a, CopyOverEdits(ea, eb));
        } else {
            const auto merge = MergePaneEdits(qint64(std::string(c.base).size()), ea, eb);
            ASSERT_EQ(merge.has_value(), c.merged != nullptr);
            if (!merge) {
                // The main pane's text is kept.
                Apply(b, a, CopyOverEdits(ea, eb));
                EXPECT_EQ(b, a);
                continue;
            }
            Apply(a, b, merge->intoMain);
            Apply(b, a, merge->intoSecond);
        }
        EXPECT_EQ(a, c.merged);
        EXPECT_EQ(b, c.merged);
    }
}

TEST_F(SplitView, TypingOverASelectionKeepsTheOtherPaneWhereItIs) {
    one().SetText(Lines(300));
    SetSplit(true);
    two().SetFirstVisibleLine(120);
    one().StartLine = 3;
    one().StartPos = 2;
    one().EndLine = 3;
    one().EndPos = 5;
    one().SetSelection();
    QTest::keyClicks(one().Engine(), "a");
    Settle();
    EXPECT_EQ(one().GetLine(3), "lia3 text");
    EXPECT_EQ(two().GetLine(3), "lia3 text");
    EXPECT_EQ(two().FirstVisibleLine(), 120);
}

TEST_F(SplitView, TheSecondGutterFollowsTheLineNumbers) {
    one().SetText(Lines(3));
    Module1().LineNumbersVisible = false;
    csd->Form_Resize();
    SetSplit(true);
    EXPECT_TRUE(csd->PicNumeri2->isHidden());
    SetSplit(false);
    Module1().LineNumbersVisible = true;
    csd->Form_Resize();
    SetSplit(true);
    EXPECT_FALSE(csd->PicNumeri2->isHidden());
    EXPECT_EQ(csd->PicNumeri2->y(), two().y());
    SetSplit(false);
    EXPECT_TRUE(csd->PicNumeri2->isHidden());
}

TEST_F(SplitView, UnsplitEmptiesTheSecondPaneAndSplittingAgainCopiesAfresh) {
    one().SetText("first\n");
    SetSplit(true);
    SetSplit(false);
    EXPECT_FALSE(two().isVisible());
    EXPECT_TRUE(two().Text().isEmpty());
    EXPECT_FALSE(split->isChecked());

    // Edits while unsplit wait; nothing is copied into the hidden pane.
    one().SetText("second\n");
    Settle();
    EXPECT_TRUE(two().Text().isEmpty());
    SetSplit(true);
    EXPECT_EQ(two().Text(), "second\n");
    EXPECT_FALSE(two().CanUndo());

    // The new-document command unsplits: the button comes up as well.
    csd->UnsplitView();
    EXPECT_FALSE(split->isChecked());
    EXPECT_FALSE(two().isVisible());
    EXPECT_EQ(one().Text(), "second\n");
}

TEST_F(SplitView, PaneSwitchKeysFollowTheSplit) {
    one().SetText("abc\n");
    SetSplit(true);
    int key = Qt::Key_F12;
    emit one().KeyDown(key, 0);
    EXPECT_TRUE(two().HasFocus() || !csd->isActiveWindow());
    key = Qt::Key_F11;
    emit two().KeyDown(key, 0);
    EXPECT_TRUE(one().HasFocus() || !csd->isActiveWindow());
    // From the second pane the search keys open the dialogs on the main pane's text.
    key = Qt::Key_F;
    emit two().KeyDown(key, 2);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(Module1().FindTarget, "CSD");
    EXPECT_TRUE(MsgBoxScript::Shown().empty());
}

// Opening a document while the view is split: by the Open command, from the recent-file menu
// and by a drop. Loading is no edit of either pane: both show the new text, nothing is marked
// changed, and a save writes the file back as it was.
TEST_F(SplitView, OpeningADocumentWhileSplitShowsItInBothPanesUnchanged) {
    test::TempDir dir;
    const QByteArray start = "<CsoundSynthesizer>\n; start\n</CsoundSynthesizer>\n";
    const QByteArray other = "<CsoundSynthesizer>\n; other\ninstr 1\nendin\n</CsoundSynthesizer>\n";
    const QString startPath = dir.file("start.csd");
    const QString otherPath = dir.file("other.csd");
    ASSERT_TRUE(test::WriteFile(startPath, start));
    ASSERT_TRUE(test::WriteFile(otherPath, other));

    const std::function<void()> opens[] = {
        [&] {
            DialogScript::Answers({otherPath});
            csd->Action("menuFileApriOrchestra")->trigger();
        },
        [&] {
            // other.csd was opened last, so it heads the recent files.
            csd->menuLastFile[0]->trigger();
        },
        [&] {
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(otherPath)});
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton,
                                  Qt::NoModifier);
            QApplication::sendEvent(two().Engine()->viewport(), &enter);
            QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(two().Engine()->viewport(), &drop);
        },
    };
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        SetSplit(false);
        DialogScript::Answers({startPath});
        csd->menuFileApriOrchestra_Click();
        ASSERT_EQ(one().Text(), QString::fromUtf8(start));
        SetSplit(true);
        Settle();

        opens[way]();
        Settle();
        EXPECT_EQ(Module1().CsdFilePath, otherPath);
        EXPECT_EQ(one().Text(), QString::fromUtf8(other));
        EXPECT_EQ(two().Text(), QString::fromUtf8(other));
        EXPECT_FALSE(one().IsModified(2));
        EXPECT_FALSE(two().CanUndo());
        test::Pump(250);  // the section timer would mark a changed document in the caption
        EXPECT_FALSE(csd->windowTitle().endsWith('*')) << csd->windowTitle().toStdString();

        // Typing below still reaches the main pane, and the save writes what both show.
        Caret(two(), 2, 0);
        QTest::keyClicks(two().Engine(), "x");
        Settle();
        EXPECT_EQ(one().GetLine(2), "x; other");
        one().Undo();
        Settle();
        EXPECT_EQ(two().Text(), QString::fromUtf8(other));
        EXPECT_TRUE(csd->menuFileSalvaOrchestra_Click());
        EXPECT_EQ(test::ReadFile(otherPath), other);
    }
}

// An import while the view is split shows the unified text in both panes, the second as after
// an open: its own document, no undo of the text it showed before.
TEST_F(SplitView, AnImportWhileSplitShowsTheUnifiedTextInBothPanes) {
    test::TempDir dir;
    ASSERT_TRUE(test::WriteFile(dir.file("pair.orc"), "instr 1\nendin\n"));
    ASSERT_TRUE(test::WriteFile(dir.file("pair.sco"), "i 1 0 1\n"));
    one().SetText("; before\n");
    one().ClearModify(2);
    SetSplit(true);
    Settle();
    DialogScript::Answers({dir.file("pair.orc")});
    csd->menuFileImportaORCSCO_Click();
    Settle();
    const QString composed = ComposedCsd("instr 1\nendin\n", "i 1 0 1\n", "\n");
    EXPECT_EQ(one().Text(), composed);
    EXPECT_EQ(two().Text(), composed);
    EXPECT_FALSE(two().CanUndo());
    Caret(two(), 1, 0);
    QTest::keyClicks(two().Engine(), ";");
    Settle();
    EXPECT_EQ(one().GetLine(1), ";<CsoundSynthesizer>");
    one().ClearModify(2);
}

// Typing in the second pane shows the hint of the word typed there, although the copy into
// the main pane changes that pane last.
TEST_F(SplitView, OpcodeHintFollowsThePaneTypedIn) {
    test::TempDir dir;
    test::LoadOpcodeFixture(dir.file("opcode.txt"));
    one().SetText("a1 reverb a0, 1\n\n");
    SetSplit(true);
    Caret(one(), 1, 5);  // inside "reverb"
    Caret(two(), 2, 0);
    two().SetFocus();
    QTest::keyClicks(two().Engine(), "a2 oscil");
    Settle();
    EXPECT_EQ(one().GetLine(2), "a2 oscil");
    EXPECT_TRUE(csd->TextOpcode->text().startsWith("[oscil] - Simple oscillator."))
        << csd->TextOpcode->text().toStdString();

    // Typing in the main pane shows its own word again.
    Caret(one(), 1, 9);
    QTest::keyClicks(one().Engine(), "x");
    QTest::keyClick(one().Engine(), Qt::Key_Backspace);
    Settle();
    EXPECT_TRUE(csd->TextOpcode->text().startsWith("[reverb] - Reverberation."));
}

}  // namespace
}  // namespace zs
