// The recent-files list in the settings store: newest first, four entries, listed paths keep
// their place, and instances pushing at once lose none.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QThread>
#include <memory>
#include <vector>

#include "TestSupport.h"
#include "app/modRegistry.h"
#include "editing/RecentFiles.h"

using namespace zs;

namespace {
std::array<QString, 4> List(const char* a, const char* b, const char* c, const char* d) {
    return {QString::fromUtf8(a), QString::fromUtf8(b), QString::fromUtf8(c), QString::fromUtf8(d)};
}
}  // namespace

TEST(RecentFiles, NewestFirstFourKept) {
    EXPECT_EQ(ReadRecentFiles(), List("", "", "", ""));
    EXPECT_TRUE(PushRecentFile("/w/a.csd"));
    EXPECT_EQ(ReadRecentFiles(), List("/w/a.csd", "", "", ""));
    for (const char* p : {"/w/b.csd", "/w/c.orc", "/w/d.csd", "/w/e.sco"}) PushRecentFile(p);
    EXPECT_EQ(ReadRecentFiles(), List("/w/e.sco", "/w/d.csd", "/w/c.orc", "/w/b.csd"));
    EXPECT_EQ(GetRegString(HKEY_CURRENT_USER, "Software\\Zolvane\\RecentFiles", "File1", "x"),
              "/w/e.sco");
}

TEST(RecentFiles, ListedPathKeepsItsPlace) {
    for (const char* p : {"/w/a.csd", "/w/b.csd", "/w/c.csd"}) PushRecentFile(p);
    // Listed already (blanks around it do not count): nothing moves.
    EXPECT_FALSE(PushRecentFile("  /w/a.csd "));
    EXPECT_EQ(ReadRecentFiles(), List("/w/c.csd", "/w/b.csd", "/w/a.csd", ""));
    // Letter case counts: another entry, stored trimmed.
    EXPECT_TRUE(PushRecentFile(" /w/A.csd"));
    EXPECT_EQ(ReadRecentFiles(), List("/w/A.csd", "/w/c.csd", "/w/b.csd", "/w/a.csd"));
}

// Several instances of the program on one settings store, each opening a file at the same
// moment, round after round: every opened file is listed afterwards. The instances are this
// test program started again; a file per round starts them together.
TEST(RecentFiles, InstancesOpeningFilesAtOnceLoseNone) {
    constexpr int kRounds = 50;
    constexpr int kInstances = 3;
    const auto opened = [](int round, const QString& instance) {
        return QString("/music/round%1/by%2.csd").arg(round).arg(instance);
    };
    const QString instance = qEnvironmentVariable("ZS_RECENT_INSTANCE");
    if (!instance.isEmpty()) {  // one of the instances
        qputenv("XDG_CONFIG_HOME", qgetenv("ZS_RECENT_CONFIG"));
        const QString sync = qEnvironmentVariable("ZS_RECENT_SYNC");
        for (int round = 0; round < kRounds; ++round) {
            // Polled closely, so that the instances push within a fraction of a millisecond.
            const QString go = sync + "/go" + QString::number(round);
            QDeadlineTimer deadline(test::kWaitMs);
            while (!QFileInfo::exists(go) && !deadline.hasExpired()) QThread::usleep(50);
            ASSERT_TRUE(QFileInfo::exists(go));
            PushRecentFile(opened(round, instance));
            ASSERT_TRUE(
                test::WriteFile(sync + "/done" + QString::number(round) + "-" + instance, ""));
        }
        return;
    }

    test::TempDir sync;
    std::vector<std::unique_ptr<test::ChildProcess>> instances;
    for (int i = 0; i < kInstances; ++i) {
        auto p = std::make_unique<test::ChildProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ZS_RECENT_INSTANCE", QString::number(i));
        env.insert("ZS_RECENT_CONFIG", qEnvironmentVariable("XDG_CONFIG_HOME"));
        env.insert("ZS_RECENT_SYNC", sync.path());
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QCoreApplication::applicationFilePath(),
                 {"--gtest_filter=RecentFiles.InstancesOpeningFilesAtOnceLoseNone"});
        ASSERT_TRUE(p->waitForStarted());
        instances.push_back(std::move(p));
    }
    int lost = 0;
    for (int round = 0; round < kRounds; ++round) {
        ASSERT_TRUE(test::WriteFile(sync.file("go" + QString::number(round)), ""));
        ASSERT_TRUE(test::WaitUntil([&] {
            for (int i = 0; i < kInstances; ++i)
                if (!QFileInfo::exists(sync.file(QString("done%1-%2").arg(round).arg(i))))
                    return false;
            return true;
        }));
        // The three files of the round head the list, in whichever order they came.
        const auto list = ReadRecentFiles();
        const QSet<QString> newest{list[0], list[1], list[2]};
        for (int i = 0; i < kInstances; ++i)
            if (!newest.contains(opened(round, QString::number(i)))) ++lost;
    }
    for (auto& p : instances) {
        if (p->state() != QProcess::NotRunning) p->waitForFinished(test::TestTimeLeftMs());
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0) << p->readAll().toStdString();
    }
    EXPECT_EQ(lost, 0);
}
