// Program starts with argument lists (never a shell), runs in their own process group that the
// waiting window can kill at once, the desktop's handler for documents, and the tick count.
#include "platform/processes/Shell.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <chrono>

namespace zs {
namespace {

std::function<uint32_t()> g_tickSource;

// How long a run asked to end may take before its process group is killed.
constexpr int kGraceMs = 1000;

// How long a started process may take to run its program before the start counts as failed.
// (Qt on Linux returns from a start only once the child has run its program or failed to, so
// there the wait ends at once; where the start returns earlier, this bounds it.)
constexpr int kStartWaitMs = 10000;

// Waits for a started process to run its program; one that does not come within the bound is
// killed and reported as a failed start.
bool Started(QProcess& process) {
    if (process.waitForStarted(kStartWaitMs)) return true;
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(kStartWaitMs);
    }
    return false;
}

// The process groups of the runs still going, readable from any thread at any time.
constexpr int kMaxGroups = 64;
std::atomic<pid_t> g_groups[kMaxGroups];

void RegisterGroup(pid_t group) {
    for (auto& slot : g_groups) {
        pid_t free = 0;
        if (slot.compare_exchange_strong(free, group)) return;
    }
}

void UnregisterGroup(pid_t group) {
    for (auto& slot : g_groups) {
        pid_t mine = group;
        if (slot.compare_exchange_strong(mine, 0)) return;
    }
}

bool GroupGone(pid_t group) {
    return ::kill(-group, 0) != 0 && errno == ESRCH;
}
std::function<bool(const ShellJob&)> g_startHook;

enum class TargetKind { Missing, Program, Document };

struct Target {
    TargetKind kind = TargetKind::Missing;
    QString path;
};

bool LooksLikeUrl(const QString& text) {
    const QUrl url(text);
    return url.isValid() && url.scheme().size() > 1 &&
           (text.contains(QLatin1String("://")) || url.scheme() == QLatin1String("mailto"));
}

Target ClassifyPath(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return {};
    if (info.isFile() && info.isExecutable()) return {TargetKind::Program, info.absoluteFilePath()};
    return {TargetKind::Document, info.absoluteFilePath()};
}

// What a job's program names: an executable program, something the desktop opens, or nothing.
Target Resolve(const ShellJob& job) {
    const QString& name = job.program;
    if (name.isEmpty()) return {};
    if (name.contains(QLatin1Char('/'))) {
        if (LooksLikeUrl(name)) return {TargetKind::Document, name};
        if (QFileInfo(name).isRelative() && !job.workingFolder.isEmpty()) {
            const Target inFolder = ClassifyPath(job.workingFolder + QLatin1Char('/') + name);
            if (inFolder.kind != TargetKind::Missing) return inFolder;
        }
        return ClassifyPath(name);
    }
    const QString found = QStandardPaths::findExecutable(name);
    if (!found.isEmpty()) return {TargetKind::Program, found};
    if (LooksLikeUrl(name)) return {TargetKind::Document, name};
    return ClassifyPath(name);
}

// Process file descriptors, by system call (the C library's header of them is not usable from
// C++ everywhere): one names a process and no later one of the same id.
int OpenProcess(pid_t pid) {
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0U));
}
void SignalProcess(int processFd, int signo) {
    ::syscall(SYS_pidfd_send_signal, processFd, signo, nullptr, 0U);
}

// The program's life line: a pipe of which only this program holds the write end (it is
// closed on exec, so no program it starts keeps it). Its read end comes to its end of file
// when the program ends, however it ends, even by SIGKILL. -1 when no pipe could be made.
int LifeLine() {
    static const int readEnd = [] {
        int ends[2] = {-1, -1};
        return ::pipe2(ends, O_CLOEXEC) == 0 ? ends[0] : -1;
    }();
    return readEnd;
}

// Closes every file descriptor of the process but the two given (no other one may keep a pipe
// of the program, or its own start report, open).
void CloseAllBut(int a, int b) {
    const unsigned low = static_cast<unsigned>(a < b ? a : b);
    const unsigned high = static_cast<unsigned>(a < b ? b : a);
    const auto closeRange = [](unsigned first, unsigned last) {
        return first > last || ::close_range(first, last, 0) == 0;
    };
    if ((low == 0 || closeRange(0, low - 1)) && closeRange(low + 1, high - 1) &&
        closeRange(high + 1, ~0U))
        return;
    for (int fd = 0; fd < 65536; ++fd)
        if (fd != a && fd != b) ::close(fd);
}

// Whether a process of the group other than the calling one is alive: a zombie, which only
// waits to be reaped, does not count (the run's main process stays one until this program reaps
// it). True when /proc cannot be read, so that a doubt never counts as an empty group. Reads
// /proc with system calls alone, on buffers of the stack: it runs in the guard, a child of a
// threaded program, where nothing may allocate.
bool OthersAliveInGroup(pid_t group) {
    const int proc = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (proc < 0) return true;
    const pid_t self = ::getpid();
    bool alive = false;
    alignas(8) char entries[4096];
    for (;;) {
        const long got = ::syscall(SYS_getdents64, proc, entries, sizeof entries);
        if (got < 0) alive = true;
        if (got <= 0 || alive) break;
        // Each entry: inode (8 bytes), offset (8), its length (2), type (1), a terminated name.
        for (long at = 0; at < got && !alive;) {
            unsigned short length = 0;
            ::memcpy(&length, entries + at + 16, sizeof length);
            const char* name = entries + at + 19;
            at += length;
            if (length == 0) break;
            long pid = 0;
            int digits = 0;
            for (; name[digits] >= '0' && name[digits] <= '9' && digits < 10; ++digits)
                pid = pid * 10 + (name[digits] - '0');
            if (digits == 0 || name[digits] != '\0' || pid == self) continue;
            char path[24];
            ::memcpy(path, name, static_cast<size_t>(digits));
            ::memcpy(path + digits, "/stat", 6);
            const int statFd = ::openat(proc, path, O_RDONLY | O_CLOEXEC);
            if (statFd < 0) continue;  // gone meanwhile
            // "pid (name) state parent group ...": the name may hold anything, blanks and
            // parentheses too, but is at most 15 bytes; the fields after it are all numbers.
            char text[160];
            const ssize_t size = ::read(statFd, text, sizeof text - 1);
            ::close(statFd);
            if (size <= 0) continue;
            const char* nameEnd = nullptr;
            for (ssize_t i = 0; i < size; ++i)
                if (text[i] == ')') nameEnd = text + i;
            text[size] = '\0';
            if (!nameEnd || nameEnd[1] != ' ' || nameEnd[2] == '\0') continue;
            const char state = nameEnd[2];
            const char* field = nameEnd + 3;
            for (int skip = 0; skip < 2 && *field != '\0'; ++field)
                if (*field == ' ') ++skip;  // past the state and the parent
            long pgrp = 0;
            for (; *field >= '0' && *field <= '9'; ++field) pgrp = pgrp * 10 + (*field - '0');
            if (pgrp == group && state != 'Z' && state != 'X') alive = true;
        }
    }
    ::close(proc);
    return alive;
}

bool RunEnded(int runFd) {
    struct pollfd end = {runFd, POLLIN, 0};
    return ::poll(&end, 1, 0) > 0;
}

int64_t MonotonicMs() {
    struct timespec now = {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The guard of a run: a process of the run's group that outlives neither the run's main process
// nor this program. It waits, asleep, for the first of them to end. Then it ends the group as
// Terminate does: SIGTERM, up to a second's grace, SIGKILL to what is left, itself included.
// A group that holds nothing alive but the guard (a run that ended by itself, the usual end) it
// leaves at once. Staying in the group until its last signal keeps the group's id from going to
// another group meanwhile, whoever reaps the main process and when. Only calls that are safe in
// a child of a threaded program are made here.
[[noreturn]] void GuardRun(pid_t group, int runFd, int lifeLine) {
    sigset_t all;
    ::sigfillset(&all);
    ::sigprocmask(SIG_SETMASK, &all, nullptr);  // only SIGKILL ends the guard
    ::prctl(PR_SET_NAME, "zs-run-guard", 0, 0, 0);
    CloseAllBut(runFd, lifeLine);
    struct pollfd waits[2] = {{lifeLine, POLLIN, 0}, {runFd, POLLIN, 0}};
    // A wait that fails (short of memory, say) is tried again: a live run is never ended
    // for the guard's own trouble.
    while (::poll(waits, 2, -1) <= 0)
        if (errno != EINTR) ::poll(nullptr, 0, 100);
    const auto leftOver = [&] { return !RunEnded(runFd) || OthersAliveInGroup(group); };
    if (leftOver()) {
        // The main process too, should it have left the group.
        SignalProcess(runFd, SIGTERM);
        ::kill(-group, SIGTERM);
        const int64_t deadline = MonotonicMs() + kGraceMs;
        while (leftOver() && MonotonicMs() < deadline) ::poll(nullptr, 0, 10);
        SignalProcess(runFd, SIGKILL);
    }
    // Whatever a member started while the group was looked through goes too, and so does the
    // guard.
    ::kill(-group, SIGKILL);
    ::_exit(0);
}

// In the child, before its program starts: its own process group, so that a stop reaches
// everything it starts, and a guard that ends the group when this program or the child ends.
// The guard is not the run's child (a program that waits for all its children would wait for
// it too): it is left to the system by a middle process that ends at once.
void PrepareRunInChild(int lifeLine) {
    ::setpgid(0, 0);
    if (lifeLine < 0) return;
    const pid_t run = ::getpid();
    // Opened while the run is surely alive, so that it names this process and no later one.
    const int runFd = OpenProcess(run);
    if (runFd < 0) return;
    const pid_t middle = ::_Fork();
    if (middle == 0) {
        if (::_Fork() == 0) GuardRun(run, runFd, lifeLine);
        ::_exit(0);
    }
    ::close(runFd);
    if (middle > 0)
        while (::waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
        }
}

void PrepareProcess(QProcess& process, const ShellJob& job, const QString& program) {
    process.setProgram(program);
    process.setArguments(job.arguments);
    if (!job.workingFolder.isEmpty()) process.setWorkingDirectory(job.workingFolder);
    process.setStandardInputFile(QProcess::nullDevice());
    if (!job.outputFile.isEmpty()) {
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setStandardOutputFile(job.outputFile, QIODevice::Truncate);
    } else if (job.captureOutput) {
        process.setProcessChannelMode(QProcess::MergedChannels);
    } else if (job.hidden) {
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
    } else {
        process.setProcessChannelMode(QProcess::ForwardedChannels);
    }
}

// The desktop's handler started as a child that is watched without waiting: it may wait for
// the program it opens the target with, and it ends with a failure status (3: no program for
// the target) when it opened nothing. As a detached start it runs in a session of its own, and
// the process is not owned by anything that is destroyed at this program's end, so a handler
// still going then is left running.
bool StartWatchedOpener(const ShellJob& open, const QString& opener,
                        std::function<void()> notOpened) {
    auto* process = new QProcess;
    PrepareProcess(*process, open, opener);
    process->setChildProcessModifier([] { ::setsid(); });
    process->start();
    if (!Started(*process)) {
        delete process;
        return false;
    }
    QObject::connect(
        process, &QProcess::finished,
        [process, notOpened = std::move(notOpened)](int code, QProcess::ExitStatus status) {
            process->deleteLater();
            if (status != QProcess::NormalExit || code != 0) notOpened();
        });
    return true;
}

class ProcessRun final : public Shell::Run {
  public:
    explicit ProcessRun(std::unique_ptr<QProcess> process) : process_(std::move(process)) {
        pid_ = process_->processId();
        if (pid_ <= 0) return;
        RegisterGroup(static_cast<pid_t>(pid_));
        QObject::connect(process_.get(), &QProcess::finished,
                         [group = static_cast<pid_t>(pid_)] { UnregisterGroup(group); });
    }

    ~ProcessRun() override {
        if (process_->state() != QProcess::NotRunning) {
            Terminate();
            process_->waitForFinished(2000);
        }
        if (pid_ > 0) UnregisterGroup(static_cast<pid_t>(pid_));
    }

    bool WaitFor(int ms) override {
        if (Finished()) return true;
        // Sleep in the event loop until the child ends or the time is up; the window's
        // handlers run meanwhile, and no processor time is spent polling.
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(process_.get(), &QProcess::finished, &loop, &QEventLoop::quit);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        if (ms > 0) {
            timer.start(ms);
            loop.exec();
        } else {
            QCoreApplication::processEvents();
        }
        return Finished();
    }

    bool Finished() const override { return process_->state() == QProcess::NotRunning; }

    QByteArray ReadOutput() override { return process_->readAllStandardOutput(); }

    int ExitCode() const override {
        if (!Finished() || process_->exitStatus() != QProcess::NormalExit) return -1;
        return process_->exitCode();
    }

    int ExitSignal() const override {
        // Of a program that a signal ended, the exit code Qt reports is the signal's number.
        if (!Finished() || process_->exitStatus() != QProcess::CrashExit) return 0;
        return process_->exitCode();
    }

    void Terminate() override {
        if (pid_ <= 0 || Finished()) return;
        const auto group = static_cast<pid_t>(pid_);
        ::kill(-group, SIGTERM);
        process_->waitForFinished(kGraceMs);
        // The program did not end, or left others of its group behind: they go at once.
        if (!Finished() || !GroupGone(group)) {
            ::kill(-group, SIGKILL);
            ::kill(group, SIGKILL);
        }
    }

  private:
    std::unique_ptr<QProcess> process_;
    qint64 pid_ = 0;
};

}  // namespace

QStringList SplitFlagText(const QString& flags) {
    QStringList parts;
    QString current;
    bool inQuotes = false;
    bool hasPart = false;  // "" makes an (empty) argument of its own
    for (const QChar c : flags) {
        if (c == QLatin1Char('"')) {
            inQuotes = !inQuotes;
            hasPart = true;
        } else if (!inQuotes && (c == QLatin1Char(' ') || c == QLatin1Char('\t'))) {
            if (hasPart) parts << current;
            current.clear();
            hasPart = false;
        } else {
            current += c;
            hasPart = true;
        }
    }
    if (hasPart) parts << current;
    return parts;
}

bool Shell::Start(const ShellJob& job) {
    return Start(job, nullptr);
}

bool Shell::Start(const ShellJob& job, StartError* error, std::function<void()> notOpened) {
    StartError ignored = StartError::None;
    StartError& failure = error ? *error : ignored;
    failure = StartError::None;
    if (g_startHook) {
        if (g_startHook(job)) return true;
        failure = StartError::Failed;
        return false;
    }
    const Target target = Resolve(job);
    if (target.kind == TargetKind::Missing) {
        failure = StartError::NotFound;
        return false;
    }
    if (target.kind == TargetKind::Document) {
        const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        if (opener.isEmpty()) {
            failure = StartError::Failed;
            return false;
        }
        ShellJob open = job;
        open.arguments = QStringList{target.path};
        open.hidden = true;
        if (notOpened) {
            if (StartWatchedOpener(open, opener, std::move(notOpened))) return true;
            failure = StartError::Failed;
            return false;
        }
        QProcess process;
        PrepareProcess(process, open, opener);
        if (process.startDetached()) return true;
        failure = StartError::Failed;
        return false;
    }
    QProcess process;
    PrepareProcess(process, job, target.path);
    if (process.startDetached()) return true;
    failure = StartError::Failed;
    return false;
}

std::unique_ptr<Shell::Run> Shell::StartRun(const ShellJob& job) {
    return StartRun(job, nullptr);
}

std::unique_ptr<Shell::Run> Shell::StartRun(const ShellJob& job, StartError* error) {
    StartError failure = StartError::None;
    std::unique_ptr<Run> run;
    const Target target = Resolve(job);
    if (target.kind == TargetKind::Missing) {
        failure = StartError::NotFound;
    } else if (target.kind == TargetKind::Document) {
        failure = StartError::Failed;
    } else {
        auto process = std::make_unique<QProcess>();
        PrepareProcess(*process, job, target.path);
        EndWithThisProgram(*process);
        process->start();
        if (Started(*process)) {
            run = std::make_unique<ProcessRun>(std::move(process));
        } else {
            failure = StartError::Failed;
        }
    }
    if (error) *error = failure;
    return run;
}

void Shell::EndWithThisProgram(QProcess& process, std::function<void()> alsoInChild) {
    const int lifeLine = LifeLine();
    process.setChildProcessModifier([lifeLine, alsoInChild = std::move(alsoInChild)] {
        if (alsoInChild) alsoInChild();
        PrepareRunInChild(lifeLine);
    });
}

void Shell::EndAllRuns() {
    for (auto& slot : g_groups)
        if (const pid_t group = slot.load(); group > 0) ::kill(-group, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGraceMs);
    for (;;) {
        bool left = false;
        for (auto& slot : g_groups)
            if (const pid_t group = slot.load(); group > 0 && !GroupGone(group)) left = true;
        if (!left || std::chrono::steady_clock::now() >= deadline) break;
        ::usleep(10000);
    }
    for (auto& slot : g_groups)
        if (const pid_t group = slot.load(); group > 0) ::kill(-group, SIGKILL);
}

QString Shell::SignalName(int signo) {
    if (const char* name = ::sigabbrev_np(signo))
        return QStringLiteral("SIG") + QString::fromLatin1(name);
    return QStringLiteral("signal %1").arg(signo);
}

uint32_t Shell::TickCount() {
    if (g_tickSource) return g_tickSource();
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void Shell::SetTickSource(std::function<uint32_t()> source) {
    g_tickSource = std::move(source);
}

void Shell::SetStartHook(std::function<bool(const ShellJob&)> hook) {
    g_startHook = std::move(hook);
}

}  // namespace zs
