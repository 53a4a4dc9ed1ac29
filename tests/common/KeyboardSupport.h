// Helpers of the tests that use the keyboard as a person does: keys go where the keyboard is, and
// real boxes and dialogs are answered with keys.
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
// scripted ones come back at its end. A box or dialog still open when the test should long
// have answered it is closed, so a failing test ends instead of waiting for ever.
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

}  // namespace zs::test
