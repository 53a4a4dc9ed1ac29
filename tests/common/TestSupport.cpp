// Shared test helpers.
#include "TestSupport.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

#include "platform/files/FileIdentity.h"
#include "platform/files/SafeFile.h"
#include "platform/processes/Shell.h"

namespace zs::test {

namespace {
// Ends the test program at once, saying why on standard error, with an ordinary failure status:
// what stops it is its surroundings (a folder gone), not a fault inside it that a core dump
// would help to find.
[[noreturn]] __attribute__((format(printf, 1, 2))) void StopTestProgram(const char* format, ...) {
    std::fflush(stdout);
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    std::_Exit(1);
}
}  // namespace

TempDir::TempDir() {
    const QString base = WorkingTemporaryFolder();
    dir_ = std::make_unique<QTemporaryDir>();
    // Without a folder, every path the test builds would name a file in / instead.
    if (!dir_->isValid())
        StopTestProgram("Cannot make a folder in %s: %s", QFile::encodeName(base).constData(),
                        dir_->errorString().toLocal8Bit().constData());
    // Removed here, whatever the test left inside (a folder it made read-only, say).
    dir_->setAutoRemove(false);
}
TempDir::~TempDir() {
    if (dir_->isValid()) RemoveTree(dir_->path());
}
QString TempDir::path() const {
    return dir_->path();
}
QString TempDir::file(const QString& name) const {
    return dir_->path() + "/" + name;
}

namespace {
// A path as the system writes it in a field of /proc/self/mountinfo: a blank, tab, new line or
// backslash in it stands as a backslash and three octal digits.
QByteArray UnescapedMountField(const QByteArray& field) {
    QByteArray path;
    for (qsizetype i = 0; i < field.size(); ++i) {
        const auto octal = [&](qsizetype at) { return field[at] >= '0' && field[at] <= '7'; };
        if (field[i] == '\\' && i + 3 < field.size() && octal(i + 1) && octal(i + 2) &&
            octal(i + 3)) {
            path += char(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) |
                         (field[i + 3] - '0'));
            i += 3;
        } else {
            path += field[i];
        }
    }
    return path;
}

// The points where file systems are mounted at top or inside it, as the system lists them
// (a folder bound onto another of the same file system shows no other device), deepest first.
std::vector<QByteArray> MountPointsUnder(const QByteArray& top) {
    std::vector<QByteArray> points;
    for (const QByteArray& line : ReadFile(QStringLiteral("/proc/self/mountinfo")).split('\n')) {
        // Mount id, parent id, device, root within its file system, then the mount point.
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 5) continue;
        const QByteArray point = UnescapedMountField(fields[4]);
        if (point == top || point.startsWith(top + '/')) points.push_back(point);
    }
    std::stable_sort(points.begin(), points.end(),
                     [](const QByteArray& a, const QByteArray& b) { return a.size() > b.size(); });
    return points;
}

// Detaches every file system mounted at top or inside it, inner ones first, from outside
// (without going into it, nor following a link that stands in a mount point's place). The
// mount points left, where this process may not unmount.
std::vector<QByteArray> UnmountAllUnder(const QByteArray& top) {
    std::vector<QByteArray> points = MountPointsUnder(top);
    // Each round takes off at least one (the top one of a stack on one point, say), or ends.
    for (int round = 0; round < 64 && !points.empty(); ++round) {
        bool unmounted = false;
        for (const QByteArray& point : points)
            unmounted =
                ::umount2(point.constData(), MNT_DETACH | UMOUNT_NOFOLLOW) == 0 || unmounted;
        points = MountPointsUnder(top);
        if (!unmounted) break;
    }
    return points;
}

// Removes the entry name of the open folder dirFd (path names it as the system lists mount
// points) and, when it is a folder of the device given, all it holds. A folder that is still
// a mount point (among mounted, or of another device) is never gone into.
bool RemoveEntry(int dirFd, const char* name, const QByteArray& path, dev_t device,
                 const std::vector<QByteArray>& mounted, int depth) {
    struct stat st {};
    if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
    if (!S_ISDIR(st.st_mode)) return ::unlinkat(dirFd, name, 0) == 0 || errno == ENOENT;
    if (st.st_dev != device || std::find(mounted.begin(), mounted.end(), path) != mounted.end())
        return false;
    if (depth > 256) return false;
    // A folder a test made read-only is ours to open up again.
    if ((st.st_mode & S_IRWXU) != S_IRWXU) ::fchmodat(dirFd, name, S_IRWXU, 0);
    const int fd = ::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    std::vector<QByteArray> names;
    while (const dirent* entry = ::readdir(dir))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    bool all = true;
    for (const QByteArray& inner : names)
        all = RemoveEntry(::dirfd(dir), inner.constData(), path + '/' + inner, device, mounted,
                          depth + 1) &&
              all;
    ::closedir(dir);
    return ::unlinkat(dirFd, name, AT_REMOVEDIR) == 0 && all;
}

constexpr char kProgramFolderPrefix[] = "zs-test-";
// The name a test program's folder has until its lock is taken: no sweep, of this version or
// an older one, takes a folder of this name for a program's while its program lives.
constexpr char kStartingFolderPrefix[] = "zs-starting-";
constexpr char kAliveFile[] = ".alive";

// The test program that started this one inside its own folder, whose end this one does not
// outlive; 0 when none did.
qint64 startingProgram = 0;

// Whether a process of this id lives: a zombie does not (it holds no file open any more), one
// of another user does.
bool ProcessLives(qint64 pid) {
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return false;
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return false;
    const QByteArray stat = ReadFile(QStringLiteral("/proc/%1/stat").arg(pid));
    const qsizetype name = stat.lastIndexOf(')');
    return name < 0 || stat.mid(name + 2, 1) != "Z";
}

// The process id in the name of a folder made by a test program (prefix and "<pid>-..."), or 0.
qint64 ProgramOfFolderName(const QString& name, const char* prefix) {
    if (!name.startsWith(QLatin1String(prefix))) return 0;
    bool number = false;
    const qint64 pid =
        name.mid(qsizetype(std::strlen(prefix))).section('-', 0, 0).toLongLong(&number);
    return number && pid > 0 ? pid : 0;
}

// Whether the test program folder at path, named with the process id pid, belongs to a program
// that is gone: no process has that id, and no one holds the lock of its alive file (where it
// has one). Either alone could be wrong: an id may be anyone's again, and a program of an older
// version locked its folder only after giving it its name.
bool ProgramGone(const QByteArray& path, qint64 pid) {
    if (ProcessLives(pid)) return false;
    const int fd = ::open((path + '/' + kAliveFile).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}
}  // namespace

QString WorkingTemporaryFolder() {
    // Qt takes a temporary folder that is missing for "", and would make what goes there in /.
    const QString folder = QDir::tempPath();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        StopTestProgram(
            "The temporary folder %s is gone: the tests stop here",
            qEnvironmentVariableIsSet("TMPDIR") ? qgetenv("TMPDIR").constData() : "/tmp");
    return folder;
}

bool RemoveTree(const QString& path) {
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    const QFileInfo info(clean);
    struct stat st {};
    if (::lstat(QFile::encodeName(clean).constData(), &st) != 0) return errno == ENOENT;
    // Mount points are listed by the path the system resolved.
    const QString parent = info.dir().canonicalPath();
    if (parent.isEmpty()) return false;
    const QByteArray name = QFile::encodeName(info.fileName());
    const QByteArray top =
        QFile::encodeName(parent == QStringLiteral("/") ? QString() : parent) + '/' + name;
    const std::vector<QByteArray> mounted = UnmountAllUnder(top);
    const int parentFd =
        ::open(QFile::encodeName(parent).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd < 0) return false;
    if (::fstatat(parentFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        ::close(parentFd);
        return errno == ENOENT;
    }
    const bool removed = RemoveEntry(parentFd, name.constData(), top, st.st_dev, mounted, 0);
    ::close(parentFd);
    return removed;
}

void RemoveLeftoverProgramFolders(const QString& base) {
    const QString real = QFileInfo(base).canonicalFilePath();
    if (real.isEmpty()) return;
    // Never the folder this program works in, nor one that holds it.
    const QString working = QFileInfo(QDir::tempPath()).canonicalFilePath() + '/';
    const QStringList names =
        QDir(real).entryList({QString::fromLatin1(kProgramFolderPrefix) + '*',
                              QString::fromLatin1(kStartingFolderPrefix) + '*'},
                             QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        qint64 pid = ProgramOfFolderName(name, kProgramFolderPrefix);
        if (!pid) pid = ProgramOfFolderName(name, kStartingFolderPrefix);
        if (!pid || pid == QCoreApplication::applicationPid()) continue;
        const QString folder = (real == QStringLiteral("/") ? QString() : real) + '/' + name;
        if (working.startsWith(folder + '/')) continue;
        const QByteArray path = QFile::encodeName(folder);
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        if (ProgramGone(path, pid)) RemoveTree(folder);
    }
}

void EndWithStartingProgram() {
    if (!startingProgram) return;
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The signal is asked for only now: a program that ended before could not send it.
    if (::getppid() != startingProgram)
        StopTestProgram(
            "The test program %lld that started this one is gone: its folder goes with it",
            startingProgram);
}

QByteArray TestProgramFolderPattern(const QString& base, const QString& what) {
    return QFile::encodeName(base + '/' + QString::fromLatin1(kProgramFolderPrefix) +
                             QString::number(QCoreApplication::applicationPid()) +
                             (what.isEmpty() ? QString() : '-' + what) + "-XXXXXX");
}

TestProgramFolder::TestProgramFolder() : oldTemporary_(qgetenv("TMPDIR")) {
    const QString base = WorkingTemporaryFolder();
    // Started by a test program inside its folder, as a part of one of its tests: that folder
    // lives no longer than that program, and so does this one.
    const QString baseName = QFileInfo(base).fileName();
    const qint64 starter = ProgramOfFolderName(baseName, kProgramFolderPrefix);
    if (starter && baseName.count('-') == 3) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() == starter)
            startingProgram = starter;
        else if (!ProcessLives(starter))
            StopTestProgram("The test program %lld that started this one in its folder %s is gone",
                            starter, QFile::encodeName(base).constData());
        else  // started through another program: the test program's end is not this one's
            ::prctl(PR_SET_PDEATHSIG, 0);
    }
    QStringList bases = {base, QStringLiteral("/tmp"), QStringLiteral("/dev/shm")};
    bases.removeDuplicates();
    for (const QString& folder : bases) RemoveLeftoverProgramFolders(folder);
    // Made and locked under a name of its own, and only then named as a test program's folder:
    // a sweep that finds it by that name finds it locked.
    const QString pid = QString::number(QCoreApplication::applicationPid());
    QByteArray starting =
        QFile::encodeName(base + '/' + QLatin1String(kStartingFolderPrefix) + pid + "-XXXXXX");
    if (!::mkdtemp(starting.data()))
        StopTestProgram("Cannot make a folder in %s: %s", QFile::encodeName(base).constData(),
                        strerror(errno));
    lock_ = ::open((starting + '/' + kAliveFile).constData(),
                   O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lock_ < 0 || ::flock(lock_, LOCK_EX) != 0)
        StopTestProgram("Cannot lock the test program's folder %s: %s", starting.constData(),
                        strerror(errno));
    const QByteArray named =
        QFile::encodeName(base + '/' + QLatin1String(kProgramFolderPrefix) + pid + '-') +
        starting.right(6);
    if (::renameat2(AT_FDCWD, starting.constData(), AT_FDCWD, named.constData(),
                    RENAME_NOREPLACE) != 0 &&
        (errno != EINVAL || ::rename(starting.constData(), named.constData()) != 0))
        StopTestProgram("Cannot name the test program's folder %s: %s", named.constData(),
                        strerror(errno));
    path_ = QFile::decodeName(named);
    qputenv("TMPDIR", named);
}

TestProgramFolder::~TestProgramFolder() {
    if (oldTemporary_.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTemporary_);
    RemoveTree(path_);
    ::close(lock_);
}

ChildProcess::ChildProcess(QObject* parent) : QProcess(parent) {
    Shell::EndWithThisProgram(*this);
}

int RunProgram(const QString& program, const QStringList& arguments) {
    ChildProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(kWaitMs)) {
        process.kill();
        process.waitForFinished(kWaitMs);
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

void StartThisTestAgain(ChildProcess& child, const std::map<QString, QString>& variables) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : variables) env.insert(name, value);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_filter=%1.%2")
             .arg(QString::fromUtf8(test->test_suite_name()), QString::fromUtf8(test->name()))});
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(bytes) == bytes.size();
}

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

bool WriteSparseFile(const QString& path, qint64 size) {
    return WriteFile(path, QByteArray()) && QFile::resize(path, size);
}

void DefaultSignalsInChild(ChildProcess& process) {
    Shell::EndWithThisProgram(process, [] {
        // Between fork and exec: only async-signal-safe calls.
        for (int signo = 1; signo < NSIG; ++signo)
            if (signo != SIGKILL && signo != SIGSTOP) ::signal(signo, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
    });
}

void UseXdgFoldersUnder(const QString& base) {
    const char* names[] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"};
    const char* folders[] = {"config", "data", "cache", "runtime"};
    for (int i = 0; i < 4; ++i) {
        const QString p = base + "/" + folders[i];
        QDir().mkpath(p);
        QFile::setPermissions(
            p, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv(names[i], QFile::encodeName(p));
    }
}

void ResetEnvironment() {
    // The last test's folders go; what a test may still need of them is its own TempDir's.
    static QString folder;
    if (!folder.isEmpty()) RemoveTree(folder);
    QByteArray pattern =
        QFile::encodeName(WorkingTemporaryFolder() + QStringLiteral("/env-XXXXXX"));
    if (!::mkdtemp(pattern.data()))
        StopTestProgram("Cannot make a folder in %s", pattern.constData());
    folder = QFile::decodeName(pattern);
    UseXdgFoldersUnder(folder);
}

void Pump(int ms) {
    QElapsedTimer t;
    t.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (ms > 0) QThread::msleep(2);
    } while (t.elapsed() < ms);
}

std::string FolderEntries(const QString& folder) {
    return QDir(folder)
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                   QDir::Name)
        .join(',')
        .toStdString();
}

struct FifoFeederState {
    std::atomic<bool> stop{false};
    std::atomic<bool> ended{false};
};

FifoFeeder::FifoFeeder(const QString& path, const QByteArray& bytes)
    : path_(path), state_(std::make_shared<FifoFeederState>()) {
    const QByteArray name = QFile::encodeName(path);
    made_ = ::mkfifo(name.constData(), 0600) == 0;
    if (!made_) return;
    feeder_ = std::thread([name, bytes, state = state_] {
        // A reader that has gone again makes the write fail, not end the test program.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        while (!state->stop) {
            // Without a reader the open fails at once (ENXIO); with one it succeeds.
            const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            // The writes stay non-blocking: a reader that opened the FIFO and never reads must
            // not keep the feeder, and with it the test's end, waiting.
            qsizetype done = 0;
            while (done < bytes.size() && !state->stop) {
                const ssize_t n = ::write(fd, bytes.constData() + done, bytes.size() - done);
                if (n > 0) {
                    done += n;
                } else if (n < 0 && errno == EAGAIN) {
                    pollfd room{fd, POLLOUT, 0};
                    ::poll(&room, 1, 20);
                } else {
                    break;
                }
            }
            ::close(fd);
        }
        state->ended = true;
    });
}

FifoFeeder::~FifoFeeder() {
    if (state_) state_->stop = true;
    if (feeder_.joinable()) {
        // The feeder looks at stop at least every 20 ms; one that still runs long after is
        // left to end on its own (it holds nothing of this object's) and the test fails.
        QElapsedTimer clock;
        clock.start();
        while (!state_->ended && clock.elapsed() < 5000) QThread::msleep(2);
        if (state_->ended) {
            feeder_.join();
        } else {
            feeder_.detach();
            ADD_FAILURE() << "The feeder of the FIFO " << path_.toStdString()
                          << " did not end within 5 s";
        }
    }
    if (made_) QFile::remove(path_);
}

GrowingFile::GrowingFile(const QString& path, const QByteArray& bytes, const QByteArray& more) {
    if (!WriteFile(path, bytes)) return;
    const std::optional<FileIdentity> made = CurrentFileIdentity(path);
    if (!made) return;
    made_ = true;
    BoundedFileReader::SetPieceHook([this, path, more, made](const FileIdentity& read) {
        if (grew_ || read.device != made->device || read.inode != made->inode) return;
        QFile file(path);
        grew_ = file.open(QIODevice::Append) && file.write(more) == more.size();
    });
}

GrowingFile::~GrowingFile() {
    BoundedFileReader::SetPieceHook(nullptr);
}

SmallFileSystem::SmallFileSystem(int kilobytes) {
    const QByteArray target = QFile::encodeName(dir_.path());
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0755";
    if (::mount("tmpfs", target.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) ==
        0) {
        mounted_ = true;
    } else {
        why_ = QStringLiteral(
                   "cannot mount a small tmpfs here (%1): the full-disk case is not "
                   "tested on this machine")
                   .arg(QString::fromLocal8Bit(strerror(errno)));
    }
}

SmallFileSystem::~SmallFileSystem() {
    if (mounted_) ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
}

QString SmallFileSystem::path() const {
    return dir_.path();
}

QString SmallFileSystem::file(const QString& name) const {
    return dir_.file(name);
}

bool SmallFileSystem::Fill(qint64 leaveBytes) {
    if (!mounted_) return false;
    const QByteArray filler = QFile::encodeName(file(QStringLiteral(".filler")));
    const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0) return false;
    const QByteArray block(4096, 'f');
    bool full = false;
    while (!full) {
        const ssize_t n = ::write(fd, block.constData(), block.size());
        if (n < 0) full = errno == ENOSPC;
        if (n < 0 && !full) break;
        if (n >= 0 && n < block.size()) continue;  // the last part went in; the next fails
    }
    bool ok = full;
    if (ok && leaveBytes > 0) {
        const off_t size = ::lseek(fd, 0, SEEK_END);
        ok = ::ftruncate(fd, std::max<off_t>(0, size - leaveBytes)) == 0;
    }
    ::close(fd);
    return ok;
}

qint64 SmallFileSystem::FreeBytes() const {
    struct statvfs st {};
    if (::statvfs(QFile::encodeName(dir_.path()).constData(), &st) != 0) return -1;
    return static_cast<qint64>(st.f_bavail) * static_cast<qint64>(st.f_frsize);
}

ProgramsOnPath::ProgramsOnPath(const QString& folder)
    : folder_(folder), oldPath_(qgetenv("PATH")), oldTerminal_(qgetenv("TERMINAL")) {
    QDir().mkpath(folder);
    qputenv("PATH", folder.toUtf8());
    qunsetenv("TERMINAL");
}

ProgramsOnPath::~ProgramsOnPath() {
    qputenv("PATH", oldPath_);
    if (oldTerminal_.isNull())
        qunsetenv("TERMINAL");
    else
        qputenv("TERMINAL", oldTerminal_);
}

QString ProgramsOnPath::Install(const QString& name) const {
    const QString path = folder_ + QLatin1Char('/') + name;
    WriteFile(path, "#!/bin/sh\n");
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    return path;
}

std::vector<LiveProcess> LiveProcesses() {
    std::vector<LiveProcess> found;
    QDirIterator it(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString dir = it.next();
        bool number = false;
        const qint64 pid = QFileInfo(dir).fileName().toLongLong(&number);
        if (!number) continue;
        const QByteArray stat = ReadFile(dir + "/stat");
        // After the name in parentheses: state, parent, group.
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 3 || fields[0] == "Z") continue;
        QByteArray cmd = ReadFile(dir + "/cmdline");
        cmd.replace('\0', ' ');
        found.push_back({pid, fields[2].toLongLong(), QString::fromUtf8(cmd)});
    }
    return found;
}

}  // namespace zs::test
