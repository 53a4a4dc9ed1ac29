// Giving the keyboard back to the window a box, dialog or window was opened over.
#pragma once

#include <QPointer>
#include <QWidget>

class QDialog;

namespace zs {

// From the first call on, every window of the program that closes (is hidden) gives the
// keyboard back to the window it was opened over: its owner's window, or for a window without
// an owner, the window that had the keyboard before it and is still shown. Nothing changes when
// another shown window has the keyboard. Window managers usually do this; the program does not
// rely on one being there. Windows the program does not open itself (the boxes of the file
// dialog) are included.
void FollowKeyboardWindows();

// The window that has the keyboard; between two windows (one has closed and the next is not
// active yet, as in a message box followed by a file dialog) the window that had it last and
// is still shown. Null when no window of the program is shown.
QWidget* KeyboardWindow();

// Makes window the active window again, so its menu keys and shortcuts work at once, and, when
// the window has lost its focused control, focuses control (when it lies in the window).
// Nothing happens while another shown window is modal or active.
void HandKeysBack(QWidget* window, QWidget* control = nullptr);

// Remembers the window a modal box or dialog is opened over (owner's window, or the keyboard
// window when there is no owner) and the control focused in it; gives the keyboard back to them
// when it goes.
class KeyboardReturn {
  public:
    explicit KeyboardReturn(QWidget* owner = nullptr);
    ~KeyboardReturn();
    KeyboardReturn(const KeyboardReturn&) = delete;
    KeyboardReturn& operator=(const KeyboardReturn&) = delete;

  private:
    QPointer<QWidget> window_;
    QPointer<QWidget> control_;
};

// dialog.exec(), then the keyboard back to the window it was opened over.
int ExecModal(QDialog& dialog);

}  // namespace zs
