// Flag lists: the two record layouts, reading what a file holds, replacing and deleting it, and
// the add, remove and help commands over a combo box.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>

#include "TestSupport.h"
#include "platform/desktop/CommonDialog.h"
#include "platform/desktop/MsgBox.h"
#include "runs/FlagLists.h"

using namespace zs;

namespace {
// Builds the expected CSFlags record by hand: 50 bytes, 8 at byte 0, the text length at byte 2 and
// the text from byte 4. This leaves room for at most 46 bytes of text (4 + 46 = 50), and every
// other byte stays zero.
QByteArray CsRecord(const QByteArray& text) {
    QByteArray r(50, '\0');
    r[0] = 8;
    r[2] = static_cast<char>(text.size());
    r.replace(4, text.size(), text);
    return r;
}
}  // namespace

TEST(FlagFiles, CSFlagsRecordsHoldTypeLengthAndText) {
    EXPECT_EQ(CSFlagRecord("-W -d"), CsRecord("-W -d"));
    // The é is written as the single byte 0xE9, so the record holds one byte per character rather
    // than UTF-8, and the length byte counts characters.
    EXPECT_EQ(CSFlagRecord(QString::fromUtf8("-o caf\u00e9.wav")), CsRecord("-o caf\xe9.wav"));
    EXPECT_EQ(CSFlagRecord(QString(46, 'x')), CsRecord(QByteArray(46, 'x')));
    // 47 characters would need 4 + 47 = 51 bytes, so the whole record comes back as zeros rather
    // than cut short.
    EXPECT_EQ(CSFlagRecord(QString(47, 'x')), QByteArray(50, '\0'));  // does not fit

    test::TempDir dir;
    const QString path = dir.file("CSFlags.dat");
    // A 47-character item is not saved; the items after it keep their order.
    const QStringList items = {"-W -d  ", QString(47, 'x'), "-A", QString::fromUtf8("-o \u00e9")};
    ASSERT_TRUE(WriteCSFlags(path, items));
    // Four items give 4 × 50 = 200 bytes. The 47-character item still takes its 50-byte slot, all
    // zeros, and the reader skips that slot.
    EXPECT_EQ(QFile(path).size(), 200);
    // The two trailing blanks of "-W -d  " are dropped before the text is stored, so the first
    // record equals the one for "-W -d".
    EXPECT_EQ(test::ReadFile(path).left(50), CsRecord("-W -d"));
    EXPECT_EQ(ReadCSFlags(path), QStringList({"-W -d", "-A", QString::fromUtf8("-o \u00e9")}));

    // Empty records, an empty text and a cut-short last record give no item.
    QByteArray bytes = CsRecord("-A") + QByteArray(50, '\0') + CsRecord("") + CsRecord("-B") +
                       CsRecord("-C").left(30);
    // The file is 4 × 50 + 30 = 230 bytes. Only whole 50-byte records are read, and records of
    // length 0 are skipped, whether zeroed or declared empty.
    test::WriteFile(path, bytes);
    EXPECT_EQ(ReadCSFlags(path), QStringList({"-A", "-B"}));

    // Emptying the list deletes the file; a missing file is an empty list.
    ASSERT_TRUE(WriteCSFlags(path, {}));
    // Writing no items removes the file rather than leaving an empty one.
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(ReadCSFlags(path).isEmpty());
    // Writing no items when the file is already missing still reports success.
    EXPECT_TRUE(WriteCSFlags(path, {}));
}

TEST(FlagFiles, DSFlagsRecordsAreBlankPaddedText) {
    // Unlike CSFlags, a DSFlags record has no header: it is the text itself, padded with blanks to
    // 50 bytes.
    EXPECT_EQ(DSFlagRecord("-W"), QByteArray("-W") + QByteArray(48, ' '));
    // Text longer than 50 characters keeps only its first 50.
    EXPECT_EQ(DSFlagRecord(QString(60, 'y')), QByteArray(50, 'y'));

    test::TempDir dir;
    const QString path = dir.file("DSFlags.dat");
    ASSERT_TRUE(WriteDSFlags(path, {"-W -o dac   ", QString(60, 'y'), "   "}));
    // Three items make 3 × 50 = 150 bytes. On reading, trailing blanks are trimmed, so "-W -o dac
    // " returns without them.
    EXPECT_EQ(QFile(path).size(), 150);
    // A record of blanks is an empty item; a long item lost its end.
    EXPECT_EQ(ReadDSFlags(path), QStringList({"-W -o dac", QString(50, 'y'), ""}));

    // The 4-byte tail "-B  " is shorter than a record and gives no item.
    test::WriteFile(path, DSFlagRecord("-A") + QByteArray("-B  "));
    EXPECT_EQ(ReadDSFlags(path), QStringList{"-A"});
}

TEST(FlagFiles, ReadingStopsAfter32767Records) {
    test::TempDir dir;
    const QString path = dir.file("DSFlags.dat");
    QByteArray bytes;
    // Items 0 to 32767 are written, 32768 records in all. The reader keeps the first 32767, so the
    // last item read is "32766".
    for (int i = 0; i < 32768; ++i) bytes += DSFlagRecord(QString::number(i));
    test::WriteFile(path, bytes);
    const QStringList items = ReadDSFlags(path);
    ASSERT_EQ(items.size(), 32767);
    EXPECT_EQ(items.last(), "32766");
}

TEST(FlagFiles, AWriteReplacesTheOldFileWhole) {
    test::TempDir dir;
    const QString path = dir.file("CSFlags.dat");
    ASSERT_TRUE(WriteCSFlags(path, {"-a", "-b", "-c"}));
    ASSERT_TRUE(WriteCSFlags(path, {"-z"}));
    // After the second write the file is exactly one 50-byte record. Nothing of the longer
    // three-record file remains after it.
    EXPECT_EQ(test::ReadFile(path), CsRecord("-z"));
}

TEST(FlagListEditor, AddPutsNewTextsOnTopAndRefusesDuplicates) {
    // The two styles differ only in the message style number and title of the duplicate warning.
    // The rest of the behaviour is checked once for each style.
    struct Case {
        FlagListEditor::Style style;
        int messageStyle;
        QString title;
    };
    const Case cases[] = {
        {FlagListEditor::CompileWindowStyle(), 0, "ZolvaneStudio"},
        {FlagListEditor::CSoundAVStyle(), 64, "Error"},
    };
    for (const Case& c : cases) {
        // Shown messages pile up across loop rounds, so the list is cleared for each style to keep
        // the expected count at one.
        MsgBoxScript::Clear();
        QComboBox box;
        FlagListEditor list(&box, c.style);
        // With no items, the edit text is empty too.
        list.SetItems({});
        EXPECT_EQ(box.currentText(), "");
        list.Add();  // empty text: nothing
        EXPECT_EQ(box.count(), 0);

        // The first flag added is not selected: Remove then takes nothing.
        box.setEditText("-W");
        list.Add();
        EXPECT_EQ(box.currentIndex(), -1);
        EXPECT_EQ(box.currentText(), "-W");
        list.Remove();
        // Remove did nothing, because the first Add left no index current.
        EXPECT_EQ(list.Items(), QStringList({"-W"}));
        box.setEditText("-d -m0");
        // From the second Add on, the new text goes in at index 0 and becomes the current item.
        list.Add();
        EXPECT_EQ(list.Items(), QStringList({"-d -m0", "-W"}));
        EXPECT_EQ(box.currentText(), "-d -m0");

        box.setEditText("-W");
        // "-W" is already in the list, so exactly one message is shown and the list stays at two
        // items.
        list.Add();
        ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
        EXPECT_EQ(MsgBoxScript::Shown()[0].text, "Flag already inserted!");
        EXPECT_EQ(MsgBoxScript::Shown()[0].style, c.messageStyle);
        EXPECT_EQ(MsgBoxScript::Shown()[0].title, c.title);
        EXPECT_EQ(list.Items().size(), 2);

        // The comparison is exact: a trailing blank makes another item.
        box.setEditText("-W ");
        list.Add();
        EXPECT_EQ(list.Items(), QStringList({"-W ", "-d -m0", "-W"}));
        EXPECT_EQ(box.currentText(), "-W ");
    }
}

TEST(FlagListEditor, RemoveTakesTheSelectedItemOnly) {
    QComboBox box;
    FlagListEditor list(&box, FlagListEditor::CompileWindowStyle());
    list.SetItems({"-a", "-b", "-c"});
    // SetItems makes the first item current.
    EXPECT_EQ(box.currentText(), "-a");
    box.setCurrentIndex(1);
    // Only "-b", the item at index 1, is removed.
    list.Remove();
    EXPECT_EQ(list.Items(), QStringList({"-a", "-c"}));
    // A typed text selects no item.
    box.setEditText("-typed");
    // The edit text no longer matches a current item, so Remove takes nothing.
    list.Remove();
    EXPECT_EQ(list.Items(), QStringList({"-a", "-c"}));
    box.setCurrentIndex(0);
    list.Remove();
    // After "-a" is removed another item is current, so the second Remove takes "-c" and empties
    // the list.
    list.Remove();
    EXPECT_TRUE(list.Items().isEmpty());
    // Remove on an empty list must neither fail nor change anything.
    list.Remove();
}

TEST(FlagListEditor, HelpOpensTheFlagsPageOrSaysThatNoHelpIsSet) {
    struct Case {
        FlagListEditor::Style style;
        QString key;
    };
    const Case cases[] = {
        {FlagListEditor::CompileWindowStyle(), "csound, command line flags"},
        {FlagListEditor::CSoundAVStyle(), "directCsound, command-line flags"},
    };
    for (const Case& c : cases) {
        MsgBoxScript::Clear();
        DialogScript::Clear();
        QComboBox box;
        FlagListEditor list(&box, c.style);
        CommonDialog dialog;
        // An empty help file path shows the warning, style 48, and sends no request to the dialog.
        list.Help(dialog, nullptr, QString());
        ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
        EXPECT_EQ(MsgBoxScript::Shown()[0].text,
                  "No File defined for CSound Help\r\nPlease set: File->Settings->CSound Help");
        EXPECT_EQ(MsgBoxScript::Shown()[0].style, 48);
        EXPECT_TRUE(DialogScript::Requests().empty());

        // With a help file set, exactly one help request goes through the dialog. The file, the
        // style's key and command 257 are stored on it.
        list.Help(dialog, nullptr, "/usr/share/doc/csound-doc/html/index.html");
        ASSERT_EQ(DialogScript::Requests().size(), 1u);
        EXPECT_EQ(DialogScript::Requests()[0].kind, "help");
        EXPECT_EQ(dialog.HelpFile, "/usr/share/doc/csound-doc/html/index.html");
        EXPECT_EQ(dialog.HelpKey, c.key);
        EXPECT_EQ(dialog.HelpCommand, 257);
        // With the manual installed, its command-line flags page opens, not its index.
        if (QFile::exists("/usr/share/doc/csound-doc/html/CommandFlags.html")) {
            EXPECT_EQ(DialogScript::Requests()[0].target,
                      "/usr/share/doc/csound-doc/html/CommandFlags.html");
        }
    }
}
