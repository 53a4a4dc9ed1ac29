// Fixed-length records by number: whole records only, padding, extension, direct writes.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/files/FixedRecordFile.h"

using namespace zs;

TEST(FixedRecordFile, ReadsOnlyWholeRecords) {
    test::TempDir dir;
    const QString path = dir.file("r.dat");
    // Ten bytes at record length 4 make two whole records, 4 + 4, and the last two bytes count as
    // no record, so RecordCount is 10 / 4 = 2.
    ASSERT_TRUE(test::WriteFile(path,
                                "aaaa"
                                "bbbb"
                                "cc"));  // a cut-short third record
    FixedRecordFile file;
    ASSERT_TRUE(file.Open(path, 4));
    EXPECT_EQ(file.RecordCount(), 2);
    QByteArray bytes = "untouched";
    // Records are numbered from 1, so record 2 is bytes 4 to 7.
    EXPECT_TRUE(file.Read(2, bytes));
    EXPECT_EQ(bytes, "bbbb");
    EXPECT_TRUE(file.Read(1, bytes));
    EXPECT_EQ(bytes, "aaaa");
    // 0 and -1 lie before the first record and 3 is the cut-short one, so all fail, and a failed
    // Read leaves the buffer as it was.
    for (qint64 n : {0, -1, 3, 100}) {
        bytes = "untouched";
        EXPECT_FALSE(file.Read(n, bytes)) << n;
        EXPECT_EQ(bytes, "untouched");
    }
    // Read-only access refuses writes and leaves the file alone.
    EXPECT_FALSE(file.Write(1, "zzzz"));
    file.Close();
    EXPECT_FALSE(file.Read(1, bytes));
    EXPECT_EQ(test::ReadFile(path), "aaaabbbbcc");
}

TEST(FixedRecordFile, WritesPadCutAndExtendStraightToTheFile) {
    test::TempDir dir;
    const QString path = dir.file("w.dat");
    FixedRecordFile file;
    // Open without an access mode is read access and needs an existing file; ReadWrite makes the
    // file.
    EXPECT_FALSE(file.Open(path, 5));  // read access needs the file
    ASSERT_TRUE(file.Open(path, 5, FixedRecordFile::Access::ReadWrite));
    EXPECT_EQ(file.RecordCount(), 0);

    EXPECT_TRUE(file.Write(1, "ab"));
    // Seen by another reader before the file is closed.
    EXPECT_EQ(test::ReadFile(path), "ab   ");
    EXPECT_TRUE(file.Write(3, "0123456789"));
    // Writing record 3 past the end fills record 2 with blanks, and ten bytes are cut to the
    // record length of five.
    EXPECT_EQ(test::ReadFile(path), "ab        01234");
    EXPECT_TRUE(file.Write(2, "xyzzy"));
    EXPECT_EQ(test::ReadFile(path), "ab   xyzzy01234");
    EXPECT_FALSE(file.Write(0, "no"));
    EXPECT_EQ(file.RecordCount(), 3);
    QByteArray bytes;
    EXPECT_TRUE(file.Read(3, bytes));
    EXPECT_EQ(bytes, "01234");
}

TEST(FixedRecordFile, WriteAfterACutShortRecordCompletesIt) {
    test::TempDir dir;
    const QString path = dir.file("c.dat");
    ASSERT_TRUE(test::WriteFile(path, "aaaab"));
    FixedRecordFile file;
    ASSERT_TRUE(file.Open(path, 4, FixedRecordFile::Access::ReadWrite));
    // The stray "b" becomes a whole record 2, padded with three blanks before record 3 follows.
    EXPECT_TRUE(file.Write(3, "cccc"));
    EXPECT_EQ(test::ReadFile(path), "aaaab   cccc");
}

TEST(FixedRecordFile, FieldsAreWindows1252CutOrPadded) {
    EXPECT_EQ(FixedRecordFile::Field("abc", 5), "abc  ");
    EXPECT_EQ(FixedRecordFile::Field("abcdef", 4), "abcd");
    // A character Windows-1252 lacks becomes '?', and the three bytes are padded to four.
    EXPECT_EQ(FixedRecordFile::Field(QString::fromUtf8("é€ψ"), 4), "\xe9\x80? ");
    EXPECT_EQ(FixedRecordFile::Field("", 3), "   ");
    EXPECT_EQ(FixedRecordFile::Field("abc", 0), "");
}
