// Window base and key preview filter.
#include "platform/windows/Form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QScreen>

#include "platform/windows/ModalReturn.h"
#include "platform/windows/Twips.h"

namespace zs {
namespace {
int g_loaded = 0;
std::function<void()> g_lastWindowHandler;

// The digit of a key of the main keyboard's digit row by its place, whatever the layout puts
// on it (a French layout types "&" on the 1 key); 0 for any other key. The scan codes are the
// keyboard's key numbers as X11 and Wayland report them (the kernel's plus 8).
int MainRowDigit(quint32 scanCode) {
    constexpr quint32 kKey1 = 10;  // 1 to 9, then 0
    if (scanCode < kKey1 || scanCode > kKey1 + 9) return 0;
    return scanCode == kKey1 + 9 ? Qt::Key_0 : Qt::Key_1 + int(scanCode - kKey1);
}

// Hands key presses to the window before its focused control when the window asks for it.
class KeyPreviewFilter : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyRelease) {
            // A press has finished its way through the controls once its release comes.
            lastEvent_ = nullptr;
            return false;
        }
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget) return false;
        // The same press propagating from a control to its parents is seen once.
        if (key == lastEvent_ && lastWidget_ && widget != lastWidget_ &&
            widget->isAncestorOf(lastWidget_))
            return false;
        auto* form = qobject_cast<Form*>(widget->window());
        if (!form || !form->KeyPreview()) return false;
        lastEvent_ = key;
        lastWidget_ = widget;
        int code = key->key();
        if ((key->modifiers() & Qt::ControlModifier) && !(key->modifiers() & Qt::AltModifier))
            if (const int digit = MainRowDigit(key->nativeScanCode())) code = digit;
        form->Form_KeyDown(code, key->modifiers());
        if (code == 0) return true;
        const QString text = key->text();
        if (text.size() == 1) {
            int ascii = text.at(0).unicode();
            form->Form_KeyPress(ascii);
            if (ascii == 0) return true;
        }
        return false;
    }

  private:
    QKeyEvent* lastEvent_ = nullptr;
    QPointer<QWidget> lastWidget_;
};

void InstallKeyPreviewFilter() {
    static KeyPreviewFilter* filter = nullptr;
    if (!filter && qApp) {
        filter = new KeyPreviewFilter();
        qApp->installEventFilter(filter);
    }
}
}  // namespace

Form::Form(QWidget* parent) : QWidget(parent, Qt::Window) {
    InstallKeyPreviewFilter();
    FollowKeyboardWindows();
}

Form::~Form() {
    if (loaded_) {
        loaded_ = false;
        --g_loaded;
    }
    EndModal();
}

void Form::Load() {
    if (loaded_) return;
    loaded_ = true;
    ++g_loaded;
    Form_Load();
}

void Form::Show(bool modal, QWidget* owner) {
    if (!loaded_) Load();
    if (!loaded_ || unloading_) return;
    if (owner && parentWidget() != owner) {
        const bool max = isMaximized();
        setParent(owner, windowFlags() | Qt::Window);
        if (max) setWindowState(Qt::WindowMaximized);
    }
    if (modal && !modalLoop_) {
        // The window it is shown over gets the keyboard back when it closes.
        KeyboardReturn keyboardBack(parentWidget());
        setWindowModality(Qt::ApplicationModal);
        show();
        raise();
        activateWindow();
        QEventLoop loop;
        QPointer<Form> self(this);
        modalLoop_ = &loop;
        loop.exec(QEventLoop::DialogExec);
        if (self) {
            modalLoop_ = nullptr;
            setWindowModality(Qt::NonModal);
        }
        return;
    }
    show();
    raise();
    activateWindow();
}

void Form::Hide() {
    hide();
    EndModal();
}

void Form::EndModal() {
    if (modalLoop_) {
        QEventLoop* loop = modalLoop_;
        modalLoop_ = nullptr;
        loop->exit();
    }
}

bool Form::Unload(UnloadMode mode) {
    if (!loaded_ || unloading_) return true;
    unloading_ = true;
    unloadMode_ = mode;
    bool cancel = false;
    Form_Unload(cancel);
    unloadMode_ = UnloadMode::User;
    if (cancel) {
        unloading_ = false;
        return false;
    }
    hide();
    EndModal();
    loaded_ = false;
    --g_loaded;
    if (releaseHook_) {
        auto hook = std::move(releaseHook_);
        hook();
    } else {
        deleteLater();
    }
    if (g_loaded == 0) {
        if (g_lastWindowHandler)
            g_lastWindowHandler();
        else if (qApp)
            QCoreApplication::quit();
    }
    return true;
}

int Form::LoadedCount() {
    return g_loaded;
}
void Form::SetLastWindowHandler(std::function<void()> handler) {
    g_lastWindowHandler = std::move(handler);
}

void Form::Form_KeyDown(int& keyCode, Qt::KeyboardModifiers shift) {
    (void)keyCode;
    (void)shift;
}
void Form::Form_KeyPress(int& keyAscii) {
    (void)keyAscii;
}

void Form::closeEvent(QCloseEvent* event) {
    // The close box: the unload runs the close handler, which may keep the window.
    event->ignore();
    if (unloading_) return;
    Unload(UnloadMode::User);
}

void Form::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (loaded_) Form_Resize();
}

void Form::keyPressEvent(QKeyEvent* event) {
    // The key preview has already shown this press to the window's key handler.
    const int code = event->key();
    if (code == Qt::Key_Escape && closeOnEsc_ && event->modifiers() == Qt::NoModifier) {
        Unload(UnloadMode::User);
        return;
    }
    QWidget::keyPressEvent(event);
}

int Form::LeftTw() const {
    return PxToTwips(geometry().x());
}
int Form::TopTw() const {
    return PxToTwips(geometry().y());
}
int Form::WidthTw() const {
    return PxToTwips(width());
}
int Form::HeightTw() const {
    return PxToTwips(height());
}

void Form::MoveTw(int left, int top, int width, int height) {
    if (width < 0 || height < 0) return;
    setGeometry(TwipsToPx(left), TwipsToPx(top), TwipsToPx(width), TwipsToPx(height));
}

bool Form::IsMaximized() const {
    return windowState() & Qt::WindowMaximized;
}
void Form::SetMaximized() {
    setWindowState(windowState() | Qt::WindowMaximized);
}

void Form::CentreOnScreen() {
    if (QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

}  // namespace zs
