// The CSoundAV launchers: the program chosen with Browse lasts one showing, Play starts the
// program (a recording stand-in) and closes, and the project launcher keeps its flag list.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cerrno>

#include "RunSupport.h"
#include "app/Module1.h"
#include "platform/desktop/CommonDialog.h"
#include "platform/desktop/MsgBox.h"
#include "platform/files/Paths.h"
#include "runs/FlagLists.h"
#include "runs/FormCSoundAV.h"

using namespace zs;

namespace {
// Each test starts from reset Module1 settings, with the CSoundAV program path pointing at a
// recorder program. The recorder sits in "av bin", a folder whose name has a blank. It appends
// each argument in brackets to record, then its working folder as "cwd=".
class CSoundAVLaunchers : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetModule1();
        DialogScript::Clear();
        record = dir.file("record.txt");
        program = test::WriteRecorder(dir.file("av bin/CSoundAV"), record);
        Module1().CSoundAVExePath = program;
    }
    void TearDown() override {
        // FormInstance keeps one window per form type. Any window left open is unloaded and events
        // are pumped, so the next test gets a fresh one.
        if (auto* f = FormInstance<FormCSoundAV>::Peek()) f->Unload();
        if (auto* f = FormInstance<FormCSoundAVORC>::Peek()) f->Unload();
        test::Pump();
        ResetModule1();
    }
    // DSFlags.dat in the user data folder is where the project launcher saves its flag list.
    QString DsFlags() const { return paths::UserDataFile("DSFlags.dat"); }

    test::TempDir dir;
    QString record;
    QString program;
};
}  // namespace

TEST_F(CSoundAVLaunchers, BrowseThenPlayStartsTheChosenProgramOnTheUnifiedFile) {
    // A second recorder writes to the same record, so the record itself shows which of the two
    // programs ran.
    const QString other = test::WriteRecorder(dir.file("other/DirectCSound"), record);
    Module1().CsdFilePath = dir.file("my song.csd");
    FormCSoundAV& f = FormInstance<FormCSoundAV>::Get();
    f.Show();
    EXPECT_EQ(f.windowTitle(), "CSoundAV");
    EXPECT_EQ(f.dir_Csound->text(), program);
    EXPECT_EQ(f.Orchestra->text(), dir.file("my song.csd"));

    // An empty answer stands for Cancel in the file dialog: both the box and the setting keep the
    // old program.
    DialogScript::Answers({""});  // Cancel changes nothing
    f.CercaCsound->click();
    EXPECT_EQ(Module1().CSoundAVExePath, program);
    DialogScript::Answers({other});
    f.CercaCsound->click();
    ASSERT_EQ(DialogScript::Requests().size(), 2u);
    EXPECT_EQ(DialogScript::Requests()[1].title, "DirectCSound/CSoundAV Directory");
    EXPECT_EQ(DialogScript::Requests()[1].flags, 4100);
    EXPECT_EQ(DialogScript::Requests()[1].filter, "DirectCSound.exe |*.exe");
    // The chosen program shows in the box and also replaces the Module1 setting while the window
    // is shown.
    EXPECT_EQ(f.dir_Csound->text(), other);
    EXPECT_EQ(Module1().CSoundAVExePath, other);

    // Editing the display boxes changes nothing.
    f.Orchestra->setText(dir.file("elsewhere.csd"));
    f.dir_Csound->setText("/bin/false");
    // Play ignores the edited boxes. It starts the chosen program with Module1's csd path, in the
    // program's own folder, and closes the window.
    f.Compila->click();
    EXPECT_FALSE(f.IsLoaded());
    EXPECT_EQ(Module1().CSoundAVExePath, program);  // the setting is back
    const QStringList lines = test::WaitForRecord(record);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "[" + dir.file("my song.csd") + "]");
    // The expected folder is canonicalised because the recorded working folder is the resolved
    // path, with no links in it.
    EXPECT_EQ(lines[1], "cwd=" + QFileInfo(dir.file("other")).canonicalFilePath());
}

TEST_F(CSoundAVLaunchers, ExitEscAndEnter) {
    Module1().CsdFilePath = dir.file("a.csd");
    FormCSoundAV& f = FormInstance<FormCSoundAV>::Get();
    f.Show();
    DialogScript::Answers({dir.file("chosen")});
    f.CercaCsound->click();
    // Esc in a text box unloads the window and drops the Browse choice along with it.
    QTest::keyClick(f.dir_Csound, Qt::Key_Escape);
    EXPECT_FALSE(f.IsLoaded());
    EXPECT_EQ(Module1().CSoundAVExePath, program);
    test::Pump();

    // A new showing reads the program path from the setting again, not the earlier choice.
    FormCSoundAV& g = FormInstance<FormCSoundAV>::Get();
    g.Show();
    EXPECT_EQ(g.dir_Csound->text(), program);
    // Command1 is Exit: it closes the window without starting a program.
    g.Command1->click();
    EXPECT_FALSE(g.IsLoaded());
    // Pumping for 200 ms gives any program started by mistake time to write the record before its
    // absence is checked.
    test::Pump(200);
    EXPECT_FALSE(QFile::exists(record));  // nothing started

    // Enter in a text box presses Play.
    FormCSoundAV& h = FormInstance<FormCSoundAV>::Get();
    h.Show();
    QTest::keyClick(h.Orchestra, Qt::Key_Return);
    EXPECT_FALSE(h.IsLoaded());
    // value(0) gives an empty string if the record has no lines, so a missing start fails the
    // comparison instead of reading out of range.
    EXPECT_EQ(test::WaitForRecord(record).value(0), "[" + dir.file("a.csd") + "]");
}

TEST_F(CSoundAVLaunchers, ProjectLauncherKeepsItsFlagListInDSFlags) {
    Module1().OrcFilePath = dir.file("p/song.orc");
    Module1().ScoFilePath = dir.file("p/song.sco");
    {
        FormCSoundAVORC& f = FormInstance<FormCSoundAVORC>::Get();
        f.Show();
        EXPECT_EQ(f.windowTitle(), "CSoundAV (Orc. & Sco.)");
        EXPECT_EQ(f.Orchestra->text(), dir.file("p/song.orc"));
        EXPECT_EQ(f.Score->text(), dir.file("p/song.sco"));
        EXPECT_EQ(f.Flags->currentText(), "");
        // Command2 adds each flag at the top, so the last flag added ends up first.
        for (const char* flags : {"-W -o dac", "-d", "-m0 -A"}) {
            f.Flags->setEditText(flags);
            f.Command2->click();
        }
        f.Flags->setEditText("-d");
        // "-d" is already in the list, so only the CSoundAV-style warning appears and no item is
        // added.
        f.Command2->click();
        ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
        EXPECT_EQ(MsgBoxScript::Shown()[0].text, "Flag already inserted!");
        EXPECT_EQ(MsgBoxScript::Shown()[0].style, 64);
        EXPECT_EQ(MsgBoxScript::Shown()[0].title, "Error");
        // Command1 is Exit. Closing saves the list to DSFlags.dat as three 50-byte records, newest
        // first.
        f.Command1->click();
    }
    EXPECT_EQ(ReadDSFlags(DsFlags()), QStringList({"-m0 -A", "-d", "-W -o dac"}));
    EXPECT_EQ(QFile(DsFlags()).size(), 150);
    test::Pump();
    {
        FormCSoundAVORC& f = FormInstance<FormCSoundAVORC>::Get();
        f.Show();
        // The next showing loads the saved list and makes its first item current.
        ASSERT_EQ(f.Flags->count(), 3);
        EXPECT_EQ(f.Flags->itemText(0), "-m0 -A");
        EXPECT_EQ(f.Flags->itemText(2), "-W -o dac");
        EXPECT_EQ(f.Flags->currentText(), "-m0 -A");
        // Command4 removes the current item. Another item stays current after each removal, so
        // three clicks empty the list.
        for (int i = 0; i < 3; ++i) f.Command4->click();
        EXPECT_EQ(f.Flags->count(), 0);
        QTest::keyClick(f.Score, Qt::Key_Escape);
        EXPECT_FALSE(f.IsLoaded());
    }
    // Closing with an empty list deletes DSFlags.dat instead of writing an empty file.
    EXPECT_FALSE(QFile::exists(DsFlags()));
    test::Pump();
    // A third showing, with no file to read, starts with no items and empty text. TearDown closes
    // it.
    FormCSoundAVORC& f = FormInstance<FormCSoundAVORC>::Get();
    EXPECT_EQ(f.Flags->count(), 0);
    EXPECT_EQ(f.Flags->currentText(), "");
}

TEST_F(CSoundAVLaunchers, AFlagListThatDoesNotFitOnTheDiskIsReportedAndTheOldOneKept) {
    test::SmallFileSystem disk(128);
    // The test needs a small mounted file system it can fill. Where none can be mounted, it is
    // skipped with the reason.
    if (!disk.Mounted()) GTEST_SKIP() << disk.Why().toStdString();
    // Setting XDG_DATA_HOME moves the user data folder, and so DsFlags(), onto the small file
    // system.
    qputenv("XDG_DATA_HOME", QFile::encodeName(disk.path()));
    ASSERT_TRUE(WriteDSFlags(DsFlags(), {"-d"}));
    const QByteArray old = test::ReadFile(DsFlags());
    FormCSoundAVORC& f = FormInstance<FormCSoundAVORC>::Get();
    f.Show();
    f.Flags->setEditText("-m0");
    f.Command2->click();
    // The disk is filled only after the Add, so the save on Exit is the first write to find it
    // full.
    ASSERT_TRUE(disk.Fill(0));
    f.Command1->click();
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    // The message names the file, then the system's text for ENOSPC, with lines joined by CR LF.
    EXPECT_EQ(MsgBoxScript::Shown()[0].text,
              "Cannot save the file!\r\n" + DsFlags() + "\r\n" + qt_error_string(ENOSPC));
    EXPECT_EQ(MsgBoxScript::Shown()[0].style, 48);
    // The failed save leaves the old file byte for byte. The folder listing, hidden files
    // included, shows that no other file was left behind.
    EXPECT_EQ(test::ReadFile(DsFlags()), old);
    EXPECT_EQ(QDir(disk.path() + "/ZolvaneStudio").entryList(QDir::Files | QDir::Hidden),
              QStringList({"DSFlags.dat"}));
}

TEST_F(CSoundAVLaunchers, ProjectPlayPassesFlagsAndTheEditedPaths) {
    struct Case {
        QString flags;
        QStringList arguments;
    };
    // The flags are split at blanks. A quoted part stays one argument, without its quotes, and
    // trailing blanks add nothing. Empty flags give no arguments at all.
    const Case cases[] = {
        {"-o \"out file.wav\" -O log  ", {"[-o]", "[out file.wav]", "[-O]", "[log]"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        // The record is removed each round, so WaitForRecord sees this run's lines only.
        QFile::remove(record);
        Module1().OrcFilePath = dir.file("p/song.orc");
        Module1().ScoFilePath = dir.file("p/song.sco");
        FormCSoundAVORC& f = FormInstance<FormCSoundAVORC>::Get();
        f.Show();
        f.Flags->setEditText(c.flags);
        // Unlike the unified launcher, the edited Orchestra text is what gets passed. The score
        // comes from Module1, since its box was left as shown.
        f.Orchestra->setText(dir.file("p/other one.orc"));
        f.Compila->click();
        EXPECT_FALSE(f.IsLoaded());
        QStringList expected = c.arguments;
        expected << "[" + dir.file("p/other one.orc") + "]"
                 << "[" + dir.file("p/song.sco") + "]"
                 << "cwd=" + QFileInfo(dir.file("av bin")).canonicalFilePath();
        EXPECT_EQ(test::WaitForRecord(record), expected) << c.flags.toStdString();
        // Pumping lets the closed window be deleted before the next round's Get makes a new one.
        test::Pump();
    }
}

TEST_F(CSoundAVLaunchers, ProjectPlayReportsAProgramThatIsNotThere) {
    // The path names no file, so nothing can be started.
    Module1().CSoundAVExePath = dir.file("old/CSoundAV");
    FormCSoundAVORC& f = FormInstance<FormCSoundAVORC>::Get();
    f.Show();
    f.Compila->click();
    // The window closes even though the start failed.
    EXPECT_FALSE(f.IsLoaded());
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text,
              "Cannot find the program: " + dir.file("old/CSoundAV"));
    // The missing-program message has style 0, not the 48 used for the other warnings here.
    EXPECT_EQ(MsgBoxScript::Shown()[0].style, 0);
}

TEST_F(CSoundAVLaunchers, ProjectFlagsHelp) {
    FormCSoundAVORC& f = FormInstance<FormCSoundAVORC>::Get();
    f.Show();
    // Command5 is the flags help button. With no help file set, it only shows the warning.
    f.Command5->click();
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text,
              "No File defined for CSound Help\r\nPlease set: File->Settings->CSound Help");
    Module1().CsoundHelpFile = dir.file("html/index.html");
    f.Command5->click();
    ASSERT_EQ(DialogScript::Requests().size(), 1u);
    EXPECT_EQ(DialogScript::Requests()[0].kind, "help");
    // The request uses the window's own CommonDialog1, with the CSoundAV key for the flags page.
    EXPECT_EQ(f.CommonDialog1.HelpKey, "directCsound, command-line flags");
}
