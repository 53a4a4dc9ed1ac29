// Waits with a deadline, and timers that end with their test.
#include "Waits.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <algorithm>
#include <memory>

#include "TestSupport.h"
#include "platform/processes/Shell.h"
#include "platform/windows/Form.h"

namespace zs::test {

namespace {
// A QPointer, so it turns null once the scope object is deleted, and the next TestScope call makes
// a fresh one.
QPointer<QObject> g_testScope;
// Invalid until the first WatchTest, so TestTimeLeftMs returns the whole deadline before any test
// starts.
QElapsedTimer g_testClock;
}  // namespace

QObject* TestScope() {
    if (!g_testScope) g_testScope = new QObject();
    return g_testScope;
}

void EndTestScope() {
    // Deleting the scope also deletes the timers parented to it. Deleting null does nothing, so a
    // second call is harmless.
    delete g_testScope.data();
}

QString ModalWindowName() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return QString();
    QString name = modal->objectName();
    if (name.isEmpty()) name = QString::fromLatin1(modal->metaObject()->className());
    if (!modal->windowTitle().isEmpty()) name += QStringLiteral(" '%1'").arg(modal->windowTitle());
    return name;
}

bool CloseModalWindow() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return false;
    // Rejecting makes the dialog's exec return. A Form is closed through its own Hide, and any
    // other widget is simply hidden.
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    else if (auto* form = qobject_cast<Form*>(modal))
        form->Hide();
    else
        modal->hide();
    return true;
}

namespace {
// What a test that gave up on a wait does until it ends: whatever would keep it from ending (a
// modal window, a run) is closed or ended.
void Rescue() {
    CloseModalWindow();
    Shell::EndAllRuns();
}

// Fails the test with the message and the modal window on top, and turns timer into one that
// rescues the test until it ends.
void GiveUp(QTimer* timer, const std::string& message) {
    const QString modal = ModalWindowName();
    ADD_FAILURE() << message << (modal.isEmpty() ? "" : "; the modal window on top was ")
                  << modal.toStdString()
                  << ". Every modal window is closed and every run ended from now on.";
    // Drops the connection that called GiveUp, so the failure is reported once; the timer then
    // repeats Rescue every 100 ms until EndTestScope deletes it.
    timer->disconnect();
    QObject::connect(timer, &QTimer::timeout, &Rescue);
    timer->setSingleShot(false);
    timer->start(100);
    Rescue();
}
}  // namespace

void WatchTest() {
    g_testClock.start();
    auto* timer = new QTimer(TestScope());
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, timer, [timer] {
        GiveUp(timer, "The test ran for more than " + std::to_string(kTestDeadlineMs / 1000) +
                          " s, far longer than any test takes");
    });
    timer->start(kTestDeadlineMs);
}

int TestTimeLeftMs() {
    if (!g_testClock.isValid()) return kTestDeadlineMs;
    // Clamped so callers never get zero or less: with 95000 ms elapsed, 90000 - 95000 is -5000,
    // which becomes 1.
    return static_cast<int>(std::max<qint64>(1, kTestDeadlineMs - g_testClock.elapsed()));
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        // The condition is tested before the clock, so one that already holds returns true even
        // with a timeout of 0.
        if (clock.elapsed() >= timeoutMs) return false;
        Pump(10);
    }
    return true;
}

QTimer* When(const QString& what, std::function<bool()> ready, std::function<void()> act,
             int timeoutMs, QObject* owner) {
    auto* timer = new QTimer(TestScope());
    // The timer dies with whichever ends first, the owner or the test scope.
    if (owner) QObject::connect(owner, &QObject::destroyed, timer, &QObject::deleteLater);
    // Shared so that every copy of the lambda, which captures by value, reads one clock.
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        if (ready()) {
            // Stopped before act runs, so a modal loop that act opens cannot fire this check a
            // second time.
            timer->stop();
            timer->deleteLater();
            act();
            return;
        }
        // The deadline is checked after ready, so a condition that holds on the last tick still
        // acts.
        if (clock->elapsed() < timeoutMs) return;
        GiveUp(timer, "Gave up after " + QString::number(timeoutMs / 1000.0).toStdString() +
                          " s waiting for " + what.toStdString());
    });
    timer->start();
    return timer;
}

WhenReady::WhenReady(const QString& what, std::function<bool()> ready, std::function<void()> act,
                     int timeoutMs)
    : timer_(When(what, std::move(ready), std::move(act), timeoutMs)) {}

WhenReady::~WhenReady() {
    // Null when the timer has already been deleted with the test scope.
    delete timer_.data();
}

}  // namespace zs::test
