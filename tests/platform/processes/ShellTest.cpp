// Program starts: arguments reach the program unchanged, process groups die together (with
// the program that started them and with their own main process), documents go to the desktop's
// handler, failed starts are told apart, flag texts split.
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
#include <functional>
#include <memory>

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

// What a group holds, for a failure's message: "pid command line" per process.
std::string Holding(pid_t group) {
    std::string text;
    for (const test::LiveProcess& p : test::LiveProcesses())
        if (p.group == group)
            text += "\n  " + std::to_string(p.pid) + " " + p.commandLine.toStdString();
    return text;
}

// The guard of a run's group: the member that names itself so.
bool HasGuard(pid_t group) {
    for (const pid_t pid : ProcessesInGroup(group))
        if (test::ReadFile(QStringLiteral("/proc/%1/comm").arg(pid)) == "zs-run-guard\n")
            return true;
    return false;
}

// How long the processes a run left may take to go once its main process has ended: the
// guard's second of grace, and room for a loaded machine; well under the life of a stand-in
// child left alone (StandInWait's kWaitMs).
constexpr int kGroupEndMs = 10000;

// A process started as the test programs start theirs (QProcess, Shell::EndWithThisProgram),
// seen as a run.
class EndingProcess final : public Shell::Run {
  public:
    EndingProcess(const QString& program, const QStringList& arguments) {
        Shell::EndWithThisProgram(process_);
        process_.setStandardInputFile(QProcess::nullDevice());
        process_.start(program, arguments);
        process_.waitForStarted(test::kWaitMs);
    }
    bool WaitFor(int ms) override {
        if (!Finished()) process_.waitForFinished(ms);
        return Finished();
    }
    bool Finished() const override { return process_.state() == QProcess::NotRunning; }
    int ExitCode() const override {
        return Finished() && process_.exitStatus() == QProcess::NormalExit ? process_.exitCode()
                                                                           : -1;
    }
    int ExitSignal() const override {
        return Finished() && process_.exitStatus() == QProcess::CrashExit ? process_.exitCode() : 0;
    }
    void Terminate() override {
        process_.kill();
        process_.waitForFinished(test::kWaitMs);
    }

  private:
    QProcess process_;
};

// The two ways a process is made to end with this program.
struct Starter {
    const char* name;
    std::function<std::unique_ptr<Shell::Run>(const QString& script, const QStringList& args)>
        start;
};
const Starter kStarters[] = {
    {"Shell::StartRun",
     [](const QString& script, const QStringList& args) {
         return Shell::StartRun(ShellJob{script, args, {}, true, {}});
     }},
    {"Shell::EndWithThisProgram",
     [](const QString& script, const QStringList& args) -> std::unique_ptr<Shell::Run> {
         return std::make_unique<EndingProcess>(script, args);
     }},
};

}  // namespace

// The main process of a run ends, however it ends, with a child of its own still going: what
// its group holds goes with it, the guard last, even a child that ignores SIGTERM.
TEST(Shell, WhatARunStartedGoesWhenItsMainProcessEnds) {
    test::TempDir dir;
    // Exits when sent SIGUSR1; with "stubborn", its child ignores SIGTERM.
    const QString script =
        WriteScript(dir.file("parent"),
                    "trap 'exit 0' USR1\n[ \"$1\" = stubborn ] && trap '' TERM\n( " +
                        test::StandInWait() + " ) &\necho $$ $! > '" + dir.file("pids.new") +
                        "'\nmv '" + dir.file("pids.new") + "' '" + dir.file("pids") + "'\nwait");
    struct Case {
        const char* how;
        int signo;  // sent to the main process alone
        bool stubbornChild;
        int exitCode;
        int exitSignal;
    };
    const Case cases[] = {
        {"exits", SIGUSR1, false, 0, 0},
        {"is terminated", SIGTERM, false, -1, SIGTERM},
        {"is killed", SIGKILL, false, -1, SIGKILL},
        {"is killed, its child ignoring SIGTERM", SIGKILL, true, -1, SIGKILL},
    };
    for (const Starter& starter : kStarters) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(starter.name) + ": the main process " + c.how);
            QFile::remove(dir.file("pids"));
            auto run =
                starter.start(script, c.stubbornChild ? QStringList{"stubborn"} : QStringList{});
            ASSERT_TRUE(run);
            const QList<QByteArray> started = WaitForFile(dir.file("pids")).trimmed().split(' ');
            ASSERT_EQ(started.size(), 2);
            const pid_t main = started[0].toInt();
            const pid_t child = started[1].toInt();
            ASSERT_GT(main, 0);
            ASSERT_GT(child, 0);
            EXPECT_TRUE(ProcessesInGroup(main).contains(child));
            EXPECT_TRUE(HasGuard(main));

            ::kill(main, c.signo);
            ASSERT_TRUE(WaitEnded(*run));
            EXPECT_EQ(run->ExitCode(), c.exitCode);
            EXPECT_EQ(run->ExitSignal(), c.exitSignal);
            EXPECT_TRUE(
                test::WaitUntil([&] { return ProcessesInGroup(main).isEmpty(); }, kGroupEndMs))
                << "left in the group " << kGroupEndMs / 1000
                << " s after its main process ended:" << Holding(main);
            for (const pid_t left : ProcessesInGroup(main)) ::kill(left, SIGKILL);
        }
    }
}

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

// A run that ends by itself, having nothing of its own left, leaves its guard alone in its
// group: the guard goes too, without waiting out a grace for no one.
TEST(Shell, ARunThatEndsLeavesNothingOfItsOwnBehind) {
    test::TempDir dir;
    const QString script =
        WriteScript(dir.file("run"), "echo $$ > '" + dir.file("pid.new") + "'\nmv '" +
                                         dir.file("pid.new") + "' '" + dir.file("pid") + "'\n" +
                                         test::StandInWait("[ -e '" + dir.file("go") + "' ]"));
    for (const Starter& starter : kStarters) {
        SCOPED_TRACE(starter.name);
        QFile::remove(dir.file("pid"));
        QFile::remove(dir.file("go"));
        auto run = starter.start(script, {});
        ASSERT_TRUE(run);
        const pid_t pid = WaitForFile(dir.file("pid")).trimmed().toInt();
        ASSERT_GT(pid, 0);
        EXPECT_TRUE(HasGuard(pid));
        ASSERT_TRUE(test::WriteFile(dir.file("go"), ""));
        ASSERT_TRUE(WaitEnded(*run));
        EXPECT_EQ(run->ExitCode(), 0);
        EXPECT_TRUE(test::WaitUntil([&] { return ProcessesInGroup(pid).isEmpty(); }, kGroupEndMs))
            << "left in the group " << kGroupEndMs / 1000
            << " s after its run ended:" << Holding(pid);
        for (const pid_t left : ProcessesInGroup(pid)) ::kill(left, SIGKILL);
    }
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
