// The project window's load hand-over, modified marks and closing.
#include <gtest/gtest.h>

#include <QTimer>

#include "TestSupport.h"
#include "app/Module1.h"
#include "app/modRegistry.h"
#include "platform/LeditControl.h"
#include "platform/MsgBox.h"
#include "project_editor/FormORCSCO.h"

using namespace zs;

namespace {
const QString kWindowKey = QStringLiteral("Software\\Zolvane\\Window\\");

class ProjectWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ResetModule1();
        Module1().RememberLayout = "YES";
        Module1().TabSizeSetting = "8";
        Module1().DefaultFontNameSetting = "Courier New";
        Module1().EditorFontSize = 10;
        Module1().WindowPlacement.Maximized = true;
    }
    void TearDown() override {
        if (auto* f = FormInstance<FormORCSCO>::Peek()) {
            f->LEDIT1->ClearModify(2);
            f->LEDIT2->ClearModify(2);
            f->Unload();
        }
        test::Pump();
        ResetModule1();
    }
};
}  // namespace

TEST_F(ProjectWindow, NewProjectIsUntitledAndAScoreFindsItsOrchestra) {
    FormORCSCO& f = FormInstance<FormORCSCO>::Get();
    EXPECT_EQ(Module1().OrcFilePath, kUntitled);
    EXPECT_EQ(Module1().ScoFilePath, kUntitled);
    EXPECT_EQ(f.LabelOrchestra->text(), "File Orchestra:");
    EXPECT_EQ(f.LabelScore->text(), "File Score:");
    EXPECT_EQ(f.windowTitle(), "ZolvaneStudio - Version 2.3.0");
    f.Unload();
    test::Pump();

    // A score opens with its orchestra, found also in another letter case.
    test::TempDir dir;
    test::WriteFile(dir.file("Song.ORC"), "instr 1\nendin\n");
    test::WriteFile(dir.file("Song.sco"), "i1 0 1\n");
    ResetModule1();
    Module1().ScoFilePath = dir.file("Song.sco");
    FormORCSCO& g = FormInstance<FormORCSCO>::Get();
    EXPECT_EQ(Module1().OrcFilePath, dir.file("Song.ORC"));
    EXPECT_EQ(g.LEDIT1->Text(), "instr 1\nendin\n");
    EXPECT_EQ(g.LabelScore->text(), "File Score: " + dir.file("Song.sco"));
    EXPECT_FALSE(g.LEDIT1->IsModified(2));
}

TEST_F(ProjectWindow, ModifiedMarkIsAddedOnce) {
    FormORCSCO& f = FormInstance<FormORCSCO>::Get();
    f.LEDIT2->SetText("i1 0 1");
    f.Timer1_Timer();
    f.Timer1_Timer();
    EXPECT_EQ(f.LabelScore->text(), "File Score:*");
    EXPECT_EQ(f.LabelOrchestra->text(), "File Orchestra:");
}

TEST_F(ProjectWindow, ClosingAsksSavesAndKeepsWhatCannotBeSaved) {
    test::TempDir dir;
    test::WriteFile(dir.file("a.orc"), "old\n");
    Module1().OrcFilePath = dir.file("a.orc");
    FormORCSCO& f = FormInstance<FormORCSCO>::Get();

    // Cancel keeps the window and asks nothing about the score.
    f.LEDIT1->SetText("new\n");
    f.LEDIT2->SetText("i1 0 1\n");
    MsgBoxScript::Answers({vbCancel});
    EXPECT_FALSE(f.Unload(UnloadMode::User));
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text, "File Orchestra has changed!\r\nDo you want to save it?");
    EXPECT_EQ(MsgBoxScript::Shown()[0].style, 51);
    EXPECT_EQ(MsgBoxScript::Shown()[0].title, "Exit Program");

    // Yes saves a named orchestra; Yes for the score that has no name keeps the window
    // open rather than closing and losing the text.
    MsgBoxScript::Clear();
    MsgBoxScript::Answers({vbYes, vbYes});
    EXPECT_FALSE(f.Unload(UnloadMode::User));
    EXPECT_EQ(test::ReadFile(dir.file("a.orc")), "new\n");
    EXPECT_TRUE(FormInstance<FormORCSCO>::Exists());
    EXPECT_EQ(f.LEDIT2->Text(), "i1 0 1\n");

    // No to the score closes without writing the panel values.
    Module1().LineNumbersVisible = false;
    MsgBoxScript::Clear();
    MsgBoxScript::Answers({vbNo});
    EXPECT_TRUE(f.Unload(UnloadMode::User));
    EXPECT_EQ(GetRegString(HKEY_CURRENT_USER, kWindowKey, "LineNumbers", "unset"), "unset");
}

TEST_F(ProjectWindow, ClosingUnchangedWritesThePanelValuesWithoutBookBar) {
    Module1().LineNumbersVisible = false;
    Module1().OnLineHelpVisible = true;
    Module1().ToolbarVisible = true;
    FormORCSCO& f = FormInstance<FormORCSCO>::Get();
    Module1().LineNumbersVisible = false;
    EXPECT_TRUE(f.Unload(UnloadMode::User));
    EXPECT_TRUE(MsgBoxScript::Shown().empty());
    EXPECT_EQ(GetRegString(HKEY_CURRENT_USER, kWindowKey, "LineNumbers", "unset"), "HIDE");
    EXPECT_EQ(GetRegString(HKEY_CURRENT_USER, kWindowKey, "OnLineHelp", "unset"), "");
    EXPECT_EQ(GetRegString(HKEY_CURRENT_USER, kWindowKey, "BookBar", "unset"), "unset");
}
