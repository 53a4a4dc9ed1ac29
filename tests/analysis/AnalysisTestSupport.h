// Helpers of the analysis tests: opening a dialog for a test, acting on a modal window once it
// shows, and the output window a run opened.
#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "TestSupport.h"
#include "analysis/UtilityOutputWindow.h"
#include "platform/windows/Form.h"

namespace zs::test {

// The dialog of kind T, loaded and shown modeless (a test drives it directly).
template <class T>
T& OpenDialog() {
    T& form = FormInstance<T>::Get();
    form.Show();
    return form;
}

// Acts once on the window of kind T when it is visible (a modal showing runs its own loop).
template <class T>
void WhenVisible(std::function<void(T&)> act) {
    test::When(
        QStringLiteral("the window %1").arg(T::staticMetaObject.className()),
        [] { return FormInstance<T>::Peek() && FormInstance<T>::Peek()->isVisible(); },
        [act] { act(*FormInstance<T>::Peek()); });
}

// Unloads the window of kind T when it exists.
template <class T>
void UnloadIfLoaded() {
    if (T* form = FormInstance<T>::Peek()) form->Unload();
}

// Every output window the runs opened.
inline std::vector<QPointer<UtilityOutputWindow>> OutputWindows() {
    std::vector<QPointer<UtilityOutputWindow>> found;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* o = qobject_cast<UtilityOutputWindow*>(w)) found.emplace_back(o);
    return found;
}

// Lets each output window's run end (within a generous bound) and releases the window.
inline void CloseOutputWindows() {
    for (const QPointer<UtilityOutputWindow>& w : OutputWindows()) {
        QDeadlineTimer deadline(kWaitMs);
        while (w && !w->Ended() && !deadline.hasExpired()) Pump(10);
        delete w.data();
    }
}

}  // namespace zs::test
