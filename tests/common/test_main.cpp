// Test program entry: a QApplication before GoogleTest, scripted message boxes, isolated folders.
#include <gtest/gtest.h>

#include <QApplication>

#include "TestSupport.h"
#include "platform/CommonDialog.h"
#include "platform/Form.h"
#include "platform/MsgBox.h"

namespace {
class IsolatedEnvironment : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        zs::test::ResetEnvironment();
        zs::MsgBoxScript::Clear();
    }
};
}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    zs::test::ResetEnvironment();
    QApplication app(argc, argv);
    zs::MsgBoxScript::Enable(true);
    zs::DialogScript::Enable(true);
    // Tests load and unload windows freely; the last unload must not end the event loops.
    zs::Form::SetLastWindowHandler([] {});
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new IsolatedEnvironment);
    return RUN_ALL_TESTS();
}
