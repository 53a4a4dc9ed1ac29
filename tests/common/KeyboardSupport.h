// Helpers of the tests that use the keyboard as a person does: keys go where the keyboard is,
// real boxes and dialogs are answered with keys, and a test can run on a private X screen.
#pragma once

#include <QString>
#include <Qt>
#include <memory>

class QTimer;

namespace zs::test {

// Presses a key where the keyboard is, as a person would: to the window that has it, through
// its shortcuts and on to its focused control. False when no window has the keyboard (the key
// is lost, as it would be on the screen).
bool PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Types text the same way, one key a character.
bool TypeKeys(const QString& text);

// Real message boxes and file dialogs for one scope: the test answers them with keys. The
// scripted ones come back at its end. A box, dialog or modal window still open when the test
// should long have answered it fails the test and is closed, so that the test ends instead of
// waiting for ever.
class RealDialogs {
  public:
    RealDialogs();
    ~RealDialogs();
    RealDialogs(const RealDialogs&) = delete;
    RealDialogs& operator=(const RealDialogs&) = delete;

  private:
    bool messagesScripted_;
    bool dialogsScripted_;
    std::unique_ptr<QTimer> rescue_;
};

// A few tests are about which window a real desktop hands the keyboard to, which the offscreen
// platform cannot show: it gives every window that appears the keyboard. Such a test runs
// itself again, alone, in a child of this test program on a private X screen (Xvfb, with no
// window manager: a window that appears there gets the keyboard only when it asks for it).
// Whether this program is that child, on the xcb platform.
bool OnPrivateScreen();
// The outcome of the current test's run on a private screen; ran is false (and why says
// why) when no screen could be started.
struct ScreenRun {
    bool ran = false;
    bool passed = false;
    QString output;
    QString why;
};
ScreenRun RunThisTestOnAPrivateScreen();

}  // namespace zs::test
