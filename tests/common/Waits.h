// Waits of the tests that never last for ever: actions that run once a window or a run is
// there, with a deadline and a message naming what was awaited, and timers that end with the
// test that set them.
#pragma once

#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>

namespace zs::test {

// How long a test waits for a window, a run or a file before it gives up: far beyond what any
// of them takes on a loaded machine, well under the time the suite is given.
inline constexpr int kWaitMs = 30000;

// The running test's own object. What hangs on it (a timer that acts on a window) is deleted
// when the test ends, so nothing a test set up acts in a later one.
QObject* TestScope();
// Deletes the running test's object (the test program calls it after each test).
void EndTestScope();

// The longest a test may run: thirty times the longest test takes, and room for a few waits
// that gave up, yet well under the time the suite is given.
inline constexpr int kTestDeadlineMs = 90000;
// Watches the running test (the test program starts it with each test): one that still runs
// after kTestDeadlineMs fails with a message naming the modal window on top, and from then on
// every modal window is closed and every run ended, so that a call waiting on one returns.
void WatchTest();
// The milliseconds the running test has left before kTestDeadlineMs (at least one). The watch
// acts only while the event loop runs: a wait that blocks it for something that runs a whole
// test of its own (the test program started again for one test) waits no longer than this.
int TestTimeLeftMs();

// Runs the event loop until condition holds; false when it still does not after timeoutMs.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = kWaitMs);

// A short description of the modal window on top ("FormHetro", "QMessageBox 'File Error'"),
// empty when none is up.
QString ModalWindowName();
// Closes the modal window on top, if any, so that the call that shows it returns: a dialog or
// box is rejected, a modal form hidden. False when none was up.
bool CloseModalWindow();

// Calls act once, from whichever event loop runs (a modal window's own, say), as soon as ready()
// holds. When it does not hold within timeoutMs, the test fails with a message naming what it
// waited for, and from then on every modal window that comes up is closed, so that the test
// ends instead of waiting for ever. The timer belongs to the running test (and, when given, to
// owner too): it dies with the first of them to end; deleting it cancels the wait.
QTimer* When(const QString& what, std::function<bool()> ready, std::function<void()> act,
             int timeoutMs = kWaitMs, QObject* owner = nullptr);

// When, for one scope: for a window the code under test shows modally (its own loop runs the
// check). The wait ends with the scope.
class WhenReady {
  public:
    WhenReady(const QString& what, std::function<bool()> ready, std::function<void()> act,
              int timeoutMs = kWaitMs);
    ~WhenReady();
    WhenReady(const WhenReady&) = delete;
    WhenReady& operator=(const WhenReady&) = delete;

  private:
    QPointer<QTimer> timer_;
};

}  // namespace zs::test
