// Tool-window frame shared by the search dialogs.
#include "text_tools/ToolDialog.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

namespace zs {

// A tool window with only a title and a close button; key preview lets Form_KeyDown see Esc and
// Enter before the focused child does, whichever field has the focus.
ToolDialog::ToolDialog(QWidget* parent) : Form(parent) {
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    SetKeyPreview(true);
}

void ToolDialog::ShowOwned(QWidget* owner) {
    // Size and place are set only when the dialog opens; a dialog that is already visible keeps
    // its size and position when it is shown again.
    const bool opening = !isVisible();
    if (opening) {
        adjustSize();
        // The size is fixed at the laid-out size hint, so the user cannot resize the dialog.
        setFixedSize(sizeHint());
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            // Centred on the primary screen's available area; with no primary screen the dialog
            // keeps the position it has.
            move(area.center() - rect().center());
        }
    }
    // The filter moves to the newest owner, so only a hide of the window that last showed the
    // dialog unloads it; a null owner keeps the previous owner watched.
    if (owner && owner != watchedOwner_) {
        if (watchedOwner_) watchedOwner_->removeEventFilter(this);
        watchedOwner_ = owner;
        owner->installEventFilter(this);
    }
    Show(false, owner);
}

bool ToolDialog::eventFilter(QObject* watched, QEvent* event) {
    // The owner hidden by the program (not minimised by the user) is the owner unloading.
    if (watched == watchedOwner_ && event->type() == QEvent::Hide && !event->spontaneous() &&
        IsLoaded()) {
        // The owner is dropped before the unload, so a later hide of that window cannot unload the
        // dialog a second time.
        watchedOwner_->removeEventFilter(this);
        watchedOwner_ = nullptr;
        Unload(UnloadMode::Program);
    }
    return Form::eventFilter(watched, event);
}

void ToolDialog::Form_KeyDown(int& keyCode, Qt::KeyboardModifiers shift) {
    // Setting keyCode to 0 swallows Esc, so the key goes no further than the dialog's exit
    // command.
    if (keyCode == Qt::Key_Escape) {
        keyCode = 0;
        ExitCommand();
        return;
    }
    // Ctrl+Enter and Alt+Enter are let through; a plain Enter clicks the focused push button if it
    // belongs to this dialog, otherwise the default button.
    if ((keyCode == Qt::Key_Return || keyCode == Qt::Key_Enter) &&
        !(shift & (Qt::ControlModifier | Qt::AltModifier))) {
        keyCode = 0;
        auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
        if (button && button->window() == this)
            button->click();
        else if (defaultButton_)
            defaultButton_->click();
    }
}

}  // namespace zs
