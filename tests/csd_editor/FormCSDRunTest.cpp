// The editor's run launchers: every refusal with its text, a real compile from the menu, F3 and
// F4 typed in the pane, and Winsound and CSoundAV started as recording stand-ins.
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <functional>

#include "RunSupport.h"
#include "app/Module1.h"
#include "csd_editor/FormCSD.h"
#include "platform/desktop/MsgBox.h"
#include "platform/editor/LeditControl.h"
#include "platform/files/Paths.h"
#include "platform/windows/RichTextBox.h"
#include "runs/FormCSoundAV.h"
#include "runs/FormCSoundCSD.h"

using namespace zs;

namespace {

// Acts once on the run window of kind F when it shows.
template <class F>
void WhenShown(std::function<void(F&)> act) {
    test::When(
        QStringLiteral("the window %1").arg(F::staticMetaObject.className()),
        [] { return FormInstance<F>::Peek() && FormInstance<F>::Peek()->isVisible(); },
        [act] { act(*FormInstance<F>::Peek()); });
}

// Each test starts from reset shared state, one editor form and a temporary folder. The record
// file in that folder is where the recorder programs written by test::WriteRecorder leave their
// arguments and working folder, and test::WaitForRecord reads them back.
class RunLaunchers : public ::testing::Test {
  protected:
    // RootFolder is set after the reset so it holds for the test. Get creates the editor that
    // every launcher is called on.
    void SetUp() override {
        ResetModule1();
        Module1().RootFolder = paths::RootFolder();
        form = &FormInstance<FormCSD>::Get();
        record = dir.file("record.txt");
    }
    // The modified flag is cleared before Unload, so the editor has no unsaved change to ask
    // about. Pump lets the unload's queued events run before the shared state is reset for the
    // next test.
    void TearDown() override {
        if (auto* f = FormInstance<FormCSD>::Peek()) {
            f->LEDIT1->ClearModify(2);
            f->Unload();
        }
        test::Pump();
        ResetModule1();
    }

    // A saved document: named, the pane holding its text, the modified flag cleared.
    void Document(const QString& path, const QString& text, bool modified = false) {
        Module1().CsdFilePath = path;
        form->LEDIT1->SetText(text);
        form->LEDIT1->ClearModify(2);
        if (modified) form->LEDIT1->SetText(text + " ");
    }

    FormCSD* form = nullptr;
    test::TempDir dir;
    QString record;
};

}  // namespace

TEST_F(RunLaunchers, EachRefusalShowsItsMessage) {
    // Most cases use this text, whose options name only an output with -o, so nothing in the text
    // can cause the refusal under test.
    const QString ok = "<CsOptions>\r\n-W -o a.wav\r\n</CsOptions>\r\n";
    struct Case {
        const char* name = nullptr;
        void (FormCSD::*launcher)() = nullptr;
        QString path = {};
        QString text = {};
        bool modified = false;
        QString message = {};
        QString title = {};
    };
    const QString named = dir.file("a.csd");
    // The cases also fix the order of the checks. An empty path and kUntitled both count as
    // unnamed. 'modified csound' has an empty text yet gets the changed-file message, so the
    // modified check runs before the silent stop on empty text. The '-O' case reaches the options
    // check only once a Csound path is set, so the program check comes before it.
    const Case cases[] = {
        {"untitled csound", &FormCSD::RunCsound, kUntitled, ok, false,
         "No name associated to File!\r\nYou must save it with a valid name before start CSound "
         "compiler (CTRL+S)"},
        {"unnamed winsound", &FormCSD::RunWinsound, "", ok, false,
         "No name associated to File!\r\nYou must save it with a valid name before start Winsound "
         "compiler (CTRL+S)"},
        {"untitled csoundav", &FormCSD::RunCSoundAV, kUntitled, ok, false,
         "No name associated to File!\r\nYou must save it with a valid name before start CSoundAV "
         "(CTRL+S)"},
        {"modified csound", &FormCSD::RunCsound, named, "", true,
         "File has changed!\r\nYou must save it before start CSound compiler (CTRL+S)"},
        {"modified winsound", &FormCSD::RunWinsound, named, ok, true,
         "File has changed!\r\nYou must save it before start Winsound compiler (CTRL+S)"},
        {"modified csoundav", &FormCSD::RunCSoundAV, named, ok, true,
         "File has changed!\r\nYou must save it before start CSoundAV (CTRL+S)"},
        {"no csound", &FormCSD::RunCsound, named, ok, false,
         "Cannot find CSound.exe!\r\nSelect File->Settings->Csound.exe!"},
        {"no winsound", &FormCSD::RunWinsound, named, ok, false,
         "Cannot find Winsound.exe!\r\nSelect File->Settings->Winsound.exe!"},
        {"no csoundav", &FormCSD::RunCSoundAV, named, ok, false,
         "Cannot find CSoundAV.exe or DirectCSound.exe!\r\nSelect File->Settings->CSoundAV.exe!"},
        {"log flag", &FormCSD::RunCsound, named, "<CsOptions>\r\n-W -O log.txt\r\n</CsOptions>",
         false, "Don't use '-O' flag in Zolvane!", "Error"},
    };
    // Every program path is emptied each round, so a named, unmodified document runs into the
    // missing-program message of its launcher.
    for (const Case& c : cases) {
        MsgBoxScript::Clear();
        Module1().CsoundExePath = QString();
        Module1().WinsoundExePath = QString();
        Module1().CSoundAVExePath = QString();
        const QString msg = c.message;
        // Only the '-O' case gets a non-empty Csound path, which carries it past the
        // missing-program check to the options check.
        if (msg.startsWith("Don't")) Module1().CsoundExePath = "/usr/bin/csound";
        Document(c.path, c.text, c.modified);
        // Called through std::invoke: GCC's UndefinedBehaviorSanitizer checks the wrong
        // address in a pointer-to-member call on a member of the fixture.
        std::invoke(c.launcher, form);
        // Exactly one box: a refusal shows its message and nothing more, and the reads below index
        // that first box.
        ASSERT_EQ(MsgBoxScript::Shown().size(), 1u) << c.name;
        EXPECT_EQ(MsgBoxScript::Shown()[0].text, c.message) << c.name;
        // All refusals share style 48. The title is the default application title unless the case
        // names one, which only the '-O' case does.
        EXPECT_EQ(MsgBoxScript::Shown()[0].style, 48) << c.name;
        EXPECT_EQ(MsgBoxScript::Shown()[0].title, c.title.isEmpty() ? "ZolvaneStudio" : c.title)
            << c.name;
        // A refusal leaves both run windows uncreated, so the checks come before either form is
        // made.
        EXPECT_FALSE(FormInstance<FormCSoundCSD>::Exists()) << c.name;
        EXPECT_FALSE(FormInstance<FormCSoundAV>::Exists()) << c.name;
    }
}

// The program paths are set so that only the empty text can stop the two launchers. Neither shows
// a box or opens the compile window.
TEST_F(RunLaunchers, EmptyTextStopsCsoundAndWinsoundSilently) {
    Module1().CsoundExePath = "/usr/bin/csound";
    Module1().WinsoundExePath = test::WriteRecorder(dir.file("winsound"), record);
    Document(dir.file("a.csd"), "");
    form->RunCsound();
    form->RunWinsound();
    EXPECT_TRUE(MsgBoxScript::Shown().empty());
    EXPECT_FALSE(FormInstance<FormCSoundCSD>::Exists());

    // An options section that only names an output, a "-O" after it or without a closing tag
    // passes on to the compile window.
    for (const QString& text : {QString("<CsOptions>\r\n-W -o x.wav\r\n</CsOptions>"),
                                QString("<CsOptions>-W</CsOptions>\r\n; -O later"),
                                QString("<CsOptions>\r\n-O log.txt\r\n")}) {
        Document(dir.file("a.csd"), text);
        bool shown = false;
        // A fresh watch each round. Command1 dismisses the compile window, and the Pump below lets
        // its release finish before Exists is checked.
        WhenShown<FormCSoundCSD>([&](FormCSoundCSD& f) {
            shown = true;
            f.Command1->click();
        });
        form->RunCsound();
        // shown is true only if the launcher got past its options check, which looks only at text
        // between an opening and a closing options tag.
        EXPECT_TRUE(shown) << text.toStdString();
        test::Pump();
        EXPECT_FALSE(FormInstance<FormCSoundCSD>::Exists());
    }
    EXPECT_TRUE(MsgBoxScript::Shown().empty());
}

// Needs csound on the PATH; without it the assert ends the test with that note.
TEST_F(RunLaunchers, CompileFromTheMenuRendersWithTheRealCsound) {
    Module1().CsoundExePath = QStandardPaths::findExecutable("csound");
    ASSERT_FALSE(Module1().CsoundExePath.isEmpty()) << "csound is not installed";
    // The folder name holds a space and double quotes, and the options write song.wav by a
    // relative name. The file turning up beside the document shows csound got the path whole and
    // wrote the relative output next to it.
    const QString csd = dir.file("songs \"new\"/my song.csd");
    const QByteArray text = test::SineCsd("-W -o song.wav", 1);
    ASSERT_TRUE(test::WriteFile(csd, text));
    Document(csd, QString::fromUtf8(text));

    QString shown;
    // Inside the act, output is read right after the Command2 click and already holds the finish
    // line, so that click returns only once the run is over. Command1 then closes the window.
    WhenShown<FormCSoundCSD>([&](FormCSoundCSD& f) {
        EXPECT_EQ(f.parentWidget(), form);
        f.Command2->click();
        shown = f.TxtOutputs->Text();
        f.Command1->click();
    });
    // The run goes through the menuCSound action, so the menu wiring is covered along with the
    // launcher.
    QAction* menu = form->Action("menuCSound");
    ASSERT_TRUE(menu);
    menu->trigger();
    // The output opens with a rule of fifty '=' and the finish line, and csound's own report of no
    // performance errors follows later.
    EXPECT_TRUE(shown.startsWith(QString(50, '=') + "\nFinished!!!\n")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("0 errors in performance"));
    EXPECT_TRUE(QFile::exists(dir.file("songs \"new\"/song.wav")));
    test::Pump();
    EXPECT_FALSE(FormInstance<FormCSoundCSD>::Exists());
    EXPECT_TRUE(MsgBoxScript::Shown().empty());
}

// Cancel is scripted first. The launcher asks 'Compile File?' with style 33 under its own title
// and, on Cancel, starts nothing; the 200 ms wait and the absent record file check that.
TEST_F(RunLaunchers, WinsoundStartsAfterTheConfirmationInItsOwnFolder) {
    Module1().WinsoundExePath = test::WriteRecorder(dir.file("ws bin/winsound"), record);
    Document(dir.file("my song.csd"), "text");
    MsgBoxScript::Answers({vbCancel});
    form->RunWinsound();
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text, "Compile File?");
    EXPECT_EQ(MsgBoxScript::Shown()[0].style, 33);
    EXPECT_EQ(MsgBoxScript::Shown()[0].title, "Winsound Compiler");
    test::Pump(200);
    EXPECT_FALSE(QFile::exists(record));

    // With OK the toolbar action starts the program. The record shows the document path as a
    // single argument with its space kept, and the working folder is the canonical path of the
    // program's own folder, 'ws bin'.
    MsgBoxScript::Answers({vbOK});
    form->Action("buttonWinsound")->trigger();
    EXPECT_EQ(test::WaitForRecord(record),
              QStringList({"[" + dir.file("my song.csd") + "]",
                           "cwd=" + QFileInfo(dir.file("ws bin")).canonicalFilePath()}));
}

// A program path that is set but wrong: the launchers say that the program did not start, as
// every run does; a file that is no program goes to the desktop, which has none for it here.
TEST_F(RunLaunchers, WinsoundAndCSoundAVThatDoNotStartAreReported) {
    // Each case runs first through Winsound and then through CSoundAV, with the same path and the
    // same expected report.
    Document(dir.file("a.csd"), "text");
    // The xdg-open script in this folder exits with 3, so handing notes.txt to the desktop fails
    // and the launchers report that the program could not start.
    test::ProgramsOnPath programs(dir.file("bin"));
    test::WriteScript(dir.file("bin/xdg-open"), "exit 3");
    ASSERT_TRUE(test::WriteFile(dir.file("notes.txt"), "not a program"));
    struct Case {
        QString path;
        QString message;
    };
    // A path to nothing gets the 'Cannot find' text, and an existing file that is no program gets
    // 'Cannot start'. Both end with the path as given.
    const Case cases[] = {
        {dir.file("gone/winsound"), "Cannot find the program: " + dir.file("gone/winsound")},
        {dir.file("notes.txt"), "Cannot start the program: " + dir.file("notes.txt")},
    };
    // The failure report comes after the launcher returns, so the test waits until at least count
    // boxes were shown instead of reading at once.
    const auto shown = [](size_t count) {
        return test::WaitUntil([count] { return MsgBoxScript::Shown().size() >= count; });
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        MsgBoxScript::Clear();
        Module1().WinsoundExePath = c.path;
        MsgBoxScript::Answers({vbOK});
        form->Action("buttonWinsound")->trigger();
        // Two boxes: the first is the Winsound confirmation answered with OK, the second the
        // report, with style 0 and the application title.
        ASSERT_TRUE(shown(2));
        EXPECT_EQ(MsgBoxScript::Shown()[1].text, c.message);
        EXPECT_EQ(MsgBoxScript::Shown()[1].style, 0);
        EXPECT_EQ(MsgBoxScript::Shown()[1].title, "ZolvaneStudio");

        // CSoundAV asks no confirmation, so after Clear its report is the first box. The extra 100
        // ms then show that it is reported only once.
        MsgBoxScript::Clear();
        Module1().CSoundAVExePath = c.path;
        WhenShown<FormCSoundAV>([](FormCSoundAV& f) { f.Compila->click(); });
        form->Action("menuCSoundAV")->trigger();
        ASSERT_TRUE(shown(1));
        EXPECT_EQ(MsgBoxScript::Shown()[0].text, c.message);
        EXPECT_EQ(MsgBoxScript::Shown()[0].style, 0);
        test::Pump(100);
        EXPECT_EQ(MsgBoxScript::Shown().size(), 1u);
    }
}

// Only a program name is set. With the temporary bin folder put first on PATH the launcher finds
// it there, and because the setting names no folder, the program runs in the current directory,
// not in bin.
TEST_F(RunLaunchers, WinsoundNamedWithoutAFolderKeepsTheProgramsFolder) {
    const QString bin = dir.file("bin");
    test::WriteRecorder(bin + "/winsound-stand-in", record);
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", bin.toUtf8() + ":" + oldPath);
    Module1().WinsoundExePath = "winsound-stand-in";
    Document(dir.file("a.csd"), "text");
    form->RunWinsound();
    const QStringList lines = test::WaitForRecord(record);
    qputenv("PATH", oldPath);
    EXPECT_EQ(lines, QStringList({"[" + dir.file("a.csd") + "]",
                                  "cwd=" + QFileInfo(QDir::currentPath()).canonicalFilePath()}));
}

// Unlike Csound and Winsound, CSoundAV goes on with an empty text. The launcher window opens,
// Compila starts the program with the document path as one argument, and the program runs in its
// own folder, av.
TEST_F(RunLaunchers, CSoundAVRunsThroughItsLauncherWindowEvenOnAnEmptyText) {
    Module1().CSoundAVExePath = test::WriteRecorder(dir.file("av/CSoundAV"), record);
    Document(dir.file("a b.csd"), "");
    WhenShown<FormCSoundAV>([](FormCSoundAV& f) { f.Compila->click(); });
    form->Action("menuCSoundAV")->trigger();
    EXPECT_EQ(test::WaitForRecord(record),
              QStringList({"[" + dir.file("a b.csd") + "]",
                           "cwd=" + QFileInfo(dir.file("av")).canonicalFilePath()}));
    // Once pending events are processed after the run, the launcher window is gone.
    test::Pump();
    EXPECT_FALSE(FormInstance<FormCSoundAV>::Exists());
}

// F3 and F4 are sent as key clicks to the pane's engine widget after Show, so the window's
// shortcuts, not direct calls, start both runs.
TEST_F(RunLaunchers, F3AndF4TypedInThePaneStartCsoundAndCSoundAV) {
    Module1().CsoundExePath = QStandardPaths::findExecutable("csound");
    Module1().CSoundAVExePath = test::WriteRecorder(dir.file("av/CSoundAV"), record);
    Document(dir.file("a.csd"), QString::fromUtf8(test::SineCsd("-n", 0.1)));
    form->Show();
    QWidget* pane = form->LEDIT1->Engine();
    // Key shortcuts act in the active window only.
    auto press = [&](Qt::Key key) {
        // The window is made active and the pane focused before every key, since a run window
        // shown by the previous key may have taken the activation.
        QApplication::setActiveWindow(form);
        ASSERT_EQ(QApplication::activeWindow(), form);
        pane->setFocus();
        QTest::keyClick(pane, key);
        test::Pump();
    };

    bool compileShown = false;
    WhenShown<FormCSoundCSD>([&](FormCSoundCSD& f) {
        compileShown = true;
        f.Command1->click();
    });
    press(Qt::Key_F3);
    EXPECT_TRUE(compileShown);

    WhenShown<FormCSoundAV>([](FormCSoundAV& f) { f.Compila->click(); });
    press(Qt::Key_F4);
    // Only the first record line is checked: the document path as one argument.
    EXPECT_EQ(test::WaitForRecord(record).value(0), "[" + dir.file("a.csd") + "]");
    // After both runs the editor is still loaded and no box was shown.
    EXPECT_TRUE(form->IsLoaded());
    EXPECT_TRUE(MsgBoxScript::Shown().empty());
}
