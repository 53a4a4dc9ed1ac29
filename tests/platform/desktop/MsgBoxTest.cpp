// Message boxes: scripted answers in order, what was shown, and the program's title by default.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "TestSupport.h"
#include "platform/desktop/MsgBox.h"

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

// A real box closed by its key hands the keyboard back to the window it was shown over, so the
// window's menu keys and shortcuts work at once, also where no window manager activates it.
TEST(MsgBox, ClosingTheBoxReactivatesTheWindowBehindIt) {
    QWidget window;
    auto* edit = new QLineEdit(&window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    const bool scripted = MsgBoxScript::Enabled();
    MsgBoxScript::Enable(false);
    QTimer::singleShot(0, test::TestScope(), [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        QTest::keyClick(box, Qt::Key_Escape);
    });
    EXPECT_EQ(MsgBox("Done", 64), vbOK);
    MsgBoxScript::Enable(scripted);
    EXPECT_TRUE(zs::test::WaitUntil([&] { return QApplication::activeWindow() == &window; }));
    EXPECT_EQ(QApplication::focusWidget(), edit);
}
