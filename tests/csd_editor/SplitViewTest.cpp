// Split view of the unified-file editor: both panes keep one text whatever edits it.
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QTest>

#include "TestSupport.h"
#include "app/Module1.h"
#include "csd_editor/FormCSD.h"
#include "csd_editor/LineNumberGutter.h"
#include "csd_editor/PaneMerge.h"
#include "platform/LeditControl.h"
#include "platform/MsgBox.h"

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
        {"abcdef", "aXcdef", "aYcdef", nullptr},  // the same place
        {"abcdef", "abXdef", "abcYef", nullptr},  // edits that touch
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        const auto merged = MergePaneEdits(c.base, c.a, c.b);
        if (c.merged) {
            ASSERT_TRUE(merged.has_value());
            EXPECT_EQ(*merged, QString::fromUtf8(c.merged));
        } else {
            EXPECT_FALSE(merged.has_value());
        }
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

}  // namespace
}  // namespace zs
