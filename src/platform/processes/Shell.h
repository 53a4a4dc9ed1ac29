// Starting programs: always with an argument list, never through a shell; waiting on a run,
// ending it with its process group, and a monotonic tick count.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

class QProcess;

namespace zs {

// A program start as a plain value, built by pure functions that tests call directly.
struct ShellJob {
    QString program;        // path or name of the program (or a document to open)
    QStringList arguments;  // each path is one argument whatever it holds
    QString workingFolder;  // empty: inherit the program's own working folder
    bool hidden = true;     // hidden: null stdin/stdout/stderr; visible: inherits the output
    // In place of either: standard output and error together into this file (replaced), or,
    // with captureOutput, into a pipe that Run::ReadOutput empties.
    QString outputFile;
    bool captureOutput = false;
    QString commandLine = {};  // the command-line text as shown to the user (display only)
};

// Splits a flag text the user typed into arguments, by blanks and double quotes.
QStringList SplitFlagText(const QString& flags);

class Shell {
  public:
    // Why a run did not start: no such program, or a file that cannot be executed (or a
    // failure of the start itself).
    enum class StartError { None, NotFound, Failed };

    // Starts without waiting. A target that is not an executable program opens with the
    // desktop's handler (xdg-open). Returns false when nothing could be started; error, when
    // given, says why. With notOpened, the desktop's handler is watched without waiting: when
    // it ends in failure (the desktop has no program for the target), notOpened is called
    // later from the event loop. The handler is left running when this program ends.
    static bool Start(const ShellJob& job);
    static bool Start(const ShellJob& job, StartError* error,
                      std::function<void()> notOpened = nullptr);

    // A started run that can be waited on and terminated.
    class Run {
      public:
        virtual ~Run() = default;
        // Waits up to ms milliseconds; true when the process has ended.
        virtual bool WaitFor(int ms) = 0;
        virtual bool Finished() const = 0;
        // The program's own exit code; -1 while it runs or when a signal ended it.
        virtual int ExitCode() const = 0;
        // The signal that ended the program; 0 while it runs or when it exited by itself.
        virtual int ExitSignal() const { return 0; }
        // Asks the program to end (SIGTERM to its process group, so Csound completes the file
        // it writes) and waits for it up to a second; what is left of the group then is
        // killed. A run that already ended is left alone.
        virtual void Terminate() = 0;
        // What a run with captureOutput has written since the last call.
        virtual QByteArray ReadOutput() { return {}; }
    };
    // Starts a run to wait on; null when the program could not be started. When this program
    // ends, however it ends (even killed), the run and its process group are ended as Terminate
    // ends them; so is what is left of the group when the run's own process ends, however that
    // ends: nothing it started outlives it. A guard process of the group watches for both
    // (Linux 5.3 and later; on an older system the run and what it starts are left going).
    static std::unique_ptr<Run> StartRun(const ShellJob& job);
    static std::unique_ptr<Run> StartRun(const ShellJob& job, StartError* error);

    // Makes process, when it starts, run as StartRun's runs do: in a process group of its own
    // that a guard ends when this program or the process ends, however it ends. alsoInChild,
    // when given, runs in the child too, before its program (only calls that are safe between
    // fork and exec).
    static void EndWithThisProgram(QProcess& process, std::function<void()> alsoInChild = {});

    // Ends every run still going the way Terminate does, without the event loop: safe to call
    // from any thread, for the program's own end on a termination signal.
    static void EndAllRuns();

    // The conventional name of a signal ("SIGSEGV"); "signal N" for a number without one.
    static QString SignalName(int signo);

    // Milliseconds from a monotonic clock; replaceable by tests.
    static uint32_t TickCount();
    static void SetTickSource(std::function<uint32_t()> source);

    // Test hook: when set, Start hands the job to the hook instead of starting it.
    static void SetStartHook(std::function<bool(const ShellJob&)> hook);
};

}  // namespace zs
