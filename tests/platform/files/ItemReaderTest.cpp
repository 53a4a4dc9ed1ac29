// The comma and line-end item reader: separators, quotes, blanks, end of file, numbers.
#include <gtest/gtest.h>

#include <QStringList>

#include "TestSupport.h"
#include "platform/files/ItemReader.h"

using namespace zs;

namespace {

// Every item up to and including the one whose reading reaches the end.
QStringList ReadAll(const QByteArray& bytes) {
    ItemReader reader;
    reader.SetBytes(bytes);
    QStringList items;
    do {
        items << reader.Read().text;
    } while (!reader.AtEnd());
    return items;
}

}  // namespace

TEST(ItemReader, SplitsItemsAtCommasAndLineEnds) {
    struct Case {
        QByteArray bytes;
        QStringList items;
    };
    const Case cases[] = {
        {"a,b\r\nc", {"a", "b", "c"}},
        {"a\r\nb\r\n", {"a", "b"}},  // a final line end gives no further item
        {"a\r\nb\r\n\r\n", {"a", "b", ""}},
        {"a\nb\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\n\nb", {"a", "", "b"}},  // CRLF is one line end, LF another
        {"a\n\rb", {"a", "", "b"}},    // LF then CR are two
        {"a,,b", {"a", "", "b"}},
        {"a,\r\nb", {"a", "", "b"}},
        {"  a  ,  b c  ", {"a", "b c"}},
        {"\ta\t,b", {"\ta\t", "b"}},  // only blanks are dropped
        {"\"x, y\",z", {"x, y", "z"}},
        {"  \" q \"  ,b", {" q ", "b"}},
        {"\"a\"bc,d", {"a", "d"}},  // text after the closing quote is dropped
        {"\"two\r\nlines\"\r\nz", {"two\r\nlines", "z"}},
        {"\"open", {"open"}},
        {"", {""}},
        {"caf\xe9,\x80", {QString::fromUtf8("café"), QString::fromUtf8("€")}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadAll(c.bytes), c.items) << c.bytes.toStdString();
    }
}

TEST(ItemReader, EndIsKnownRightAfterTheLastSeparator) {
    ItemReader reader;
    reader.SetBytes("a\r\nb\r\n");
    EXPECT_FALSE(reader.AtEnd());
    EXPECT_EQ(reader.Read().text, "a");
    EXPECT_FALSE(reader.AtEnd());
    EXPECT_EQ(reader.Read().text, "b");
    EXPECT_TRUE(reader.AtEnd());
    // Reading on at the end gives empty items.
    EXPECT_EQ(reader.Read().text, "");
    EXPECT_TRUE(reader.AtEnd());
}

TEST(ItemReader, ValuesGiveNumbersTheirShortestText) {
    struct Case {
        QString item;
        QString value;
    };
    const Case cases[] = {
        {"01", "1"},     {"2.50", "2.5"}, {"+7", "7"}, {"-0", "0"},    {"-3.0", "-3"},
        {"1e3", "1000"}, {".5", "0.5"},   {"1.", "1"}, {"abc", "abc"}, {"1a", "1a"},
        {"1e", "1e"},    {"e5", "e5"},    {"", ""},    {"- 1", "- 1"}, {"{", "{"},
    };
    for (const Case& c : cases) EXPECT_EQ(ItemValueText(c.item), c.value) << c.item.toStdString();

    ItemReader reader;
    reader.SetBytes("007,\"007\", 2.50 ,i\r\n");
    EXPECT_EQ(reader.ReadValue(), "7");
    EXPECT_EQ(reader.ReadValue(), "007");  // a quoted item is text
    EXPECT_EQ(reader.ReadValue(), "2.5");
    EXPECT_EQ(reader.ReadValue(), "i");
    EXPECT_TRUE(reader.AtEnd());
}

TEST(ItemReader, OpensFiles) {
    test::TempDir dir;
    ASSERT_TRUE(test::WriteFile(dir.file("list.txt"), "x,\"y\"\r\n"));
    ItemReader reader;
    ASSERT_TRUE(reader.Open(dir.file("list.txt")));
    EXPECT_EQ(reader.Read().text, "x");
    const TextItem y = reader.Read();
    EXPECT_EQ(y.text, "y");
    EXPECT_TRUE(y.quoted);
    EXPECT_TRUE(reader.AtEnd());

    EXPECT_FALSE(reader.Open(dir.file("missing.txt")));
    EXPECT_TRUE(reader.AtEnd());
}
