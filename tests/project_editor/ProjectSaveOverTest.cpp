// Saves of the project window never destroy what someone else wrote: each text's file changed
// on disk since the window read or wrote it is saved over only when the user says so (also a
// score re-opened and refused as too large, and the saves of the close prompt), and a file the
// user may not write is left whole, as is an export onto such a file.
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

#include "ProjectTestSupport.h"
#include "SaveOverSupport.h"
#include "UnprivilegedChild.h"
#include "app/Module1.h"
#include "platform/desktop/CommonDialog.h"
#include "platform/desktop/MsgBox.h"
#include "platform/editor/LeditControl.h"
#include "project_editor/FormORCSCO.h"

using namespace zs;

namespace {

class ProjectSaveOver : public test::ProjectWindowTest {
  protected:
    void SetUp() override {
        ProjectWindowTest::SetUp();
        Module1().RememberLayout = "NO";
        MsgBoxScript::Clear();
        DialogScript::Clear();
    }
    void TearDown() override {
        ProjectWindowTest::TearDown();
        MsgBoxScript::Clear();
        DialogScript::Clear();
    }
    // The project of orc and sco in folder, shown and active.
    FormORCSCO& OpenSong(const QString& folder, const QString& base = "song") {
        EXPECT_TRUE(test::WriteFile(folder + "/" + base + ".orc", kOrc));
        EXPECT_TRUE(test::WriteFile(folder + "/" + base + ".sco", kSco));
        return OpenProject(folder + "/" + base + ".orc");
    }
    FormORCSCO& OpenProject(const QString& orchestra) {
        Module1().OrcFilePath = orchestra;
        FormORCSCO& f = Open();
        QApplication::setActiveWindow(&f);
        return f;
    }
    static void CtrlS(FormORCSCO& f) { test::PressCtrlS(f.LEDIT1); }
    test::TempDir dir;
};

}  // namespace

// The score grows past the size a window opens and is opened again: the refusal leaves the old
// score under the same name, and Save Project asks before it writes over the large file,
// whether the score was changed or not and whatever the save prompt's answer. The orchestra,
// unchanged on disk, is saved without a question.
TEST_F(ProjectSaveOver, AScoreThatGrewTooLargeToOpenIsNotOverwrittenByTheOldText) {
    const QString sco = dir.file("song.sco");
    for (const test::ReopenAfterGrowth& c : test::ReopensAfterGrowth()) {
        FormORCSCO& f = OpenSong(dir.path());
        test::ExpectReopenAfterGrowthKeepsTheFile(
            c, f.LEDIT2, sco, kMaxDocumentBytes + 1, [&f] { f.menuFileApriScore_Click(); },
            "Save Score", f.LEDIT1, "Save Project");
        EXPECT_EQ(Module1().ScoFilePath, sco);
        EXPECT_EQ(test::ReadFile(dir.file("song.orc")), kOrc);
        f.LEDIT2->ClearModify(2);
        f.Unload();
        test::Pump();
    }
}

// Both texts' files were changed from outside. The close asks about each text it saves: Yes
// saves over the orchestra, No to the score's question keeps the score's file and the window
// open with the score still changed; Save Project then asks about the score alone.
TEST_F(ProjectSaveOver, EachTextIsAskedAboutAndNoKeepsTheWindowOpen) {
    const QString orc = dir.file("song.orc");
    const QString sco = dir.file("song.sco");
    FormORCSCO& f = OpenSong(dir.path());
    test::TypeLineAtEnd(f.LEDIT1, "; mine");
    test::TypeLineAtEnd(f.LEDIT2, "; mine");
    test::AppendFromOutside(orc, "; theirs\n");
    test::AppendFromOutside(sco, "; theirs\n");

    MsgBoxScript::Answers({vbYes, vbYes, vbYes, vbNo});
    EXPECT_FALSE(f.Unload(UnloadMode::User));
    test::Pump();
    ASSERT_TRUE(FormInstance<FormORCSCO>::Exists());
    const auto& shown = MsgBoxScript::Shown();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[1].text, test::ChangedOnDiskQuestion(orc));
    EXPECT_EQ(shown[1].title, "Save Orchestra");
    EXPECT_EQ(shown[3].text, test::ChangedOnDiskQuestion(sco));
    EXPECT_EQ(shown[3].title, "Save Score");
    EXPECT_EQ(test::ReadFile(orc), f.LEDIT1->Text().toUtf8());
    EXPECT_FALSE(f.LEDIT1->IsModified(2));
    EXPECT_EQ(test::ReadFile(sco), kSco + "; theirs\n");
    EXPECT_TRUE(f.LEDIT2->IsModified(2));

    MsgBoxScript::Clear();
    MsgBoxScript::Answers({vbYes});
    CtrlS(f);
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text, test::ChangedOnDiskQuestion(sco));
    EXPECT_EQ(MsgBoxScript::Shown()[0].title, "Save Project");
    EXPECT_EQ(test::ReadFile(sco), f.LEDIT2->Text().toUtf8());
    EXPECT_FALSE(f.LEDIT2->IsModified(2));
}

// The program's own writes onto one text's file are no other program's change: after the other
// text is saved as that file, or an export is written over it, saving the text asks nothing.
TEST_F(ProjectSaveOver, AWriteOfTheWindowsOwnOverATextsFileIsNoChangeOfAnotherProgram) {
    const QString orc = dir.file("song.orc");
    const QString sco = dir.file("song.sco");
    const struct {
        const char* what;
        QString written;  // the text's file the window writes over
        std::function<void(FormORCSCO&)> write;
        std::function<bool(FormORCSCO&)> save;
        LeditControl* FormORCSCO::*pane;
    } cases[] = {
        {"the orchestra saved as the score", sco,
         [](FormORCSCO& f) { EXPECT_TRUE(f.menuFileSalvaOrchestraNome_Click()); },
         [](FormORCSCO& f) { return f.menuFileSalvaScore_Click(); }, &FormORCSCO::LEDIT2},
        {"exported over the orchestra", orc, [](FormORCSCO& f) { f.menuFileConvertToCSD_Click(); },
         [](FormORCSCO& f) { return f.menuFileSalvaOrchestra_Click(); }, &FormORCSCO::LEDIT1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FormORCSCO& f = OpenSong(dir.path());
        test::TypeLineAtEnd(f.*c.pane, "; mine");
        MsgBoxScript::Clear();
        DialogScript::Answers({c.written});
        c.write(f);
        ASSERT_TRUE(MsgBoxScript::Shown().empty());
        ASSERT_NE(test::ReadFile(c.written), (f.*c.pane)->Text().toUtf8());
        EXPECT_TRUE(c.save(f));
        EXPECT_TRUE(MsgBoxScript::Shown().empty());
        EXPECT_EQ(test::ReadFile(c.written), (f.*c.pane)->Text().toUtf8());
        f.LEDIT1->ClearModify(2);
        f.LEDIT2->ClearModify(2);
        f.Unload();
        test::Pump();
    }
}

// Another user's score (mode 0644) in a folder anyone may write: Save Project writes the
// orchestra, fails on the score with the system's reason and leaves it whole; an export onto
// another user's file fails the same way.
TEST_F(ProjectSaveOver, AnotherUsersFilesKeepTheirBytesAndOwnerAndTheSavesSayWhy) {
    const QString denied = qt_error_string(EACCES);
    if (const test::UnprivilegedPart part; part) {
        const QString folder = part.Folder();
        Module1().RootFolder = folder + "/";
        const QString sco = folder + "/theirs.sco";
        FormORCSCO& f = OpenProject(folder + "/theirs.orc");
        ASSERT_EQ(Module1().ScoFilePath, sco);
        test::TypeLineAtEnd(f.LEDIT1, "; mine");
        test::TypeLineAtEnd(f.LEDIT2, "; mine");
        CtrlS(f);
        ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
        EXPECT_EQ(MsgBoxScript::Shown()[0].text,
                  "Cannot save the file!\r\n" + sco + "\r\n" + denied);
        EXPECT_EQ(MsgBoxScript::Shown()[0].style, 48);
        EXPECT_EQ(MsgBoxScript::Shown()[0].title, "Save Project");
        EXPECT_EQ(test::ReadFile(folder + "/theirs.orc"), f.LEDIT1->Text().toUtf8());
        EXPECT_FALSE(f.LEDIT1->IsModified(2));
        EXPECT_TRUE(f.LEDIT2->IsModified(2));

        MsgBoxScript::Clear();
        DialogScript::Answers({folder + "/theirs.csd"});
        f.menuFileConvertToCSD_Click();
        ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
        EXPECT_EQ(MsgBoxScript::Shown()[0].text,
                  "Cannot save the file!\r\n" + folder + "/theirs.csd\r\n" + denied);
        EXPECT_EQ(MsgBoxScript::Shown()[0].title, "Export ORC/SCO to CSD");

        // Closed while still nobody.
        f.LEDIT2->ClearModify(2);
        f.Unload();
        test::Pump();
        return;
    }
    if (::geteuid() != 0) GTEST_SKIP() << "only root can make files of another user";
    const QString orc = dir.file("theirs.orc");
    const QString theirs[] = {dir.file("theirs.sco"), dir.file("theirs.csd")};
    ASSERT_TRUE(test::WriteFile(orc, kOrc));
    ASSERT_EQ(::chown(QFile::encodeName(orc).constData(), 65534, 65534), 0);
    for (const QString& path : theirs) {
        ASSERT_TRUE(test::WriteFile(path, kSco));
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    }
    const test::UnprivilegedRun run = test::RunThisTestUnprivileged(dir.path());
    if (!run.skipped.isEmpty()) GTEST_SKIP() << run.skipped.toStdString();
    EXPECT_TRUE(run.Passed()) << run.output.toStdString();
    for (const QString& path : theirs) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(test::ReadFile(path), kSco);
        EXPECT_EQ(test::StatOf(path).st_uid, 0u);
        EXPECT_EQ(test::StatOf(path).st_mode & 07777, 0644u);
    }
    EXPECT_TRUE(test::ReadFile(orc).endsWith("; mine\n"));
}
