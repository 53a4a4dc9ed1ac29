// Test program entry: a QApplication before GoogleTest, scripted message boxes, isolated folders.
#include <gtest/gtest.h>

#include <QApplication>

#include "KeyboardSupport.h"
#include "TestSupport.h"
#include "platform/CommonDialog.h"
#include "platform/Form.h"
#include "platform/MsgBox.h"

namespace {
class IsolatedEnvironment : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        zs::test::ResetEnvironment();
        zs::MsgBoxScript::Clear();
        zs::test::WatchTest();
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        // The test's timers go before anything else can run; a window it left modal is closed.
        zs::test::EndTestScope();
        for (int i = 0; i < 10 && zs::test::CloseModalWindow(); ++i) {
        }
        zs::test::Pump();
    }
};
}  // namespace

int main(int argc, char** argv) {
    // A test that runs itself again on a private X screen does so on the xcb platform.
    qputenv("QT_QPA_PLATFORM", zs::test::OnPrivateScreen() ? "xcb" : "offscreen");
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
