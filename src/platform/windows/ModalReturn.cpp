// Giving the keyboard back to the window a box, dialog or window was opened over.
#include "platform/windows/ModalReturn.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QTimer>
#include <vector>

namespace zs {
namespace {

bool TakesKeyboard(const QWidget* window) {
    return window->windowType() != Qt::Popup && window->windowType() != Qt::ToolTip;
}

// Another shown window holds the keyboard, or will as soon as it is active: a modal one, or the
// active one.
bool OtherWindowHasKeys(const QWidget* window) {
    const QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != window && modal->isVisible()) return true;
    const QWidget* active = QApplication::activeWindow();
    return active && active != window && active->isVisible();
}

// Follows the windows that had the keyboard (the latest last) and hands the keyboard on when
// one of them closes. Menus and tips never take it.
class KeyboardHistory : public QObject {
  public:
    void Add(QWidget* window) {
        if (!window || !TakesKeyboard(window)) return;
        std::erase_if(windows_, [window](const QPointer<QWidget>& w) { return !w || w == window; });
        windows_.emplace_back(window);
        if (windows_.size() > 32) windows_.erase(windows_.begin());
    }
    QWidget* LatestShown(const QWidget* except = nullptr) const {
        for (auto it = windows_.rbegin(); it != windows_.rend(); ++it)
            if (*it && *it != except && (*it)->isVisible()) return *it;
        return nullptr;
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (!widget->isWindow()) return false;
        if (event->type() == QEvent::WindowActivate) {
            Add(widget);
        } else if (event->type() == QEvent::Hide && !event->spontaneous() &&
                   TakesKeyboard(widget)) {
            // Whether the closing window had the keyboard cannot be told reliably (a click
            // that activates a window may close it before the system reports the activation):
            // HandKeysBack leaves it alone when another window has it. Asked once the closing
            // is done, so a window that opens right after it (the next box) keeps the keyboard.
            QWidget* owner =
                widget->parentWidget() ? widget->parentWidget()->window() : LatestShown(widget);
            if (owner && owner != widget)
                QTimer::singleShot(0, owner,
                                   [owner = QPointer<QWidget>(owner)] { HandKeysBack(owner); });
        }
        return false;
    }

  private:
    std::vector<QPointer<QWidget>> windows_;
};

KeyboardHistory* History() {
    static KeyboardHistory* history = nullptr;
    if (!history && qApp) {
        history = new KeyboardHistory();
        qApp->installEventFilter(history);
        history->Add(QApplication::activeWindow());
    }
    return history;
}

}  // namespace

void FollowKeyboardWindows() {
    History();
}

QWidget* KeyboardWindow() {
    QWidget* active = QApplication::activeWindow();
    if (active && active->isVisible()) return active;
    const KeyboardHistory* history = History();
    return history ? history->LatestShown() : nullptr;
}

void HandKeysBack(QWidget* window, QWidget* control) {
    History();
    if (!window) return;
    window = window->window();
    if (!window->isVisible() || OtherWindowHasKeys(window)) return;
    if (control && window->isAncestorOf(control) && control->isVisible() && control->isEnabled()) {
        const QWidget* focused = window->focusWidget();
        if (!focused || !focused->isVisible() || !focused->isEnabled())
            control->setFocus(Qt::ActiveWindowFocusReason);
    }
    window->activateWindow();
    // Asked again once the closed window's own events are handled: a system may drop a request
    // made while the closing window still held the keyboard.
    QTimer::singleShot(0, window, [window = QPointer<QWidget>(window)] {
        if (!window || !window->isVisible() || window->isActiveWindow()) return;
        if (OtherWindowHasKeys(window)) return;
        window->activateWindow();
        // The system may count the window as focused already while its widgets do not (Qt
        // drops a focus change that comes while a completion list or menu is still open):
        // then asking again changes nothing, and the widgets are told directly.
        if (window->windowHandle() && QGuiApplication::focusWindow() == window->windowHandle())
            QApplication::setActiveWindow(window);
    });
}

KeyboardReturn::KeyboardReturn(QWidget* owner)
    : window_(owner ? owner->window() : KeyboardWindow()) {
    if (window_) control_ = window_->focusWidget();
}

KeyboardReturn::~KeyboardReturn() {
    HandKeysBack(window_, control_);
}

int ExecModal(QDialog& dialog) {
    KeyboardReturn keyboardBack(dialog.parentWidget());
    return dialog.exec();
}

}  // namespace zs
