// Program starts: arguments reach the program unchanged, process groups die together,
// documents go to the desktop's handler, failed starts are told apart, flag texts split.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include "RunSupport.h"
#include "TestSupport.h"
#include "platform/processes/Shell.h"

using namespace zs;

namespace {

using test::WriteScript;

// Waits (generously) until a file exists and holds a complete last line.
QByteArray WaitForFile(const QString& path, int ms = test::kWaitMs) {
    for (int waited = 0; waited < ms; waited += 20) {
        const QByteArray bytes = test::ReadFile(path);
        if (bytes.endsWith('\n')) return bytes;
        test::Pump(20);
    }
    return test::ReadFile(path);
}

bool WaitEnded(Shell::Run& run) {
    for (int i = 0; i < 200 && !run.Finished(); ++i) run.WaitFor(100);
    return run.Finished();
}

// A process that is gone or only waits to be reaped.
bool IsDeadOrZombie(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray text = stat.readAll();
    const int close = text.lastIndexOf(')');
    return close > 0 && text.mid(close + 2, 1) == "Z";
}

// The live processes of a process group, zombies left out.
QList<pid_t> ProcessesInGroup(pid_t group) {
    QList<pid_t> found;
    for (const test::LiveProcess& p : test::LiveProcesses())
        if (p.group == group) found << static_cast<pid_t>(p.pid);
    return found;
}

}  // namespace

TEST(Shell, ARunEndsWhenTheProgramThatStartedItIsKilled) {
    if (qEnvironmentVariableIsSet("ZS_GUARD_PIDS")) {
        // Started by the test below: a run that ignores SIGTERM and has a child of its own, then
        // nothing until this program is killed.
        const QString pids = qEnvironmentVariable("ZS_GUARD_PIDS");
        auto run = Shell::StartRun(ShellJob{
            "/bin/sh",
            {"-c", "trap '' TERM; ( " + test::StandInWait("false", QFileInfo(pids).path()) +
                       " ) & echo $$ $! > '" + pids + ".new'; mv '" + pids + ".new' '" + pids +
                       "'; wait"},
            {},
            true,
            {}});
        ASSERT_TRUE(run);
        // Left alone, it ends on its own.
        QThread::msleep(test::kWaitMs);
        return;
    }
    test::TempDir dir;
    const QString pids = dir.file("pids.txt");
    test::ChildProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ZS_GUARD_PIDS", pids);
    program.setProcessEnvironment(env);
    program.start(QCoreApplication::applicationFilePath(),
                  {"--gtest_filter=Shell.ARunEndsWhenTheProgramThatStartedItIsKilled"});
    const QList<QByteArray> started = WaitForFile(pids).trimmed().split(' ');
    ASSERT_EQ(started.size(), 2);
    const pid_t run = started[0].toInt();
    const pid_t child = started[1].toInt();
    ASSERT_GT(run, 0);
    ASSERT_GT(child, 0);
    EXPECT_TRUE(ProcessesInGroup(run).contains(child));

    ::kill(static_cast<pid_t>(program.processId()), SIGKILL);
    ASSERT_TRUE(program.waitForFinished(test::kWaitMs));
    // The run, its child and whatever guarded them are gone.
    EXPECT_TRUE(test::WaitUntil([&] { return ProcessesInGroup(run).isEmpty(); }));
    EXPECT_TRUE(IsDeadOrZombie(run));
    EXPECT_TRUE(IsDeadOrZombie(child));
    for (const pid_t left : ProcessesInGroup(run)) ::kill(left, SIGKILL);
}

TEST(Shell, ARunThatEndsLeavesNothingOfItsOwnBehind) {
    test::TempDir dir;
    const QString pidFile = dir.file("pid.txt");
    auto run =
        Shell::StartRun(ShellJob{"/bin/sh", {"-c", "echo $$ > '" + pidFile + "'"}, {}, true, {}});
    ASSERT_TRUE(run);
    ASSERT_TRUE(WaitEnded(*run));
    const pid_t pid = WaitForFile(pidFile).trimmed().toInt();
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(test::WaitUntil([&] { return ProcessesInGroup(pid).isEmpty(); }));
}

TEST(Shell, ArgumentsReachTheProgramOneByOneInItsWorkingFolder) {
    test::TempDir dir;
    const QString log = dir.file("args.txt");
    const QString script = WriteScript(
        dir.file("record"), "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '" + log +
                                "'\npwd >> '" + log + "'\n" +
                                "fds=$(readlink /proc/$$/fd/0 /proc/$$/fd/1 /proc/$$/fd/2)\n"
                                "echo \"$fds\" >> '" +
                                log + "'\ncut -d' ' -f5 /proc/$$/stat >> '" + log +
                                "'\necho $$ >> '" + log + "'");
    const QString work = dir.file("work folder");
    ASSERT_TRUE(QDir().mkpath(work));

    ShellJob job;
    job.program = script;
    job.arguments = {"my song.csd", "a\"b'c;rm -rf x", "$(touch pwned)", "", "-O/tmp/tmp.txt"};
    job.workingFolder = work;
    Shell::StartError error = Shell::StartError::Failed;
    auto run = Shell::StartRun(job, &error);
    ASSERT_TRUE(run);
    EXPECT_EQ(error, Shell::StartError::None);
    ASSERT_TRUE(WaitEnded(*run));
    EXPECT_EQ(run->ExitCode(), 0);

    const QStringList lines = QString::fromUtf8(test::ReadFile(log)).split('\n');
    ASSERT_GE(lines.size(), 11);
    EXPECT_EQ(lines.mid(0, 5), QStringList({"[my song.csd]", "[a\"b'c;rm -rf x]",
                                            "[$(touch pwned)]", "[]", "[-O/tmp/tmp.txt]"}));
    EXPECT_EQ(QFileInfo(lines[5]).canonicalFilePath(), QFileInfo(work).canonicalFilePath());
    // A hidden run reads and writes the null device.
    EXPECT_EQ(lines.mid(6, 3), QStringList({"/dev/null", "/dev/null", "/dev/null"}));
    // It leads a process group of its own.
    EXPECT_EQ(lines[9], lines[10]);
    EXPECT_FALSE(QFile::exists(work + "/pwned"));
    EXPECT_FALSE(QFile::exists(dir.file("pwned")));
}

TEST(Shell, TerminateKillsTheWholeProcessGroup) {
    test::TempDir dir;
    const QString pidFile = dir.file("grandchild.pid");
    const QString script = WriteScript(
        dir.file("parent"), "( " + test::StandInWait() + " ) &\necho $! > '" + pidFile + "'\nwait");
    auto run = Shell::StartRun(ShellJob{script, {}, dir.path(), true, QString()});
    ASSERT_TRUE(run);
    const QByteArray pidText = WaitForFile(pidFile).trimmed();
    ASSERT_FALSE(pidText.isEmpty());
    const pid_t grandchild = pidText.toInt();
    ASSERT_GT(grandchild, 0);
    EXPECT_FALSE(run->Finished());

    run->Terminate();
    EXPECT_TRUE(WaitEnded(*run));
    bool dead = false;
    for (int i = 0; i < 500 && !dead; ++i) {
        dead = IsDeadOrZombie(grandchild);
        if (!dead) test::Pump(20);
    }
    EXPECT_TRUE(dead);
    if (!dead) ::kill(grandchild, SIGKILL);
}

TEST(Shell, FailedStartsAreToldApart) {
    test::TempDir dir;
    ASSERT_TRUE(test::WriteFile(dir.file("notes.txt"), "text"));
    struct Case {
        QString program;
        Shell::StartError expected;
    };
    const Case cases[] = {
        {dir.file("missing-program"), Shell::StartError::NotFound},
        {"zs-no-such-program-anywhere", Shell::StartError::NotFound},
        {QString(), Shell::StartError::NotFound},
        {dir.file("notes.txt"), Shell::StartError::Failed},  // exists, cannot be executed
        {dir.path(), Shell::StartError::Failed},             // a folder
    };
    for (const Case& c : cases) {
        Shell::StartError error = Shell::StartError::None;
        EXPECT_FALSE(Shell::StartRun(ShellJob{c.program, {}, {}, true, {}}, &error))
            << c.program.toStdString();
        EXPECT_EQ(error, c.expected) << c.program.toStdString();
    }
    // A program found on PATH by its bare name starts.
    auto run = Shell::StartRun(ShellJob{"true", {}, {}, true, {}});
    ASSERT_TRUE(run);
    EXPECT_TRUE(WaitEnded(*run));
    EXPECT_FALSE(Shell::Start(ShellJob{dir.file("missing-program"), {"x"}, {}, true, {}}));
    Shell::StartError error = Shell::StartError::None;
    EXPECT_FALSE(Shell::Start(ShellJob{dir.file("missing-program"), {"x"}, {}, true, {}}, &error));
    EXPECT_EQ(error, Shell::StartError::NotFound);
}

// The desktop's handler ends with status 3 when the desktop has no program for a target; a
// watched open hears of it later, without the caller waiting.
TEST(Shell, AWatchedOpenHearsWhenTheDesktopHasNoProgramForTheTarget) {
    test::TempDir dir;
    const QString bin = dir.file("bin");
    ASSERT_TRUE(QDir().mkpath(bin));
    const QString gate = dir.file("gate");
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", bin.toUtf8() + ":" + oldPath);
    ASSERT_TRUE(test::WriteFile(dir.file("page.html"), "<html></html>"));
    const ShellJob page{dir.file("page.html"), {}, {}, true, {}};
    for (const int status : {3, 0}) {
        SCOPED_TRACE(status);
        QFile::remove(gate);
        QFile::remove(dir.file("done"));
        WriteScript(bin + "/xdg-open",
                    test::StandInWait("[ -e '" + gate + "' ]") +
                        QStringLiteral("\n: > '%1'\nexit %2").arg(dir.file("done")).arg(status));
        int heard = 0;
        Shell::StartError error = Shell::StartError::Failed;
        EXPECT_TRUE(Shell::Start(page, &error, [&heard] { ++heard; }));
        EXPECT_EQ(error, Shell::StartError::None);
        test::Pump(100);
        EXPECT_EQ(heard, 0);  // the handler is still going
        ASSERT_TRUE(test::WriteFile(gate, ""));
        ASSERT_TRUE(test::WaitUntil([&] { return QFile::exists(dir.file("done")); }));
        test::WaitUntil([&heard] { return heard > 0; }, status != 0 ? 10000 : 300);
        EXPECT_EQ(heard, status != 0 ? 1 : 0);
    }
    qputenv("PATH", oldPath);
}

TEST(Shell, DocumentsOpenWithTheDesktopHandlerAndProgramsStartDirectly) {
    test::TempDir dir;
    const QString log = dir.file("opened.txt");
    // A stand-in desktop handler first on PATH records what it was asked to open.
    const QString bin = dir.file("bin");
    ASSERT_TRUE(QDir().mkpath(bin));
    WriteScript(bin + "/xdg-open", "printf '%s|%s\\n' \"$#\" \"$1\" >> '" + log + "'");
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", bin.toUtf8() + ":" + oldPath);

    ASSERT_TRUE(test::WriteFile(dir.file("my song.wav"), "RIFF"));
    EXPECT_TRUE(Shell::Start(ShellJob{dir.file("my song.wav"), {"ignored"}, {}, true, {}}));
    EXPECT_EQ(WaitForFile(log), "1|" + dir.file("my song.wav").toUtf8() + "\n");

    // An executable program starts itself, detached, with its arguments.
    const QString out = dir.file("program.txt");
    const QString program = WriteScript(
        dir.file("program"), "printf '%s|' \"$@\" > '" + out + "'; pwd >> '" + out + "'");
    EXPECT_TRUE(Shell::Start(ShellJob{program, {"a b", "c"}, dir.file("bin"), false, {}}));
    const QByteArray got = WaitForFile(out);
    qputenv("PATH", oldPath);
    EXPECT_EQ(got, "a b|c|" + QFileInfo(bin).canonicalFilePath().toUtf8() + "\n");
}

TEST(Shell, StartHookSeesTheJobInsteadOfAStart) {
    std::vector<ShellJob> seen;
    Shell::SetStartHook([&](const ShellJob& job) {
        seen.push_back(job);
        return false;
    });
    const bool started =
        Shell::Start(ShellJob{"/nowhere/winsound", {"x y"}, "/nowhere", false, "\"x y\""});
    Shell::SetStartHook(nullptr);
    EXPECT_FALSE(started);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].program, "/nowhere/winsound");
    EXPECT_EQ(seen[0].arguments, QStringList{"x y"});
    EXPECT_EQ(seen[0].workingFolder, "/nowhere");
    EXPECT_FALSE(seen[0].hidden);
}

TEST(Shell, FlagTextsSplitByBlanksAndDoubleQuotes) {
    struct Case {
        QString text;
        QStringList parts;
    };
    const Case cases[] = {
        {"", {}},
        {"   ", {}},
        {"-W -d", {"-W", "-d"}},
        {"  -W\t -d  -m0 ", {"-W", "-d", "-m0"}},
        {"-o \"my out.wav\" -W", {"-o", "my out.wav", "-W"}},
        {"-o\"my out.wav\"", {"-omy out.wav"}},
        {"--env:SSDIR=\"a b\";c", {"--env:SSDIR=a b;c"}},
        {"\"\" -W", {"", "-W"}},
        {"-o \"unclosed name", {"-o", "unclosed name"}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitFlagText(c.text), c.parts) << c.text.toStdString();
}

TEST(Shell, TickCountComesFromTheInjectedSource) {
    const uint32_t a = Shell::TickCount();
    const uint32_t b = Shell::TickCount();
    EXPECT_LE(a, b);  // monotonic (no wrap within a test run)
    Shell::SetTickSource([] { return 0xFFFFFFF0u; });
    EXPECT_EQ(Shell::TickCount(), 0xFFFFFFF0u);
    Shell::SetTickSource(nullptr);
    EXPECT_GE(Shell::TickCount(), b);
}
