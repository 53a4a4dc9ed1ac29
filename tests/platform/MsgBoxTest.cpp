// Message boxes: scripted answers in order, what was shown, and the program's title by default.
#include <gtest/gtest.h>

#include "platform/MsgBox.h"

using namespace zs;

TEST(MsgBox, ScriptedAnswersAndRecordedMessages) {
    MsgBoxScript::Answers({vbNo, vbCancel});
    EXPECT_EQ(MsgBox("File has changed!\r\nDo you want to save it?", 51, "Save File"), vbNo);
    EXPECT_EQ(MsgBox("Sure?", 33), vbCancel);
    // An exhausted script answers with the first button.
    EXPECT_EQ(MsgBox("Done", 64), vbOK);
    EXPECT_EQ(MsgBox("Again?", 51), vbYes);
    const auto& shown = MsgBoxScript::Shown();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].text, "File has changed!\r\nDo you want to save it?");
    EXPECT_EQ(shown[0].style, 51);
    EXPECT_EQ(shown[0].title, "Save File");
    EXPECT_EQ(shown[1].title, "ZolvaneStudio");
}
