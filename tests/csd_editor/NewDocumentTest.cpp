// The editor's New command with the new-document chooser, and its about and shortcut-help
// commands.
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTest>

#include "TestSupport.h"
#include "app/FormAbout.h"
#include "app/FormHelp.h"
#include "app/FormNew.h"
#include "app/Module1.h"
#include "csd_editor/FormCSD.h"
#include "platform/desktop/MsgBox.h"
#include "platform/editor/LeditControl.h"
#include "project_editor/FormORCSCO.h"

using namespace zs;

namespace {
// Each test opens the editor on a saved document with text typed in and the modified mark cleared.
// The first test presses Ctrl+N and answers the modal new-document chooser with Escape, C or O.
// The second checks that About is modal and owned by the editor, while the shortcut help is
// modeless. A modal window blocks the key click that opens it, so a WhenReady answer is armed
// first and acts on the window once it shows. Module1 paths and the FormInstance windows are
// shared state, so TearDown resets both after every case.
class EditorChooser : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetModule1();
        MsgBoxScript::Clear();
    }
    // The editor's modified flag is cleared before Unload so that closing it brings up no save
    // prompt. Pump then lets the unloaded windows finish closing before ResetModule1 restores the
    // paths.
    void TearDown() override {
        if (auto* f = FormInstance<FormHelp>::Peek()) f->Unload();
        if (auto* f = FormInstance<FormCSD>::Peek()) {
            f->LEDIT1->ClearModify(2);
            f->Unload();
        }
        if (auto* f = FormInstance<FormORCSCO>::Peek()) f->Unload();
        test::Pump();
        ResetModule1();
    }
    // The editor on a saved document, its pane focused, the text typed in.
    FormCSD& Editor() {
        const QString path = dir.file("song.csd");
        // An empty file on disk gives the editor an existing, named document, which the "kept"
        // case later expects to find unchanged.
        test::WriteFile(path, "");
        Module1().CsdFilePath = path;
        FormCSD& f = FormInstance<FormCSD>::Get();
        f.Show();
        // Key shortcuts act in the active window only.
        QApplication::setActiveWindow(&f);
        f.LEDIT1->SetFocus();
        QTest::keyClicks(f.LEDIT1->Engine(), "instr 1");
        f.LEDIT1->ClearModify(2);  // as if saved: no save prompt
        return f;
    }
    test::TempDir dir;
};

// Both checks are needed, so the answer waits until the chooser is actually on screen and not
// merely created.
bool ChooserShown() {
    return FormInstance<FormNew>::Exists() && FormInstance<FormNew>::Peek()->isVisible();
}
}  // namespace

TEST_F(EditorChooser, CtrlNAsksWhichKindAndActsOnTheAnswer) {
    const struct {
        Qt::Key key;
        const char* expect;  // "kept", "csd" or "project"
    } cases[] = {{Qt::Key_Escape, "kept"}, {Qt::Key_C, "csd"}, {Qt::Key_O, "project"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expect);
        FormCSD& f = Editor();
        bool owned = false;
        // Ownership and modality are recorded while the chooser is still open, because it no
        // longer exists once the key click returns.
        test::WhenReady answer("the new-document chooser", ChooserShown, [&] {
            FormNew& chooser = *FormInstance<FormNew>::Peek();
            owned = chooser.parentWidget() == &f && chooser.isModal();
            QTest::keyClick(&chooser, c.key);
        });
        QTest::keyClick(f.LEDIT1->Engine(), Qt::Key_N, Qt::ControlModifier);
        test::Pump();
        EXPECT_TRUE(owned);
        EXPECT_FALSE(FormInstance<FormNew>::Exists());
        const QString expect = c.expect;
        // For "project" the unified editor is gone and the project editor opens instead. For
        // Escape or C the unified editor stays.
        EXPECT_EQ(FormInstance<FormCSD>::Exists(), expect != "project");
        EXPECT_EQ(FormInstance<FormORCSCO>::Exists(), expect == "project");
        if (expect == "kept") {
            EXPECT_EQ(f.LEDIT1->Text(), "instr 1");
            EXPECT_EQ(Module1().CsdFilePath, dir.file("song.csd"));
        } else if (expect == "csd") {
            EXPECT_EQ(f.LEDIT1->Text(), "");
            EXPECT_EQ(Module1().CsdFilePath, kUntitled);
        } else {
            EXPECT_EQ(Module1().OrcFilePath, kUntitled);
            EXPECT_EQ(Module1().ScoFilePath, kUntitled);
        }
        // Each case tears down here, so the next one starts with a fresh editor and reset Module1
        // paths.
        TearDown();
    }
}

TEST_F(EditorChooser, AboutIsModalAndShortcutHelpLeavesTheEditorUsable) {
    FormCSD& f = Editor();
    bool owned = false;
    {
        // The block limits this answer to the About window, ending it before the help checks.
        test::WhenReady answer(
            "the about window",
            [] {
                return FormInstance<FormAbout>::Exists() &&
                       FormInstance<FormAbout>::Peek()->isVisible();
            },
            [&] {
                FormAbout& about = *FormInstance<FormAbout>::Peek();
                owned = about.parentWidget() == &f && about.isModal();
                QTest::keyClick(&about, Qt::Key_Return);
            });
        f.findChild<QAction*>("menuInfoAbout")->trigger();
        test::Pump();
    }
    EXPECT_TRUE(owned);
    EXPECT_FALSE(FormInstance<FormAbout>::Exists());

    // Help is modeless, so trigger returns while the help window is still open.
    f.findChild<QAction*>("menuInfoZolvaneHelp")->trigger();
    test::Pump();
    ASSERT_TRUE(FormInstance<FormHelp>::Exists());
    FormHelp& help = *FormInstance<FormHelp>::Peek();
    EXPECT_TRUE(help.isVisible());
    EXPECT_FALSE(help.isModal());
    EXPECT_EQ(help.parentWidget(), &f);
    // Beside the help, the editor still takes typing.
    QApplication::setActiveWindow(&f);
    f.LEDIT1->SetFocus();
    QTest::keyClicks(f.LEDIT1->Engine(), " x");
    EXPECT_EQ(f.LEDIT1->Text(), "instr 1 x");
    // Ctrl+Escape sent to the help window closes it alone, and the editor stays open.
    QTest::keyClick(&help, Qt::Key_Escape, Qt::ControlModifier);
    test::Pump();
    EXPECT_FALSE(FormInstance<FormHelp>::Exists());
    EXPECT_TRUE(FormInstance<FormCSD>::Exists());
}
