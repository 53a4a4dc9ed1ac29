// Window base: load, modal or modeless show with owner, unload with its close handler,
// key preview and twips geometry; plus the one-global-instance template every window uses.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class QEventLoop;

namespace zs {

// How an unload was started (the classic unload modes).
enum class UnloadMode { User = 0, Program = 1 };

class Form : public QWidget {
    Q_OBJECT
  public:
    explicit Form(QWidget* parent = nullptr);
    ~Form() override;

    // Runs the load handler once per instance.
    void Load();
    bool IsLoaded() const { return loaded_; }

    // Shows the window; a modal show returns when the window is hidden or unloaded.
    // A window with an owner stays above it.
    void Show(bool modal = false, QWidget* owner = nullptr);
    void Hide();
    bool IsModalShown() const { return modalLoop_ != nullptr; }

    // Runs the close handler (which may cancel), then hides the window and releases its
    // global instance. Returns false when the close handler cancelled.
    bool Unload(UnloadMode mode = UnloadMode::Program);
    // True while an unload started by the program is running the close handler.
    bool UnloadingByProgram() const { return unloadMode_ == UnloadMode::Program; }

    // The window sees key presses before the focused control.
    void SetKeyPreview(bool on) { keyPreview_ = on; }
    bool KeyPreview() const { return keyPreview_; }
    // Esc unloads the window (dialogs); off for windows that must ignore Esc.
    void SetCloseOnEsc(bool on) { closeOnEsc_ = on; }

    // Geometry in twips (of the frame's client area, as the window is laid out).
    int LeftTw() const;
    int TopTw() const;
    int WidthTw() const;
    int HeightTw() const;
    void MoveTw(int left, int top, int width, int height);
    bool IsMaximized() const;
    void SetMaximized();
    // Places the window in the middle of its screen's work area.
    void CentreOnScreen();

    // Number of loaded windows; the program ends when the last one unloads.
    static int LoadedCount();
    // What happens when the last window unloads (quits the application by default).
    static void SetLastWindowHandler(std::function<void()> handler);

    // Set by the instance template: releases the global instance.
    void SetReleaseHook(std::function<void()> hook) { releaseHook_ = std::move(hook); }

    // Key handlers as the preview filter calls them; a handler that sets the code to 0
    // swallows the key. With Control held (and not Alt) a key of the main keyboard's digit
    // row comes as its digit, Qt::Key_0 to Qt::Key_9, on any layout.
    virtual void Form_KeyDown(int& keyCode, Qt::KeyboardModifiers shift);
    virtual void Form_KeyPress(int& keyAscii);

  protected:
    virtual void Form_Load() {}
    // Close handler; set cancel to keep the window.
    virtual void Form_Unload(bool& cancel) { (void)cancel; }
    virtual void Form_Resize() {}

    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void EndModal();

    bool loaded_ = false;
    bool keyPreview_ = false;
    bool closeOnEsc_ = false;
    bool unloading_ = false;
    UnloadMode unloadMode_ = UnloadMode::User;
    QEventLoop* modalLoop_ = nullptr;
    std::function<void()> releaseHook_;
};

// The one global instance of a window kind: created and loaded on first use, released when
// the window unloads; the next use creates a fresh instance.
template <class T>
class FormInstance {
  public:
    static T& Get() {
        if (!instance_) {
            T* form = new T();
            instance_ = form;
            form->SetReleaseHook([form] {
                if (instance_ == form) instance_ = nullptr;
                form->deleteLater();
            });
            // A window may unload itself inside its own load handler; the caller still
            // gets the (released) window it asked for.
            form->Load();
            return *form;
        }
        return *instance_;
    }
    // The instance when it exists, without creating one.
    static T* Peek() { return instance_.data(); }
    static bool Exists() { return !instance_.isNull(); }

  private:
    static inline QPointer<T> instance_;
};

}  // namespace zs
