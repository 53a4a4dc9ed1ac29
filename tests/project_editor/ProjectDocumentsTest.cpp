// The project window's documents: opening a project from one path, the project commands and
// the commands of each text, with their prompts, dialogs, failures and hand-overs.
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>
#include <cerrno>

#include "DocumentRefusals.h"
#include "ProjectTestSupport.h"
#include "app/FormNew.h"
#include "app/Module1.h"
#include "app/OpcodeTable.h"
#include "app/modRegistry.h"
#include "csd_editor/FormCSD.h"
#include "editing/RecentFileCaption.h"
#include "editing/RecentFiles.h"
#include "platform/desktop/CommonDialog.h"
#include "platform/desktop/FileProperties.h"
#include "platform/desktop/MsgBox.h"
#include "platform/editor/LeditControl.h"
#include "project_editor/FormORCSCO.h"

using namespace zs;

namespace {

class ProjectDocuments : public test::ProjectWindowTest {
  protected:
    // No files are written here; each test writes its own set through WriteSong or WriteFile.
    void SetUp() override {
        ProjectWindowTest::SetUp();
        Module1().RememberLayout = "NO";
        DialogScript::Clear();
    }
    // song.orc and song.sco in the test's folder.
    void WriteSong(const QString& base = "song") {
        test::WriteFile(dir.file(base + ".orc"), kOrc);
        test::WriteFile(dir.file(base + ".sco"), kSco);
    }
    // Returns the most recent scripted dialog request. Callers must already have triggered at
    // least one dialog, since back() needs a non-empty list.
    static const DialogRequest& LastDialog() { return DialogScript::Requests().back(); }
    test::TempDir dir;
};

}  // namespace

TEST_F(ProjectDocuments, LoadOpensTheOrchestraWithItsScore) {
    WriteSong();
    // Leaves the score readable only by its owner, so the later permission check shows that
    // opening made it writable again.
    QFile::setPermissions(dir.file("song.sco"), QFileDevice::ReadOwner);
    Module1().OrcFilePath = dir.file("song.orc");
    FormORCSCO& f = Open();
    const SharedState& m = Module1();
    EXPECT_EQ(f.LEDIT1->Text(), QString(kOrc));
    EXPECT_EQ(f.LEDIT2->Text(), QString(kSco));
    EXPECT_EQ(m.ScoFilePath, dir.file("song.sco"));
    EXPECT_EQ(m.OpenRequestPath, dir.file("song.orc"));
    EXPECT_EQ(f.LabelOrchestra->text(), "File Orchestra: " + dir.file("song.orc"));
    EXPECT_EQ(f.LabelScore->text(), "File Score: " + dir.file("song.sco"));
    // Loading leaves neither pane marked as changed.
    EXPECT_FALSE(f.LEDIT1->IsModified(2) || f.LEDIT2->IsModified(2));
    EXPECT_TRUE(f.LEDIT1->HasFocus());
    // A read-only file is writable once opened; the path is listed as recent.
    EXPECT_TRUE(QFile::permissions(dir.file("song.sco")) & QFileDevice::WriteOwner);
    EXPECT_EQ(ReadRecentFiles()[0], dir.file("song.orc"));

    // The window's open and save dialogs start in the project's folder, wherever the program
    // was started.
    for (const char* item : {"menuFileApriOrchestra", "menuFileSalvaScoreNome"}) {
        // Each trigger records one dialog request. Comparing QDir values rather than strings lets
        // two spellings of the same folder match.
        f.Action(item)->trigger();
        ASSERT_FALSE(DialogScript::Requests().empty()) << item;
        EXPECT_EQ(QDir(LastDialog().initDir), QDir(dir.path())) << item;
    }
}

// Worked example: tune.xorc gives the partner tune.sco, not tune.xsco. The score text loaded must
// therefore be kSco, never the "i1 0 9" line.
TEST_F(ProjectDocuments, EveryWayOfOpeningFindsThePartnerByTheSameName) {
    // An extension of other than three letters: the partner replaces it all, whichever way the
    // project is opened.
    test::WriteFile(dir.file("tune.xorc"), kOrc);
    test::WriteFile(dir.file("tune.sco"), kSco);
    test::WriteFile(dir.file("tune.xsco"), "i1 0 9\n");
    Module1().OrcFilePath = dir.file("tune.xorc");
    FormORCSCO& f = Open();
    EXPECT_EQ(Module1().ScoFilePath, dir.file("tune.sco"));
    EXPECT_EQ(f.LEDIT2->Text(), QString(kSco));

    // Opening the same file through Open Project's dialog shows no message box and finds the same
    // partner.
    DialogScript::Answers({dir.file("tune.xorc")});
    f.Action("menuFileApriProgetto")->trigger();
    EXPECT_TRUE(MsgBoxScript::Shown().empty());
    EXPECT_EQ(Module1().ScoFilePath, dir.file("tune.sco"));
    EXPECT_EQ(f.LEDIT2->Text(), QString(kSco));

    // A score finds its orchestra the same way.
    f.OpenProjectFile(dir.file("tune.xsco"));
    EXPECT_TRUE(Module1().OrcFilePath.isEmpty());  // there is no tune.orc
    test::WriteFile(dir.file("tune.orc"), "instr 2\nendin\n");
    f.OpenProjectFile(dir.file("tune.xsco"));
    EXPECT_EQ(Module1().OrcFilePath, dir.file("tune.orc"));
}

TEST_F(ProjectDocuments, AScoreFindsItsOrchestraInAnotherLetterCaseAndTakesTheFocus) {
    // The orchestra's extension is upper case, yet the score Tune.sco still finds it. The score
    // was the file opened, so its pane keeps the focus.
    test::WriteFile(dir.file("Tune.ORC"), kOrc);
    test::WriteFile(dir.file("Tune.sco"), kSco);
    Module1().ScoFilePath = dir.file("Tune.sco");
    FormORCSCO& f = Open();
    EXPECT_EQ(Module1().OrcFilePath, dir.file("Tune.ORC"));
    EXPECT_EQ(f.LEDIT1->Text(), QString(kOrc));
    EXPECT_TRUE(f.LEDIT2->HasFocus());
}

TEST_F(ProjectDocuments, AMissingPartnerLeavesItsPathEmptySoSaveAsksForAName) {
    test::WriteFile(dir.file("solo.orc"), kOrc);
    // The leading dot makes the name .solo.sco rather than solo.sco, so there is no partner.
    // Unlike Open Project's dialog path, this load shows no message.
    test::WriteFile(dir.file(".solo.sco"), kSco);  // hidden: no partner
    Module1().OrcFilePath = dir.file("solo.orc");
    FormORCSCO& f = Open();
    EXPECT_TRUE(Module1().ScoFilePath.isEmpty());
    EXPECT_TRUE(f.LEDIT2->IsEmpty());
    EXPECT_TRUE(MsgBoxScript::Shown().empty());

    f.LEDIT2->SetText("i1 0 2\n");
    DialogScript::Answers({dir.file("solo.sco")});
    // The score has no path, so Save asks for a name and adopts the scripted answer.
    EXPECT_TRUE(f.menuFileSalvaScore_Click());
    EXPECT_EQ(LastDialog().title, "Save Score As ... (*.SCO)");
    EXPECT_EQ(test::ReadFile(dir.file("solo.sco")), "i1 0 2\n");
    EXPECT_EQ(Module1().ScoFilePath, dir.file("solo.sco"));
}

TEST_F(ProjectDocuments, AFileThatCannotBeReadIsReportedAndNotAdopted) {
    // A folder named song.orc makes reading fail while the path still exists.
    QDir().mkpath(dir.file("song.orc"));  // a folder of that name cannot be read as text
    test::WriteFile(dir.file("song.sco"), kSco);
    Module1().OrcFilePath = dir.file("song.orc");
    FormORCSCO& f = Open();
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text, "Cannot read the file!\r\n" + dir.file("song.orc"));
    // A later save cannot overwrite what was never read; the score still opened.
    EXPECT_EQ(Module1().OrcFilePath, kUntitled);
    EXPECT_EQ(f.LEDIT2->Text(), QString(kSco));
}

TEST_F(ProjectDocuments, OpenProjectLoadsBothTextsAndListsThemAsRecent) {
    WriteSong();
    FormORCSCO& f = Open();
    f.LEDIT1->SetText("changed");
    // Cancel at the prompt: nothing happens, the orchestra has the focus.
    f.LEDIT2->SetFocus();
    // Answers are queued before the trigger, because the scripted message box consumes them as it
    // is shown.
    MsgBoxScript::Answers({vbCancel});
    f.Action("menuFileApriProgetto")->trigger();
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text, "Project has changed!\r\nDo you want to save it?");
    EXPECT_EQ(MsgBoxScript::Shown()[0].style, 51);
    EXPECT_EQ(MsgBoxScript::Shown()[0].title, "Open Project");
    EXPECT_TRUE(DialogScript::Requests().empty());
    // The score held the focus before the command, yet after Cancel the orchestra has it.
    EXPECT_TRUE(f.LEDIT1->HasFocus());

    // No discards the change and goes on to the file dialog.
    MsgBoxScript::Answers({vbNo});
    DialogScript::Answers({dir.file("song.orc")});
    f.Action("menuFileApriProgetto")->trigger();
    const DialogRequest& request = LastDialog();
    EXPECT_EQ(request.kind, "open");
    EXPECT_EQ(request.title, "Open Project");
    EXPECT_EQ(request.flags, 4100);
    EXPECT_EQ(request.filter,
              "CSound Files (*.csd;*.orc)|*.csd;*.orc|Orc/Sco Files (*.orc & *.sco)|*.orc|"
              "Csd Files (*.csd)|*.csd|Text Files (*.txt)|*.txt|All Files (*.*)|*.*");
    EXPECT_EQ(f.LEDIT1->Text(), QString(kOrc));
    EXPECT_EQ(f.LEDIT2->Text(), QString(kSco));
    EXPECT_FALSE(f.LEDIT1->IsModified(2));
    EXPECT_EQ(f.LabelScore->text(), "File Score: " + dir.file("song.sco"));
    EXPECT_TRUE(f.LEDIT1->HasFocus());
    const auto recent = ReadRecentFiles();
    // The orchestra is listed first and the score after it, so the score ends up on top. Worked
    // example: recent[0] is song.sco and recent[1] is song.orc.
    EXPECT_EQ(recent[0], dir.file("song.sco"));
    EXPECT_EQ(recent[1], dir.file("song.orc"));
    // The first recent menu item's caption comes from RecentFileCaption of the newest entry.
    EXPECT_EQ(f.menuLastFile[0]->text(), RecentFileCaption(dir.file("song.sco")));
}

TEST_F(ProjectDocuments, OpenProjectWithoutItsScoreStartsAnEmptyProject) {
    test::WriteFile(dir.file("lone.orc"), kOrc);
    FormORCSCO& f = Open();
    f.LEDIT2->SetText("i1 0 1\n");
    // Marks the score unmodified, so Open Project asks no save question and the only box shown is
    // the missing-score message.
    f.LEDIT2->ClearModify(2);
    DialogScript::Answers({dir.file("lone.orc")});
    f.menuFileApriProgetto_Click();
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text,
              "File Score: " + dir.file("lone.sco") + " hasn't found!");
    EXPECT_EQ(MsgBoxScript::Shown()[0].style, 48);
    EXPECT_EQ(MsgBoxScript::Shown()[0].title, "ZolvaneStudio");
    // A missing score resets the whole project: both paths become kUntitled and the score text set
    // above is dropped too.
    EXPECT_EQ(Module1().OrcFilePath, kUntitled);
    EXPECT_EQ(Module1().ScoFilePath, kUntitled);
    EXPECT_TRUE(f.LEDIT1->IsEmpty() && f.LEDIT2->IsEmpty());
    EXPECT_EQ(f.LabelOrchestra->text(), "File Orchestra: [Untitled]");
    EXPECT_EQ(f.LabelScore->text(), "File Score: [Untitled]");
}

// A failed read during Open Project leaves the project already open untouched.
TEST_F(ProjectDocuments, OpenProjectChangesNothingWhenAFileCannotBeRead) {
    test::WriteFile(dir.file("kept.orc"), "instr 9\nendin\n");
    Module1().OrcFilePath = dir.file("kept.orc");
    FormORCSCO& f = Open();
    QDir().mkpath(dir.file("song.orc"));
    test::WriteFile(dir.file("song.sco"), kSco);
    DialogScript::Answers({dir.file("song.orc")});
    f.menuFileApriProgetto_Click();
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text, "Cannot read the file!\r\n" + dir.file("song.orc"));
    EXPECT_EQ(Module1().OrcFilePath, dir.file("kept.orc"));
    EXPECT_EQ(f.LEDIT1->Text(), "instr 9\nendin\n");
    EXPECT_EQ(f.LabelOrchestra->text(), "File Orchestra: " + dir.file("kept.orc"));

    // An orchestra that is a FIFO without a writer is not waited on (that would never return).
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.file("pipe.orc")).constData(), 0600), 0);
    test::WriteFile(dir.file("pipe.sco"), kSco);
    DialogScript::Answers({dir.file("pipe.orc")});
    f.menuFileApriProgetto_Click();
    ASSERT_EQ(MsgBoxScript::Shown().size(), 2u);
    EXPECT_EQ(MsgBoxScript::Shown()[1].text, "Cannot read the file!\r\n" + dir.file("pipe.orc"));
    EXPECT_EQ(Module1().OrcFilePath, dir.file("kept.orc"));

    // Nor is a link to a kernel file that never ends.
    ASSERT_TRUE(QFile::link("/proc/self/pagemap", dir.file("p.orc")));
    test::WriteFile(dir.file("p.sco"), kSco);
    DialogScript::Answers({dir.file("p.orc")});
    f.menuFileApriProgetto_Click();
    ASSERT_EQ(MsgBoxScript::Shown().size(), 3u);
    EXPECT_EQ(MsgBoxScript::Shown()[2].text, "Cannot read the file!\r\n" + dir.file("p.orc"));
    EXPECT_EQ(Module1().OrcFilePath, dir.file("kept.orc"));
    EXPECT_EQ(f.LEDIT1->Text(), "instr 9\nendin\n");
}

// Every way a text reaches the project window refuses one past a limit of the documents a
// window opens, unread (its size) or once read: the message names the file and the limit with
// the document's figure, and the window stays as after a file that cannot be read.
TEST_F(ProjectDocuments, ADocumentPastALimitIsRefusedByEveryWayIn) {
    test::WriteFile(dir.file("kept.orc"), kOrc);
    test::WriteFile(dir.file("kept.sco"), kSco);
    // huge.sco keeps this small text, because each refusal kind rewrites only huge.orc, song.sco
    // and huge.csd. Loading huge.orc therefore still finds a readable partner.
    test::WriteFile(dir.file("huge.sco"), "i1 0 9\n");
    test::WriteFile(dir.file("song.orc"), "instr 2\nendin\n");
    // One row per command: a trace label, the file dialog's answer (empty means none is scripted),
    // the command, and the file the message must name. In the second row song.orc itself is fine,
    // but its partner song.sco is refused.
    const struct {
        const char* way = "";
        const char* answer = "";  // of the file dialog
        std::function<void(FormORCSCO&)> run;
        const char* refused = "";
    } commands[] = {
        {"open project", "huge.orc", [](FormORCSCO& f) { f.menuFileApriProgetto_Click(); },
         "huge.orc"},
        {"open project, its score", "song.orc",
         [](FormORCSCO& f) { f.menuFileApriProgetto_Click(); }, "song.sco"},
        {"open orchestra", "huge.orc", [](FormORCSCO& f) { f.menuFileApriOrchestra_Click(); },
         "huge.orc"},
        {"open score", "song.sco", [](FormORCSCO& f) { f.menuFileApriScore_Click(); }, "song.sco"},
        {"recent", "", [](FormORCSCO& f) { f.menuLastFile_Click(0); }, "huge.orc"},
        {"import", "huge.csd", [](FormORCSCO& f) { f.menuFileImportaCSD_Click(); }, "huge.csd"},
    };
    // Each refusal kind writes the three files its own way, and every command is checked against
    // it.
    for (const test::DocumentRefusal& refusal : test::DocumentRefusals()) {
        // A fresh recent list: the last kind's drop put its orchestra first.
        test::ResetEnvironment();
        for (const char* name : {"huge.orc", "song.sco", "huge.csd"})
            ASSERT_TRUE(refusal.write(dir.file(name)));
        // Expects exactly one message, naming the path and the limit in the form RefusalMessage
        // builds for this kind.
        const auto expectRefused = [&](const QString& path) {
            ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
            EXPECT_EQ(MsgBoxScript::Shown()[0].text, test::RefusalMessage(path, refusal));
            EXPECT_EQ(MsgBoxScript::Shown()[0].style, 48);
            EXPECT_EQ(MsgBoxScript::Shown()[0].title, "File Error");
        };

        // Commands on an open project change nothing.
        for (const auto& c : commands) {
            SCOPED_TRACE(std::string(refusal.kind) + ", " + c.way);
            Module1().OrcFilePath = dir.file("kept.orc");
            FormORCSCO& f = Open();
            // Puts huge.orc first in the recent list, so the recent row's menuLastFile_Click(0)
            // opens it. The messages are then cleared so only the command's own message is
            // counted.
            f.UpdateRecentFiles(dir.file("huge.orc"));
            MsgBoxScript::Clear();
            DialogScript::Clear();
            // An empty answer means the command asks for no file, as in the recent row.
            if (*c.answer) DialogScript::Answers({dir.file(c.answer)});
            c.run(f);
            expectRefused(dir.file(c.refused));
            EXPECT_EQ(f.LEDIT1->Text(), QString(kOrc));
            EXPECT_EQ(f.LEDIT2->Text(), QString(kSco));
            EXPECT_FALSE(f.LEDIT1->IsModified(2) || f.LEDIT2->IsModified(2));
            EXPECT_EQ(Module1().OrcFilePath, dir.file("kept.orc"));
            EXPECT_EQ(Module1().ScoFilePath, dir.file("kept.sco"));
            EXPECT_EQ(f.LabelOrchestra->text(), "File Orchestra: " + dir.file("kept.orc"));
            EXPECT_EQ(f.LabelScore->text(), "File Score: " + dir.file("kept.sco"));
            // Unloads and pumps events, so the next row opens a fresh window on kept.orc.
            f.Unload();
            test::Pump();
        }

        // Opening from one path (the window's load, a dropped file): a refused text is not
        // adopted, so a save cannot overwrite it; a refused partner counts as missing.
        SCOPED_TRACE(std::string(refusal.kind) + ", load and drop");
        MsgBoxScript::Clear();
        // Loading huge.orc directly: it is refused and not adopted, yet its partner huge.sco still
        // loads.
        Module1().OrcFilePath = dir.file("huge.orc");
        FormORCSCO& f = Open();
        expectRefused(dir.file("huge.orc"));
        EXPECT_EQ(Module1().OrcFilePath, kUntitled);
        EXPECT_TRUE(f.LEDIT1->IsEmpty());
        EXPECT_EQ(Module1().ScoFilePath, dir.file("huge.sco"));
        EXPECT_EQ(f.LEDIT2->Text(), "i1 0 9\n");

        MsgBoxScript::Clear();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(dir.file("song.orc"))});
        // The drag enter must be accepted before a drop is delivered, so it is sent first and
        // checked.
        QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f.LabelOrchestra, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f.LabelOrchestra, &drop);
        // Pumps events so any queued handling of the drop has run before the checks.
        test::Pump();
        // song.orc reads fine but its partner song.sco is refused. The orchestra loads, and the
        // score is treated as missing: empty text and an empty path.
        expectRefused(dir.file("song.sco"));
        EXPECT_EQ(f.LEDIT1->Text(), "instr 2\nendin\n");
        EXPECT_TRUE(f.LEDIT2->IsEmpty());
        EXPECT_TRUE(Module1().ScoFilePath.isEmpty());
        // Clears both change marks, so the window closes with no unsaved text pending.
        f.LEDIT1->ClearModify(2);
        f.LEDIT2->ClearModify(2);
        f.Unload();
        test::Pump();
    }
}

// A .sco chosen in Open Project is not a project orchestra. The project window closes and FormCSD
// opens the file instead.
TEST_F(ProjectDocuments, OpenProjectHandsAnyOtherFileToTheUnifiedFileEditor) {
    test::WriteFile(dir.file("notes.sco"), kSco);
    FormORCSCO& f = Open();
    f.LEDIT1->SetText("unsaved");
    MsgBoxScript::Answers({vbNo});
    DialogScript::Answers({dir.file("notes.sco")});
    f.menuFileApriProgetto_Click();
    test::Pump();
    EXPECT_FALSE(FormInstance<FormORCSCO>::Exists());
    ASSERT_TRUE(FormInstance<FormCSD>::Exists());
    EXPECT_EQ(FormInstance<FormCSD>::Peek()->LEDIT1->Text(), QString(kSco));
    // The closing asked nothing more.
    EXPECT_EQ(MsgBoxScript::Shown().size(), 1u);
}

TEST_F(ProjectDocuments, NewProjectAsksWhichKindAndActsOnTheAnswer) {
    // Each key pressed in the chooser is paired with its expected outcome: Escape keeps the
    // project, O starts an empty one, C switches to a CSD editor.
    const struct {
        Qt::Key key;
        const char* expect;  // "kept", "project" or "csd"
    } cases[] = {{Qt::Key_Escape, "kept"}, {Qt::Key_O, "project"}, {Qt::Key_C, "csd"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expect);
        const QString expect = c.expect;
        WriteSong();
        MsgBoxScript::Clear();
        Module1().OrcFilePath = dir.file("song.orc");
        FormORCSCO& f = Open();
        f.LEDIT2->SetText("changed");
        f.LEDIT2->SetFocus();
        // No at the save prompt, so the changed score is not written and the chooser follows.
        MsgBoxScript::Answers({vbNo});
        bool owned = false;
        // Runs once the chooser is visible. It records whether the chooser is modal and owned by
        // the project window, then answers with the case's key.
        test::WhenReady answer(
            "the new-document chooser",
            [] {
                return FormInstance<FormNew>::Exists() &&
                       FormInstance<FormNew>::Peek()->isVisible();
            },
            [&] {
                FormNew& chooser = *FormInstance<FormNew>::Peek();
                owned = chooser.parentWidget() == &f && chooser.isModal();
                QTest::keyClick(&chooser, c.key);
            });
        f.Action("menuFileNuovoProgetto")->trigger();
        test::Pump();
        EXPECT_TRUE(owned);
        ASSERT_FALSE(MsgBoxScript::Shown().empty());
        EXPECT_EQ(MsgBoxScript::Shown()[0].title, "New Project");
        // The files are untouched whatever the answer.
        EXPECT_EQ(test::ReadFile(dir.file("song.sco")), kSco);
        // The CSD answer replaces the project window with an empty, untitled FormCSD. That editor
        // is closed before the next case.
        if (expect == "csd") {
            EXPECT_FALSE(FormInstance<FormORCSCO>::Exists());
            ASSERT_TRUE(FormInstance<FormCSD>::Exists());
            EXPECT_EQ(Module1().CsdFilePath, kUntitled);
            EXPECT_EQ(FormInstance<FormCSD>::Peek()->LEDIT1->Text(), "");
            FormInstance<FormCSD>::Peek()->Unload();
            test::Pump();
            continue;
        }
        ASSERT_TRUE(FormInstance<FormORCSCO>::Exists());
        // Escape keeps the open project, including the unsaved "changed" score text.
        if (expect == "kept") {
            EXPECT_EQ(Module1().OrcFilePath, dir.file("song.orc"));
            EXPECT_EQ(f.LEDIT1->Text(), QString(kOrc));
            EXPECT_EQ(f.LEDIT2->Text(), "changed");
        } else {
            EXPECT_EQ(Module1().OrcFilePath, kUntitled);
            EXPECT_EQ(Module1().ScoFilePath, kUntitled);
            EXPECT_TRUE(f.LEDIT1->IsEmpty() && f.LEDIT2->IsEmpty());
            EXPECT_FALSE(f.LEDIT2->IsModified(2));
            // The window's focus, whichever window the desktop activates after the chooser.
            EXPECT_EQ(f.focusWidget(), f.LEDIT1->Engine());
            EXPECT_EQ(f.LabelScore->text(), "File Score: [Untitled]");
        }
        f.LEDIT1->ClearModify(2);
        f.LEDIT2->ClearModify(2);
        f.Unload();
        test::Pump();
    }
}

TEST_F(ProjectDocuments, SaveProjectWritesBothTextsOrAsksForNames) {
    WriteSong();
    Module1().OrcFilePath = dir.file("song.orc");
    FormORCSCO& f = Open();
    f.LEDIT1->SetText("instr 2\nendin\n");
    f.LEDIT2->SetText("i2 0 1\n");
    // Runs the timer tick by hand. As the failed-save test shows, it marks a changed text's label
    // with a trailing *; the label checked after saving has none.
    f.Timer1_Timer();
    EXPECT_TRUE(f.Action("menuFileSalvaProgetto")->shortcut().matches(QKeySequence("Ctrl+S")));
    EXPECT_TRUE(f.menuFileSalvaProgetto_Click());
    EXPECT_EQ(test::ReadFile(dir.file("song.orc")), "instr 2\nendin\n");
    EXPECT_EQ(test::ReadFile(dir.file("song.sco")), "i2 0 1\n");
    EXPECT_FALSE(f.LEDIT1->IsModified(2) || f.LEDIT2->IsModified(2));
    EXPECT_EQ(f.LabelOrchestra->text(), "File Orchestra: " + dir.file("song.orc"));
    // Both texts already had paths, so Save asked for no name.
    EXPECT_TRUE(DialogScript::Requests().empty());

    // A new score has no name: the project is saved under a name asked for, the score taking
    // the orchestra's name with ".sco".
    MsgBoxScript::Answers({vbNo});
    f.menuFileNuovaScore_Click();
    f.LEDIT2->SetText("i3 0 1\n");
    // Answered with other.orc: the orchestra is written there and the score goes to other.sco.
    DialogScript::Answers({dir.file("other.orc")});
    EXPECT_TRUE(f.menuFileSalvaProgetto_Click());
    EXPECT_EQ(LastDialog().kind, "save");
    EXPECT_EQ(LastDialog().title, "Save Project As ... (*.ORC / *.SCO)");
    EXPECT_EQ(LastDialog().filter, "Csound files (orc & sco)|*.orc");
    EXPECT_EQ(LastDialog().flags, 6);
    EXPECT_EQ(test::ReadFile(dir.file("other.orc")), "instr 2\nendin\n");
    EXPECT_EQ(test::ReadFile(dir.file("other.sco")), "i3 0 1\n");
    EXPECT_EQ(Module1().ScoFilePath, dir.file("other.sco"));
    EXPECT_EQ(f.LabelScore->text(), "File Score: " + dir.file("other.sco"));

    // A name chosen as the score keeps the two texts apart.
    DialogScript::Answers({dir.file("third.sco")});
    EXPECT_TRUE(f.menuFileSalvaProgettoNome_Click());
    EXPECT_EQ(test::ReadFile(dir.file("third.orc")), "instr 2\nendin\n");
    EXPECT_EQ(test::ReadFile(dir.file("third.sco")), "i3 0 1\n");
}

TEST_F(ProjectDocuments, AFailedSaveIsReportedAndKeepsTheMarks) {
    // plain is an ordinary file, so plain/song.orc cannot be created. The message ends with the
    // ENOTDIR error text.
    test::WriteFile(dir.file("plain"), "a file, not a folder");
    const QString orc = dir.file("plain") + "/song.orc";
    FormORCSCO& f = Open();
    f.LEDIT1->SetText("instr 1\nendin\n");
    // Yes at New Project's prompt, but the save fails: the command stops, the text stays.
    MsgBoxScript::Answers({vbYes});
    DialogScript::Answers({orc});
    f.menuFileNuovoProgetto_Click();
    ASSERT_EQ(MsgBoxScript::Shown().size(), 2u);
    EXPECT_EQ(MsgBoxScript::Shown()[1].text,
              "Cannot save the file!\r\n" + orc + "\r\n" + qt_error_string(ENOTDIR));
    EXPECT_EQ(MsgBoxScript::Shown()[1].style, 48);
    EXPECT_EQ(f.LEDIT1->Text(), "instr 1\nendin\n");
    EXPECT_TRUE(f.LEDIT1->IsModified(2));
    EXPECT_EQ(Module1().OrcFilePath, kUntitled);
    // The tick still sees the unsaved text, so the label keeps its trailing *.
    f.Timer1_Timer();
    EXPECT_TRUE(f.LabelOrchestra->text().endsWith("*"));

    // Save Orchestra As the same: reported, the name not taken.
    MsgBoxScript::Clear();
    DialogScript::Answers({orc});
    // A failed Save As returns false and adopts no name.
    EXPECT_FALSE(f.menuFileSalvaOrchestraNome_Click());
    EXPECT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(Module1().OrcFilePath, kUntitled);
    EXPECT_TRUE(f.LabelOrchestra->text().endsWith("*"));
}

TEST_F(ProjectDocuments, CommandsOfOneTextLeaveTheOtherAlone) {
    WriteSong();
    test::WriteFile(dir.file("b.orc"), "instr 5\nendin\n");
    test::WriteFile(dir.file("b.sco"), "i5 0 1\n");
    struct Case {
        const char* name;
        const char* newItem;
        const char* openItem;
        const char* saveAsItem;
        const char* prompt;
        const char* openTitle;
        const char* openFilter;
        const char* saveTitle;
        const char* saveFilter;
        const char* other;
        const char* label;
    };
    // One row per text: its menu items, the prompt and dialog texts expected, the other text's
    // extension, and its label prefix.
    const Case cases[] = {
        {"orc", "menuFileNuovaOrchestra", "menuFileApriOrchestra", "menuFileSalvaOrchestraNome",
         "File Orchestra has changed!", "Open Orchestra (*.ORC)",
         "Csound Orchestra (*.orc)|*.orc|All Files (*.*)|*.*", "Save Orchestra As ... (*.ORC)",
         "Csound Orchestra (*.orc)|*.orc|Text Files (*.txt)|*.txt|All Files (*.*)|*.*", "sco",
         "File Orchestra: "},
        {"sco", "menuFileNuovaScore", "menuFileApriScore", "menuFileSalvaScoreNome",
         "File Score has changed!", "Open Score (*.SCO)",
         "Csound Score (*.sco)|*.sco|All Files (*.*)|*.*", "Save Score As ... (*.SCO)",
         "Csound Score (*.sco)|*.sco|Text Files (*.txt)|*.txt|All Files (*.*)|*.*", "orc",
         "File Score: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool orchestra = QString(c.name) == "orc";
        Module1().OrcFilePath = dir.file("song.orc");
        FormORCSCO& f = Open();
        LeditControl* edit = orchestra ? f.LEDIT1 : f.LEDIT2;
        LeditControl* other = orchestra ? f.LEDIT2 : f.LEDIT1;
        QLabel* label = orchestra ? f.LabelOrchestra : f.LabelScore;
        // A reference into the shared state, so it always reads the current path after each
        // command changes it.
        const QString& path = orchestra ? Module1().OrcFilePath : Module1().ScoFilePath;
        const QString otherText = other->Text();

        // Cancel at the prompt gives this text the focus and changes nothing.
        edit->SetText("changed");
        // The other pane gets the focus first, so the next check shows Cancel moved the focus to
        // this text.
        other->SetFocus();
        MsgBoxScript::Clear();
        MsgBoxScript::Answers({vbCancel});
        f.Action(c.newItem)->trigger();
        EXPECT_EQ(MsgBoxScript::Shown()[0].text, QString(c.prompt) + "\r\nDo you want to save it?");
        EXPECT_EQ(MsgBoxScript::Shown()[0].title, orchestra ? "New Orchestra" : "New Score");
        EXPECT_EQ(edit->Text(), "changed");
        EXPECT_TRUE(edit->HasFocus());

        MsgBoxScript::Answers({vbNo});
        f.Action(c.newItem)->trigger();
        EXPECT_TRUE(edit->IsEmpty());
        // New clears only this text's path to kUntitled, and the other pane keeps its text.
        EXPECT_EQ(path, kUntitled);
        EXPECT_EQ(label->text(), QString(c.label) + "[Untitled]");
        EXPECT_FALSE(edit->IsModified(2));
        EXPECT_EQ(other->Text(), otherText);

        // Open loads another file, whatever its partner.
        DialogScript::Answers({dir.file(QString("b.") + c.name)});
        f.Action(c.openItem)->trigger();
        EXPECT_EQ(LastDialog().title, c.openTitle);
        EXPECT_EQ(LastDialog().filter, c.openFilter);
        EXPECT_EQ(LastDialog().flags, 4100);
        EXPECT_EQ(path, dir.file(QString("b.") + c.name));
        EXPECT_EQ(edit->Text(), QString(test::ReadFile(path)));
        EXPECT_EQ(label->text(), QString(c.label) + path);
        EXPECT_EQ(other->Text(), otherText);
        EXPECT_EQ(ReadRecentFiles()[0], path);

        // Save As writes under the new name.
        edit->SetText("new text\n");
        DialogScript::Answers({dir.file(QString("c.") + c.name)});
        f.Action(c.saveAsItem)->trigger();
        EXPECT_EQ(LastDialog().title, c.saveTitle);
        EXPECT_EQ(LastDialog().filter, c.saveFilter);
        EXPECT_EQ(LastDialog().flags, 6);
        EXPECT_EQ(test::ReadFile(dir.file(QString("c.") + c.name)), "new text\n");
        // path now follows the Save As answer, so the label shows c.orc or c.sco.
        EXPECT_EQ(label->text(), QString(c.label) + path);
        EXPECT_FALSE(edit->IsModified(2));
        EXPECT_TRUE(edit->HasFocus());
        // The other text's file is as it was.
        EXPECT_EQ(QString(test::ReadFile(dir.file(QString("song.") + c.other))), otherText);
        f.Unload();
        test::Pump();
    }
}

TEST_F(ProjectDocuments, FilePropertiesFollowTheFocus) {
    test::WriteFile(dir.file("solo.orc"), kOrc);
    Module1().OrcFilePath = dir.file("solo.orc");
    FormORCSCO& f = Open();
    QStringList asked;
    // Records each URI and reports success, so no fallback dialog appears.
    FileProperties::SetFileManagerHook([&](const QString& uri) {
        asked << uri;
        return true;
    });
    f.LEDIT1->SetFocus();
    f.Action("menuFileProprieta")->trigger();
    ASSERT_EQ(asked.size(), 1);
    // The hook receives the file's URL in encoded form.
    EXPECT_EQ(asked[0], QUrl::fromLocalFile(dir.file("solo.orc")).toEncoded());

    // The score's partner was missing: its path is empty.
    f.LEDIT2->SetFocus();
    f.Action("menuFileProprieta")->trigger();
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text, "Cannot find File Score!");
    EXPECT_EQ(MsgBoxScript::Shown()[0].style, 48);
    // With the orchestra path cleared, the orchestra reports its own message.
    Module1().OrcFilePath.clear();
    f.LEDIT1->SetFocus();
    f.Action("menuFileProprieta")->trigger();
    EXPECT_EQ(MsgBoxScript::Shown().back().text, "Cannot find File Orchestra");

    // The focus elsewhere: nothing.
    f.menuWindowBarraBook_Click();
    // With the focus on Tree1, neither text has it: no message is shown and the hook is not
    // called.
    f.Tree1->setFocus();
    f.Action("menuFileProprieta")->trigger();
    EXPECT_EQ(MsgBoxScript::Shown().size(), 2u);
    EXPECT_EQ(asked.size(), 1);
    // Removes the hook before the test ends, since its lambda captures the local asked by
    // reference.
    FileProperties::SetFileManagerHook(nullptr);
}

// A save under a new name that fails (into /proc, where no file can be made) leaves the next
// dialog starting where it did before, for every command that asks for one.
TEST_F(ProjectDocuments, AFailedSaveLeavesTheNextDialogWhereItStarted) {
    WriteSong();
    Module1().OrcFilePath = dir.file("song.orc");
    FormORCSCO& f = Open();
    // Each entry names a save command and the path its dialog is answered with; every path is
    // under /proc and cannot be created. The last lambda reports where the open dialog starts by
    // triggering Open Project and reading the recorded request.
    test::ExpectFailedSavesMoveNoFolder(
        {{"Save Project As", [&f] { f.menuFileSalvaProgettoNome_Click(); },
          "/proc/nosuchdir/x.orc"},
         {"Save Orchestra As", [&f] { f.menuFileSalvaOrchestraNome_Click(); },
          "/proc/nosuchdir/x.orc"},
         {"Save Score As", [&f] { f.menuFileSalvaScoreNome_Click(); }, "/proc/nosuchdir/x.sco"},
         {"Export ORC/SCO to CSD", [&f] { f.menuFileConvertToCSD_Click(); },
          "/proc/nosuchdir/x.csd"}},
        [&f] {
            f.menuFileApriProgetto_Click();
            return DialogScript::Requests().back().initDir;
        });
    // No failed save changed the orchestra path.
    EXPECT_EQ(Module1().OrcFilePath, dir.file("song.orc"));
}
