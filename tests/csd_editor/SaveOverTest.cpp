// Saves of the unified-file editor window never destroy what someone else wrote: a file changed
// on disk since the window read or wrote it is saved over only when the user says so (also by
// the saves of the close, exit, new, open, recent-file and drop prompts, and after a re-open
// refused as too large), and a file the user may not write is left whole, as are a bookmark
// side file and an export of such a file; a save by root keeps another user's file's owner.
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <cerrno>
#include <deque>
#include <functional>

#include "SaveOverSupport.h"
#include "TestSupport.h"
#include "UnprivilegedChild.h"
#include "app/Module1.h"
#include "csd_editor/FormCSD.h"
#include "editing/RecentFiles.h"
#include "platform/desktop/CommonDialog.h"
#include "platform/desktop/MsgBox.h"
#include "platform/editor/LeditControl.h"
#include "platform/files/SafeFile.h"

using namespace zs;

namespace {

const QByteArray kSong =
    "<CsoundSynthesizer>\n<CsInstruments>\ninstr 1\nendin\n</CsInstruments>\n<CsScore>\n"
    "i1 0 1\n</CsScore>\n</CsoundSynthesizer>\n";

class SaveOver : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetModule1();
        Module1().RootFolder = dir.path() + "/";
        MsgBoxScript::Clear();
        DialogScript::Clear();
    }
    void TearDown() override {
        if (FormCSD* f = FormInstance<FormCSD>::Peek()) {
            f->LEDIT1->ClearModify(2);
            f->Unload(UnloadMode::Program);
        }
        test::Pump();
        MsgBoxScript::Clear();
        DialogScript::Clear();
    }
    // The window, shown and active, on a document, with the focus in its pane.
    static FormCSD& Open(const QString& path) {
        Module1().CsdFilePath = path;
        FormCSD& f = FormInstance<FormCSD>::Get();
        f.Show();
        QApplication::setActiveWindow(&f);
        f.LEDIT1->SetFocus();
        return f;
    }
    static void Type(FormCSD& f, const char* line) { test::TypeLineAtEnd(f.LEDIT1, line); }
    static void CtrlS(FormCSD& f) { test::PressCtrlS(f.LEDIT1); }
    test::TempDir dir;
};

}  // namespace

// Another program appends a line while the document is open: Ctrl+S asks, No keeps their line
// and the document as it was, Yes saves; a save that follows asks nothing, nor one over a file
// deleted meanwhile.
TEST_F(SaveOver, ALineAppendedFromOutsideSurvivesCtrlSUntilTheUserSaysYes) {
    const QString path = dir.file("a.csd");
    ASSERT_TRUE(test::WriteFile(path, kSong));
    FormCSD& f = Open(path);
    Type(f, "; mine");
    const QString mine = f.LEDIT1->Text();
    test::AppendFromOutside(path, "; theirs\n");

    MsgBoxScript::Answers({vbNo});
    CtrlS(f);
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text, test::ChangedOnDiskQuestion(path));
    EXPECT_EQ(MsgBoxScript::Shown()[0].style, 4 + 48);
    EXPECT_EQ(MsgBoxScript::Shown()[0].title, "Save File");
    EXPECT_EQ(test::ReadFile(path), kSong + "; theirs\n");
    EXPECT_EQ(f.LEDIT1->Text(), mine);
    EXPECT_TRUE(f.LEDIT1->IsModified(2));

    MsgBoxScript::Clear();
    MsgBoxScript::Answers({vbYes});
    CtrlS(f);
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text, test::ChangedOnDiskQuestion(path));
    EXPECT_EQ(test::ReadFile(path), mine.toUtf8());
    EXPECT_FALSE(f.LEDIT1->IsModified(2));

    // The file is the one the window wrote: no question.
    MsgBoxScript::Clear();
    Type(f, "; more");
    CtrlS(f);
    EXPECT_TRUE(MsgBoxScript::Shown().empty());
    EXPECT_EQ(test::ReadFile(path), f.LEDIT1->Text().toUtf8());

    // Deleted meanwhile: written again without a question.
    ASSERT_TRUE(QFile::remove(path));
    Type(f, "; again");
    CtrlS(f);
    EXPECT_TRUE(MsgBoxScript::Shown().empty());
    EXPECT_EQ(test::ReadFile(path), f.LEDIT1->Text().toUtf8());
    EXPECT_FALSE(f.LEDIT1->IsModified(2));
}

// Another program appends a line while a save writes the file (here at its last moment, just
// before the new file would replace it): the line is kept and the question asked, as before a
// write; No keeps the file and the document as they are, Yes writes again and looks again.
TEST_F(SaveOver, ALineAppendedWhileTheSaveWritesIsKeptUntilTheUserSaysYes) {
    const QString path = dir.file("a.csd");
    const struct {
        const char* what;
        std::deque<QByteArray> appended;  // one during each write
        std::deque<int> answers;
        bool saved;
    } cases[] = {
        {"no", {"; theirs\n"}, {vbNo}, false},
        {"yes", {"; theirs\n"}, {vbYes}, true},
        {"yes, and appended again", {"; theirs\n", "; again\n"}, {vbYes, vbNo}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(test::WriteFile(path, kSong));
        FormCSD& f = Open(path);
        Type(f, "; mine");
        const QString mine = f.LEDIT1->Text();
        QByteArray theirs = kSong;
        for (const QByteArray& line : c.appended) theirs += line;
        MsgBoxScript::Clear();
        MsgBoxScript::Answers(c.answers);
        {
            const test::AppendDuringSaves during(path, c.appended);
            CtrlS(f);
        }
        ASSERT_EQ(MsgBoxScript::Shown().size(), c.answers.size());
        for (const auto& shown : MsgBoxScript::Shown()) {
            EXPECT_EQ(shown.text, test::ChangedOnDiskQuestion(path));
            EXPECT_EQ(shown.style, 4 + 48);
            EXPECT_EQ(shown.title, "Save File");
        }
        EXPECT_EQ(test::ReadFile(path), c.saved ? mine.toUtf8() : theirs);
        EXPECT_EQ(f.LEDIT1->Text(), mine);
        EXPECT_EQ(f.LEDIT1->IsModified(2), !c.saved);
        EXPECT_EQ(test::FolderEntries(dir.path()), "a.csd");
        f.LEDIT1->ClearModify(2);
        f.Unload(UnloadMode::Program);
        test::Pump();
    }
}

// The program's own writes onto the document's file are no other program's change: after an
// export over it, Save asks nothing.
TEST_F(SaveOver, AnExportOverTheDocumentsFileIsNoChangeOfAnotherProgram) {
    const QString path = dir.file("a.csd");
    ASSERT_TRUE(test::WriteFile(path, kSong));
    FormCSD& f = Open(path);
    Type(f, "; mine");
    // The orchestra is written under the chosen name, the document's own.
    DialogScript::Answers({path});
    f.menuFileConvertToORCSCO_Click();
    ASSERT_TRUE(MsgBoxScript::Shown().empty());
    ASSERT_EQ(test::ReadFile(path), "\ninstr 1\nendin\n");
    CtrlS(f);
    EXPECT_TRUE(MsgBoxScript::Shown().empty());
    EXPECT_EQ(test::ReadFile(path), f.LEDIT1->Text().toUtf8());
    EXPECT_FALSE(f.LEDIT1->IsModified(2));
}

// A document opened through a link to its folder is its file under any name: Save As onto the
// resolved name, or onto a name with ".." after the link, asks about another program's change.
TEST_F(SaveOver, ADocumentOpenedThroughAFolderLinkIsCheckedUnderEveryNameOfItsFile) {
    const QString real = dir.file("deep/real");
    ASSERT_TRUE(test::WriteFile(real + "/a.csd", kSong));
    ASSERT_TRUE(QFile::link(real, dir.file("link")));
    const QString opened = dir.file("link/a.csd");
    for (const QString& other : {real + "/a.csd", dir.file("link/../real/a.csd")}) {
        SCOPED_TRACE(other.toStdString());
        ASSERT_TRUE(test::WriteFile(opened, kSong));
        FormCSD& f = Open(opened);
        Type(f, "; mine");
        test::AppendFromOutside(opened, "; theirs\n");
        MsgBoxScript::Clear();
        MsgBoxScript::Answers({vbNo});
        DialogScript::Answers({other});
        EXPECT_FALSE(f.menuFileSalvaOrchestraNome_Click());
        ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
        EXPECT_EQ(MsgBoxScript::Shown()[0].text, test::ChangedOnDiskQuestion(other));
        EXPECT_EQ(test::ReadFile(opened), kSong + "; theirs\n");
        EXPECT_TRUE(f.LEDIT1->IsModified(2));
        f.LEDIT1->ClearModify(2);
        f.Unload(UnloadMode::Program);
        test::Pump();
    }
}

// Another instance saved over the file. Each command whose prompt saves asks, and No to the
// question stops the command as a cancelled save does: the window stays with its text.
TEST_F(SaveOver, AnotherInstancesSaveIsKeptAndNoStopsTheCommandThatAskedToSave) {
    const QString path = dir.file("a.csd");
    const QString other = dir.file("other.csd");
    ASSERT_TRUE(test::WriteFile(other, kSong));
    const struct {
        const char* what;
        std::function<void(FormCSD&)> run;
    } commands[] = {
        {"close", [](FormCSD& f) { EXPECT_FALSE(f.Unload(UnloadMode::User)); }},
        {"exit", [](FormCSD& f) { f.menuFileEsci_Click(); }},
        {"new", [](FormCSD& f) { f.menuFileNuovaOrchestra_Click(); }},
        {"open", [](FormCSD& f) { f.menuFileApriOrchestra_Click(); }},
        {"recent", [](FormCSD& f) { f.menuLastFile_Click(0); }},
        {"drop", [&](FormCSD& f) { f.OpenFileByName(other); }},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(test::WriteFile(path, kSong));
        FormCSD& f = Open(path);
        PushRecentFile(other);
        Type(f, "; mine");
        const QString mine = f.LEDIT1->Text();
        test::ReplaceFromOutside(path, "; theirs\n");
        MsgBoxScript::Clear();
        DialogScript::Clear();
        MsgBoxScript::Answers({vbYes, vbNo});
        c.run(f);
        test::Pump();
        ASSERT_TRUE(FormInstance<FormCSD>::Exists());
        ASSERT_EQ(MsgBoxScript::Shown().size(), 2u);
        EXPECT_EQ(MsgBoxScript::Shown()[1].text, test::ChangedOnDiskQuestion(path));
        EXPECT_EQ(MsgBoxScript::Shown()[1].style, 4 + 48);
        EXPECT_EQ(MsgBoxScript::Shown()[1].title, "Save File");
        EXPECT_TRUE(DialogScript::Requests().empty());
        EXPECT_FALSE(Module1().ExitRequested);
        EXPECT_EQ(Module1().CsdFilePath, path);
        EXPECT_EQ(f.LEDIT1->Text(), mine);
        EXPECT_TRUE(f.LEDIT1->IsModified(2));
        EXPECT_EQ(test::ReadFile(path), "; theirs\n");
        f.LEDIT1->ClearModify(2);
        f.Unload(UnloadMode::Program);
        test::Pump();
    }

    // Yes to both: saved over, and the window closes.
    ASSERT_TRUE(test::WriteFile(path, kSong));
    FormCSD& f = Open(path);
    Type(f, "; mine");
    const QString mine = f.LEDIT1->Text();
    test::ReplaceFromOutside(path, "; theirs\n");
    MsgBoxScript::Clear();
    MsgBoxScript::Answers({vbYes, vbYes});
    EXPECT_TRUE(f.Unload(UnloadMode::User));
    test::Pump();
    EXPECT_FALSE(FormInstance<FormCSD>::Exists());
    EXPECT_EQ(MsgBoxScript::Shown().size(), 2u);
    EXPECT_EQ(test::ReadFile(path), mine.toUtf8());
}

// The file grows past the size a window opens and is opened again: the refusal leaves the old
// text under the same name, and a save of it asks before it writes over the large file,
// whether the text was changed or not and whatever the save prompt's answer.
TEST_F(SaveOver, AFileThatGrewTooLargeToOpenIsNotOverwrittenByTheOldText) {
    const QString path = dir.file("grow.csd");
    for (const test::ReopenAfterGrowth& c : test::ReopensAfterGrowth()) {
        ASSERT_TRUE(test::WriteFile(path, kSong));
        FormCSD& f = Open(path);
        test::ExpectReopenAfterGrowthKeepsTheFile(
            c, f.LEDIT1, path, kMaxDocumentBytes + 1, [&f] { f.menuFileApriOrchestra_Click(); },
            "Save File", f.LEDIT1, "Save File");
        EXPECT_EQ(Module1().CsdFilePath, path);
        f.LEDIT1->ClearModify(2);
        f.Unload(UnloadMode::Program);
        test::Pump();
    }
}

// Save As onto another existing file asks only the save dialog's overwrite question; onto the
// document's own file, changed since, it asks as Save does.
TEST_F(SaveOver, SaveAsAsksAboutAChangedFileOnlyWhenItIsTheDocumentsOwn) {
    const QString path = dir.file("a.csd");
    const QString other = dir.file("b.csd");
    ASSERT_TRUE(test::WriteFile(path, kSong));
    ASSERT_TRUE(test::WriteFile(other, "; b\n"));
    FormCSD& f = Open(path);
    Type(f, "; mine");
    test::AppendFromOutside(path, "; theirs\n");
    DialogScript::Answers({other});
    EXPECT_TRUE(f.menuFileSalvaOrchestraNome_Click());
    EXPECT_TRUE(MsgBoxScript::Shown().empty());
    EXPECT_EQ(test::ReadFile(other), f.LEDIT1->Text().toUtf8());
    EXPECT_EQ(test::ReadFile(path), kSong + "; theirs\n");

    test::AppendFromOutside(other, "; theirs\n");
    Type(f, "; more");
    MsgBoxScript::Answers({vbNo});
    DialogScript::Answers({other});
    EXPECT_FALSE(f.menuFileSalvaOrchestraNome_Click());
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text, test::ChangedOnDiskQuestion(other));
    EXPECT_EQ(MsgBoxScript::Shown()[0].title, "Save File As ...");
    EXPECT_TRUE(test::ReadFile(other).endsWith("; theirs\n"));
    EXPECT_TRUE(f.LEDIT1->IsModified(2));
}

// Another user's file (mode 0644) in a folder anyone may write: the document, an export and a
// bookmark side file written or removed onto such files all fail with the system's reason and
// leave the files as they were, with their owner.
TEST_F(SaveOver, AnotherUsersFilesKeepTheirBytesAndOwnerAndTheSavesSayWhy) {
    const QString denied = qt_error_string(EACCES);
    if (const test::UnprivilegedPart part; part) {
        const QString folder = part.Folder();
        Module1().RootFolder = folder + "/";
        const QString theirs = folder + "/theirs.csd";
        FormCSD& f = Open(theirs);
        ASSERT_EQ(f.LEDIT1->Text(), QString(kSong));
        Type(f, "; mine");
        CtrlS(f);
        ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
        EXPECT_EQ(MsgBoxScript::Shown()[0].text,
                  "Cannot save the file!\r\n" + theirs + "\r\n" + denied);
        EXPECT_EQ(MsgBoxScript::Shown()[0].style, 48);
        EXPECT_EQ(MsgBoxScript::Shown()[0].title, "Save File");
        EXPECT_TRUE(f.LEDIT1->IsModified(2));

        // Closing with Yes: the failed save keeps the window open.
        MsgBoxScript::Clear();
        MsgBoxScript::Answers({vbYes});
        EXPECT_FALSE(f.Unload(UnloadMode::User));
        EXPECT_EQ(MsgBoxScript::Shown().size(), 2u);

        // The export's pair: their orchestra is not replaced, and the score is not written
        // without it.
        MsgBoxScript::Clear();
        DialogScript::Answers({folder + "/theirs.orc"});
        f.menuFileConvertToORCSCO_Click();
        ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
        EXPECT_EQ(MsgBoxScript::Shown()[0].text,
                  "Cannot write the file!\r\n" + folder + "/theirs.orc\r\n" + denied);
        EXPECT_FALSE(QFile::exists(folder + "/theirs.sco"));

        // Opening another document saves the bookmarks of this one: none, which removes their
        // side file, which is refused.
        f.LEDIT1->ClearModify(2);
        const QString mine = folder + "/mine.csd";
        ASSERT_TRUE(test::WriteFile(mine, kSong));
        MsgBoxScript::Clear();
        f.OpenFileByName(mine);
        ASSERT_EQ(Module1().CsdFilePath, mine);
        ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
        EXPECT_EQ(MsgBoxScript::Shown()[0].text,
                  "Cannot save the file!\r\n" + folder + "/theirs.bkm\r\n" + denied);

        // A document of one's own with their side file beside it.
        MsgBoxScript::Clear();
        f.LEDIT1->SetFocus();
        QTest::keyClick(f.LEDIT1->Engine(), Qt::Key_B, Qt::ControlModifier);
        CtrlS(f);
        EXPECT_EQ(test::ReadFile(mine), f.LEDIT1->Text().toUtf8());
        ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
        EXPECT_EQ(MsgBoxScript::Shown()[0].text,
                  "Cannot save the file!\r\n" + folder + "/mine.bkm\r\n" + denied);
        // Closed while still nobody: the close's own try at the side file fails too.
        f.Unload(UnloadMode::Program);
        test::Pump();
        return;
    }
    const QString theirs[] = {dir.file("theirs.csd"), dir.file("theirs.orc"), dir.file("mine.bkm")};
    for (const QString& path : theirs) {
        ASSERT_TRUE(test::WriteFile(path, kSong));
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    }
    const QString theirMarks = dir.file("theirs.bkm");
    ASSERT_TRUE(test::WriteFile(theirMarks, ""));
    ASSERT_EQ(::chmod(QFile::encodeName(theirMarks).constData(), 0644), 0);
    const test::UnprivilegedRun run = test::RunThisTestUnprivileged(dir.path());
    if (!run.skipped.isEmpty()) GTEST_SKIP() << run.skipped.toStdString();
    EXPECT_TRUE(run.Passed()) << run.output.toStdString();
    for (const QString& path : theirs) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(test::ReadFile(path), kSong);
        EXPECT_EQ(test::StatOf(path).st_uid, 0u);
        EXPECT_EQ(test::StatOf(path).st_mode & 07777, 0644u);
    }
    EXPECT_TRUE(QFileInfo(theirMarks).isFile());
    EXPECT_EQ(test::StatOf(theirMarks).st_uid, 0u);
    EXPECT_TRUE(QFile::exists(dir.file("mine.csd")));
}

// Root saving over another user's file: the new file keeps that user as owner and group, and
// the file's mode.
TEST_F(SaveOver, ARootSaveKeepsTheOwnerOfAnotherUsersFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may save over another user's file";
    const QString path = dir.file("theirs.csd");
    ASSERT_TRUE(test::WriteFile(path, kSong));
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    FormCSD& f = Open(path);
    Type(f, "; root's");
    CtrlS(f);
    EXPECT_TRUE(MsgBoxScript::Shown().empty());
    EXPECT_EQ(test::ReadFile(path), f.LEDIT1->Text().toUtf8());
    const struct stat st = test::StatOf(path);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}
