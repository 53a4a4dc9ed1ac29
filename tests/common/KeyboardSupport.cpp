// Keys where the keyboard is, real boxes and dialogs for a test, and a private X screen.
#include "KeyboardSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "TestSupport.h"
#include "Waits.h"
#include "platform/desktop/CommonDialog.h"
#include "platform/desktop/MsgBox.h"

namespace zs::test {

// The child started at the end of RunThisTestOnAPrivateScreen has this variable set, and the
// parent does not.
bool OnPrivateScreen() {
    return qEnvironmentVariableIsSet("ZS_TEST_ON_SCREEN");
}

ScreenRun RunThisTestOnAPrivateScreen() {
    ScreenRun result;
    const QString server = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    // Without Xvfb, ran stays false and why says what is missing.
    if (server.isEmpty()) {
        result.why = QStringLiteral("needs Xvfb (Debian package xvfb)");
        return result;
    }
    // The server picks a free display and writes its number to the descriptor given.
    ChildProcess screen;
    screen.setProgram(server);
    screen.setArguments({"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    screen.setStandardErrorFile(QProcess::nullDevice());
    screen.start();
    QByteArray display;
    QElapsedTimer clock;
    clock.start();
    // Reading stops at the first complete line, after 20 s, or once the server is no longer
    // running.
    while (screen.waitForStarted(10000) && !display.contains('\n') && clock.elapsed() < 20000 &&
           screen.state() == QProcess::Running) {
        screen.waitForReadyRead(100);
        display += screen.readAllStandardOutput();
    }
    if (!display.contains('\n')) {
        result.why = QStringLiteral("Xvfb did not start");
        screen.kill();
        screen.waitForFinished(5000);
        return result;
    }
    ChildProcess child;
    child.setStandardInputFile(QProcess::nullDevice());
    // The trimmed line becomes the display name: "99\n" gives ":99".
    StartThisTestAgain(child, {{QStringLiteral("DISPLAY"),
                                QStringLiteral(":") + QString::fromLatin1(display.trimmed())},
                               {QStringLiteral("ZS_TEST_ON_SCREEN"), QStringLiteral("1")}});
    // The child may take whatever time this test has left; if it has not ended by then it is
    // killed, then reaped either way.
    const bool ended = child.waitForFinished(TestTimeLeftMs());
    if (!ended) child.kill();
    child.waitForFinished(5000);
    result.output = QString::fromUtf8(child.readAll());
    result.ran = true;
    // The child must have run exactly this test, and passed it.
    result.passed = ended && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
                    result.output.contains(QLatin1String("[  PASSED  ] 1 test."));
    // The server gets 5 s to stop after terminate before it is killed.
    screen.terminate();
    if (!screen.waitForFinished(5000)) {
        screen.kill();
        screen.waitForFinished(5000);
    }
    return result;
}

bool PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QWindow* window = QGuiApplication::focusWindow();
    if (!window) return false;
    QTest::keyClick(window, key, modifiers);
    return true;
}

bool TypeKeys(const QString& text) {
    for (const QChar c : text) {
        // The focused window is looked up again before each character, so a character that moves
        // the keyboard sends the next one to the new window.
        QWindow* window = QGuiApplication::focusWindow();
        if (!window) return false;
        QTest::keyClick(window, c.toLatin1());
    }
    return true;
}

// The scripted states are kept so the destructor can restore them.
RealDialogs::RealDialogs()
    : messagesScripted_(MsgBoxScript::Enabled()),
      dialogsScripted_(DialogScript::Enabled()),
      rescue_(std::make_unique<QTimer>()) {
    MsgBoxScript::Enable(false);
    DialogScript::Enable(false);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    rescue_->setInterval(100);
    // The clock is shared with the lambda, so the lambda keeps it alive. Until kWaitMs has passed
    // since construction, ticks do nothing. After that, every tick that finds a modal window fails
    // the test and closes that window.
    QObject::connect(rescue_.get(), &QTimer::timeout, [clock] {
        if (clock->elapsed() < kWaitMs) return;
        const QString modal = ModalWindowName();
        if (modal.isEmpty()) return;
        ADD_FAILURE() << "The test left " << modal.toStdString() << " unanswered for "
                      << clock->elapsed() / 1000 << " s; closing it";
        CloseModalWindow();
    });
    rescue_->start();
}

RealDialogs::~RealDialogs() {
    // The rescue timer goes away with rescue_, so it no longer fires once the scope ends.
    MsgBoxScript::Enable(messagesScripted_);
    DialogScript::Enable(dialogsScripted_);
}

}  // namespace zs::test
