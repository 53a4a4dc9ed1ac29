// Drive and folder lists: the system's volumes, the volume of a path, a folder list that
// refuses what it cannot show; and the screen font list a test can replace.
#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>

#include "TestSupport.h"
#include "platform/desktop/ScreenFonts.h"
#include "platform/windows/FolderLists.h"

using namespace zs;

TEST(FolderLists, SystemVolumesStartWithTheRootAndAreFolders) {
    const QStringList volumes = MountedVolumes();
    ASSERT_FALSE(volumes.isEmpty());
    EXPECT_EQ(volumes.first(), "/");
    EXPECT_EQ(volumes.count("/"), 1);
    for (const QString& v : volumes) EXPECT_TRUE(QDir(v).exists()) << v.toStdString();
}

TEST(FolderLists, VolumeOfAPathIsItsLongestMountPoint) {
    const QStringList volumes = {"/", "/media/usb", "/media/usb/inner", "/mnt"};
    const std::pair<const char*, const char*> cases[] = {
        {"/home/me", "/"},
        {"/media/usb", "/media/usb"},
        {"/media/usb/songs/a", "/media/usb"},
        {"/media/usb/inner/x", "/media/usb/inner"},
        {"/media/usbstick", "/"},
        {"/mnt/", "/mnt"},
    };
    for (const auto& [path, volume] : cases) EXPECT_EQ(VolumeOf(path, volumes), volume) << path;
}

TEST(FolderLists, FolderListMovesOnlyToReadableFolders) {
    test::TempDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.file("x/y")));
    ASSERT_TRUE(test::WriteFile(dir.file("x/file.txt"), "a"));
    DirListBox list;
    QSignalSpy changes(&list, &DirListBox::Change);
    EXPECT_TRUE(list.SetPath(dir.file("x")));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(list.SetPath(dir.file("x") + "/"));  // the folder shown: no change raised
    EXPECT_EQ(changes.count(), 1);
    for (const QString& bad : {dir.file("x/file.txt"), dir.file("missing"), QString()}) {
        EXPECT_FALSE(list.SetPath(bad)) << bad.toStdString();
        EXPECT_EQ(list.Path(), QDir::cleanPath(dir.file("x")));
    }
    EXPECT_EQ(changes.count(), 1);
    // Files are not listed; the last entry is the subfolder.
    EXPECT_EQ(list.EntryPath(list.count() - 1), QDir::cleanPath(dir.file("x")) + "/y");
}

TEST(ScreenFonts, TestListReplacesTheSystemsAndInstalledFacesAreTheirOwn) {
    ScreenFonts::SetForTest(QStringList{"One", "Two"});
    EXPECT_EQ(ScreenFonts::Families(), QStringList({"One", "Two"}));
    ScreenFonts::SetForTest(std::nullopt);
    const QStringList system = ScreenFonts::Families();
    // The build machine's fonts include DejaVu.
    ASSERT_TRUE(system.contains("DejaVu Sans Mono"));
    EXPECT_TRUE(ScreenFonts::IsInstalled("DejaVu Sans Mono"));
    EXPECT_EQ(ScreenFonts::FaceInUse("dejavu sans mono"), "DejaVu Sans Mono");
    EXPECT_FALSE(ScreenFonts::IsInstalled("No Such Face At All"));
    EXPECT_FALSE(ScreenFonts::FaceInUse("No Such Face At All").isEmpty());
}
