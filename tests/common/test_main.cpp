// Test program entry: a QApplication before GoogleTest, scripted message boxes, isolated folders,
// and every test starting from the same state whatever ran before it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTest>
#include <optional>

#include "KeyboardSupport.h"
#include "TestSupport.h"
#include "analysis/FormPVLook.h"
#include "app/Form1.h"
#include "app/Module1.h"
#include "platform/desktop/CommonDialog.h"
#include "platform/desktop/FileProperties.h"
#include "platform/desktop/MsgBox.h"
#include "platform/desktop/ScreenFonts.h"
#include "platform/processes/Shell.h"
#include "platform/sound/WaveDevice.h"
#include "platform/windows/Form.h"

namespace {
// What the program keeps between calls, and what a test may have set or scripted, back to how
// the program starts; the mouse with no button held.
void ResetProgramState() {
    zs::test::ResetEnvironment();
    zs::MsgBoxScript::Enable(true);
    zs::MsgBoxScript::Clear();
    zs::DialogScript::Enable(true);
    zs::DialogScript::Clear();
    zs::CommonDialog::SetCurrentFolder(QDir::currentPath());
    zs::Shell::SetStartHook(nullptr);
    zs::Shell::SetTickSource(nullptr);
    zs::FileProperties::SetFileManagerHook(nullptr);
    zs::ScreenFonts::SetForTest(std::nullopt);
    zs::WaveDevice::ForceSilentOutput(false);
    zs::Form1::SetCommandLine(QString());
    zs::FormPVLook::SetListingTimeout(zs::FormPVLook::kListingTimeoutMs);
    zs::ResetModule1();
    // Tests load and unload windows freely; the last unload must not end the event loops.
    zs::Form::SetLastWindowHandler([] {});
    QApplication::setQuitOnLastWindowClosed(true);
    // A press or double click without its release leaves QTest holding the button: every later
    // move would be a drag. The gap keeps the next test's first click from making a double one.
    QTestPrivate::qtestMouseButtons = Qt::NoButton;
    QTest::lastMouseTimestamp += 10 * QTest::mouseDoubleClickInterval;
}

class IsolatedTests : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        ResetProgramState();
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
    // Everything the tests put in the temporary folder goes with this one, at the end.
    const zs::test::TestProgramFolder temporary;
    zs::test::ResetEnvironment();
    int result = 0;
    {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        ::testing::UnitTest::GetInstance()->listeners().Append(new IsolatedTests);
        result = RUN_ALL_TESTS();
    }
    return result;
}
