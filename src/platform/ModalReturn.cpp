// Giving the keyboard back to the window a modal box or dialog was shown over.
#include "platform/ModalReturn.h"

#include <QApplication>
#include <QDialog>

namespace zs {

ActiveWindowReturn::ActiveWindowReturn() : previous_(QApplication::activeWindow()) {}

ActiveWindowReturn::~ActiveWindowReturn() {
    if (!previous_ || !previous_->isVisible()) return;
    QWidget* active = QApplication::activeWindow();
    if (active && active->isVisible()) return;  // another window has taken the keyboard
    previous_->activateWindow();
}

int ExecModal(QDialog& dialog) {
    ActiveWindowReturn keyboardBack;
    return dialog.exec();
}

}  // namespace zs
