// Unified-file sections through the editor window: export and import, the section tree and the
// modified mark of the caption.
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <cerrno>
#include <functional>
#include <optional>

#include "CsdTestSupport.h"
#include "SectionTexts.h"
#include "TestSupport.h"
#include "app/Module1.h"
#include "app/OpcodeTable.h"
#include "csd_editor/FormCSD.h"
#include "editing/CsdSections.h"
#include "platform/desktop/CommonDialog.h"
#include "platform/desktop/MsgBox.h"
#include "platform/editor/LeditControl.h"
#include "platform/files/SafeFile.h"

using namespace zs;
using namespace zs::test_texts;

namespace {

class CsdSections : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetModule1();
        SharedState& m = Module1();
        m.WindowPlacement = {0, 0, 12000, 9000, false};
        m.RootFolder = dir.path() + "/";
        test::LoadDataTables();
        MsgBoxScript::Clear();
        DialogScript::Clear();
    }
    void TearDown() override {
        if (FormCSD* f = FormInstance<FormCSD>::Peek()) {
            f->LEDIT1->ClearModify(2);
            f->Unload(UnloadMode::Program);
        }
        test::Pump();
        CloseOpcodeTable();
        MsgBoxScript::Clear();
        DialogScript::Clear();
        ResetModule1();
    }
    FormCSD& Open(const QString& path = QString()) {
        Module1().CsdFilePath = path;
        return FormInstance<FormCSD>::Get();
    }
    QString File(const QString& name, const QByteArray& bytes) {
        const QString path = dir.file(name);
        EXPECT_TRUE(test::WriteFile(path, bytes));
        return path;
    }
    static void Trigger(FormCSD& f, const char* name) {
        QAction* a = f.Action(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        a->trigger();
    }
    static std::vector<QString> Messages() {
        std::vector<QString> texts;
        for (const ShownMessage& s : MsgBoxScript::Shown()) texts.push_back(s.text);
        return texts;
    }
    test::TempDir dir;
};

TEST_F(CsdSections, ExportWritesTheTwoSectionsByteForByte) {
    FormCSD& f = Open(File("song.csd", kCsd));
    ASSERT_EQ(f.LEDIT1->Text().toUtf8(), kCsd);
    DialogScript::Answers({dir.file("out.orc")});
    Trigger(f, "menuFileConvertToORCSCO");

    ASSERT_EQ(DialogScript::Requests().size(), 1u);
    const DialogRequest& r = DialogScript::Requests()[0];
    EXPECT_EQ(r.kind, "save");
    EXPECT_EQ(r.title, "Save Orc/Sco As ... (*.ORC/*.SCO)");
    EXPECT_EQ(r.filter, "Csound Orc/Sco (*.orc/*.sco)|*.orc");
    EXPECT_EQ(r.flags, 6);
    EXPECT_EQ(f.CommonDialog1.FileName, dir.file("out.orc"));
    EXPECT_EQ(test::ReadFile(dir.file("out.orc")), kOrc);
    EXPECT_EQ(test::ReadFile(dir.file("out.sco")), kSco);
    EXPECT_TRUE(MsgBoxScript::Shown().empty());
    // The window and the shared paths are left as they were.
    EXPECT_EQ(f.LEDIT1->Text().toUtf8(), kCsd);
    EXPECT_EQ(Module1().CsdFilePath, dir.file("song.csd"));
    EXPECT_TRUE(Module1().OrcFilePath.isEmpty());
    EXPECT_TRUE(Module1().ScoFilePath.isEmpty());
    EXPECT_TRUE(f.RichTextBox2.Text().isEmpty());
}

TEST_F(CsdSections, ExportKeepsTheDocumentsSingleByteEncoding) {
    QByteArray ansi = kCsd;
    ansi.replace("instr 1", "instr 1 ; caf\xe9");
    FormCSD& f = Open(File("ansi.csd", ansi));
    ASSERT_TRUE(f.LEDIT1->IsAnsiEncoded());
    DialogScript::Answers({dir.file("ansi.orc")});
    f.menuFileConvertToORCSCO_Click();
    QByteArray orc = kOrc;
    orc.replace("instr 1", "instr 1 ; caf\xe9");
    EXPECT_EQ(test::ReadFile(dir.file("ansi.orc")), orc);
}

TEST_F(CsdSections, ExportRefusesMissingAndLowerCaseTagsAndEmptyText) {
    FormCSD& f = Open(File("lower.csd", QString::fromUtf8(kCsd).toLower().toUtf8()));
    f.menuFileConvertToORCSCO_Click();
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text, "Conversion Error!");
    EXPECT_EQ(MsgBoxScript::Shown()[0].style, 16);
    EXPECT_EQ(MsgBoxScript::Shown()[0].title, "Error!");
    EXPECT_TRUE(DialogScript::Requests().empty());
    EXPECT_TRUE(f.RichTextBox1.Text().isEmpty());

    MsgBoxScript::Clear();
    f.LEDIT1->SetText(QString());
    f.menuFileConvertToORCSCO_Click();
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text, "No available Document to export!");
    EXPECT_EQ(MsgBoxScript::Shown()[0].style, 48);
}

TEST_F(CsdSections, ExportCancelledWritesNothing) {
    FormCSD& f = Open(File("song.csd", kCsd));
    DialogScript::Answers({QString()});
    f.menuFileConvertToORCSCO_Click();
    ASSERT_EQ(DialogScript::Requests().size(), 1u);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"song.csd"});
    EXPECT_TRUE(MsgBoxScript::Shown().empty());
}

TEST_F(CsdSections, ExportUnderANameWithoutExtensionKeepsTheNameAndAsksBeforeReplacing) {
    FormCSD& f = Open(File("song.csd", kCsd));
    // Files of the name cut by four characters must never be touched.
    const QString unrelated = File("pi.sco", "keep");
    const QString oldScore = File("piece.sco", "old score");

    // Cancel at the question: nothing is written.
    MsgBoxScript::Answers({vbCancel});
    DialogScript::Answers({dir.file("piece")});
    f.menuFileConvertToORCSCO_Click();
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text,
              "File Score: " + oldScore + " already exists!\r\nDo you want to replace it?");
    EXPECT_EQ(MsgBoxScript::Shown()[0].style, 49);
    EXPECT_FALSE(QFile::exists(dir.file("piece.orc")));
    EXPECT_EQ(test::ReadFile(oldScore), "old score");

    // OK: both files written under the whole name.
    MsgBoxScript::Clear();
    MsgBoxScript::Answers({vbOK});
    DialogScript::Answers({dir.file("piece")});
    f.menuFileConvertToORCSCO_Click();
    EXPECT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(test::ReadFile(dir.file("piece.orc")), kOrc);
    EXPECT_EQ(test::ReadFile(oldScore), kSco);
    EXPECT_EQ(test::ReadFile(unrelated), "keep");
    EXPECT_FALSE(QFile::exists(dir.file("piece")));

    // An existing orchestra of the whole name is covered by its own question.
    MsgBoxScript::Clear();
    ASSERT_TRUE(test::WriteFile(dir.file("piece.orc"), "old orchestra"));
    ASSERT_TRUE(QFile::remove(oldScore));
    MsgBoxScript::Answers({vbCancel});
    DialogScript::Answers({dir.file("piece")});
    f.menuFileConvertToORCSCO_Click();
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text, "File Orchestra: " + dir.file("piece.orc") +
                                                 " already exists!\r\nDo you want to replace it?");
    EXPECT_EQ(test::ReadFile(dir.file("piece.orc")), "old orchestra");
    EXPECT_FALSE(QFile::exists(oldScore));

    // With an extension the score partner is replaced without a question.
    MsgBoxScript::Clear();
    DialogScript::Answers({dir.file("piece.orc")});
    ASSERT_TRUE(test::WriteFile(oldScore, "old again"));
    f.menuFileConvertToORCSCO_Click();
    EXPECT_TRUE(MsgBoxScript::Shown().empty());
    EXPECT_EQ(test::ReadFile(oldScore), kSco);

    // A link at the score's name is replaced; the file it points to is never written.
    const QString elsewhere = File("elsewhere/notes.txt", "precious");
    ASSERT_TRUE(QFile::remove(oldScore));
    ASSERT_TRUE(QFile::link(elsewhere, oldScore));
    DialogScript::Answers({dir.file("piece.orc")});
    f.menuFileConvertToORCSCO_Click();
    EXPECT_TRUE(MsgBoxScript::Shown().empty());
    EXPECT_FALSE(QFileInfo(oldScore).isSymLink());
    EXPECT_EQ(test::ReadFile(oldScore), kSco);
    EXPECT_EQ(test::ReadFile(elsewhere), "precious");
}

TEST_F(CsdSections, ExportThatCannotWriteReportsIt) {
    FormCSD& f = Open(File("song.csd", kCsd));
    const QString missingFolder = dir.file("no/such/folder/out.orc");
    DialogScript::Answers({missingFolder});
    f.menuFileConvertToORCSCO_Click();
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text,
              "Cannot write the file!\r\n" + missingFolder + "\r\n" + qt_error_string(ENOENT));
    EXPECT_EQ(MsgBoxScript::Shown()[0].style, 48);

    // The score path is the one that fails: the orchestra is not written either.
    MsgBoxScript::Clear();
    ASSERT_TRUE(QDir().mkpath(dir.file("blocked.sco")));
    DialogScript::Answers({dir.file("blocked.orc")});
    f.menuFileConvertToORCSCO_Click();
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(
        MsgBoxScript::Shown()[0].text,
        "Cannot write the file!\r\n" + dir.file("blocked.sco") + "\r\n" + qt_error_string(EISDIR));
    EXPECT_EQ(MsgBoxScript::Shown()[0].style, 48);
    EXPECT_FALSE(QFile::exists(dir.file("blocked.orc")));

    // A score name equal to the orchestra name would overwrite the orchestra.
    MsgBoxScript::Clear();
    DialogScript::Answers({dir.file("same.sco")});
    f.menuFileConvertToORCSCO_Click();
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].style, 48);
    EXPECT_FALSE(QFile::exists(dir.file("same.sco")));
}

TEST_F(CsdSections, ImportComposesThePairByteForByte) {
    FormCSD& f = Open(File("song.csd", kCsd));
    const QString orc = File("pair.orc", kOrc);
    File("pair.sco", kSco);
    DialogScript::Answers({orc});
    Trigger(f, "menuFileImportaORCSCO");

    ASSERT_EQ(DialogScript::Requests().size(), 1u);
    const DialogRequest& r = DialogScript::Requests()[0];
    EXPECT_EQ(r.kind, "open");
    EXPECT_EQ(r.title, "Open Project (Orchestra & Score)");
    EXPECT_EQ(r.filter, "Csound files (orc & sco)|*.orc");
    EXPECT_EQ(r.flags, 4100);
    EXPECT_EQ(f.LEDIT1->Text().toUtf8(),
              ComposedCsd(QString::fromUtf8(kOrc), QString::fromUtf8(kSco)).toUtf8());
    EXPECT_TRUE(f.LEDIT1->Text().startsWith("<CsoundSynthesizer>\r\n\r\n<CsOptions>"));
    EXPECT_EQ(Module1().CsdFilePath, kUntitled);
    EXPECT_EQ(f.windowTitle(), "ZolvaneStudio - Version 2.3.0 - [Untitled]");
    EXPECT_TRUE(Module1().OrcFilePath.isEmpty());
    EXPECT_TRUE(Module1().ScoFilePath.isEmpty());
    EXPECT_TRUE(f.RichTextBox1.Text().isEmpty());
    EXPECT_TRUE(f.RichTextBox2.Text().isEmpty());
    EXPECT_TRUE(MsgBoxScript::Shown().empty());
}

// The unified text an import makes of an orchestra and a score, as bytes.
QByteArray Composed(const QByteArray& orc, const QByteArray& sco, const QByteArray& eol) {
    const QByteArray blank = eol + eol;
    return "<CsoundSynthesizer>" + blank + "<CsOptions>" + eol + "</CsOptions>" + blank +
           "<CsInstruments>" + blank + orc + blank + "</CsInstruments>" + blank + "<CsScore>" +
           blank + sco + blank + "</CsScore>" + blank + "</CsoundSynthesizer>" + blank;
}

// An import keeps the encoding and the line ends of the files it came from, whatever the
// document open before used: Save and Export write the bytes the files held.
TEST_F(CsdSections, ImportKeepsTheEncodingAndLineEndsOfItsFiles) {
    struct Case {
        const char* why;
        QByteArray before, orc, sco;
        QByteArray savedOrc, savedSco, eol;
    };
    // An orchestra whose first line has the given length, then the line end.
    const auto longFirstLine = [](qint64 length, const QByteArray& eol) {
        return QByteArray(length, 'x') + eol + "endin" + eol;
    };
    const Case cases[] = {
        {"a Windows-1252 pair after a UTF-8 document", "; \xc3\xbc\n", "diskin2 \"caf\xe9.wav\"\n",
         "i1 0 1\n", "diskin2 \"caf\xe9.wav\"\n", "i1 0 1\n", "\n"},
        {"a UTF-8 pair after a Windows-1252 document", "; caf\xe9\r\n",
         "diskin2 \"caf\xc3\xa9.wav\"\r\n", "i1 0 1\r\n", "diskin2 \"caf\xc3\xa9.wav\"\r\n",
         "i1 0 1\r\n", "\r\n"},
        {"files that differ: UTF-8", "; ascii\r\n", "diskin2 \"caf\xe9.wav\"\n", "; \xc3\xbc\n",
         "diskin2 \"caf\xc3\xa9.wav\"\n", "; \xc3\xbc\n", "\n"},
        {"plain ASCII files, no line end in the orchestra", "; caf\xe9\n", "instr 1", "e\r",
         "instr 1", "e\r", "\r"},
        // A file's byte-order mark is no part of the text, so the unified text holds none.
        {"files with byte-order marks", "; caf\xe9\n", "\xEF\xBB\xBFinstr 1\n",
         "\xEF\xBB\xBFi1 0 1\n", "instr 1\n", "i1 0 1\n", "\n"},
        // UTF-8 as far as the first pieces read go, Windows-1252 by its last line: read again.
        {"a Windows-1252 byte past the first pieces", "; ascii\n",
         "; \xC3\xA9\n" + QByteArray(3 << 20, 'x') + "\n; caf\xe9\n", "i1 0 1\n",
         "; \xC3\xA9\n" + QByteArray(3 << 20, 'x') + "\n; caf\xe9\n", "i1 0 1\n", "\n"},
        // A first line end that the end of the first piece read cuts, or that stands next to it:
        // a CR is known for what it is only by the byte after it.
        {"a CRLF whose CR ends the first piece", "; ascii\n", longFirstLine(kFilePiece - 1, "\r\n"),
         "i1 0 1\n", longFirstLine(kFilePiece - 1, "\r\n"), "i1 0 1\n", "\r\n"},
        {"a CRLF that ends the first piece", "; ascii\n", longFirstLine(kFilePiece - 2, "\r\n"),
         "i1 0 1\n", longFirstLine(kFilePiece - 2, "\r\n"), "i1 0 1\n", "\r\n"},
        {"a CRLF that starts the second piece", "; ascii\n", longFirstLine(kFilePiece, "\r\n"),
         "i1 0 1\n", longFirstLine(kFilePiece, "\r\n"), "i1 0 1\n", "\r\n"},
        {"a lone CR that ends the first piece", "; ascii\n", longFirstLine(kFilePiece - 1, "\r"),
         "i1 0 1\n", longFirstLine(kFilePiece - 1, "\r"), "i1 0 1\n", "\r"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const QString name = QString("import%1").arg(++n);
        FormCSD& f = Open(File(name + "-before.csd", c.before));
        const QString orc = File(name + ".orc", c.orc);
        File(name + ".sco", c.sco);
        DialogScript::Answers({orc, dir.file(name + ".csd")});
        f.menuFileImportaORCSCO_Click();
        ASSERT_TRUE(f.menuFileSalvaOrchestra_Click());
        EXPECT_EQ(test::ReadFile(dir.file(name + ".csd")), Composed(c.savedOrc, c.savedSco, c.eol));

        // Enter types the same line end; Export writes the files back in their encoding.
        f.LEDIT1->StartLine = f.LEDIT1->EndLine = 1;
        f.LEDIT1->StartPos = f.LEDIT1->EndPos = 0;
        f.LEDIT1->SetSelection();
        QTest::keyClick(f.LEDIT1->Engine(), Qt::Key_Return);
        EXPECT_TRUE(f.LEDIT1->Text().startsWith(QString::fromLatin1(c.eol)));
        f.LEDIT1->Undo();
        DialogScript::Answers({dir.file(name + "-out.orc")});
        f.menuFileConvertToORCSCO_Click();
        EXPECT_EQ(test::ReadFile(dir.file(name + "-out.orc")),
                  c.eol + c.eol + c.savedOrc + c.eol + c.eol);
        f.LEDIT1->ClearModify(2);
        f.Unload(UnloadMode::Program);
        test::Pump();
    }
}

TEST_F(CsdSections, ImportFindsTheScoreInAnotherLetterCaseAndReportsAMissingOne) {
    FormCSD& f = Open();
    const QString orc = File("Mix.orc", kOrc);
    File("MIX.SCO", "i1 0 2\r\n");
    DialogScript::Answers({orc});
    f.menuFileImportaORCSCO_Click();
    EXPECT_EQ(f.LEDIT1->Text(), ComposedCsd(QString::fromUtf8(kOrc), "i1 0 2\r\n"));

    // No partner at all: the text stays and the path variables are emptied.
    f.LEDIT1->SetText("kept");
    f.LEDIT1->ClearModify(2);
    const QString lonely = File("lonely.orc", kOrc);
    DialogScript::Answers({lonely});
    f.menuFileImportaORCSCO_Click();
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text,
              "File Score: " + dir.file("lonely.sco") + " hasn't found!");
    EXPECT_EQ(MsgBoxScript::Shown()[0].style, 48);
    EXPECT_EQ(f.LEDIT1->Text(), "kept");
    EXPECT_TRUE(Module1().OrcFilePath.isEmpty());
    EXPECT_TRUE(Module1().ScoFilePath.isEmpty());
}

// An orchestra and a score each within the limits may together pass one: the composed text is
// refused as a file past it is, naming both files, and the editor keeps its document. A pair
// that passes the size together is refused from the files' sizes, before a byte is read.
TEST_F(CsdSections, ImportRefusesAPairThatTogetherPassesALimit) {
    constexpr qint64 MB = qint64(1) << 20;
    const auto sparse = [](qint64 bytes) {
        return [bytes](const QString& path) { return test::WriteSparseFile(path, bytes); };
    };
    const auto text = [](const QByteArray& bytes) {
        return [bytes](const QString& path) { return test::WriteFile(path, bytes); };
    };
    // Five megabytes of long lines in each file, eight at most in one document.
    const QByteArray longLines = QByteArray(4096, '7').append('\n').repeated(5 * 256);
    // Different characters: a thousand and more in each file, two thousand at most in one.
    const auto characters = [](char32_t first) {
        QString line;
        for (char32_t c = first; c < first + 1100; ++c) line += QString::fromUcs4(&c, 1);
        return line.toUtf8() + "\n";
    };
    const struct {
        const char* what = "";
        std::function<bool(const QString&)> orc, sco;
        const char* why = "";
        bool read = true;  // whether the files are read before the refusal
    } cases[] = {
        {"the size, unread", sparse(128 * MB), sparse(128 * MB),
         "Its size is 257 MB; the largest document ZolvaneStudio opens is 256 MB.", false},
        {"long lines", text("instr 1\n" + longLines + "endin\n"), text(longLines + "e\n"),
         "Its lines of 4 KB or more hold 10 MB together; ZolvaneStudio opens at most 8 MB in "
         "such lines."},
        {"characters", text("instr 1\n; " + characters(U'\u4E00') + "endin\n"),
         text("; " + characters(U'\u5E00') + "e\n"),
         "It uses 2,225 different characters; the most different characters ZolvaneStudio opens "
         "is 2,048."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FormCSD& f = Open();
        f.LEDIT1->SetText("kept");
        f.LEDIT1->ClearModify(2);
        const QString orc = dir.file("big.orc");
        const QString sco = dir.file("big.sco");
        ASSERT_TRUE(c.orc(orc) && c.sco(sco));
        bool read = false;
        BoundedFileReader::SetPieceHook([&](const FileIdentity&) { read = true; });
        MsgBoxScript::Clear();
        DialogScript::Answers({orc});
        f.menuFileImportaORCSCO_Click();
        BoundedFileReader::SetPieceHook(nullptr);
        EXPECT_EQ(read, c.read);
        ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
        EXPECT_EQ(MsgBoxScript::Shown()[0].text.toStdString(),
                  ("The imported document is too large to open!\r\n" + orc + "\r\n" + sco + "\r\n" +
                   c.why)
                      .toStdString());
        EXPECT_EQ(MsgBoxScript::Shown()[0].style, 48);
        EXPECT_EQ(MsgBoxScript::Shown()[0].title, "File Error");
        EXPECT_EQ(f.LEDIT1->Text(), "kept");
        EXPECT_FALSE(f.LEDIT1->IsModified(2));
        EXPECT_TRUE(Module1().OrcFilePath.isEmpty());
        f.Unload(UnloadMode::Program);
        test::Pump();
    }
}

TEST_F(CsdSections, ImportAsksAboutAChangedDocumentAndCancelEndsIt) {
    FormCSD& f = Open();
    f.LEDIT1->SetText("changed");
    const QString orc = File("pair.orc", kOrc);
    File("pair.sco", kSco);
    MsgBoxScript::Answers({vbCancel});
    DialogScript::Answers({orc});
    f.menuFileImportaORCSCO_Click();
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text, "File has changed!\r\nDo you want to save it?");
    EXPECT_EQ(MsgBoxScript::Shown()[0].style, 51);
    EXPECT_EQ(MsgBoxScript::Shown()[0].title, "Import Orc/Sco Files");
    EXPECT_TRUE(DialogScript::Requests().empty());
    EXPECT_EQ(f.LEDIT1->Text(), "changed");

    // No: the import goes on without saving.
    MsgBoxScript::Clear();
    MsgBoxScript::Answers({vbNo});
    f.menuFileImportaORCSCO_Click();
    EXPECT_EQ(f.LEDIT1->Text(), ComposedCsd(QString::fromUtf8(kOrc), QString::fromUtf8(kSco)));
}

TEST_F(CsdSections, ImportLeavesTheOldBookmarksWithTheOldDocument) {
    FormCSD& f = Open(File("a/song.csd", kCsd));
    f.Show();
    test::Pump(20);
    auto mark = [&](int line) {
        f.LEDIT1->StartLine = f.LEDIT1->EndLine = line;
        f.LEDIT1->StartPos = f.LEDIT1->EndPos = 0;
        f.LEDIT1->SetSelection();
        QTest::keyClick(f.LEDIT1->Engine(), Qt::Key_B, Qt::ControlModifier);
    };
    mark(3);
    mark(5);
    QTest::keyClick(f.LEDIT1->Engine(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(test::ReadFile(dir.file("a/song.bkm")).size(), 600);
    // A mark set since: it goes to the document's side file, as on New.
    mark(7);

    const QString orc = File("b/pair.orc", kOrc);
    File("b/pair.sco", kSco);
    DialogScript::Answers({orc});
    Trigger(f, "menuFileImportaORCSCO");
    ASSERT_EQ(Module1().CsdFilePath, kUntitled);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(f.Tree2->topLevelItem(i)->text(0).toStdString(), "...") << i;
    EXPECT_FALSE(f.Bookmarks.AnyUsed());
    const QByteArray bkm = test::ReadFile(dir.file("a/song.bkm"));
    EXPECT_EQ(bkm.mid(80, 20), QByteArray(" 7").leftJustified(20));

    // Saved under a name, the imported document has no side file.
    DialogScript::Answers({dir.file("b/new.csd")});
    QTest::keyClick(f.LEDIT1->Engine(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(test::FolderEntries(dir.file("b")), "new.csd,pair.orc,pair.sco");
    EXPECT_EQ(test::ReadFile(dir.file("a/song.bkm")), bkm);
}

// Another text saved over a document whose bookmarks have a side file leaves no side file with
// those bookmarks: reopened, the document shows none. Opened and saved unchanged, the document
// itself keeps its side file.
TEST_F(CsdSections, TextSavedOverADocumentWithBookmarksTakesNoneOfThem) {
    const QString piece = dir.file("piece.csd");
    const QString bkm = dir.file("piece.bkm");
    const QString orc = File("pair.orc", kOrc);
    File("pair.sco", kSco);
    const QString other = File("other.csd", "<CsoundSynthesizer>\r\n</CsoundSynthesizer>\r\n");
    const struct {
        const char* why;
        const char* command;
        QString chosen;
    } cases[] = {
        {"an imported pair", "menuFileImportaORCSCO", orc},
        {"another document", "menuFileApriOrchestra", other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ASSERT_TRUE(test::WriteFile(piece, kCsd));
        QFile::remove(bkm);
        FormCSD* f = nullptr;
        auto reopen = [&] {
            if (f) {
                f->LEDIT1->ClearModify(2);
                f->Unload(UnloadMode::Program);
                test::Pump();
            }
            f = &Open(piece);
            f->Show();
            test::Pump(20);
        };
        auto mark = [&](int line) {
            f->LEDIT1->StartLine = f->LEDIT1->EndLine = line;
            f->LEDIT1->StartPos = f->LEDIT1->EndPos = 0;
            f->LEDIT1->SetSelection();
            QTest::keyClick(f->LEDIT1->Engine(), Qt::Key_B, Qt::ControlModifier);
        };
        reopen();
        mark(3);
        mark(5);
        QTest::keyClick(f->LEDIT1->Engine(), Qt::Key_S, Qt::ControlModifier);
        const QByteArray marks = test::ReadFile(bkm);
        ASSERT_EQ(marks.size(), 600);
        reopen();
        ASSERT_TRUE(f->Bookmarks.AnyUsed());
        QTest::keyClick(f->LEDIT1->Engine(), Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(test::ReadFile(bkm), marks);

        DialogScript::Answers({c.chosen});
        Trigger(*f, c.command);
        ASSERT_FALSE(f->Bookmarks.AnyUsed());
        // Saved as the document, after the overwrite question of the save dialog.
        DialogScript::Answers({piece});
        Trigger(*f, "menuFileSalvaOrchestraNome");
        EXPECT_EQ(DialogScript::Requests().back().flags, 6);
        ASSERT_EQ(Module1().CsdFilePath, piece);
        EXPECT_NE(test::ReadFile(piece), kCsd);
        EXPECT_FALSE(QFile::exists(bkm));

        reopen();
        for (int slot = 1; slot <= 15; ++slot) {
            EXPECT_EQ(f->Tree2->topLevelItem(slot - 1)->text(0).toStdString(), "...") << slot;
            EXPECT_EQ(f->LEDIT1->GetBookmarkLine(slot), -1) << slot;
        }
        EXPECT_TRUE(MsgBoxScript::Shown().empty());
        f->Unload(UnloadMode::Program);
        test::Pump();
    }
}

TEST_F(CsdSections, ExportOverAPairWithBookmarksLeavesNoneOfThem) {
    FormCSD& f = Open(File("song.csd", kCsd));
    // Side files of the texts the export replaces: their marks belong to those texts.
    const QByteArray marks(600, ' ');
    File("out.orc", "instr 9\r\nendin\r\n");
    File("out.sco", "i 9 0 1\r\n");
    File("out.bko", marks);
    File("out.bks", marks);
    File("song.bkm", marks);
    DialogScript::Answers({dir.file("out.orc")});
    MsgBoxScript::Answers({vbOK});
    Trigger(f, "menuFileConvertToORCSCO");
    EXPECT_EQ(test::ReadFile(dir.file("out.orc")), kOrc);
    EXPECT_FALSE(QFile::exists(dir.file("out.bko")));
    EXPECT_FALSE(QFile::exists(dir.file("out.bks")));
    // The exported document's own side file stays.
    EXPECT_EQ(test::ReadFile(dir.file("song.bkm")), marks);
}

TEST_F(CsdSections, ImportOfTheSameTextIntoANamedDocumentCountsAsChanged) {
    const QByteArray eol = "\r\n";
    FormCSD& f = Open(File("a/song.csd", Composed(kOrc, kSco, eol)));
    const QString orc = File("b/song.orc", kOrc);
    File("b/song.sco", kSco);
    DialogScript::Answers({orc});
    Trigger(f, "menuFileImportaORCSCO");
    EXPECT_EQ(f.LEDIT1->Text().toUtf8(), Composed(kOrc, kSco, eol));
    EXPECT_EQ(Module1().CsdFilePath, kUntitled);
    EXPECT_TRUE(test::WaitUntil([&] { return f.windowTitle().endsWith('*'); }));
    MsgBoxScript::Answers({vbCancel});
    EXPECT_FALSE(f.Unload(UnloadMode::User));
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text, "File CSD has changed!\r\nDo you want to save it?");
}

// A pair whose read fails, also part-way (a file that grows while it is read), is a conversion
// error, and the editor keeps its document.
TEST_F(CsdSections, ImportOfAnUnreadableFileIsAConversionError) {
    // A folder under the orchestra's name cannot be read as a file.
    ASSERT_TRUE(QDir().mkpath(dir.file("folder.orc")));
    File("folder.sco", kSco);
    File("grows.orc", kOrc);
    File("long.orc", QByteArray(kFilePiece + 10, 'x'));
    const struct {
        const char* what = "";
        QString orc;
        QString growing;  // a file that grows after its first piece is read
    } cases[] = {
        {"a folder", dir.file("folder.orc"), ""},
        {"a growing orchestra", dir.file("grows.orc"), dir.file("grows.orc")},
        {"a growing score", dir.file("grows.orc"), dir.file("grows.sco")},
        // Read to its end while its first line end is looked for.
        {"a growing orchestra without a line end", dir.file("long.orc"), dir.file("long.orc")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        File("grows.sco", kSco);
        File("long.sco", kSco);
        std::optional<test::GrowingFile> growing;
        if (!c.growing.isEmpty()) growing.emplace(c.growing, test::ReadFile(c.growing), "e\n");
        FormCSD& f = Open();
        f.LEDIT1->SetText("kept");
        f.LEDIT1->ClearModify(2);
        MsgBoxScript::Clear();
        DialogScript::Answers({c.orc});
        f.menuFileImportaORCSCO_Click();
        if (growing) {
            EXPECT_TRUE(growing->Grew());
        }
        ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
        EXPECT_EQ(MsgBoxScript::Shown()[0].text, "Conversion Error!");
        EXPECT_EQ(MsgBoxScript::Shown()[0].style, 16);
        EXPECT_EQ(MsgBoxScript::Shown()[0].title, "Error!");
        EXPECT_EQ(f.LEDIT1->Text(), "kept");
        EXPECT_EQ(Module1().CsdFilePath, kUntitled);
        EXPECT_TRUE(Module1().OrcFilePath.isEmpty());
        EXPECT_TRUE(f.RichTextBox2.Text().isEmpty());
        f.Unload(UnloadMode::Program);
        test::Pump();
    }
}

// ---- Section tree and modified mark -------------------------------------------------------------

class CsdSectionTree : public CsdSections {
  protected:
    // One full cycle of the timer's work: every tag tested once.
    static void Cycle(FormCSD& f) {
        for (qsizetype i = 1; i < Module1().CsdKeywords.size(); ++i) f.TrackCsdSections();
    }
    static QStringList Rows(FormCSD& f) {
        QStringList rows;
        for (int i = 0; i < f.Tree->topLevelItemCount(); ++i)
            rows << f.Tree->topLevelItem(i)->text(0);
        return rows;
    }
    // The rows expected when the text holds exactly the given tags.
    static QStringList Expected(const QStringList& present) {
        QStringList rows;
        const QStringList& tags = Module1().CsdKeywords;
        for (qsizetype i = 1; i < tags.size(); ++i)
            rows << (present.contains(tags[i]) ? tags[i] : QStringLiteral("..."));
        return rows;
    }
};

TEST_F(CsdSectionTree, RowsFollowTheTagsTheTextHolds) {
    FormCSD& f = Open();
    ASSERT_EQ(f.Tree->topLevelItemCount(), Module1().CsdKeywords.size() - 1);
    f.LEDIT1->SetText(
        "<CsoundSynthesizer>\r\n<CsInstruments>\r\n; </CsInstruments> in a comment\r\n"
        "<csscore>\r\n<CsFileB filename=a.wav>\r\n");
    Cycle(f);
    EXPECT_EQ(Rows(f),
              Expected({"<CsoundSynthesizer>", "<CsInstruments>", "</CsInstruments>", "<CsFileB"}));

    // Typing a tag shows it within a cycle; deleting one turns its row back.
    f.LEDIT1->SetText("<CsoundSynthesizer>\r\n<CsScore>\r\n");
    Cycle(f);
    EXPECT_EQ(Rows(f), Expected({"<CsoundSynthesizer>", "<CsScore>"}));
    EXPECT_EQ(Module1().CsdTreeNodeCount, f.Tree->topLevelItemCount());

    // Rows set back to "..." while the text stays show their tags again within a cycle.
    f.ResetNavigatorTrees();
    Cycle(f);
    EXPECT_EQ(Rows(f), Expected({"<CsoundSynthesizer>", "<CsScore>"}));
}

TEST_F(CsdSectionTree, AnUntouchedEmptyDocumentIsLeftAlone) {
    FormCSD& f = Open();
    ASSERT_TRUE(f.LEDIT1->IsEmpty());
    const QString caption = f.windowTitle();
    Cycle(f);
    EXPECT_EQ(Module1().TagTimerCursor, 0);
    EXPECT_EQ(f.windowTitle(), caption);
    EXPECT_EQ(Rows(f), Expected({}));
}

TEST_F(CsdSectionTree, CaptionMarkFollowsTheModifiedFlag) {
    FormCSD& f = Open(File("song.csd", kCsd));
    const QString caption = "ZolvaneStudio - Version 2.3.0 - " + dir.file("song.csd");
    Cycle(f);
    EXPECT_EQ(f.windowTitle(), caption);

    f.LEDIT1->SetText(f.LEDIT1->Text() + "more\r\n");
    Cycle(f);
    Cycle(f);
    EXPECT_EQ(f.windowTitle(), caption + "*");

    // The running timer does the same work.
    f.SetCaption(Module1().CsdFilePath);
    f.LEDIT1->ClearModify(2);
    test::Pump(250);
    EXPECT_EQ(f.windowTitle(), caption);
    f.LEDIT1->SetText("x");
    for (int i = 0; i < 100 && !f.windowTitle().endsWith('*'); ++i) test::Pump(20);
    EXPECT_EQ(f.windowTitle(), caption + "*");
}

TEST_F(CsdSectionTree, ClickingARowFindsItsTag) {
    FormCSD& f = Open(File("song.csd", kCsd));
    f.Show();
    test::Pump(20);
    Cycle(f);
    const int instruments = int(Module1().CsdKeywords.indexOf("<CsInstruments>")) - 1;
    const int version = int(Module1().CsdKeywords.indexOf("<CsVersion>")) - 1;
    QTreeWidgetItem* row = f.Tree->topLevelItem(instruments);
    ASSERT_EQ(row->text(0), "<CsInstruments>");
    ASSERT_TRUE(f.Tree->isVisible());

    QTest::mouseClick(f.Tree->viewport(), Qt::LeftButton, {}, f.Tree->visualItemRect(row).center());
    EXPECT_EQ(f.LEDIT1->SelText(), "<CsInstruments>");
    f.LEDIT1->GetSelection();
    EXPECT_EQ(f.LEDIT1->StartLine, 6);
    EXPECT_FALSE(f.LEDIT1->SearchWholeWords);

    // A row showing "..." selects nothing.
    f.LEDIT1->StartLine = f.LEDIT1->EndLine = 1;
    f.LEDIT1->StartPos = f.LEDIT1->EndPos = 0;
    f.LEDIT1->SetSelection();
    ASSERT_EQ(f.Tree->topLevelItem(version)->text(0), "...");
    f.Tree_NodeClick(f.Tree->topLevelItem(version));
    EXPECT_TRUE(f.LEDIT1->SelText().isEmpty());
}

// Every kind of edit, made as a person makes it: within one tick of the section timer the rows
// show what the text holds, and the timer rests until the next change.
TEST_F(CsdSectionTree, RowsFollowEveryKindOfEditWithinATickAndTheTimerRestsBetween) {
    FormCSD& f = Open();
    f.Show();
    test::Pump(20);
    LeditControl& pane = *f.LEDIT1;
    QWidget* keys = pane.Engine();
    pane.SetFocus();
    QTimer* timer = f.findChild<QTimer*>("Timer1");
    ASSERT_NE(timer, nullptr);
    ASSERT_TRUE(test::WaitUntil([&] { return !timer->isActive(); })) << "the timer never rests";
    auto caretAt = [&](int pos) {
        pane.StartLine = pane.EndLine = 1;
        pane.StartPos = pane.EndPos = pos;
        pane.SetSelection();
    };
    const struct {
        const char* what;
        std::function<void()> edit;
        QStringList present;
    } steps[] = {
        {"a tag typed", [&] { QTest::keyClicks(keys, "<CsScore>"); }, {"<CsScore>"}},
        {"a closing tag typed but its last character",
         [&] { QTest::keyClicks(keys, " </CsScore"); },
         {"<CsScore>"}},
        {"its last character typed",
         [&] { QTest::keyClicks(keys, ">"); },
         {"<CsScore>", "</CsScore>"}},
        {"Backspace", [&] { QTest::keyClick(keys, Qt::Key_Backspace); }, {"<CsScore>"}},
        {"Ctrl+Z",
         [&] { QTest::keyClick(keys, Qt::Key_Z, Qt::ControlModifier); },
         {"<CsScore>", "</CsScore>"}},
        {"Ctrl+Alt+Z",
         [&] { QTest::keyClick(keys, Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier); },
         {"<CsScore>"}},
        {"Ctrl+Z again",
         [&] { QTest::keyClick(keys, Qt::Key_Z, Qt::ControlModifier); },
         {"<CsScore>", "</CsScore>"}},
        {"a character typed before the last of a tag",
         [&] {
             caretAt(8);
             QTest::keyClicks(keys, "x");
         },
         {"</CsScore>"}},
        {"Delete on the first character of a tag",
         [&] {
             caretAt(11);
             QTest::keyClick(keys, Qt::Key_Delete);
         },
         {}},
        {"the character typed back", [&] { QTest::keyClicks(keys, "<"); }, {"</CsScore>"}},
        {"every match replaced",
         [&] {
             pane.SearchFindString = "</CsScore>";
             pane.SearchReplaceString = "<CsOptions>";
             pane.ReplaceAll();
         },
         {"<CsOptions>"}},
        {"a tag pasted",
         [&] {
             QApplication::clipboard()->setText("<CsInstruments>\r\n");
             caretAt(0);
             QTest::keyClick(keys, Qt::Key_V, Qt::ControlModifier);
         },
         {"<CsInstruments>", "<CsOptions>"}},
        {"Backspace that joins a tag",
         [&] {
             caretAt(0);
             QTest::keyClicks(keys, "</CsScore!");
             QTest::keyClicks(keys, ">");
             caretAt(10);
             QTest::keyClick(keys, Qt::Key_Backspace);
         },
         {"</CsScore>", "<CsInstruments>", "<CsOptions>"}},
        {"all selected and deleted",
         [&] {
             QTest::keyClick(keys, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClick(keys, Qt::Key_Delete);
         },
         {}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.edit();
        EXPECT_TRUE(timer->isActive()) << "a change wakes the timer";
        ASSERT_TRUE(test::WaitUntil([&] { return !timer->isActive(); }))
            << "the timer rests after a tick";
        EXPECT_EQ(Rows(f), Expected(step.present)) << pane.Text().toStdString();
        // What the table says the text holds is what it holds.
        for (const QString& tag : Module1().CsdKeywords.mid(1))
            EXPECT_EQ(pane.Contains(tag), step.present.contains(tag)) << tag.toStdString();
        EXPECT_TRUE(f.windowTitle().endsWith("*"));
    }
}

// Nothing wakes the window's timers while nothing changes: a change starts them, a tick that
// has done what there was to do rests them again.
TEST_F(CsdSectionTree, TimersRestWhileNothingChanges) {
    FormCSD& f = Open(File("song.csd", kCsd));
    f.Show();
    QTimer* sections = f.findChild<QTimer*>("Timer1");
    QTimer* panes = f.findChild<QTimer*>("TimerAggiorna");
    ASSERT_TRUE(sections && panes);
    auto resting = [&] { return !sections->isActive() && !panes->isActive(); };
    ASSERT_TRUE(test::WaitUntil(resting)) << "the timers rest after the load";
    test::Pump(300);
    EXPECT_TRUE(resting());
    EXPECT_FALSE(f.windowTitle().endsWith("*"));

    // Split: the copy timer serves the second pane while either pane changes.
    Trigger(f, "buttonSplit");
    ASSERT_TRUE(test::WaitUntil(resting)) << "the timers rest after the split";
    f.LEDIT2->SetFocus();
    QTest::keyClicks(f.LEDIT2->Engine(), "x");
    QTest::keyClick(f.LEDIT2->Engine(), Qt::Key_Return);
    EXPECT_TRUE(sections->isActive() && panes->isActive());
    ASSERT_TRUE(test::WaitUntil(resting)) << "the timers rest after keys in the second pane";
    EXPECT_EQ(f.LEDIT1->Text(), f.LEDIT2->Text());
    EXPECT_TRUE(f.windowTitle().endsWith("*"));

    // Unsplit, the copy timer stays at rest whatever changes.
    Trigger(f, "buttonSplit");
    ASSERT_TRUE(f.LEDIT2->isHidden());
    QTest::keyClicks(f.LEDIT1->Engine(), "y");
    EXPECT_FALSE(panes->isActive());
    ASSERT_TRUE(test::WaitUntil(resting));

    // A caption written anew, rows set back to "..." and a text marked modified without an
    // edit each wake the section timer, which puts the mark and the rows back.
    f.SetCaption(Module1().CsdFilePath);
    ASSERT_TRUE(test::WaitUntil(resting));
    EXPECT_TRUE(f.windowTitle().endsWith("*"));
    const QStringList rows = Rows(f);
    ASSERT_NE(rows, Expected({}));
    f.ResetNavigatorTrees();
    ASSERT_TRUE(test::WaitUntil(resting));
    EXPECT_EQ(Rows(f), rows);
    f.LEDIT1->ClearModify(2);
    f.SetCaption(Module1().CsdFilePath);
    ASSERT_TRUE(test::WaitUntil(resting));
    EXPECT_FALSE(f.windowTitle().endsWith("*"));
    f.LEDIT1->MarkModified();
    EXPECT_TRUE(sections->isActive());
    ASSERT_TRUE(test::WaitUntil(resting));
    EXPECT_TRUE(f.windowTitle().endsWith("*"));
}

}  // namespace
