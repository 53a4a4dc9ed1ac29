// The working-directory chooser on real folders: where it opens, moving by mouse and keys,
// another volume, a volume that cannot be read, and the chooser from the settings dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "AppTestSupport.h"
#include "TestSupport.h"
#include "app/FormDirectory.h"
#include "app/FormImpostazioni.h"
#include "app/Module1.h"
#include "platform/windows/FolderLists.h"

using namespace zs;

namespace {

// The tree has two visible subfolders of songs, one hidden one, a deeper folder under a, and a
// separate folder that the volume tests treat as another volume.
class DirectoryChooser : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetModule1();
        for (const char* folder : {"songs/b", "songs/a/deep", "songs/.hidden", "volume/inside"})
            ASSERT_TRUE(QDir().mkpath(dir.file(folder)));
        // cleanPath gives the form the list's entry paths use, so paths built from songs compare
        // equal to them.
        songs = QDir::cleanPath(dir.file("songs"));
    }
    void TearDown() override {
        for (Form* f : std::initializer_list<Form*>{FormInstance<FormDirectory>::Peek(),
                                                    FormInstance<FormImpostazioni>::Peek()})
            if (f) f->Unload();
        test::Pump();
        // nullopt puts back the real list of mounted volumes.
        SetMountedVolumesForTest(std::nullopt);
        ResetModule1();
    }
    FormDirectory& Open() {
        FormDirectory& f = FormInstance<FormDirectory>::Get();
        f.Show();
        test::Pump();
        return f;
    }
    // Returns -1 when no entry has that path; callers assert the row before using it.
    static int Row(DirListBox* list, const QString& path) {
        for (int i = 0; i < list->count(); ++i)
            if (list->EntryPath(i) == path) return i;
        return -1;
    }
    static void DoubleClick(DirListBox* list, const QString& path) {
        const int row = Row(list, path);
        ASSERT_GE(row, 0) << path.toStdString();
        const QPoint at = list->visualItemRect(list->item(row)).center();
        // A double click is a press and release followed by a second press and its release.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        // The list takes the second press as a double click, which moves to that folder.
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
        test::Pump();
    }
    test::TempDir dir;
    QString songs;
};

}  // namespace

TEST_F(DirectoryChooser, EmptyWorkingDirectoryOpensOnTheHomeFolder) {
    FormDirectory& f = Open();
    EXPECT_EQ(f.windowTitle(), "Working Directory");
    EXPECT_EQ(Module1().DefaultDirectory, QDir::homePath());
    EXPECT_EQ(f.Text1->text(), QDir::homePath());
    // The list's path is the cleaned form of the home path.
    EXPECT_EQ(f.Dir1->Path(), QDir::cleanPath(QDir::homePath()));
    EXPECT_EQ(f.Drive1->itemText(0), "/");
}

TEST_F(DirectoryChooser, EveryFolderMovedToIsTakenAtOnceAndEscKeepsIt) {
    Module1().DefaultDirectory = songs;
    FormDirectory& f = Open();
    // The chain from the root, then the visible subfolders in name order.
    const int here = Row(f.Dir1, songs);
    // here is at least 1 because row 0 is always the root "/".
    ASSERT_GE(here, 1);
    EXPECT_EQ(f.Dir1->EntryPath(0), "/");
    EXPECT_EQ(f.Dir1->currentRow(), here);
    EXPECT_EQ(f.Dir1->EntryPath(here + 1), songs + "/a");
    EXPECT_EQ(f.Dir1->EntryPath(here + 2), songs + "/b");
    // here + 3 rows leave room for just a and b, so .hidden is not listed.
    EXPECT_EQ(f.Dir1->count(), here + 3);

    DoubleClick(f.Dir1, songs + "/a");
    EXPECT_EQ(Module1().DefaultDirectory, songs + "/a");
    EXPECT_EQ(f.Text1->text(), songs + "/a");
    DoubleClick(f.Dir1, songs + "/a/deep");
    EXPECT_EQ(Module1().DefaultDirectory, songs + "/a/deep");

    // Keys: up to the parent's entry, Enter moves there.
    QApplication::setActiveWindow(&f);
    f.Dir1->setFocus();
    // The chosen row is songs, an entry in the chain above the current folder.
    f.Dir1->setCurrentRow(Row(f.Dir1, songs));
    QTest::keyClick(f.Dir1, Qt::Key_Return);
    test::Pump();
    EXPECT_EQ(Module1().DefaultDirectory, songs);
    DoubleClick(f.Dir1, songs + "/b");
    // Esc closes the chooser but keeps b, taken at the double click.
    QTest::keyClick(f.Dir1, Qt::Key_Escape);
    test::Pump();
    EXPECT_FALSE(FormInstance<FormDirectory>::Exists());
    EXPECT_EQ(Module1().DefaultDirectory, songs + "/b");
}

TEST_F(DirectoryChooser, AnotherVolumeMovesTheListToItsRoot) {
    const QString volume = QDir::cleanPath(dir.file("volume"));
    // The fake volume list gives the drive list two entries, so Down moves from "/" to the folder
    // used as the volume.
    SetMountedVolumesForTest(QStringList{"/", volume});
    Module1().DefaultDirectory = songs;
    FormDirectory& f = Open();
    EXPECT_EQ(f.Drive1->Drive(), "/");
    QApplication::setActiveWindow(&f);
    f.Drive1->setFocus();
    QTest::keyClick(f.Drive1, Qt::Key_Down);
    test::Pump();
    EXPECT_EQ(f.Drive1->Drive(), volume);
    EXPECT_EQ(f.Dir1->Path(), volume);
    EXPECT_EQ(Module1().DefaultDirectory, volume);
    EXPECT_EQ(f.Text1->text(), volume);

    // Opening inside that volume shows it in the drive list.
    f.Unload();
    test::Pump();
    Module1().DefaultDirectory = volume + "/inside";
    EXPECT_EQ(Open().Drive1->Drive(), volume);
}

TEST_F(DirectoryChooser, VolumeThatCannotBeReadLeavesTheFolderWhereItWas) {
    // "gone" is never created, so moving to it fails.
    SetMountedVolumesForTest(QStringList{"/", dir.file("gone")});
    Module1().DefaultDirectory = songs;
    FormDirectory& f = Open();
    QApplication::setActiveWindow(&f);
    f.Drive1->setFocus();
    QTest::keyClick(f.Drive1, Qt::Key_Down);
    test::Pump();
    EXPECT_EQ(f.Dir1->Path(), songs);
    EXPECT_EQ(Module1().DefaultDirectory, songs);
    // The drive list is put back on "/" as well.
    EXPECT_EQ(f.Drive1->Drive(), "/");
}

TEST_F(DirectoryChooser, SettingsBrowseShowsTheChooserAndTheFolderChosen) {
    Module1().DefaultDirectory = songs;
    FormImpostazioni& s = FormInstance<FormImpostazioni>::Get();
    s.Show();
    test::Pump();
    // The handler must be set before the click, because the browse button shows the chooser
    // modally; it runs while the chooser is open.
    test::WhenModal<FormDirectory>([&](FormDirectory& f) {
        EXPECT_EQ(f.parentWidget(), &s);
        DoubleClick(f.Dir1, songs + "/b");
        f.Command1->click();
    });
    QTest::mouseClick(s.Command2, Qt::LeftButton);
    test::Pump();
    // After the chooser closes the settings field shows the folder chosen in it.
    EXPECT_EQ(s.Text5->text(), songs + "/b");
    EXPECT_EQ(Module1().DefaultDirectory, songs + "/b");
}
