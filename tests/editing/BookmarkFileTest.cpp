// Bookmark side files: their names, list texts and the fifteen 40-byte records.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "TestSupport.h"
#include "editing/Bookmarks.h"
#include "platform/editor/LeditControl.h"

using namespace zs;

TEST(BookmarkFileName, LastDotOfTheFileNameOnly) {
    const struct {
        const char* doc;
        const char* ext;
        const char* side;
    } cases[] = {
        {"/w/song.csd", "bkm", "/w/song.bkm"},
        {"/w/song.v2.csd", "bkm", "/w/song.v2.bkm"},
        {"/w/a.orc", "bko", "/w/a.bko"},
        {"/w/a.sco", "bks", "/w/a.bks"},
        {"/w/song", "bkm", "/w/song.bkm"},
        // A dot in a folder never decides the name (it would point into the parent folder).
        {"/w/dotted.dir/song", "bkm", "/w/dotted.dir/song.bkm"},
        {"/w/name.", "bkm", "/w/name.bkm"},
        {"song", "bkm", "song.bkm"},
    };
    for (const auto& c : cases) EXPECT_EQ(BookmarkFileName(c.doc, c.ext), c.side) << c.doc;
}

TEST(BookmarkNodeText, FirstSixteenCharactersCleaned) {
    EXPECT_EQ(BookmarkNodeText("instr 1"), "-> instr 1");
    EXPECT_EQ(BookmarkNodeText("  a123456789abcdefghij"), "-> a123456789abcd");
    EXPECT_EQ(BookmarkNodeText("\tkenv linseg 0, 1"), "-> kenv linseg 0,");
    EXPECT_EQ(BookmarkNodeText("a\tb\r"), "-> a b");
    EXPECT_EQ(BookmarkNodeText(""), "-> ");
}

TEST(BookmarkFile, RecordsByteForByte) {
    BookmarkEntries entries;
    entries[6] = {12, "-> instr 1"};
    const QByteArray bytes = BookmarkFileBytes(entries, kNoBookmark);
    ASSERT_EQ(bytes.size(), 600);
    const QByteArray none = "[NONE]              [NONE]              ";
    for (int i = 0; i < 15; ++i) {
        const QByteArray record = bytes.mid(i * 40, 40);
        if (i == 6)
            EXPECT_EQ(record, QByteArray(" 12                 -> instr 1          "));
        else
            EXPECT_EQ(record, none) << i;
    }
    // A score's side file marks free lines with "---".
    EXPECT_EQ(BookmarkFileBytes(entries, "---").left(40),
              QByteArray("---                 [NONE]              "));

    // Reading keeps the list text as read and frees "[NONE]" records whatever their line.
    QByteArray edited = bytes;
    edited.replace(0, 20, "3                   ");
    const BookmarkEntries back = ParseBookmarkFile(edited);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(back[i].used(), i == 6) << i;
    EXPECT_EQ(back[6].line, 12);
    EXPECT_EQ(back[6].nodeText, "-> instr 1          ");
    // A cut-short file gives the whole records it holds.
    const BookmarkEntries cut = ParseBookmarkFile(bytes.left(7 * 40 - 1));
    EXPECT_FALSE(cut[6].used());
}

TEST(BookmarkFile, WrittenOnlyWithABookmarkAndThroughATemporaryFile) {
    test::TempDir dir;
    const QString side = dir.file("song.bkm");
    BookmarkEntries entries;
    entries[0] = {3, "-> a"};
    ASSERT_TRUE(WriteBookmarkFile(side, entries));
    EXPECT_EQ(test::ReadFile(side).size(), 600);
    // No bookmark left: the old file goes and none is written.
    EXPECT_TRUE(WriteBookmarkFile(side, BookmarkEntries{}));
    EXPECT_FALSE(QFile::exists(side));
    EXPECT_TRUE(WriteBookmarkFile(side, BookmarkEntries{}));
    // A place that cannot take the file reports it.
    ASSERT_TRUE(test::WriteFile(dir.file("plain"), "x"));
    EXPECT_FALSE(WriteBookmarkFile(dir.file("plain/song.bkm"), entries));
    QDir().mkpath(dir.file("folder.bkm"));
    EXPECT_FALSE(WriteBookmarkFile(dir.file("folder.bkm"), entries));
}

TEST(BookmarkFile, SideFilesBelongToNamedDocumentsOnly) {
    test::TempDir dir;
    LeditControl pane;
    pane.SetText("one\ntwo\nthree\n");
    BookmarkList list(&pane);
    ASSERT_EQ(list.ToggleLine(2), BookmarkList::Toggle::Inserted);
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(dir.path());
    for (const char* unnamed : {"", "[Untitled]"}) {
        EXPECT_FALSE(SaveSideFile(list, unnamed, "bks", "---")) << unnamed;
        EXPECT_FALSE(LoadSideFile(list, unnamed, "bks")) << unnamed;
    }
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    QDir::setCurrent(cwd);

    // A score's free slots carry "---"; the list comes back from the file.
    EXPECT_TRUE(SaveSideFile(list, dir.file("tune.sco"), "bks", "---"));
    const QByteArray bytes = test::ReadFile(dir.file("tune.bks"));
    ASSERT_EQ(bytes.size(), 600);
    EXPECT_EQ(bytes.mid(40, 20), QByteArray("---").leftJustified(20));
    list.Clear();
    EXPECT_TRUE(LoadSideFile(list, dir.file("tune.sco"), "bks"));
    EXPECT_EQ(list.LineOf(1), 2);
    // Nothing bookmarked: the file goes, and no written side file is reported.
    list.Clear();
    EXPECT_FALSE(SaveSideFile(list, dir.file("tune.sco"), "bks", "---"));
    EXPECT_FALSE(QFile::exists(dir.file("tune.bks")));
}
