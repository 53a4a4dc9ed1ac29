// Program, user and private folders; folder, file name and partner names of a path.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "TestSupport.h"
#include "platform/files/Paths.h"

using namespace zs;

namespace {
struct stat StatOf(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st;
}

QString Pid() {
    return QString::number(QCoreApplication::applicationPid());
}

// A private folder of ours: a real folder, 0700, owned by us.
void ExpectPrivate(const QString& folder) {
    const struct stat st = StatOf(folder);
    EXPECT_TRUE(S_ISDIR(st.st_mode)) << folder.toStdString();
    EXPECT_EQ(st.st_mode & 0777, 0700) << folder.toStdString();
    EXPECT_EQ(st.st_uid, ::geteuid());
}

class RootFolderTest : public ::testing::Test {
  protected:
    void TearDown() override { paths::RemoveRootFolder(); }
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
};
}  // namespace

TEST(Paths, PartsOfAPath) {
    const struct {
        const char* path;
        const char* folder;
        const char* name;
        const char* bkm;  // ChangeLastExtension(path, ".bkm")
        bool extension;
    } cases[] = {
        {"/home/u/song.csd", "/home/u/", "song.csd", "/home/u/song.bkm", true},
        {"/home/u/my.song.orc", "/home/u/", "my.song.orc", "/home/u/my.song.bkm", true},
        {"/home/u/tune.xorc", "/home/u/", "tune.xorc", "/home/u/tune.bkm", true},
        {"/home/u.v/song", "/home/u.v/", "song", "/home/u.v/song.bkm", false},
        {"/home/u/song.", "/home/u/", "song.", "/home/u/song.bkm", true},
        {"/home/u/.csd", "/home/u/", ".csd", "/home/u/.bkm", true},
        {"song.sco", "", "song.sco", "song.bkm", true},
        {"song", "", "song", "song.bkm", false},
        {"/", "/", "", "/.bkm", false},
        {"/home/u/", "/home/u/", "", "/home/u/.bkm", false},
        {"", "", "", ".bkm", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(paths::FolderOf(c.path), c.folder) << c.path;
        EXPECT_EQ(paths::FileNameOf(c.path), c.name) << c.path;
        EXPECT_EQ(paths::ChangeLastExtension(c.path, ".bkm"), c.bkm) << c.path;
        EXPECT_EQ(paths::HasExtension(c.path), c.extension) << c.path;
    }
}

TEST(Paths, ProgramDataIsLookedUpBesideTheProgramFirst) {
    // The build puts the program's data beside its programs (the folder is not the test's to
    // write in); a name found nowhere is named beside the program too.
    const QString bin = QCoreApplication::applicationDirPath();
    for (const char* name : {"csd.txt", "opcode.txt", "zs-no-such-data.txt"})
        EXPECT_EQ(paths::ProgramDataFile(name), bin + "/" + name) << name;
}

TEST(Paths, UserDataFolderFollowsTheEnvironment) {
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    EXPECT_EQ(paths::UserDataFolder(), data + "/ZolvaneStudio/");
    EXPECT_TRUE(QFileInfo(data + "/ZolvaneStudio").isDir());
    EXPECT_EQ(paths::UserDataFile("CSFlags.dat"), data + "/ZolvaneStudio/CSFlags.dat");

    // Unset or relative: the default under home.
    test::TempDir home;
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    for (const char* value : {"", "relative/data"}) {
        qputenv("XDG_DATA_HOME", value);
        EXPECT_EQ(paths::UserDataFolder(), home.path() + "/.local/share/ZolvaneStudio/") << value;
    }
    qunsetenv("XDG_DATA_HOME");
    EXPECT_EQ(paths::UserDataFolder(), home.path() + "/.local/share/ZolvaneStudio/");
    EXPECT_TRUE(QFileInfo(home.path() + "/.local/share/ZolvaneStudio").isDir());
    qputenv("HOME", oldHome);
}

TEST_F(RootFolderTest, PrivateFolderPerProcessFollowsTheEnvironment) {
    const QString root = paths::RootFolder();
    EXPECT_EQ(root, runtime + "/zolvanestudio/" + Pid() + "/");
    ExpectPrivate(root);
    ExpectPrivate(runtime + "/zolvanestudio");
    EXPECT_EQ(paths::RootFolder(), root);

    // Without a runtime folder it goes under the cache folder, missing parents made 0700.
    const QString cache = qEnvironmentVariable("XDG_CACHE_HOME") + "/deeper/cache";
    qputenv("XDG_CACHE_HOME", cache.toLocal8Bit());
    qunsetenv("XDG_RUNTIME_DIR");
    const QString second = paths::RootFolder();
    EXPECT_EQ(second, cache + "/zolvanestudio/" + Pid() + "/");
    ExpectPrivate(second);
    ExpectPrivate(cache);

    // A folder removed behind our back is made again.
    QDir(second).removeRecursively();
    EXPECT_EQ(paths::RootFolder(), second);
    ExpectPrivate(second);

    ASSERT_TRUE(test::WriteFile(second + "tmp.txt", "log"));
    paths::RemoveRootFolder();
    EXPECT_FALSE(QFileInfo::exists(root));
    EXPECT_FALSE(QFileInfo::exists(second));
    EXPECT_FALSE(QFileInfo::exists(cache + "/zolvanestudio"));
    EXPECT_TRUE(QFileInfo::exists(cache));
}

TEST_F(RootFolderTest, UnsafePlacesAreNeverUsed) {
    QString parent;
    QString usual;
    test::TempDir elsewhere;
    const struct {
        const char* what;
        std::function<void()> prepare;
    } cases[] = {
        {"parent writable by others",
         [&] {
             QDir().mkpath(parent);
             ::chmod(QFile::encodeName(parent).constData(), 0777);
         }},
        {"folder readable by others",
         [&] {
             QDir().mkpath(usual);
             ::chmod(QFile::encodeName(usual).constData(), 0755);
         }},
        {"folder is a link",
         [&] {
             QDir().mkpath(parent);
             QFile::link(elsewhere.path(), parent + "/" + Pid());
         }},
        {"parent is a file", [&] { test::WriteFile(parent, "x"); }},
        {"parent of another user",
         [&] {
             QDir().mkpath(parent);
             if (::chown(QFile::encodeName(parent).constData(), 65534, 65534) != 0)
                 QDir(parent).removeRecursively();  // cannot give it away unless root
         }},
    };
    for (const auto& c : cases) {
        test::ResetEnvironment();
        runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        parent = runtime + "/zolvanestudio";
        usual = parent + "/" + Pid() + "/";
        c.prepare();
        const QString root = paths::RootFolder();
        if (!QFileInfo::exists(parent) || (StatOf(parent).st_uid == ::geteuid() &&
                                           std::string(c.what) == "parent of another user")) {
            EXPECT_EQ(root, usual) << c.what;  // nothing unsafe could be prepared
            continue;
        }
        ASSERT_FALSE(root.isEmpty()) << c.what;
        EXPECT_TRUE(root.endsWith("/")) << c.what;
        EXPECT_FALSE(root.startsWith(runtime)) << c.what;
        ExpectPrivate(root);
        EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
        paths::RemoveRootFolder();
        EXPECT_FALSE(QFileInfo::exists(root)) << c.what;
    }
}

// A temporary folder that is gone is "" to Qt: the private folder's last resort makes nothing
// then, rather than a folder in "/".
TEST_F(RootFolderTest, NoPlaceAtAllGivesNoFolder) {
    test::TempDir dir;
    ASSERT_TRUE(test::WriteFile(dir.file("file"), "not a folder"));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.file("file/runtime")));
    const QByteArray temporary = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(dir.file("missing")));
    const QString root = paths::RootFolder();
    qputenv("TMPDIR", temporary);
    EXPECT_EQ(root.toStdString(), "");
    EXPECT_EQ(test::FolderEntries("/").find("zolvanestudio-" + Pid().toStdString() + "-"),
              std::string::npos);
}

// Started with a TMPDIR that names no folder and no runtime folder (Qt would then make its own
// in "/"), with its cache folder unusable too: the program says so, works in /tmp, and makes
// nothing in "/". As root, "/" is the real one: only what this program made there is removed.
TEST(Paths, TheProgramStartedWithAMissingTemporaryFolderTakesTmpAndMakesNothingInTheRoot) {
    const QString program = QCoreApplication::applicationDirPath() + "/ZolvaneStudio";
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();
    test::TempDir dir;
    ASSERT_TRUE(test::WriteFile(dir.file("cache"), "not a folder"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("XDG_RUNTIME_DIR");
    env.insert("TMPDIR", dir.file("missing"));
    env.insert("XDG_CACHE_HOME", dir.file("cache"));
    env.insert("HOME", dir.path());
    const auto entries = [](const QString& folder, const QString& pattern) {
        return QDir(folder).entryList(
            {pattern}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    };
    const QStringList rootBefore = entries("/", "*");
    const QStringList tmpBefore = entries("/tmp", "runtime-*");

    test::ChildProcess run;
    run.setProcessEnvironment(env);
    run.setStandardInputFile(QProcess::nullDevice());
    run.start(program, QStringList());
    ASSERT_TRUE(run.waitForStarted(test::kWaitMs));
    const QString privateFolder = "zolvanestudio-" + QString::number(run.processId()) + "-";
    const QString privateFolders = privateFolder + "*";
    // Its private folder, in /tmp since its usual place cannot be made.
    EXPECT_TRUE(test::WaitUntil([&] {
        return !entries("/tmp", privateFolders).isEmpty() || run.state() == QProcess::NotRunning;
    }));
    const QStringList made = entries("/tmp", privateFolders);
    EXPECT_EQ(made.size(), 1) << made.join(',').toStdString();
    run.terminate();
    EXPECT_TRUE(run.waitForFinished(test::kWaitMs));
    if (run.state() != QProcess::NotRunning) {
        run.kill();
        run.waitForFinished(test::kWaitMs);
    }
    const QString said = QString::fromLocal8Bit(run.readAllStandardError());
    EXPECT_TRUE(said.contains("TMPDIR=" + dir.file("missing") + " is not a folder; /tmp is used"))
        << said.toStdString();
    // It removed its private folder as it ended.
    EXPECT_EQ(entries("/tmp", privateFolders).join(',').toStdString(), "");

    QStringList rootNew;
    for (const QString& name : entries("/", "*"))
        if (!rootBefore.contains(name)) rootNew << name;
    EXPECT_EQ(rootNew.join(',').toStdString(), "") << said.toStdString();
    for (const QString& name : rootNew)
        if (name.startsWith("runtime-") || name.startsWith(privateFolder))
            test::RemoveTree("/" + name);
    // What Qt made for it in /tmp (its runtime folder, empty), where none was before.
    for (const QString& name : entries("/tmp", "runtime-*"))
        if (!tmpBefore.contains(name)) ::rmdir(QFile::encodeName("/tmp/" + name).constData());
}

TEST_F(RootFolderTest, StartUpRemovesTheFoldersThatEndedInstancesLeft) {
    const QString parent = runtime + "/zolvanestudio";
    // Ids of processes that have ended, and of one that runs.
    const auto endedPid = [] {
        test::ChildProcess ended;
        ended.start("true", QStringList());
        EXPECT_TRUE(ended.waitForStarted());
        const QString pid = QString::number(ended.processId());
        EXPECT_TRUE(ended.waitForFinished());
        return pid;
    };
    const QString stalePid = endedPid();
    const QString linkPid = endedPid();
    const QString filePid = endedPid();
    test::ChildProcess running;
    running.start("sleep", {QString::number(test::kWaitMs / 1000)});
    ASSERT_TRUE(running.waitForStarted());
    const QString runningPid = QString::number(running.processId());

    test::TempDir elsewhere;
    ASSERT_TRUE(test::WriteFile(elsewhere.file("keep/precious.txt"), "not ours"));
    const QString stale = parent + "/" + stalePid;
    ASSERT_TRUE(test::WriteFile(stale + "/tmp.txt", "old log"));
    ASSERT_TRUE(test::WriteFile(stale + "/deeper/still/x.txt", "x"));
    ASSERT_TRUE(QFile::link(elsewhere.file("keep"), stale + "/link to folder"));
    ASSERT_TRUE(QFile::link(elsewhere.file("keep/precious.txt"), stale + "/deeper/link to file"));
    // Kept: a running instance's folder, names this program never gives, and names of ended
    // processes that are no folders (a link to one, a file).
    QStringList kept = {runningPid, "0" + stalePid, "notes", "2147483648"};
    for (const QString& name : kept)
        ASSERT_TRUE(test::WriteFile(parent + "/" + name + "/tmp.txt", "keep"));
    ASSERT_TRUE(QFile::link(elsewhere.file("keep"), parent + "/" + linkPid));
    ASSERT_TRUE(test::WriteFile(parent + "/" + filePid, "a file"));

    const QString root = paths::RootFolder();
    EXPECT_EQ(root, parent + "/" + Pid() + "/");
    EXPECT_FALSE(QFileInfo::exists(stale));
    kept << Pid() << linkPid << filePid;
    kept.sort();
    EXPECT_EQ(test::FolderEntries(parent), kept.join(',').toStdString());
    EXPECT_TRUE(QFileInfo(parent + "/" + linkPid).isSymLink());
    EXPECT_EQ(test::ReadFile(elsewhere.file("keep/precious.txt")), "not ours");
    EXPECT_EQ(test::ReadFile(parent + "/" + runningPid + "/tmp.txt"), "keep");
    running.kill();
    running.waitForFinished();
}

// An instance on another machine that shares the folder, or in another set of process ids,
// has an id this one cannot see: its folder is kept while the instance holds it.
TEST_F(RootFolderTest, StartUpKeepsTheFolderOfAnInstanceWhoseProcessItCannotSee) {
    const QString parent = runtime + "/zolvanestudio";
    test::ChildProcess ended;
    ended.start("true", QStringList());
    ASSERT_TRUE(ended.waitForStarted());
    const QString elsewherePid = QString::number(ended.processId());
    ASSERT_TRUE(ended.waitForFinished());
    const QString held = parent + "/" + elsewherePid;
    ASSERT_TRUE(test::WriteFile(held + "/tmp.txt", "a log being written"));
    const int hold = ::open(QFile::encodeName(held).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(hold, 0);
    ASSERT_EQ(::flock(hold, LOCK_SH | LOCK_NB), 0);

    const QString root = paths::RootFolder();
    EXPECT_EQ(root, parent + "/" + Pid() + "/");
    EXPECT_EQ(test::ReadFile(held + "/tmp.txt"), "a log being written");
    // This instance holds its own folder likewise.
    const int mine = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(mine, 0);
    EXPECT_NE(::flock(mine, LOCK_EX | LOCK_NB), 0);
    ::close(mine);

    // Once the other instance has ended, the next start-up removes its folder.
    ::close(hold);
    paths::RemoveRootFolder();
    EXPECT_FALSE(paths::RootFolder().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(held));
}
