// Documents of the unified-file editor window: the save prompt and failed saves, opening,
// unreadable files, recent files, bookmarks and their side file, drops, hand-over, printing and
// closing, also while another running instance holds the settings store.
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QPrinter>
#include <QProcess>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <cerrno>

#include "CsdTestSupport.h"
#include "DocumentRefusals.h"
#include "KeyboardSupport.h"
#include "StoreLockHolder.h"
#include "TestSupport.h"
#include "app/FormNew.h"
#include "app/Module1.h"
#include "app/OpcodeTable.h"
#include "app/modRegistry.h"
#include "csd_editor/FormCSD.h"
#include "editing/RecentFiles.h"
#include "platform/desktop/CommonDialog.h"
#include "platform/desktop/FileProperties.h"
#include "platform/desktop/MsgBox.h"
#include "platform/editor/LeditControl.h"
#include "platform/settings/Registry.h"
#include "project_editor/FormORCSCO.h"
#include "text_tools/PrintModule.h"

using namespace zs;

namespace {

QByteArray Lines(int count, const char* prefix = "line") {
    QByteArray text;
    for (int i = 1; i <= count; ++i) text += prefix + QByteArray::number(i) + "\n";
    return text;
}

class Documents : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetModule1();
        Module1().RootFolder = dir.path() + "/";
        Module1().PrintMargins = PrintMarginsT{10, 10, 10, 10};
        MsgBoxScript::Clear();
        DialogScript::Clear();
    }
    void TearDown() override {
        if (FormCSD* f = FormInstance<FormCSD>::Peek()) {
            f->LEDIT1->ClearModify(2);
            f->Unload(UnloadMode::Program);
        }
        if (FormORCSCO* f = FormInstance<FormORCSCO>::Peek()) {
            f->LEDIT1->ClearModify(2);
            f->LEDIT2->ClearModify(2);
            f->Unload(UnloadMode::Program);
        }
        test::Pump();
        MsgBoxScript::Clear();
        DialogScript::Clear();
    }
    // The editor window on a document (empty: untitled).
    FormCSD& Open(const QString& path = QString()) {
        Module1().CsdFilePath = path;
        return FormInstance<FormCSD>::Get();
    }
    QString File(const QString& name, const QByteArray& bytes) {
        const QString path = dir.file(name);
        EXPECT_TRUE(test::WriteFile(path, bytes));
        return path;
    }
    // Save As under a name of the test folder.
    void Save(const QString& name) {
        DialogScript::Answers({dir.file(name)});
        EXPECT_TRUE(FormInstance<FormCSD>::Get().menuFileSalvaOrchestraNome_Click());
        EXPECT_EQ(Module1().CsdFilePath, dir.file(name));
    }
    static void Caret(FormCSD& f, int line) {
        f.LEDIT1->StartLine = f.LEDIT1->EndLine = line;
        f.LEDIT1->StartPos = f.LEDIT1->EndPos = 0;
        f.LEDIT1->SetSelection();
    }
    static std::vector<QString> Kinds() {
        std::vector<QString> kinds;
        for (const DialogRequest& r : DialogScript::Requests()) kinds.push_back(r.kind);
        return kinds;
    }
    test::TempDir dir;
};

}  // namespace

TEST_F(Documents, YesThenCancelledSaveAsKeepsTheTextEverywhere) {
    const QString other = File("other.csd", "other\n");
    PushRecentFile(other);
    const struct {
        const char* what;
        std::function<void(FormCSD&)> run;
        const char* title;
    } commands[] = {
        {"close", [](FormCSD& f) { EXPECT_FALSE(f.Unload(UnloadMode::User)); }, "Exit Program"},
        {"new", [](FormCSD& f) { f.menuFileNuovaOrchestra_Click(); }, "New File"},
        {"open", [](FormCSD& f) { f.menuFileApriOrchestra_Click(); }, "Open File"},
        {"recent", [](FormCSD& f) { f.menuLastFile_Click(0); }, "Save File"},
        {"drop", [&](FormCSD& f) { f.OpenFileByName(other); }, "Save File"},
    };
    for (const auto& c : commands) {
        FormCSD& f = Open();
        f.LEDIT1->SetText("my work");
        MsgBoxScript::Clear();
        DialogScript::Clear();
        MsgBoxScript::Answers({vbYes});
        DialogScript::Answers({""});  // the Save As dialog is cancelled
        c.run(f);
        test::Pump();
        ASSERT_TRUE(FormInstance<FormCSD>::Exists()) << c.what;
        EXPECT_EQ(f.LEDIT1->Text(), "my work") << c.what;
        EXPECT_TRUE(f.LEDIT1->IsModified(2)) << c.what;
        EXPECT_EQ(Module1().CsdFilePath, kUntitled) << c.what;
        ASSERT_EQ(MsgBoxScript::Shown().size(), 1u) << c.what;
        const ShownMessage& prompt = MsgBoxScript::Shown()[0];
        EXPECT_EQ(prompt.text, QString(c.what) == "close"
                                   ? "File CSD has changed!\r\nDo you want to save it?"
                                   : "File has changed!\r\nDo you want to save it?");
        EXPECT_EQ(prompt.style, 51);
        EXPECT_EQ(prompt.title, c.title);
        EXPECT_TRUE(prompt.text.endsWith("\r\nDo you want to save it?"));
        // Only the Save As dialog came up: the command stopped there.
        EXPECT_EQ(Kinds(), std::vector<QString>{"save"}) << c.what;
        EXPECT_EQ(DialogScript::Requests()[0].title, "Save File As ...");
        EXPECT_EQ(DialogScript::Requests()[0].flags, 6);
        EXPECT_EQ(DialogScript::Requests()[0].filter,
                  "Csound CSD (*.csd)|*.csd|Text Files (*.txt)|*.txt|All Files (*.*)|*.*");
        f.LEDIT1->ClearModify(2);
        f.Unload(UnloadMode::Program);
        test::Pump();
    }
}

// Makes a file refuse to be written, and so to be saved over: its mode for a plain user, the
// immutable attribute for root (which ignores modes); undone when it goes out of scope.
class UnwritableFile {
  public:
    explicit UnwritableFile(const QString& path) : path_(path) {
        QFile::setPermissions(path_, QFileDevice::ReadOwner);
        if (Refuses()) return;
        immutable_ = test::RunProgram("chattr", {"+i", path_}) == 0;
    }
    ~UnwritableFile() {
        if (immutable_) test::RunProgram("chattr", {"-i", path_});
        QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    bool Refuses() const {
        QFile probe(path_);
        return !probe.open(QIODevice::ReadWrite | QIODevice::Append);
    }

  private:
    QString path_;
    bool immutable_ = false;
};

TEST_F(Documents, FailedSaveIsReportedKeepsTheMarkAndTheOldFile) {
    const QString path = File("work/song.csd", "old text\n");
    FormCSD& f = Open(path);
    ASSERT_EQ(f.LEDIT1->Text(), "old text\n");
    f.LEDIT1->SetText("new text\n");
    f.TrackCsdSections();
    const QString marked = f.windowTitle();
    ASSERT_TRUE(marked.endsWith("*"));

    // Save As onto a folder: refused, the document keeps its name and its mark.
    QDir().mkpath(dir.file("folder.csd"));
    DialogScript::Answers({dir.file("folder.csd")});
    EXPECT_FALSE(f.menuFileSalvaOrchestraNome_Click());
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].style, 48);
    EXPECT_EQ(Module1().CsdFilePath, path);
    EXPECT_TRUE(f.LEDIT1->IsModified(2));
    EXPECT_EQ(f.windowTitle(), marked);

    {
        // Save over a file that cannot be written.
        UnwritableFile readOnly(path);
        if (!readOnly.Refuses()) GTEST_SKIP() << "no way to make a file unwritable here";
        MsgBoxScript::Clear();
        EXPECT_FALSE(f.menuFileSalvaOrchestra_Click());
        ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
        EXPECT_EQ(MsgBoxScript::Shown()[0].style, 48);
        EXPECT_TRUE(MsgBoxScript::Shown()[0].text.contains(path));
        EXPECT_TRUE(f.LEDIT1->IsModified(2));
        EXPECT_EQ(f.windowTitle(), marked);
        EXPECT_EQ(test::ReadFile(path), "old text\n");

        // Closing: Yes with a failed save keeps the window.
        MsgBoxScript::Clear();
        MsgBoxScript::Answers({vbYes});
        EXPECT_FALSE(f.Unload(UnloadMode::User));
        EXPECT_EQ(MsgBoxScript::Shown().size(), 2u);
        EXPECT_TRUE(FormInstance<FormCSD>::Exists());
        EXPECT_EQ(test::ReadFile(path), "old text\n");
    }

    // A save that works clears the mark.
    MsgBoxScript::Clear();
    EXPECT_TRUE(f.menuFileSalvaOrchestra_Click());
    EXPECT_TRUE(MsgBoxScript::Shown().empty());
    EXPECT_FALSE(f.LEDIT1->IsModified(2));
    EXPECT_EQ(test::ReadFile(path), "new text\n");
    EXPECT_EQ(f.windowTitle().left(f.windowTitle().indexOf(path) + path.size()),
              kAppVersionTitle + " - " + path);
}

// A Save As or an Export that fails (into /proc, where no file can be made) leaves the next
// dialog starting where it did before; a Save As that works moves it to the new file's folder.
TEST_F(Documents, AFailedSaveLeavesTheNextDialogWhereItStarted) {
    FormCSD& f = Open(File("work/song.csd",
                           "<CsoundSynthesizer>\n<CsInstruments>\ninstr 1\nendin\n"
                           "</CsInstruments>\n<CsScore>\ni1 0 1\n</CsScore>\n"
                           "</CsoundSynthesizer>\n"));
    const auto nextOpenStart = [&f] {
        f.menuFileApriOrchestra_Click();
        return DialogScript::Requests().back().initDir;
    };
    test::ExpectFailedSavesMoveNoFolder(
        {{"Save As", [&f] { f.menuFileSalvaOrchestraNome_Click(); }, "/proc/nosuchdir/x.csd"},
         {"Export", [&f] { f.menuFileConvertToORCSCO_Click(); }, "/proc/nosuchdir/x.orc"}},
        nextOpenStart);
    QDir().mkpath(dir.file("b"));
    DialogScript::Answers({dir.file("b/x.csd")});
    EXPECT_TRUE(f.menuFileSalvaOrchestraNome_Click());
    DialogScript::Answers({QString()});
    EXPECT_EQ(nextOpenStart().toStdString(), dir.file("b").toStdString());
}

TEST_F(Documents, UnreadableFileIsReportedAndItsPathNotAdopted) {
    const QString path = File("song.csd", "kept\n");
    FormCSD& f = Open(path);
    QDir().mkpath(dir.file("not-a-file.csd"));
    // A link to a kernel file that never ends, and a FIFO (a feeder answers a loader that would
    // wait on it): neither is read, and the window goes on at once.
    ASSERT_TRUE(QFile::link("/proc/self/pagemap", dir.file("p.csd")));
    test::FifoFeeder fifo(dir.file("x.csd"), "fed\n");
    ASSERT_TRUE(fifo.Made());
    for (const QString& bad : {dir.file("not-a-file.csd"), dir.file("missing.csd"),
                               dir.file("p.csd"), dir.file("x.csd")}) {
        SCOPED_TRACE(bad.toStdString());
        MsgBoxScript::Clear();
        DialogScript::Answers({bad});
        f.menuFileApriOrchestra_Click();
        ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
        EXPECT_EQ(MsgBoxScript::Shown()[0].text, "Cannot read the file!\r\n" + bad);
        EXPECT_EQ(MsgBoxScript::Shown()[0].style, 48);
        EXPECT_EQ(Module1().CsdFilePath, path);
        EXPECT_EQ(f.LEDIT1->Text(), "kept\n");
    }
    // A later Save writes to the document's own file.
    f.LEDIT1->SetText("kept and changed\n");
    EXPECT_TRUE(f.menuFileSalvaOrchestra_Click());
    EXPECT_EQ(test::ReadFile(path), "kept and changed\n");
    EXPECT_FALSE(QFile::exists(dir.file("missing.csd")));
    f.Unload(UnloadMode::Program);
    test::Pump();

    // The start-up document: reported, and the window starts untitled.
    const auto startWith = [&](const QString& bad) -> FormCSD& {
        MsgBoxScript::Clear();
        FormCSD& g = Open(bad);
        EXPECT_EQ(MsgBoxScript::Shown().size(), 1u);
        for (const auto& shown : MsgBoxScript::Shown()) {
            EXPECT_EQ(shown.text, "Cannot read the file!\r\n" + bad);
            EXPECT_EQ(shown.style, 48);
        }
        EXPECT_EQ(Module1().CsdFilePath, kUntitled);
        return g;
    };
    startWith(dir.file("p.csd")).Unload(UnloadMode::Program);
    test::Pump();
    FormCSD& g = startWith(dir.file("missing.csd"));
    g.LEDIT1->SetText("typed\n");
    DialogScript::Clear();
    DialogScript::Answers({""});
    EXPECT_FALSE(g.menuFileSalvaOrchestra_Click());
    EXPECT_EQ(Kinds(), std::vector<QString>{"save"});
    EXPECT_FALSE(QFile::exists(dir.file("missing.csd")));
}

// A file that grows while it is read is refused before anything of it reaches the pane: the
// document shown stays, with its name, and a Save writes it to its own file.
TEST_F(Documents, ADocumentThatGrowsWhileItIsReadIsRefusedAndTheShownDocumentStays) {
    const QString path = File("song.csd", "kept\n");
    FormCSD& f = Open(path);
    const QString growing = dir.file("render-log.csd");
    test::GrowingFile file(growing, "; rendering\n", "one line more\n");
    ASSERT_TRUE(file.Made());
    DialogScript::Answers({growing});
    f.menuFileApriOrchestra_Click();
    EXPECT_TRUE(file.Grew());
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text,
              "Cannot read the file!\r\n" + growing + "\r\nIt changed while it was read.");
    EXPECT_EQ(MsgBoxScript::Shown()[0].style, 48);
    EXPECT_EQ(MsgBoxScript::Shown()[0].title, "File Error");
    EXPECT_EQ(f.LEDIT1->Text(), "kept\n");
    EXPECT_FALSE(f.LEDIT1->IsModified(2));
    EXPECT_EQ(Module1().CsdFilePath, path);
    EXPECT_TRUE(f.windowTitle().endsWith(path));
    f.LEDIT1->SetText("kept and typed\n");
    DialogScript::Clear();
    EXPECT_TRUE(f.menuFileSalvaOrchestra_Click());
    EXPECT_TRUE(Kinds().empty());
    EXPECT_EQ(test::ReadFile(path), "kept and typed\n");
    EXPECT_EQ(test::ReadFile(growing), "; rendering\none line more\n");
}

// Every way a document reaches the window refuses one past a limit of the documents a window
// opens, unread (its size) or once read: the message names the file and the limit with the
// document's figure, and the window stays as after a file that cannot be read.
TEST_F(Documents, ADocumentPastALimitIsRefusedByEveryWayIn) {
    const QString huge = dir.file("huge.csd");
    const QString hugeOrc = dir.file("huge.orc");
    const QString hugeSco = dir.file("tune.sco");
    File("huge.sco", "i1 0 1\n");
    const QString smallOrc = File("tune.orc", "instr 1\nendin\n");
    const QString path = File("song.csd", "kept\n");
    const auto drop = [&](FormCSD& f) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(huge)});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&f, &enter);
        QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&f, &event);
        test::Pump(20);
    };
    const struct {
        const char* way = "";
        QString answer;  // of the file dialog
        std::function<void(FormCSD&)> run;
        QString refused;
    } ways[] = {
        {"open", huge, [](FormCSD& f) { f.menuFileApriOrchestra_Click(); }, huge},
        {"recent", "", [](FormCSD& f) { f.menuLastFile_Click(0); }, huge},
        {"drop", "", drop, huge},
        {"import, orchestra", hugeOrc, [](FormCSD& f) { f.menuFileImportaORCSCO_Click(); },
         hugeOrc},
        {"import, score", smallOrc, [](FormCSD& f) { f.menuFileImportaORCSCO_Click(); }, hugeSco},
    };
    for (const test::DocumentRefusal& refusal : test::DocumentRefusals()) {
        for (const QString& file : {huge, hugeOrc, hugeSco}) ASSERT_TRUE(refusal.write(file));
        for (const auto& w : ways) {
            SCOPED_TRACE(std::string(refusal.kind) + ", " + w.way);
            FormCSD& f = Open(path);
            f.UpdateRecentFiles(huge);
            MsgBoxScript::Clear();
            DialogScript::Clear();
            if (!w.answer.isEmpty()) DialogScript::Answers({w.answer});
            w.run(f);
            ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
            EXPECT_EQ(MsgBoxScript::Shown()[0].text, test::RefusalMessage(w.refused, refusal));
            EXPECT_EQ(MsgBoxScript::Shown()[0].style, 48);
            EXPECT_EQ(MsgBoxScript::Shown()[0].title, "File Error");
            // The document shown stays, with its name: a Save writes to its own file.
            EXPECT_EQ(f.LEDIT1->Text(), "kept\n");
            EXPECT_FALSE(f.LEDIT1->IsModified(2));
            EXPECT_EQ(Module1().CsdFilePath, path);
            EXPECT_TRUE(f.windowTitle().endsWith(path));
            // The refused file is not listed again.
            EXPECT_EQ(ReadRecentFiles()[0], huge);
            EXPECT_EQ(ReadRecentFiles()[1], path);
            f.Unload(UnloadMode::Program);
            test::Pump();
        }

        // The start-up document: reported, and the window starts untitled and empty.
        SCOPED_TRACE(std::string(refusal.kind) + ", start-up");
        MsgBoxScript::Clear();
        FormCSD& f = Open(huge);
        ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
        EXPECT_EQ(MsgBoxScript::Shown()[0].text, test::RefusalMessage(huge, refusal));
        EXPECT_EQ(Module1().CsdFilePath, kUntitled);
        EXPECT_TRUE(f.LEDIT1->IsEmpty());
        f.Unload(UnloadMode::Program);
        test::Pump();
    }
}

// A stored or handed-over name of the form "[Untitled.CSD]" is no name: Save asks for one and
// writes no file of that name.
TEST_F(Documents, SaveOfATextNamedUntitledCsdAsksForAName) {
    FormCSD& f = Open();
    f.LEDIT1->SetText("typed\n");
    Module1().CsdFilePath = QStringLiteral("[Untitled.CSD]");
    DialogScript::Answers({dir.file("named.csd")});
    EXPECT_TRUE(f.menuFileSalvaOrchestra_Click());
    EXPECT_EQ(Kinds(), std::vector<QString>{"save"});
    EXPECT_EQ(Module1().CsdFilePath, dir.file("named.csd"));
    EXPECT_EQ(test::ReadFile(dir.file("named.csd")), "typed\n");
    EXPECT_FALSE(QFile::exists("[Untitled.CSD]"));
}

TEST_F(Documents, OpenedFilesFillTheRecentMenuNewestFirst) {
    FormCSD& f = Open();
    QStringList paths;
    for (const char* name :
         {"a.csd", "b.csd", "c.csd", "d.csd", "a-very-long-file-name-for-the-menu-caption.csd"})
        paths << File(name, QByteArray(name) + "\n");
    for (const QString& p : paths) {
        DialogScript::Clear();
        DialogScript::Answers({p});
        f.menuFileApriOrchestra_Click();
        EXPECT_EQ(Module1().CsdFilePath, p);
        ASSERT_EQ(DialogScript::Requests().size(), 1u);
        EXPECT_EQ(DialogScript::Requests()[0].title, "Open File");
        EXPECT_EQ(DialogScript::Requests()[0].flags, 4100);
        EXPECT_EQ(DialogScript::Requests()[0].filter,
                  "CSound Files (*.csd;*.orc;*.sco)|*.csd;*.orc;*.sco|Csd Files (*.csd)|*.csd|"
                  "Orc/Sco Files (*.orc;*.sco)|*.orc;*.sco|Text Files (*.txt)|*.txt|All Files "
                  "(*.*)|*.*");
    }
    const QString root = QFileInfo(dir.path()).fileName();
    const QString longCaption =
        QString("[%1] a-very-long-file-name-for-the-menu-caption.csd").arg(root).left(40);
    EXPECT_EQ(f.menuLastFile[0]->text(), longCaption);
    EXPECT_EQ(f.menuLastFile[1]->text(), QString("[%1] d.csd").arg(root));
    EXPECT_EQ(f.menuLastFile[2]->text(), QString("[%1] c.csd").arg(root));
    EXPECT_EQ(f.menuLastFile[3]->text(), QString("[%1] b.csd").arg(root));
    EXPECT_EQ(Module1().RecentFileList[2], QString("[%1] d.csd").arg(root));

    // Reopening the third item loads it and leaves the list as it was.
    f.menuLastFile_Click(2);
    EXPECT_EQ(Module1().CsdFilePath, paths[2]);
    EXPECT_EQ(f.LEDIT1->Text(), "c.csd\n");
    EXPECT_EQ(ReadRecentFiles()[2], paths[2]);
    EXPECT_EQ(ReadRecentFiles()[0], paths[4]);

    // A listed file that is gone is reported and stays listed.
    QFile::remove(paths[1]);
    MsgBoxScript::Clear();
    f.menuLastFile_Click(3);
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text, "File not found!");
    EXPECT_EQ(MsgBoxScript::Shown()[0].title, "File Error");
    EXPECT_EQ(ReadRecentFiles()[3], paths[1]);
    EXPECT_EQ(Module1().CsdFilePath, paths[2]);
}

// A document whose file begins with a byte-order mark: a character typed at its very start, as
// a composer types it, goes after the mark, which still begins the file.
TEST_F(Documents, ACharacterTypedAtTheStartGoesAfterTheByteOrderMark) {
    const QByteArray bom = "\xEF\xBB\xBF";
    const QByteArray text = "<CsoundSynthesizer>\n<CsInstruments>\ninstr 1\nendin\n";
    const QString path = File("bom.csd", bom + text);
    FormCSD& f = Open(path);
    f.Show();
    QApplication::setActiveWindow(&f);
    ASSERT_EQ(QApplication::activeWindow(), &f);
    f.LEDIT1->SetFocus();
    f.LEDIT1->MarkModified();
    QTest::keyClick(f.LEDIT1->Engine(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(f.LEDIT1->IsModified(2));
    EXPECT_EQ(test::ReadFile(path), bom + text);
    QTest::keyClick(f.LEDIT1->Engine(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(f.LEDIT1->Engine(), Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClicks(f.LEDIT1->Engine(), ";");
    EXPECT_EQ(f.LEDIT1->GetLine(1), ";<CsoundSynthesizer>");
    EXPECT_TRUE(f.LEDIT1->IsModified(2));
    QTest::keyClick(f.LEDIT1->Engine(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(test::ReadFile(path), bom + ";" + text);
    EXPECT_TRUE(MsgBoxScript::Shown().empty());
}

TEST_F(Documents, BookmarksSurviveInTheSideFile) {
    const QString path = File("song.csd", Lines(20, "\tinstr "));
    {
        FormCSD& f = Open(path);
        Caret(f, 3);
        f.menuPopupBookmark_Click();
        Caret(f, 12);
        f.menuPopupBookmark_Click();
        EXPECT_TRUE(Module1().CsdBookmarksChanged);
        EXPECT_EQ(f.Tree2->topLevelItem(0)->text(0), "-> instr 3");
        EXPECT_EQ(f.Tree2->topLevelItem(1)->text(0), "-> instr 12");
        EXPECT_TRUE(f.menuFileSalvaOrchestra_Click());
        EXPECT_FALSE(Module1().CsdBookmarksChanged);
        f.Unload(UnloadMode::User);
        test::Pump();
    }
    const QByteArray side = test::ReadFile(dir.file("song.bkm"));
    ASSERT_EQ(side.size(), 600);
    EXPECT_EQ(side.left(80), QByteArray(" 3                  -> instr 3          "
                                        " 12                 -> instr 12         "));
    EXPECT_EQ(side.mid(80, 40), QByteArray("[NONE]              [NONE]              "));

    FormCSD& f = Open(path);
    EXPECT_EQ(f.LEDIT1->GetBookmarkLine(1), 3);
    EXPECT_EQ(f.LEDIT1->GetBookmarkLine(2), 12);
    // The marked lines are drawn on their colour again.
    auto coloured = [&](int slot) {
        return f.LEDIT1->Engine()->SendScintilla(QsciScintillaBase::SCI_MARKERSYMBOLDEFINED,
                                                 slot) == QsciScintillaBase::SC_MARK_BACKGROUND;
    };
    EXPECT_TRUE(coloured(1));
    EXPECT_TRUE(coloured(2));
    EXPECT_FALSE(coloured(3));
    EXPECT_EQ(f.Tree2->topLevelItem(0)->text(0), "-> instr 3          ");
    EXPECT_EQ(f.Tree2->topLevelItem(2)->text(0), "...");
    EXPECT_FALSE(Module1().CsdBookmarksChanged);

    // A click on a node goes to its line.
    Caret(f, 1);
    f.Tree2_NodeClick(f.Tree2->topLevelItem(1));
    f.LEDIT1->GetSelection();
    EXPECT_EQ(f.LEDIT1->StartLine, 12);

    // Toggling removes; the freed slot is the next one taken.
    Caret(f, 3);
    f.menuPopupBookmark_Click();
    EXPECT_EQ(f.LEDIT1->GetBookmarkLine(1), -1);
    EXPECT_FALSE(coloured(1));
    EXPECT_EQ(f.Tree2->topLevelItem(0)->text(0), "...");
    Caret(f, 5);
    f.menuPopupBookmark_Click();
    EXPECT_EQ(f.LEDIT1->GetBookmarkLine(1), 5);

    // Fifteen slots at most, also on a bookmarked line.
    for (int line = 6; line <= 19; ++line) {
        if (line == 12) continue;  // bookmarked already
        Caret(f, line);
        f.menuPopupBookmark_Click();
    }
    MsgBoxScript::Clear();
    Caret(f, 5);
    f.menuPopupBookmark_Click();
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text, "You can insert max 15 Bookmarks!");
    EXPECT_EQ(MsgBoxScript::Shown()[0].style, 64);
    EXPECT_EQ(MsgBoxScript::Shown()[0].title, "Bookmark informations");
    EXPECT_EQ(f.LEDIT1->GetBookmarkLine(1), 5);

    // Removing all and saving deletes the side file.
    f.menuPopupRemoveAllBookmarks_Click();
    EXPECT_EQ(f.LEDIT1->GetBookmarkLine(2), -1);
    EXPECT_TRUE(f.menuFileSalvaOrchestra_Click());
    EXPECT_FALSE(QFile::exists(dir.file("song.bkm")));
}

// A folder unpacked from an archive may hold a link named like the side file: Ctrl+B, Ctrl+S
// replace the link and never write the file it points to. A side file that cannot be written
// is reported, with the system's reason, at the save and again at Exit.
TEST_F(Documents, SideFileReplacesALinkAndOneThatCannotBeWrittenIsReported) {
    const QString elsewhere = File("elsewhere/notes.txt", "precious");
    ASSERT_TRUE(QFile::link(elsewhere, dir.file("song.bkm")));
    const QString path = File("song.csd", Lines(5, "\tinstr "));
    FormCSD& f = Open(path);
    f.Show();
    QApplication::setActiveWindow(&f);
    ASSERT_EQ(QApplication::activeWindow(), &f);
    f.LEDIT1->SetFocus();
    Caret(f, 3);
    QTest::keyClick(f.LEDIT1->Engine(), Qt::Key_B, Qt::ControlModifier);
    QTest::keyClick(f.LEDIT1->Engine(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(MsgBoxScript::Shown().empty());
    EXPECT_EQ(test::ReadFile(elsewhere), "precious");
    EXPECT_FALSE(QFileInfo(dir.file("song.bkm")).isSymLink());
    EXPECT_EQ(test::ReadFile(dir.file("song.bkm")).left(40),
              QByteArray(" 3                  -> instr 3          "));

    // The side file is a folder now.
    ASSERT_TRUE(QFile::remove(dir.file("song.bkm")));
    ASSERT_TRUE(QDir().mkpath(dir.file("song.bkm")));
    const QString failed =
        "Cannot save the file!\r\n" + dir.file("song.bkm") + "\r\n" + qt_error_string(EISDIR);
    Caret(f, 4);
    QTest::keyClick(f.LEDIT1->Engine(), Qt::Key_B, Qt::ControlModifier);
    QTest::keyClick(f.LEDIT1->Engine(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text, failed);
    EXPECT_EQ(MsgBoxScript::Shown()[0].style, 48);
    EXPECT_TRUE(Module1().CsdBookmarksChanged);
    MsgBoxScript::Clear();
    f.menuFileEsci_Click();
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text, failed);
    EXPECT_TRUE(QFileInfo(dir.file("song.bkm")).isDir());
}

// Bookmarks move with the lines they are on; a save writes where they stand, so the reopened
// document shows them on the same lines, also after Save As.
TEST_F(Documents, BookmarksMovedByEditsAreSavedWhereTheyStand) {
    const QString path = File("song.csd", Lines(10));
    {
        FormCSD& f = Open(path);
        f.Show();
        Caret(f, 5);
        f.menuPopupBookmark_Click();
        ASSERT_TRUE(f.menuFileSalvaOrchestra_Click());
        ASSERT_EQ(test::ReadFile(dir.file("song.bkm")).left(20),
                  QByteArray(" 5").leftJustified(20));

        // Two lines typed above the bookmark, then Save.
        Caret(f, 2);
        f.LEDIT1->SetFocus();
        QTest::keyClicks(f.LEDIT1->Engine(), "new");
        QTest::keyClick(f.LEDIT1->Engine(), Qt::Key_Return);
        QTest::keyClick(f.LEDIT1->Engine(), Qt::Key_Return);
        ASSERT_EQ(f.LEDIT1->GetBookmarkLine(1), 7);
        EXPECT_FALSE(Module1().CsdBookmarksChanged);  // no bookmark command ran
        ASSERT_TRUE(f.menuFileSalvaOrchestra_Click());
        EXPECT_EQ(test::ReadFile(dir.file("song.bkm")).left(20),
                  QByteArray(" 7").leftJustified(20));

        // A line deleted above it, then Save As: the new name's side file has it where it is.
        Caret(f, 1);
        QTest::keyClick(f.LEDIT1->Engine(), Qt::Key_End, Qt::ShiftModifier);
        QTest::keyClick(f.LEDIT1->Engine(), Qt::Key_Delete);
        QTest::keyClick(f.LEDIT1->Engine(), Qt::Key_Delete);
        ASSERT_EQ(f.LEDIT1->GetBookmarkLine(1), 6);
        Save("moved.csd");
        f.Unload(UnloadMode::User);
        test::Pump();
    }
    for (const char* name : {"song.csd", "moved.csd"}) {
        SCOPED_TRACE(name);
        FormCSD& f = Open(dir.file(name));
        const int expected = QString(name) == "song.csd" ? 7 : 6;
        EXPECT_EQ(f.LEDIT1->GetBookmarkLine(1), expected);
        EXPECT_EQ(f.LEDIT1->GetLine(expected), "line5");
        f.Unload(UnloadMode::User);
        test::Pump();
    }
}

TEST_F(Documents, SideFileLinesOutsideTheTextAreIgnored) {
    const QString path = File("short.csd", Lines(4));
    QByteArray side;
    side += "999                 -> far away         ";
    side += " 2                  -> line2            ";
    side += "-4                  -> negative         ";
    for (int i = 3; i < 15; ++i) side += "[NONE]              [NONE]              ";
    ASSERT_TRUE(test::WriteFile(dir.file("short.bkm"), side));
    FormCSD& f = Open(path);
    EXPECT_EQ(f.LEDIT1->GetBookmarkLine(1), -1);
    EXPECT_EQ(f.Tree2->topLevelItem(0)->text(0), "...");
    EXPECT_EQ(f.LEDIT1->GetBookmarkLine(2), 2);
    EXPECT_EQ(f.LEDIT1->GetBookmarkLine(3), -1);
}

TEST_F(Documents, HandOverOpensTheProjectWindowWithoutTouchingSideFiles) {
    // Another unified file beside the orchestra keeps its side file.
    const QString song = File("song.csd", Lines(5));
    File("x.csd", Lines(5));
    const QByteArray xSide =
        QByteArray(" 1                  -> line1            ") + QByteArray(14 * 40, ' ');
    File("x.bkm", xSide);
    const QString orc = File("x.ORC", "instr 1\nendin\n");

    FormCSD& f = Open(song);
    Caret(f, 2);
    f.menuPopupBookmark_Click();
    f.menuPopupRemoveAllBookmarks_Click();  // changed, with no bookmark left
    DialogScript::Answers({orc});
    f.menuFileApriOrchestra_Click();
    test::Pump();
    EXPECT_FALSE(FormInstance<FormCSD>::Exists());
    ASSERT_TRUE(FormInstance<FormORCSCO>::Exists());
    EXPECT_EQ(Module1().OrcFilePath, orc);
    EXPECT_EQ(Module1().CsdFilePath, orc);
    EXPECT_EQ(test::ReadFile(dir.file("x.bkm")), xSide);
}

TEST_F(Documents, DroppedFileOpensTheFirstAndIsNeverInsertedAsText) {
    const QString first = File("first.csd", "first\n");
    const QString second = File("second.csd", "second\n");
    FormCSD& f = Open(File("start.csd", "start\n"));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)});
    data.setText(first);
    QWidget* targets[] = {f.LEDIT1->Engine() ? f.LEDIT1->Engine()->viewport() : f.LEDIT1,
                          f.Tree2->viewport(), f.Toolbar1, &f};
    for (QWidget* target : targets) {
        DialogScript::Clear();
        Module1().CsdFilePath = dir.file("start.csd");
        f.LEDIT1->SetText("start\n");
        f.LEDIT1->ClearModify(2);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        test::Pump(20);
        EXPECT_EQ(Module1().CsdFilePath, first);
        EXPECT_EQ(f.LEDIT1->Text(), "first\n");
    }
}

TEST_F(Documents, PrintHeadsPagesWithTheFileNameAndKeepsThePath) {
    FormCSD& f = Open();
    MsgBoxScript::Clear();
    f.menuFileStampaOrchestra_Click();
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text, "No Document to print!");
    EXPECT_EQ(MsgBoxScript::Shown()[0].style, 48);
    EXPECT_TRUE(DialogScript::Requests().empty());

    const QString path = File("song.csd", Lines(200, "row"));
    DialogScript::Answers({path});
    f.menuFileApriOrchestra_Click();
    ASSERT_EQ(Module1().CsdFilePath, path);
    const QString pdf = dir.file("print.pdf");
    Printer().setOutputFormat(QPrinter::PdfFormat);
    Printer().setOutputFileName(pdf);

    auto printed = [&]() {
        test::ChildProcess p;
        p.start("pdftotext", {pdf, "-"});
        p.waitForFinished(test::kWaitMs);
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    // The whole text, without a selection: the selection choice is disabled.
    DialogScript::Clear();
    DialogScript::Answers({"1"});
    f.menuFileStampaOrchestra_Click();
    ASSERT_EQ(DialogScript::Requests().size(), 1u);
    EXPECT_EQ(DialogScript::Requests()[0].flags, 1048848 + 4);
    QStringList pages = printed().split('\f', Qt::SkipEmptyParts);
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    ASSERT_GE(pages.size(), 3);
    for (int i = 0; i < pages.size(); ++i)
        EXPECT_TRUE(pages[i].trimmed().startsWith(QString("song.csd - Page %1").arg(i + 1)));
    EXPECT_TRUE(printed().contains("row200"));
    EXPECT_EQ(Module1().CsdFilePath, path);

    // With a selection kept in the dialog, only the selection.
    f.LEDIT1->StartLine = 7;
    f.LEDIT1->StartPos = 0;
    f.LEDIT1->EndLine = 8;
    f.LEDIT1->EndPos = 5;
    f.LEDIT1->SetSelection();
    DialogScript::Clear();
    DialogScript::Answers({"selection"});
    f.menuFileStampaOrchestra_Click();
    EXPECT_EQ(DialogScript::Requests()[0].flags, 1048848 + 1);
    const QString text = printed();
    EXPECT_TRUE(text.contains("row7")) << text.toStdString();
    EXPECT_TRUE(text.contains("row8"));
    EXPECT_FALSE(text.contains("row9"));
    EXPECT_FALSE(text.contains("row6"));

    // A cancelled printer dialog ends the command.
    QFile::remove(pdf);
    DialogScript::Answers({""});
    f.menuFileStampaOrchestra_Click();
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(Documents, PrintWithoutSelectionAfterASelectionPrintPrintsTheWholeTextInItsTabs) {
    Module1().TabSizeSetting = "3";
    FormCSD& f = Open();
    const QString path = File("song.csd", "row1\nrow2\nrow3\nrow4\n\tB\n   Q\n\t\tC\n      D\n");
    DialogScript::Answers({path});
    f.menuFileApriOrchestra_Click();
    ASSERT_EQ(Module1().CsdFilePath, path);
    auto print = [&](const QString& name) {
        return test::PrintThroughDialog(dir.file(name),
                                        [&] { f.Action("menuFileStampaOrchestra")->trigger(); });
    };

    QWidget* keys = f.LEDIT1->Engine();
    QTest::keyClick(keys, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 3; ++i) QTest::keyClick(keys, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(print("selection.pdf").Text(), "song.csd - Page 1 row1 row2 row3");

    // The selection cleared, the next print is the whole text again.
    QTest::keyClick(keys, Qt::Key_Down);
    const test::Printed whole = print("whole.pdf");
    EXPECT_EQ(whole.Text(), "song.csd - Page 1 row1 row2 row3 row4 B Q C D");
    // A tab reaches as far as three blanks, as in the editor.
    EXPECT_NEAR(whole.Left("B"), whole.Left("Q"), 0.2);
    EXPECT_NEAR(whole.Left("C"), whole.Left("D"), 0.2);
    EXPECT_GT(whole.Left("C"), whole.Left("B") + 1);
}

TEST_F(Documents, PrintOfALongScoreShowsProgressAndItsCancelKeepsTheFileAndTheText) {
    QByteArray score = "<CsoundSynthesizer>\n<CsScore>\n";
    for (int i = 0; i < 20000; ++i) score += "i1 " + QByteArray::number(i) + " 0.5 0.25 440\n";
    score += "</CsScore>\n</CsoundSynthesizer>\n";
    Module1().WindowPlacement = {0, 0, 12000, 9000, false};
    FormCSD& f = Open(File("song.csd", score));
    f.Show();
    test::Pump(20);
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    ASSERT_TRUE(test::TypeKeys("x"));
    const QString text = f.LEDIT1->Text();
    ASSERT_TRUE(f.LEDIT1->IsModified(1));
    const QString pdf = dir.file("print.pdf");
    test::WriteFile(pdf, "an earlier print");
    Printer().setOutputFormat(QPrinter::PdfFormat);
    Printer().setOutputFileName(pdf);

    DialogScript::Answers({"1"});
    const test::CancelledPrint print = test::CancelPrint(
        &f, [](const QString& label) { return test::PrintingPage(label, "song.csd") >= 3; },
        [] { EXPECT_TRUE(test::PressKey(Qt::Key_P, Qt::ControlModifier)); });
    Printer().setOutputFileName(QString());
    ASSERT_TRUE(print.cancelled);
    EXPECT_TRUE(print.windowPainted);
    // The page being printed, page after page.
    int page = 0;
    for (const QString& label : print.labels) {
        EXPECT_GT(test::PrintingPage(label, "song.csd"), page) << label.toStdString();
        page = test::PrintingPage(label, "song.csd");
    }
    // The file as it was, and no part of the print beside it; the text as it was.
    EXPECT_EQ(test::ReadFile(pdf), "an earlier print");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"print.pdf", "song.csd"}));
    EXPECT_EQ(f.LEDIT1->Text(), text);
    EXPECT_TRUE(f.LEDIT1->IsModified(1));
    // The dialog has gone and the window has the keyboard again.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(test::WaitUntil([&] { return QApplication::activeWindow() == &f; }));
    DialogScript::Clear();
    DialogScript::Answers({""});
    EXPECT_TRUE(test::PressKey(Qt::Key_P, Qt::ControlModifier));
    EXPECT_EQ(Kinds(), std::vector<QString>{"printer"});
}

TEST_F(Documents, ClosingWritesThePanelsAndDeletesTheLogUnlessCancelled) {
    const QString log = dir.file("tmp.txt");
    for (const char* remember : {"yes", "YES"}) {
        test::WriteFile(log, "log");
        Module1().RememberLayout = remember;
        FormCSD& f = Open();
        Module1().LineNumbersVisible = false;
        Module1().BookBarVisible = true;
        Module1().OnLineHelpVisible = true;
        Module1().ToolbarVisible = false;
        f.LEDIT1->SetText("x");
        MsgBoxScript::Answers({vbCancel});
        EXPECT_FALSE(f.Unload(UnloadMode::User));
        EXPECT_TRUE(QFile::exists(log));
        MsgBoxScript::Answers({vbNo});
        EXPECT_TRUE(f.Unload(UnloadMode::User));
        test::Pump();
        EXPECT_FALSE(QFile::exists(log));
        // No skips the panel values.
        EXPECT_EQ(
            GetRegString(HKEY_CURRENT_USER, "Software\\Zolvane\\Window\\", "LineNumbers", "unset"),
            "unset");
        // An unchanged window asks nothing and writes them only for exactly "YES".
        FormCSD& g = Open();
        Module1().LineNumbersVisible = false;
        Module1().BookBarVisible = true;
        g.Unload(UnloadMode::User);
        test::Pump();
        const bool written = QString(remember) == "YES";
        EXPECT_EQ(
            GetRegString(HKEY_CURRENT_USER, "Software\\Zolvane\\Window\\", "LineNumbers", "unset"),
            written ? "HIDE" : "unset");
        EXPECT_EQ(
            GetRegString(HKEY_CURRENT_USER, "Software\\Zolvane\\Window\\", "BookBar", "unset"),
            written ? "" : "unset");
        EXPECT_EQ(MsgBoxScript::Shown().size(), 2u);
        MsgBoxScript::Clear();
    }
}

TEST_F(Documents, AWindowClosesWhileAnotherInstanceHoldsTheStoreAndLosesNothingStored) {
    const QString window = "Software\\Zolvane\\Window\\";
    Module1().RememberLayout = "YES";
    ASSERT_TRUE(SetRegString(HKEY_CURRENT_USER, window, "Toolbar", "HIDE"));
    const QString song = File("song.csd", "<CsoundSynthesizer>\n</CsoundSynthesizer>\n");
    FormCSD& f = Open(song);
    const QByteArray stored = test::ReadFile(Registry::FilePath(RegRoot::CurrentUser));

    test::StoreLockHolder other;
    ASSERT_TRUE(other.Holding());
    f.Action("menuWindowLineNumbers")->trigger();  // hidden
    EXPECT_TRUE(f.Unload(UnloadMode::User));
    test::Pump();
    EXPECT_FALSE(FormInstance<FormCSD>::Exists());
    // The close did not wait for the other instance to let go, and the store is as it was.
    EXPECT_TRUE(other.Holding());
    EXPECT_EQ(test::ReadFile(Registry::FilePath(RegRoot::CurrentUser)).toStdString(),
              stored.toStdString());
    EXPECT_TRUE(MsgBoxScript::Shown().empty());

    // Once it lets go, the next close stores the panels beside what was stored.
    other.Release();
    FormCSD& g = Open(song);
    g.Action("menuWindowLineNumbers")->trigger();
    EXPECT_TRUE(g.Unload(UnloadMode::User));
    test::Pump();
    EXPECT_EQ(GetRegString(HKEY_CURRENT_USER, window, "LineNumbers", "unset"), "HIDE");
    EXPECT_EQ(GetRegString(HKEY_CURRENT_USER, window, "Toolbar", "unset"), "HIDE");
    EXPECT_EQ(GetRegString(HKEY_CURRENT_USER, kRecentFilesKey, "File1", "unset"), song);
}

TEST_F(Documents, NewEmptiesTheDocumentAndLoadGivesTheOwnerWriteAccess) {
    const QString path = File("song.csd", "text\n");
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    FormCSD& f = Open(path);
    const QFileDevice::Permissions mode = QFile::permissions(path);
    EXPECT_TRUE(mode & QFileDevice::WriteOwner);
    EXPECT_TRUE(mode & QFileDevice::ReadGroup);
    EXPECT_FALSE(mode & (QFileDevice::WriteGroup | QFileDevice::WriteOther));
    f.LEDIT1->SetText("changed\n");
    MsgBoxScript::Answers({vbNo});
    test::WhenReady answer(
        "the new-document chooser", [] { return FormInstance<FormNew>::Exists(); },
        [] { QTest::keyClick(FormInstance<FormNew>::Peek(), Qt::Key_C); });
    f.menuFileNuovaOrchestra_Click();
    EXPECT_EQ(MsgBoxScript::Shown()[0].title, "New File");
    EXPECT_EQ(Module1().CsdFilePath, kUntitled);
    EXPECT_TRUE(f.LEDIT1->IsEmpty());
    EXPECT_FALSE(f.LEDIT1->IsModified(2));
    EXPECT_EQ(test::ReadFile(path), "text\n");
    EXPECT_EQ(f.windowTitle().left(kAppVersionTitle.size() + 3 + kUntitled.size()),
              kAppVersionTitle + " - " + kUntitled);

    // Properties of the document's file go to the file manager.
    QString asked;
    FileProperties::SetFileManagerHook([&](const QString& uri) {
        asked = uri;
        return true;
    });
    Module1().CsdFilePath = path;
    f.menuFileProprieta_Click();
    FileProperties::SetFileManagerHook(nullptr);
    EXPECT_TRUE(asked.endsWith("/song.csd")) << asked.toStdString();

    // Exit closes the window without a question when nothing changed.
    MsgBoxScript::Clear();
    f.menuFileEsci_Click();
    test::Pump();
    EXPECT_TRUE(Module1().ExitRequested);
    EXPECT_FALSE(FormInstance<FormCSD>::Exists());
    EXPECT_TRUE(MsgBoxScript::Shown().empty());
}

TEST_F(Documents, ExitKeptOpenByCancelLeavesTheProgramFilesOpenForAHandOver) {
    test::LoadOpcodeFixture(dir.file("opcode.txt"));
    FormCSD& f = Open();
    f.LEDIT1->SetText("my work");
    MsgBoxScript::Answers({vbCancel});
    f.menuFileEsci_Click();
    test::Pump();
    ASSERT_TRUE(FormInstance<FormCSD>::Exists());
    EXPECT_FALSE(Module1().ExitRequested);

    // The window then hands over to the project window: the opcode table stays readable.
    f.LEDIT1->ClearModify(2);
    f.OpenFileByName(File("x.orc", "instr 1\nendin\n"));
    test::Pump();
    EXPECT_FALSE(FormInstance<FormCSD>::Exists());
    ASSERT_TRUE(FormInstance<FormORCSCO>::Exists());
    EXPECT_TRUE(FetchOpcodeRecord(1));
    CloseOpcodeTable();
}

TEST_F(Documents, SaveAsWritesTheSideFileWithABookmarkAndADropAlwaysRewritesIt) {
    FormCSD& f = Open(File("song.csd", Lines(5)));
    Save("copy.csd");
    EXPECT_FALSE(QFile::exists(dir.file("copy.bkm")));  // no bookmark: no side file
    Caret(f, 2);
    f.menuPopupBookmark_Click();
    ASSERT_TRUE(f.menuFileSalvaOrchestra_Click());
    ASSERT_EQ(test::ReadFile(dir.file("copy.bkm")).size(), 600);

    // Unchanged bookmarks go with the document to its new name too.
    Save("second.csd");
    EXPECT_EQ(test::ReadFile(dir.file("second.bkm")), test::ReadFile(dir.file("copy.bkm")));
    // Changed ones as well.
    Caret(f, 4);
    f.menuPopupBookmark_Click();
    Save("third.csd");
    EXPECT_EQ(test::ReadFile(dir.file("third.bkm")).size(), 600);
    EXPECT_FALSE(Module1().CsdBookmarksChanged);

    // Opening a dropped file writes the current side file although nothing changed.
    QFile::remove(dir.file("third.bkm"));
    f.OpenFileByName(File("other.csd", "x\n"));
    EXPECT_EQ(Module1().CsdFilePath, dir.file("other.csd"));
    const QByteArray side = test::ReadFile(dir.file("third.bkm"));
    ASSERT_EQ(side.size(), 600);
    EXPECT_EQ(side.left(40), QByteArray(" 2                  -> line2            "));
    EXPECT_EQ(side.mid(40, 20), QByteArray(" 4                  "));
}
