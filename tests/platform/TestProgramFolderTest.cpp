// The test programs' own folders: a program's folder is removed only once its program is gone,
// with whatever a killed run left mounted in it; a program never works without its folder, and
// a program that plays a part in another's test ends with that one.
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "TestSupport.h"
#include "UnprivilegedChild.h"

using namespace zs;

namespace {

// Above the highest process id Linux ever gives (4,194,304): no process has it.
constexpr qint64 kNoSuchProcess = 4194305;

// The path the system resolved, as it lists mount points.
QByteArray Canonical(const QString& folder) {
    return QFile::encodeName(QFileInfo(folder).canonicalFilePath());
}

// The points where file systems are mounted, as the system lists them (the tests look for
// paths that hold no character the list would write otherwise).
QList<QByteArray> MountPoints() {
    QList<QByteArray> points;
    for (const QByteArray& line :
         test::ReadFile(QStringLiteral("/proc/self/mountinfo")).split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() > 4) points.append(fields[4]);
    }
    return points;
}

bool AnythingMountedIn(const QByteArray& folder) {
    for (const QByteArray& point : MountPoints())
        if (point == folder || point.startsWith(folder + '/')) return true;
    return false;
}

// Mounts the folder from onto at (made for it), as a test that shares a folder does.
bool Bind(const QString& from, const QString& at) {
    QDir().mkpath(at);
    return ::mount(QFile::encodeName(from).constData(), QFile::encodeName(at).constData(), nullptr,
                   MS_BIND, nullptr) == 0;
}

// Whether a process of that id runs (a zombie does not).
bool Runs(qint64 pid) {
    for (const test::LiveProcess& process : test::LiveProcesses())
        if (process.pid == pid) return true;
    return false;
}

// This test program started again for the running test, with the role given and the
// environment's other variables.
void StartThisTestAgain(test::ChildProcess& program, const QString& role,
                        std::map<QString, QString> variables = {}) {
    variables[QStringLiteral("ZS_FOLDER_ROLE")] = role;
    test::StartThisTestAgain(program, variables);
}

QString Role() {
    return qEnvironmentVariable("ZS_FOLDER_ROLE");
}

}  // namespace

// A folder that holds mounts (a test's, left by a run that was killed): they are taken off from
// outside, however they are named, and nothing of what they show is touched.
TEST(TestProgramFolder, RemovingAFolderUnmountsWhatIsMountedInItWithoutGoingIn) {
    test::TempDir outside;
    ASSERT_TRUE(test::WriteFile(outside.file("sub/keep.txt"), "keep"));
    test::TempDir tree;
    const QByteArray where = Canonical(tree.path());
    if (!Bind(outside.path(), tree.file("plain")))
        GTEST_SKIP() << "cannot mount a folder here: " << std::strerror(errno);
    // Should the removal fail, the mounts still go at the end, inner ones first.
    struct Unmounts {
        std::vector<QString> points;
        ~Unmounts() {
            for (auto point = points.rbegin(); point != points.rend(); ++point)
                while (::umount2(QFile::encodeName(*point).constData(), MNT_DETACH) == 0) {
                }
        }
    } made{{tree.file("plain")}};
    // Names the system's list of mounts writes with escapes, a folder mounted twice over, and a
    // file system of its own that holds another mount.
    for (const char* name :
         {"with blank", "tab\there", "new\nline", "back\\slash", "a/b/twice", "a/b/twice"}) {
        ASSERT_TRUE(Bind(outside.path(), tree.file(name))) << name;
        made.points.push_back(tree.file(name));
    }
    ASSERT_TRUE(QDir().mkpath(tree.file("own")));
    ASSERT_EQ(
        ::mount("tmpfs", QFile::encodeName(tree.file("own")).constData(), "tmpfs", 0, "size=64k"),
        0);
    made.points.push_back(tree.file("own"));
    ASSERT_TRUE(Bind(outside.path(), tree.file("own/inner")));
    made.points.push_back(tree.file("own/inner"));

    EXPECT_TRUE(test::RemoveTree(tree.path()));
    EXPECT_FALSE(QFileInfo::exists(tree.path()));
    EXPECT_FALSE(AnythingMountedIn(where));
    EXPECT_EQ(test::FolderEntries(outside.path()), "sub");
    EXPECT_EQ(test::ReadFile(outside.file("sub/keep.txt")), "keep");
}

// The sweep a starting test program makes: a folder goes only when no process has the id in its
// name and no one holds its lock; the one a program is making, not locked yet, stays.
TEST(TestProgramFolder, OnlyTheFoldersOfProgramsThatAreGoneAreSwept) {
    const QString dead = QString::number(kNoSuchProcess);
    const QString live = QString::number(::getppid());
    enum Lock { kNoLockFile, kFree, kHeld };
    const struct {
        const char* what;
        QString name;
        Lock lock;
        bool swept;
    } cases[] = {
        {"a killed program's", "zs-test-" + dead + "-aaaaaa", kFree, true},
        {"a program's killed before its lock file", "zs-test-" + dead + "-aaaaab", kNoLockFile,
         true},
        {"a program's killed while making it", "zs-starting-" + dead + "-aaaaac", kFree, true},
        {"named after a killed program", "zs-test-" + dead + "-share-aaaaad", kNoLockFile, true},
        {"a running program's, not locked yet", "zs-test-" + live + "-bbbbba", kFree, false},
        {"a running program's being made", "zs-starting-" + live + "-bbbbbb", kFree, false},
        {"named after a running program", "zs-test-" + live + "-share-bbbbbc", kNoLockFile, false},
        {"locked by a process that outlived its program", "zs-test-" + dead + "-cccccc", kHeld,
         false},
    };
    test::TempDir base;
    std::vector<std::unique_ptr<QFile>> locks;
    for (const auto& leftover : cases) {
        const QString folder = base.file(leftover.name);
        ASSERT_TRUE(test::WriteFile(folder + "/work.txt", "work")) << leftover.what;
        if (leftover.lock == kNoLockFile) continue;
        locks.push_back(std::make_unique<QFile>(folder + "/.alive"));
        ASSERT_TRUE(locks.back()->open(QIODevice::ReadWrite)) << leftover.what;
        if (leftover.lock == kHeld) {
            ASSERT_EQ(::flock(locks.back()->handle(), LOCK_EX), 0);
        }
    }

    test::RemoveLeftoverProgramFolders(base.path());
    for (const auto& leftover : cases)
        EXPECT_EQ(QFileInfo::exists(base.file(leftover.name)), !leftover.swept) << leftover.what;
}

// A test program whose temporary folder is missing, goes while it runs, or belongs to a test
// program that is gone, stops saying so: Qt would take a missing temporary folder for "", and
// what the tests make would go into / (as root) instead.
TEST(TestProgramFolder, AProgramWithoutItsTemporaryFolderStops) {
    if (Role() == "reach") {
        std::printf("RAN\n");
        return;
    }
    if (Role() == "folder goes") {
        // At once, though the program's sound server still writes in it.
        const QString folder = QDir::tempPath();
        ASSERT_TRUE(QDir().rename(folder, folder + "-gone"));
        const test::TempDir made;
        std::printf("MADE %s\n", qPrintable(made.path()));
        return;
    }
    test::TempDir missing;
    test::TempDir gone;
    const QString goneProgram = gone.file("zs-test-" + QString::number(kNoSuchProcess) + "-zzzzzz");
    ASSERT_TRUE(QDir().mkpath(goneProgram));
    const struct {
        const char* what;
        QString temporary;
        const char* role;
    } cases[] = {
        {"its temporary folder is missing", missing.file("missing"), "reach"},
        {"its folder goes while it runs", QDir::tempPath(), "folder goes"},
        {"started in the folder of a program that is gone", goneProgram, "reach"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::ChildProcess program;
        StartThisTestAgain(program, QString::fromLatin1(c.role), {{"TMPDIR", c.temporary}});
        ASSERT_TRUE(program.waitForFinished(test::TestTimeLeftMs()));
        const QString output = QString::fromLocal8Bit(program.readAll());
        // An ordinary failure, not the core dump of an abort: nothing went wrong inside it.
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output.toStdString();
        EXPECT_EQ(program.exitCode(), 1) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral(" is gone"))) << output.toStdString();
        EXPECT_FALSE(output.contains(QStringLiteral("\nRAN\n"))) << output.toStdString();
        const qsizetype made = output.indexOf(QStringLiteral("\nMADE "));
        EXPECT_LT(made, 0) << output.toStdString();
        if (made >= 0) test::RemoveTree(output.mid(made + 6).section('\n', 0, 0));
    }
    test::RemoveLeftoverProgramFolders(QDir::tempPath());
}

// A test program that plays a part in another's test, as this user or as "nobody": killed, the
// other takes it along, and the next sweep leaves nothing of either, nor of what they mounted.
TEST(TestProgramFolder, APartPlayedByAnotherProgramEndsWithIt) {
    const QString shared = qEnvironmentVariable("ZS_FOLDER_SHARED");
    const auto playPart = [](const QString& folder) {
        ASSERT_TRUE(test::WriteFile(folder + "/part", QByteArray::number(::getpid())));
        // Left alone, it ends on its own.
        QThread::msleep(3 * test::kWaitMs);
    };
    if (const test::UnprivilegedPart part; part) {
        playPart(part.Folder());
        return;
    }
    if (Role() == "part") {
        playPart(shared);
        return;
    }
    if (Role() == "starter") {
        test::ChildProcess part;
        StartThisTestAgain(part, QStringLiteral("part"));
        part.waitForFinished(test::TestTimeLeftMs());
        return;
    }
    if (Role() == "starter of nobody's part") {
        const test::UnprivilegedRun run = test::RunThisTestUnprivileged(shared);
        if (!run.skipped.isEmpty()) std::printf("SKIPPED %s\n", qPrintable(run.skipped));
        return;
    }

    const bool nobody = ::geteuid() == 0 && ::getpwnam("nobody");
    for (const char* starterRole : {"starter", "starter of nobody's part"}) {
        SCOPED_TRACE(starterRole);
        if (!nobody && std::strcmp(starterRole, "starter") != 0) continue;
        test::TempDir folder;
        test::ChildProcess starter;
        StartThisTestAgain(starter, QString::fromLatin1(starterRole),
                           {{"ZS_FOLDER_SHARED", folder.path()}});
        const auto partPid = [&] { return test::ReadFile(folder.file("part")).toLongLong(); };
        test::WaitUntil([&] { return partPid() > 0 || starter.state() == QProcess::NotRunning; });
        if (partPid() <= 0) {
            const QString output = QString::fromLocal8Bit(starter.readAll());
            if (!output.contains(QStringLiteral("SKIPPED ")))
                ADD_FAILURE() << "the part did not start\n" << output.toStdString();
            starter.kill();
            starter.waitForFinished(test::kWaitMs);
            continue;
        }
        const qint64 starterPid = starter.processId();
        ::kill(static_cast<pid_t>(starterPid), SIGKILL);
        ASSERT_TRUE(starter.waitForFinished(test::kWaitMs));
        const qint64 part = partPid();
        EXPECT_TRUE(test::WaitUntil([&] { return !Runs(part); }))
            << "the part went on after the program that started it was killed";
        if (Runs(part)) ::kill(static_cast<pid_t>(part), SIGKILL);
        // Nor does anything the two started in their folders (a sound server, say).
        const QString left = "zs-test-" + QString::number(starterPid) + '-';
        const auto startedThere = [&] {
            std::vector<qint64> found;
            for (const test::LiveProcess& process : test::LiveProcesses())
                if (process.commandLine.contains('/' + left)) found.push_back(process.pid);
            return found;
        };
        EXPECT_TRUE(test::WaitUntil([&] { return startedThere().empty(); }))
            << "a process started in the killed program's folder went on";
        for (const qint64 pid : startedThere()) ::kill(static_cast<pid_t>(pid), SIGKILL);

        // What the killed starter left: its folder, and for the part played as nobody the
        // folder it shared with its mount.
        for (const QString& base : {QDir::tempPath(), QStringLiteral("/tmp")}) {
            test::RemoveLeftoverProgramFolders(base);
            EXPECT_EQ(QDir(base).entryList({left + '*'}, QDir::AllEntries | QDir::Hidden).join(','),
                      QString())
                << base.toStdString();
            for (const QByteArray& point : MountPoints())
                EXPECT_FALSE(point.startsWith(Canonical(base) + '/' + QFile::encodeName(left)))
                    << point.toStdString();
        }
    }
}
