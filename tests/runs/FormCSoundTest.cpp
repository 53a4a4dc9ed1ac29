// The project compile window with the real Csound: render into the project's folder, the log
// with its summary, the jump to the error line in the project window, the player; the flag
// checks, the overwrite prompt, realtime, the output panel over the window, Stop, Exit, Esc
// and the close order; stand-in programs where a run's arguments are looked at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

#include "RunSupport.h"
#include "WaveFixtures.h"
#include "app/Module1.h"
#include "platform/desktop/CommonDialog.h"
#include "platform/desktop/MsgBox.h"
#include "platform/editor/LeditControl.h"
#include "platform/files/Paths.h"
#include "platform/processes/Shell.h"
#include "platform/sound/WaveDevice.h"
#include "platform/windows/RichTextBox.h"
#include "platform/windows/Twips.h"
#include "project_editor/FormORCSCO.h"
#include "runs/FlagLists.h"
#include "runs/FormCSound.h"
#include "runs/FormWinsound.h"
#include "runs/MySlider.h"
#include "runs/WavePlayerPanel.h"

using namespace zs;
using test::WaitUntil;

namespace {

// Each test starts from reset shared state and an empty dialog script, with wave output forced
// silent, the real root folder, and the csound found on PATH. SetUp stops the test at once if
// either path is empty, naming a missing csound. TearDown unloads whichever of the three windows
// still exist and resets the state again.
class ProjectCompile : public ::testing::Test {
  protected:
    // The reset runs first and only then are RootFolder and CsoundExePath filled in, so the tests
    // see the real paths and not the reset values.
    void SetUp() override {
        WaveDevice::ForceSilentOutput(true);
        ResetModule1();
        DialogScript::Clear();
        Module1().RootFolder = paths::RootFolder();
        Module1().CsoundExePath = QStandardPaths::findExecutable("csound");
        ASSERT_FALSE(Module1().RootFolder.isEmpty());
        ASSERT_FALSE(Module1().CsoundExePath.isEmpty()) << "csound is not installed";
    }
    // The start hook is removed first, so no later test's Shell starts land in a vector that no
    // longer exists. Peek gives a null pointer for a window never made, so only existing windows
    // are unloaded. Both editors of the project window have their modify state cleared before its
    // Unload.
    void TearDown() override {
        Shell::SetStartHook(nullptr);
        if (auto* f = FormInstance<FormCSound>::Peek()) f->Unload();
        if (auto* f = FormInstance<FormWinsound>::Peek()) f->Unload();
        if (auto* f = FormInstance<FormORCSCO>::Peek()) {
            f->LEDIT1->ClearModify(2);
            f->LEDIT2->ClearModify(2);
            f->Unload();
        }
        // Events are pumped before the script and state are cleared, so windows still closing do
        // so against this test's state.
        test::Pump(20);
        DialogScript::Clear();
        ResetModule1();
    }

    // A project song.orc / song.sco in the folder, named in the shared state.
    void MakeProject(const QString& folder, const QByteArray& orc = test::SineOrc(),
                     const QByteArray& sco = test::SineSco(1)) {
        // An ASSERT in a void helper returns only from the helper; the calling test goes on, so a
        // failed write shows up as a failure and not as a stop.
        ASSERT_TRUE(test::WriteFile(folder + "/song.orc", orc));
        ASSERT_TRUE(test::WriteFile(folder + "/song.sco", sco));
        // The windows take the project from these two paths. The wave box then shows the same
        // folder with song.wav, as CleanProjectRenders checks.
        Module1().OrcFilePath = folder + "/song.orc";
        Module1().ScoFilePath = folder + "/song.sco";
    }

    // Get returns the one FormCSound, making it if none exists; after an earlier one was destroyed
    // it makes a fresh one. EXPECT and not ASSERT is used because the helper must still return the
    // reference.
    static FormCSound& ShowWindow() {
        FormCSound& f = FormInstance<FormCSound>::Get();
        f.Show();
        // Access keys reach only the active window: wait until it is, however loaded the
        // machine.
        f.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f, 10000));
        return f;
    }
    // Compiles and, once the run goes, ends it by Exit (way 0), Esc (1) or the close box (2);
    // returns once the run has been ended.
    static QPointer<FormCSound> CloseDuringARun(FormCSound& f, int way) {
        // A QPointer turns null once the window is destroyed, so callers can test it whether
        // closing only unloaded the window or deleted it.
        QPointer<FormCSound> window(&f);
        // The action is armed before Compila is clicked. It captures the QPointer, not the
        // reference, and the click returns only once the run has ended, which the callers' checks
        // rely on.
        test::WhenRunning(
            &f, [&f] { return f.Run().Running(); },
            [window, way] {
                if (way == 0) window->Command1->click();
                if (way == 1) QTest::keyClick(window->TxtOutputs, Qt::Key_Escape);
                if (way == 2) window->close();
            });
        f.Compila->click();
        return window;
    }
    // Joined without a separator, this is the exact path the window passes after -O, as
    // ArgumentsPaths compares the argument verbatim.
    static QString LogPath() { return Module1().RootFolder + "tmp.txt"; }
    // A stand-in Csound that records its arguments and folder and writes the log text to the
    // file after -O; given a go file, it then runs on until that file is there, so that a run
    // can be acted on.
    static QString FakeCsound(const QString& folder, const QString& record,
                              const QString& log = QString(), const QString& go = QString()) {
        // The shell script prints each argument in brackets on its own line, e.g. -d, -o, x.wav
        // give [-d], [-o], [x.wav]. It takes the text after -O as the log path, appends cwd=, and
        // writes log through printf, so a \n passed as two characters becomes a newline. The log
        // text sits inside single quotes, so it must hold none.
        return test::WriteScript(
            folder + "/csound",
            "for a in \"$@\"; do printf '[%s]\\n' \"$a\" >> '" + record +
                "'; case \"$a\" in -O*) out=\"${a#-O}\";; esac; done\n"
                "printf 'cwd=%s\\n' \"$(pwd)\" >> '" +
                record +
                "'\n"
                "printf '" +
                log + "' > \"$out\"\n" +
                (go.isEmpty() ? QString() : test::StandInWait("[ -e '" + go + "' ]")));
    }
    // Splitting "a\nb\n" gives a, b and an empty string; the final empty entry from the closing
    // newline is dropped, giving [a, b].
    static QStringList Record(const QString& record) {
        QStringList lines = QString::fromUtf8(test::ReadFile(record)).split('\n');
        if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
        return lines;
    }
};

}  // namespace

TEST_F(ProjectCompile, InitErrorOnLine6SelectsThatLineInTheOrchestra) {
    test::TempDir dir;
    const QByteArray orc =
        "sr = 44100\nksmps = 32\nnchnls = 1\n0dbfs = 1\ninstr 1\n"
        "a1 soundin \"missing_file.wav\"\nout a1\nendin\n";
    MakeProject(dir.path(), orc);
    FormORCSCO& project = FormInstance<FormORCSCO>::Get();
    project.Show();
    // Eight lines, each ended by a newline, count as 9: the editor counts the empty line after the
    // last newline.
    ASSERT_EQ(project.LEDIT1->LineCount(), 9);
    Module1().CsoundExePath = "/bin/true";  // the setting; Browse picks the real one here
    // This answer is taken by the file dialog that Browse (CercaCsound) opens, so the run uses the
    // real csound even though the setting says /bin/true.
    DialogScript::Answers({QStandardPaths::findExecutable("csound")});

    FormCSound& f = ShowWindow();
    QPointer<FormCSound> window(&f);
    f.CercaCsound->click();
    EXPECT_EQ(f.dir_Csound->text(), QStandardPaths::findExecutable("csound"));
    f.Compila->click();

    EXPECT_TRUE(f.btnGoToError->isVisible());
    EXPECT_EQ(f.btnGoToError->text(), "Go to Line error -->>");
    EXPECT_EQ(f.ErrorLine().ErrorLineNumber, 6);
    EXPECT_EQ(f.ErrorLine().ErrorLineTarget, kErrorTargetOrchestra);
    EXPECT_TRUE(f.TxtOutputs->SelText().startsWith("ERROR in instr 1 (opcode soundin) line 6:"))
        << f.TxtOutputs->SelText().toStdString();
    // The details section follows the summary and holds Csound's output, starting with its
    // orchestra name line.
    EXPECT_TRUE(f.TxtOutputs->Text().contains("CSound Compiler Details:\norchname:"));

    QTest::mouseClick(f.btnGoToError, Qt::LeftButton);
    EXPECT_TRUE(window.isNull() || !window->IsLoaded());
    project.LEDIT1->GetSelection();
    EXPECT_EQ(project.LEDIT1->StartLine, 6);
    EXPECT_EQ(project.LEDIT1->EndLine, 6);
    EXPECT_EQ(project.LEDIT1->StartPos, 0);
    EXPECT_EQ(project.LEDIT1->SelText(), "a1 soundin \"missing_file.wav\"");
    // The window's close steps ran: the Browse choice is gone, the log too.
    EXPECT_EQ(Module1().CsoundExePath, "/bin/true");
    EXPECT_FALSE(QFile::exists(LogPath()));
}

// The commonest mistakes, compiled by the real Csound through the window: the button takes
// the composer to the line Csound names in the orchestra; a mistake Csound names no line for
// shows no button.
TEST_F(ProjectCompile, TheCommonestMistakesJumpToTheLineCsoundNames) {
    const QByteArray header = "sr = 44100\nksmps = 32\nnchnls = 1\n0dbfs = 1\n";
    struct Case {
        const char* mistake;
        QByteArray orc;  // after the header's four lines
        QByteArray sco;
        int line;  // 0: no button
        QString selected;
    };
    const Case cases[] = {
        {"wrong argument list",
         "instr 1\nkenv linseg 0, 1, 1\nasig poscil 0.3*kenv\nout asig\nendin\n",
         test::SineSco(0.1), 7, "asig poscil 0.3*kenv"},
        {"wrong argument list with a constant", "instr 1\nkenv line 0, 1\nout a(kenv)\nendin\n",
         test::SineSco(0.1), 6, "kenv line 0, 1"},
        {"unknown opcode", "instr 1\na1 oscilXX 0.5, 440\nout a1\nendin\n", test::SineSco(0.1), 6,
         "a1 oscilXX 0.5, 440"},
        // Csound names the line where it could not go on.
        {"syntax error", "instr 1\na1 oscili 0.2, 440\nout a1 +\nendin\n", test::SineSco(0.1), 8,
         "endin"},
        {"missing endin",
         "instr 1\na1 oscili 0.2, 440\nout a1\n\ninstr 2\na1 oscili 0.2, 440\nout a1\nendin\n",
         test::SineSco(0.1), 9, "instr 2"},
        {"undefined variable", "instr 1\na1 = kundef\nout a1\nendin\n", test::SineSco(0.1), 6,
         "a1 = kundef"},
        {"init error", "instr 1\nifn = 7\na1 oscili 0.2, 440, ifn\nout a1\nendin\n",
         test::SineSco(0.1), 7, "a1 oscili 0.2, 440, ifn"},
        {"score error", "instr 1\na1 oscili 0.2, 440\nout a1\nendin\n", "i 1 0 0.1\ni 1 x 1\ne\n",
         0, ""},
    };
    // Every mistake is one of the parser or of Csound's own opcodes: Csound runs without its
    // plugin libraries, whose loading is most of its start.
    test::TempDir noPlugins;
    // The old value is kept as read. qgetenv gives a null array when the variable is unset, so the
    // destructor then unsets it instead of setting it to empty. Being a local object, it restores
    // the variable even when a failed ASSERT leaves the test early.
    struct Plugins {
        QByteArray before = qgetenv("OPCODE6DIR64");
        ~Plugins() {
            if (before.isNull())
                qunsetenv("OPCODE6DIR64");
            else
                qputenv("OPCODE6DIR64", before);
        }
    } plugins;
    // Csound's plugin folder is pointed at an empty temp folder.
    qputenv("OPCODE6DIR64", QFile::encodeName(noPlugins.path()));
    // Each case makes its own folder, project window and compile window. The Compila click returns
    // with the log complete, so the checks read it at once.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mistake);
        test::TempDir dir;
        MakeProject(dir.path(), header + c.orc, c.sco);
        FormORCSCO& project = FormInstance<FormORCSCO>::Get();
        project.Show();
        FormCSound& f = ShowWindow();
        QPointer<FormCSound> window(&f);
        f.Compila->click();
        EXPECT_TRUE(f.TxtOutputs->Text().contains("CSound Compiler Details:"));
        // On a mismatch the whole log is printed, to show which line Csound named.
        EXPECT_EQ(f.btnGoToError->isVisible(), c.line != 0) << f.TxtOutputs->Text().toStdString();
        EXPECT_EQ(f.ErrorLine().ErrorLineNumber, c.line);
        if (f.btnGoToError->isVisible()) {
            QTest::mouseClick(f.btnGoToError, Qt::LeftButton);
            EXPECT_TRUE(window.isNull() || !window->IsLoaded());
            project.LEDIT1->GetSelection();
            EXPECT_EQ(project.LEDIT1->StartLine, c.line);
            EXPECT_EQ(project.LEDIT1->SelText(), c.selected);
        } else {
            // With no button to press, Exit (Command1) closes the compile window instead.
            f.Command1->click();
        }
        // Pumping around the project window's Unload lets both windows finish closing before the
        // next case makes new ones.
        test::Pump(20);
        project.Unload();
        test::Pump(20);
    }
}

// A run that did not end with exit code 0 says how it ended right after the summary; the
// error scan reads past that line to Csound's own message.
TEST_F(ProjectCompile, ARunThatDidNotEndWithExitCode0SaysHowItEndedAndTheJumpStays) {
    test::TempDir dir;
    test::WriteFile(dir.file("log.txt"), "error: x\n from file song.orc (1), line 7:\n");
    struct Case {
        QString what;
        QString logSource;  // for the stand-in; empty: the real Csound
        QString ending;
        QStringList lines;  // the red lines right after the summary
        int line = 0;       // the error line offered; 0: no button
    };
    const Case cases[] = {
        {"syntax error", {}, {}, {"CSound ended with exit code 1"}, 8},
        {"exit 3", dir.file("log.txt"), "exit 3", {"CSound ended with exit code 3"}, 7},
        {"SIGSEGV without a log",
         dir.file("missing.txt"),
         "kill -SEGV $$",
         {"CSound was ended by signal SIGSEGV", "The log file is missing."},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what.toStdString());
        test::TempDir project;
        MakeProject(project.path(),
                    "sr = 44100\nksmps = 32\nnchnls = 1\n0dbfs = 1\ninstr 1\n"
                    "a1 oscili 0.2, 440\nout a1 +\nendin\n");
        if (!c.logSource.isEmpty()) {
            // A log source that does not exist is passed on as an empty string: that run leaves no
            // log behind.
            const QString source = QFile::exists(c.logSource) ? c.logSource : QString();
            Module1().CsoundExePath = test::WriteEndingCsound(dir.file("csound"), source, c.ending);
        }
        FormCSound& f = ShowWindow();
        f.Compila->click();
        const QStringList lines = f.TxtOutputs->Text().split('\n');
        ASSERT_GE(lines.size(), 8 + c.lines.size());
        EXPECT_EQ(lines[1], "Finished!!!");
        // The lines are joined with '|' so that a failure shows the whole block at once.
        EXPECT_EQ(lines.mid(4, c.lines.size()).join('|').toStdString(),
                  c.lines.join('|').toStdString());
        EXPECT_EQ(lines.mid(4 + c.lines.size(), 3).join('|').toStdString(),
                  "||CSound Compiler Details:");
        EXPECT_EQ(f.btnGoToError->isVisible(), c.line != 0);
        EXPECT_EQ(f.ErrorLine().ErrorLineNumber, c.line);
        if (c.line == 0) {
            // Without an error line, nothing in the log is selected.
            EXPECT_EQ(f.TxtOutputs->SelLength(), 0);
        }
        f.Command1->click();
        test::Pump(20);
        // Each case ends on the real csound, so a case with no log source always runs it, in any
        // order.
        Module1().CsoundExePath = QStandardPaths::findExecutable("csound");
    }
}

TEST_F(ProjectCompile, CleanProjectRendersBesideItsFilesAndThePlayerLoadsTheWave) {
    test::TempDir dir;
    // Quotes, a semicolon and " -o x" in the folder name must reach Csound as part of one path:
    // the wave is looked for in exactly this folder.
    const QString folder = dir.file("my \"best\" songs; -o x");
    MakeProject(folder, test::SineOrc(), test::SineSco(3.1));
    FormCSound& f = ShowWindow();
    EXPECT_EQ(f.windowTitle(), "CSound Console Compiler");
    EXPECT_EQ(f.Wave->text(), folder + "/song.wav");
    EXPECT_EQ(f.Orchestra->text(), folder + "/song.orc");
    EXPECT_EQ(f.Score->text(), folder + "/song.sco");
    EXPECT_FALSE(f.OutputPanelShown());
    EXPECT_FALSE(f.FrameCompiler->isVisible());
    EXPECT_FALSE(f.btnStop->isEnabled());
    EXPECT_EQ(f.Frame1->Lbl_Durata()->text(), "Total Time:");  // nothing rendered yet
    f.move(100, 200);
    test::Pump();
    // The window's place and size at rest, which closing the panel and a cancelled compile must
    // both give back.
    const QRect rest = f.geometry();

    f.Compila->click();
    // A 3.1 s render is well over this many bytes. The bound only shows that a real wave was
    // written where the wave box said.
    EXPECT_GT(QFileInfo(folder + "/song.wav").size(), 44100);
    EXPECT_TRUE(f.OutputPanelShown());
    EXPECT_TRUE(f.FrameCompiler->isVisible());
    // The output panel grows the window to 8400 twips and fills its whole client area.
    EXPECT_EQ(f.height(), TwipsToPx(8400));
    EXPECT_EQ(f.FrameCompiler->geometry(), f.rect());
    EXPECT_FALSE(f.btnStop->isEnabled());
    EXPECT_FALSE(f.btnGoToError->isVisible());
    EXPECT_EQ(f.TxtOutputs->SelLength(), 0);  // "errors" is not an error
    const QStringList lines = f.TxtOutputs->Text().split('\n');
    ASSERT_GE(lines.size(), 8);
    EXPECT_EQ(lines[1], "Finished!!!");
    EXPECT_EQ(lines[6], "CSound Compiler Details:");
    EXPECT_TRUE(f.TxtOutputs->Text().contains("0 errors in performance"));
    // The 3.1 s score shows as 00:03. The slider's maximum is about 3100, so the slider counts
    // milliseconds.
    EXPECT_EQ(f.Frame1->Lbl_Durata()->text(), "Total Time: \n00:03 (mm:ss)");
    EXPECT_EQ(f.Frame1->title(), "Wave Player - Ready");
    EXPECT_NEAR(f.Frame1->MySlider1()->Max(), 3100, 10);
    // On the screen, whatever its place before.
    if (const QScreen* s = f.screen()) {
        EXPECT_TRUE(s->availableGeometry().contains(f.frameGeometry()));
    }

    // Close folds the panel: the geometry and the Compile button come back, and no message box was
    // shown.
    f.btnClose->click();
    EXPECT_FALSE(f.FrameCompiler->isVisible());
    EXPECT_EQ(f.geometry(), rest);
    EXPECT_TRUE(f.Compila->isVisible());
    EXPECT_TRUE(MsgBoxScript::Shown().empty());

    // Compiling again asks before the old wave goes.
    MsgBoxScript::Answers({vbCancel});
    f.Compila->click();
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text,
              "File Wave already exists!\r\n\r\nDo you want to overwrite it?");
    EXPECT_EQ(MsgBoxScript::Shown()[0].style, 49);
    EXPECT_EQ(MsgBoxScript::Shown()[0].title, "CSound Compiler");
    EXPECT_FALSE(f.OutputPanelShown());
    EXPECT_EQ(f.geometry(), rest);
    EXPECT_TRUE(QFile::exists(folder + "/song.wav"));
    EXPECT_EQ(f.Frame1->MMControl1().Mode(), WaveDevice::kModeStopped);  // still open
}

TEST_F(ProjectCompile, ArgumentsPathsAndACompileDuringTheRun) {
    test::TempDir dir;
    const QString folder = dir.file("pro ject");
    MakeProject(folder);
    const QString record = dir.file("record.txt");
    const QString go = dir.file("go");
    Module1().CsoundExePath =
        FakeCsound(dir.path(), record, "INIT ERROR in instr 1 (opcode x) line 60:\\n", go);
    FormORCSCO& project = FormInstance<FormORCSCO>::Get();
    project.LEDIT1->StartLine = project.LEDIT1->EndLine = 2;
    project.LEDIT1->StartPos = project.LEDIT1->EndPos = 1;
    project.LEDIT1->SetSelection();

    FormCSound& f = ShowWindow();
    // The flags hold double blanks, trailing blanks and a quoted part with a blank. They reach the
    // program as -d and "--env:SADIR=a b": quotes group, and runs of blanks only split. The wave
    // box is trimmed and, being relative, is taken against the project folder.
    f.Flags->setEditText("-d  \"--env:SADIR=a b\"   ");
    f.Wave->setText("renders/out one.wav  ");
    // The run goes on until the second Compile has been clicked.
    test::WhenRunning(
        &f, [&f] { return f.Run().Running(); },
        [&f, go] {
            // Compile is clicked while the run is live, and only then is the go file written, so
            // the second click lands during the run and must start nothing.
            f.Compila->click();
            test::WriteFile(go, "");
        });
    f.Compila->click();
    // The order is the flags, -o and the wave, the orchestra, the score, and -O with the log. The
    // run's folder is the project folder.
    EXPECT_EQ(
        Record(record),
        QStringList({"[-d]", "[--env:SADIR=a b]", "[-o]", "[" + folder + "/renders/out one.wav]",
                     "[" + folder + "/song.orc]", "[" + folder + "/song.sco]",
                     "[-O" + LogPath() + "]", "cwd=" + folder}));  // one start only

    // Line 60 is past the end of the orchestra: nothing is selected, the window closes.
    EXPECT_EQ(f.ErrorLine().ErrorLineNumber, 60);
    ASSERT_TRUE(f.btnGoToError->isVisible());
    QPointer<FormCSound> window(&f);
    f.btnGoToError->click();
    EXPECT_TRUE(window.isNull() || !window->IsLoaded());
    project.LEDIT1->GetSelection();
    EXPECT_EQ(project.LEDIT1->StartLine, 2);
    EXPECT_EQ(project.LEDIT1->StartPos, 1);
    EXPECT_EQ(project.LEDIT1->EndPos, 1);
}

// The first case holds both flags and still gets the '-O' message, so that check comes before the
// '-o' one. "-odac" is caught as '-o' too, and "-d -W -m0" passes.
TEST_F(ProjectCompile, FlagChecksComeFirstAndAreCaseExact) {
    test::TempDir dir;
    MakeProject(dir.path());
    const QString record = dir.file("record.txt");
    Module1().CsoundExePath = FakeCsound(dir.path(), record);
    struct Case {
        QString flags;
        QString message;  // empty: the run starts
    };
    const Case cases[] = {
        {"-W -o song.wav -O log", "Don't use '-O' flag in Zolvane!"},
        {"-odac", "Don't use '-o' flag in Zolvane!"},
        {"--output=x -o", "Don't use '-o' flag in Zolvane!"},
        {"-d -W -m0", ""},
    };
    // One window serves every case. A refused case leaves the panel folded, and the case that runs
    // closes it with btnClose, so Compila can be clicked again each time.
    FormCSound& f = ShowWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags.toStdString());
        MsgBoxScript::Clear();
        // With the record deleted, its absence after a refused case shows that no process started.
        QFile::remove(record);
        f.Flags->setEditText(c.flags);
        f.Compila->click();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(MsgBoxScript::Shown().empty());
            EXPECT_TRUE(Record(record).contains("[-m0]"));
            f.btnClose->click();
            continue;
        }
        ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
        EXPECT_EQ(MsgBoxScript::Shown()[0].text, c.message);
        EXPECT_EQ(MsgBoxScript::Shown()[0].style, 48);
        EXPECT_EQ(MsgBoxScript::Shown()[0].title, "Error");
        EXPECT_FALSE(QFile::exists(record));
        EXPECT_FALSE(f.OutputPanelShown());
    }
    // An empty wave box (blanks only) starts nothing and asks nothing.
    MsgBoxScript::Clear();
    f.Flags->setEditText("");
    // The flags are cleared too, so only the blank wave box keeps the run from starting.
    f.Wave->setText("   ");
    f.Compila->click();
    EXPECT_TRUE(MsgBoxScript::Shown().empty());
    EXPECT_FALSE(f.OutputPanelShown());
}

TEST_F(ProjectCompile, RealtimeRendersToTheSoundCardAndUntickingBringsTheWaveBack) {
    test::TempDir dir;
    MakeProject(dir.path());
    // A real render is already beside the project, so the player has a wave to load when the
    // window opens.
    ASSERT_FALSE(test::RenderCsoundWav(dir.path(), "song.wav").isEmpty());
    const QString record = dir.file("record.txt");
    Module1().CsoundExePath = FakeCsound(dir.path(), record);
    FormCSound& f = ShowWindow();
    EXPECT_EQ(f.Frame1->title(), "Wave Player - Ready");  // the old render, loaded at once
    f.Wave->setText("  song.wav  ");

    // Ticking realtime keeps the trimmed wave name in WaveBeforeRealtime and puts devaudio in the
    // box, and that is passed after -o.
    f.CheckRealTime->click();
    EXPECT_EQ(f.Wave->text(), "devaudio");
    EXPECT_EQ(f.WaveBeforeRealtime, "song.wav");
    f.Compila->click();
    EXPECT_TRUE(MsgBoxScript::Shown().empty());  // no file to overwrite
    const QStringList args = Record(record);
    ASSERT_GE(args.size(), 3);
    EXPECT_EQ(args[0], "[-o]");
    EXPECT_EQ(args[1], "[devaudio]");
    // During a realtime render the player is not open, and the old wave file is left on disk.
    EXPECT_EQ(f.Frame1->MMControl1().Mode(), WaveDevice::kModeNotOpen);
    EXPECT_TRUE(QFile::exists(dir.file("song.wav")));

    f.btnClose->click();
    // Unticking after Close puts the kept name back, and the player reopens that file, stopped,
    // from its full path.
    f.CheckRealTime->click();
    EXPECT_EQ(f.Wave->text(), "song.wav");
    EXPECT_EQ(f.Frame1->MMControl1().Mode(), WaveDevice::kModeStopped);
    EXPECT_EQ(f.Frame1->MMControl1().FileName, dir.file("song.wav"));
}

TEST_F(ProjectCompile, StopEndsTheRunAndFoldsThePanel) {
    test::TempDir dir;
    // A 100000 s score with -n keeps the real csound running until it is stopped.
    MakeProject(dir.path(), test::SineOrc(), test::SineSco(100000));
    FormCSound& f = ShowWindow();
    f.Flags->setEditText("-n");
    const QRect rest = f.geometry();
    bool wasRunning = false;
    // The action waits until the log starts with "Compiling" as well as the run being live. It
    // then records whether a process naming the score exists, and presses Stop with Alt+S.
    test::WhenRunning(
        &f, [&f] { return f.Run().Running() && f.TxtOutputs->Text().startsWith("Compiling"); },
        [&] {
            wasRunning = test::ProcessesMentioning(dir.file("song.sco")) > 0;
            EXPECT_TRUE(f.btnStop->isEnabled());
            // The key goes to the window in front, as it would for the user.
            QApplication::setActiveWindow(&f);
            QTest::keyClick(&f, Qt::Key_S, Qt::AltModifier);
        });
    f.Compila->click();
    EXPECT_TRUE(wasRunning);
    EXPECT_FALSE(f.Run().Running());
    // After a stop the log holds only this line, the panel folds to the saved geometry, and the
    // process naming the score goes away.
    EXPECT_EQ(f.TxtOutputs->Text(), "Stopped by user!!!");
    EXPECT_FALSE(f.OutputPanelShown());
    EXPECT_EQ(f.geometry(), rest);
    EXPECT_TRUE(WaitUntil([&] { return test::ProcessesMentioning(dir.file("song.sco")) == 0; }));
}

TEST_F(ProjectCompile, AltCIsCompileAtRestAndCloseOverTheLog) {
    test::TempDir dir;
    MakeProject(dir.path(), test::SineOrc(), test::SineSco(0.2));
    FormCSound& f = ShowWindow();
    const QRect rest = f.geometry();
    // An access key presses its button a moment later, as it shows the button going down.
    const auto altC = [&f] {
        // The key goes to the window in front, as it would for the user.
        QApplication::setActiveWindow(&f);
        QTest::keyClick(&f, Qt::Key_C, Qt::AltModifier);
    };

    altC();
    // Because of that delay the checks wait until the panel is shown and Stop is disabled again,
    // meaning the short render has ended.
    EXPECT_TRUE(WaitUntil([&] { return f.OutputPanelShown() && !f.btnStop->isEnabled(); }));
    EXPECT_TRUE(QFileInfo(dir.file("song.wav")).isFile());
    // The log begins with a line of 50 '=' characters and then Finished!!!.
    EXPECT_TRUE(f.TxtOutputs->Text().startsWith(QString(50, '=') + "\nFinished!!!\n"));
    // Over the finished log, the key is the panel's Close: the controls come back.
    altC();
    EXPECT_TRUE(WaitUntil([&] { return !f.OutputPanelShown(); }));
    EXPECT_FALSE(f.FrameCompiler->isVisible());
    EXPECT_TRUE(f.Compila->isVisible());
    EXPECT_EQ(f.geometry(), rest);
    // Flags is an editable combo box, so the focus may be on its line edit child rather than on
    // the combo itself.
    EXPECT_TRUE(f.focusWidget() == f.Flags || f.Flags->isAncestorOf(f.focusWidget()));

    // During a run it is Close too, which stops the run.
    MsgBoxScript::Answers({vbOK});  // the old wave goes
    f.Flags->setEditText("-n");
    // The score is rewritten to 100000 s so that the second run lasts until Alt+C closes it.
    ASSERT_TRUE(test::WriteFile(dir.file("song.sco"), test::SineSco(100000)));
    test::WhenRunning(
        &f, [&f] { return f.Run().Running() && f.TxtOutputs->Text().startsWith("Compiling"); },
        altC);
    // This Alt+C, at rest, starts the compile. The armed Alt+C then comes during the run and, as
    // Close, stops it.
    altC();
    EXPECT_TRUE(WaitUntil([&] { return f.TxtOutputs->Text() == "Stopped by user!!!"; }));
    EXPECT_FALSE(f.Run().Running());
    EXPECT_FALSE(f.OutputPanelShown());
    EXPECT_EQ(f.geometry(), rest);
    EXPECT_TRUE(WaitUntil([&] { return test::ProcessesMentioning(dir.file("song.sco")) == 0; }));
}

// Each of the three ways opens a fresh window, browses to the real csound over a different
// setting, stores that round's flags with Command2, and ends the run. The instance must then be
// gone, its process ended, the log removed and the setting restored.
TEST_F(ProjectCompile, ExitEscAndTheCloseBoxDuringARunEndItAndRunTheCloseSteps) {
    test::TempDir dir;
    MakeProject(dir.path(), test::SineOrc(), test::SineSco(100000));
    const QString csound = Module1().CsoundExePath;
    const QString flagFile = paths::UserDataFile(kCSFlagsFile);
    for (const int way : {0, 1, 2}) {
        SCOPED_TRACE(way);
        Module1().CsoundExePath = "/opt/setting/csound";
        DialogScript::Answers({csound});
        FormCSound& f = ShowWindow();
        f.CercaCsound->click();
        EXPECT_EQ(DialogScript::Requests().back().title, "CSound Directory");
        EXPECT_EQ(Module1().CsoundExePath, csound);
        f.Flags->setEditText(QString("-n -m%1").arg(way));
        f.Command2->click();
        QPointer<FormCSound> window = CloseDuringARun(f, way);
        EXPECT_TRUE(window.isNull() || !window->IsLoaded());
        // Exists turning false shows the instance itself was destroyed, not only unloaded.
        EXPECT_TRUE(WaitUntil([] { return !FormInstance<FormCSound>::Exists(); }));
        EXPECT_TRUE(
            WaitUntil([&] { return test::ProcessesMentioning(dir.file("song.sco")) == 0; }));
        EXPECT_FALSE(QFile::exists(LogPath()));
        EXPECT_EQ(Module1().CsoundExePath, "/opt/setting/csound");  // as it was at load
        // The newest flags come first, so after each round its own flags are entry 0, and after
        // the three rounds the list reads m2, m1, m0.
        EXPECT_EQ(ReadCSFlags(flagFile).value(0), QString("-n -m%1").arg(way));
    }
    EXPECT_EQ(ReadCSFlags(flagFile), QStringList({"-n -m2", "-n -m1", "-n -m0"}));
}

TEST_F(ProjectCompile, AWindowClosedWhileCsoundStartsLeavesNoLog) {
    test::TempDir dir;
    MakeProject(dir.path());
    Module1().CsoundExePath = test::WriteLateLogCsound(dir.file("csound"));
    for (const int way : {0, 1, 2}) {
        SCOPED_TRACE(way);
        // Each way closes the window as its run starts, and once the instance is gone no log file
        // is left at LogPath.
        CloseDuringARun(ShowWindow(), way);
        EXPECT_TRUE(WaitUntil([] { return !FormInstance<FormCSound>::Exists(); }));
        EXPECT_FALSE(QFile::exists(LogPath()));
    }
}

// Typing goes straight to the flags box, and Enter there neither adds to the list nor starts a
// compile. Command2 stores "-W -d" and then "-m0", and the Winsound window shows both, newest
// first. After Command3 there, the compile window holds only "-W -d", so Command3 took the current
// entry out of the shared list.
TEST_F(ProjectCompile, FlagListIsSharedWithWinsoundAndEnterAddsNothing) {
    test::TempDir dir;
    MakeProject(dir.path());
    Module1().WinsoundExePath = "/opt/ws/winsound";
    FormCSound& f = ShowWindow();
    EXPECT_EQ(f.Flags->count(), 0);
    // Typing goes to the flags at once.
    QTest::keyClicks(f.focusWidget(), "-W -d");
    EXPECT_EQ(f.Flags->currentText(), "-W -d");
    QTest::keyClick(f.Flags->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(f.Flags->count(), 0);
    EXPECT_TRUE(f.IsLoaded());
    // The window stays loaded and the panel stays folded after Return.
    EXPECT_FALSE(f.OutputPanelShown());  // Enter starts no compile
    f.Command2->click();
    f.Flags->setEditText("-m0");
    f.Command2->click();
    f.Command1->click();

    FormWinsound& w = FormInstance<FormWinsound>::Get();
    w.Show();
    EXPECT_EQ(w.windowTitle(), "Winsound Compiler");
    EXPECT_EQ(w.Label1->text(), "Winsound:");
    EXPECT_EQ(w.dir_Csound->text(), "/opt/ws/winsound");
    ASSERT_EQ(w.Flags->count(), 2);
    EXPECT_EQ(w.Flags->currentText(), "-m0");
    EXPECT_EQ(w.Flags->itemText(1), "-W -d");
    w.Command3->click();
    w.Command1->click();
    FormCSound& g = ShowWindow();
    ASSERT_EQ(g.Flags->count(), 1);
    EXPECT_EQ(g.Flags->currentText(), "-W -d");
}

TEST_F(ProjectCompile, WaveEditorTakesTheWaveAndClosesTheWindow) {
    test::TempDir dir;
    MakeProject(dir.path());
    std::vector<ShellJob> started;
    // The hook records each job and returns true, so no program starts and the window treats the
    // job as started.
    Shell::SetStartHook([&started](const ShellJob& job) {
        started.push_back(job);
        return true;
    });
    Module1().WaveEditorPath = "/usr/bin/wave-editor";
    FormCSound& f = ShowWindow();
    // A blank wave box gives a message and starts no editor.
    f.Wave->setText("  ");
    f.EditorFileWave->click();
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text, "No wave file generated!");
    EXPECT_TRUE(started.empty());

    // A file is written first, so the trimmed relative name "take 2.wav" resolves to a real file
    // in the project folder. It reaches the editor as a single argument, blank included, and the
    // window then closes.
    test::WriteFile(dir.file("take 2.wav"), "RIFF");
    f.Wave->setText("take 2.wav ");
    QPointer<FormCSound> window(&f);
    f.EditorFileWave->click();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].program, "/usr/bin/wave-editor");
    EXPECT_EQ(started[0].arguments, QStringList{dir.file("take 2.wav")});
    EXPECT_TRUE(window.isNull() || !window->IsLoaded());
}

TEST_F(ProjectCompile, WinsoundRunsWithoutLogAndThePlayerLoadsWhatItWrote) {
    test::TempDir dir;
    const QString folder = dir.file("my songs");
    MakeProject(folder);
    const QString tone = test::RenderCsoundWav(dir.path());
    ASSERT_FALSE(tone.isEmpty());
    const QString record = dir.file("record.txt");
    // Winsound is stood in by a script that records its arguments and copies a wave to the
    // file after -o.
    Module1().WinsoundExePath =
        test::WriteScript(dir.file("ws bin/winsound"),
                          "for a in \"$@\"; do printf '[%s]\\n' \"$a\" >> '" + record +
                              "'; if [ \"$prev\" = -o ]; then out=\"$a\"; fi; prev=\"$a\"; done\n"
                              "printf 'cwd=%s\\n' \"$(pwd)\" >> '" +
                              record + "'\ncp '" + tone + "' \"$out\"\n" +
                              test::StandInWait("[ -e '" + dir.file("go") + "' ]"));
    FormWinsound& w = FormInstance<FormWinsound>::Get();
    w.Show();
    EXPECT_EQ(w.Wave->text(), folder + "/song.wav");
    // Winsound refuses -o like Csound does, before any start: no record is written.
    w.Flags->setEditText("-o x");
    w.Compila->click();
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text, "Don't use '-o' flag in Zolvane!");
    EXPECT_FALSE(QFile::exists(record));

    MsgBoxScript::Clear();
    // -O is allowed here. Unlike a Csound run, the window adds no -O of its own, and no log
    // appears at LogPath.
    w.Flags->setEditText("-W -O my.log");  // the log flag reaches Winsound
    // The run goes on until the second Compile has been clicked.
    test::WhenRunning(
        &w, [&w] { return w.Run().Running(); },
        [&w, &dir] {
            // Compile is clicked again during the run, before go is written; the record shows a
            // single start.
            w.Compila->click();
            test::WriteFile(dir.file("go"), "");
        });
    w.Compila->click();
    EXPECT_TRUE(MsgBoxScript::Shown().empty());
    // The run's folder is the folder holding the Winsound program, not the project folder as in a
    // Csound run.
    EXPECT_EQ(Record(record),
              QStringList({"[-W]", "[-O]", "[my.log]", "[-o]", "[" + folder + "/song.wav]",
                           "[" + folder + "/song.orc]", "[" + folder + "/song.sco]",
                           "cwd=" + dir.file("ws bin")}));
    // The tone the script copied into the wave is loaded by the player, which shows 00:01 and
    // Ready.
    EXPECT_EQ(w.Frame1->Lbl_Durata()->text(), "Total Time: \n00:01 (mm:ss)");
    EXPECT_EQ(w.Frame1->title(), "Wave Player - Ready");
    EXPECT_FALSE(QFile::exists(LogPath()));
}

TEST_F(ProjectCompile, WinsoundClosedDuringARunIsEnded) {
    test::TempDir dir;
    MakeProject(dir.path());
    const QString winsound = test::WriteScript(dir.file("winsound"), test::StandInWait());
    // The setting is a path elsewhere; Browse (CercaCsound) picks the script instead, and the
    // dialog's title names Winsound.
    Module1().WinsoundExePath = "/elsewhere/winsound";
    FormWinsound& w = FormInstance<FormWinsound>::Get();
    w.Show();
    DialogScript::Answers({winsound});
    w.CercaCsound->click();
    EXPECT_EQ(DialogScript::Requests().back().title, "Winsound Directory");
    QPointer<FormWinsound> window(&w);
    test::WhenRunning(
        &w, [&w] { return w.Run().Running(); },
        [window] { QTest::keyClick(window->Flags, Qt::Key_Escape); });
    w.Compila->click();
    EXPECT_TRUE(window.isNull() || !window->IsLoaded());
    EXPECT_TRUE(WaitUntil([&] { return test::ProcessesMentioning(winsound) == 0; }));
    EXPECT_EQ(Module1().WinsoundExePath, "/elsewhere/winsound");
}
