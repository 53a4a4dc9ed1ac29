// The test programs' own folders: whatever a killed run left mounted in one is unmounted from
// outside when the folder is removed.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <vector>

#include "TestSupport.h"

using namespace zs;

namespace {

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
