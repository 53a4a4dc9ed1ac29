// Common frame of the search and go-to-line dialogs: a fixed tool window, centred on the
// screen when it opens, owned by the editor window that shows it, with a default button for
// Enter and an exit routine for Esc.
#pragma once

#include <QPointer>

#include "platform/windows/Form.h"

class QPushButton;

namespace zs {

class ToolDialog : public Form {
    Q_OBJECT
  public:
    explicit ToolDialog(QWidget* parent = nullptr);

    // Shows the dialog modeless above its owner; a dialog already open only comes to the
    // front. The dialog unloads when its owner window closes, so it never outlives the
    // window that owns it.
    void ShowOwned(QWidget* owner);

    void Form_KeyDown(int& keyCode, Qt::KeyboardModifiers shift) override;

  protected:
    // What Esc does (the dialog's exit command).
    virtual void ExitCommand() = 0;
    // The button that Enter presses when the focus is on no other button.
    QPushButton* defaultButton_ = nullptr;

    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPointer<QWidget> watchedOwner_;
};

// Shows the one instance of a dialog kind, owned by `owner`.
template <class T>
T& ShowToolDialog(QWidget* owner) {
    T& dialog = FormInstance<T>::Get();
    dialog.ShowOwned(owner);
    return dialog;
}

}  // namespace zs
