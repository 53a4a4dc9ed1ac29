// The project window's toolbars and tool commands: every button's key, tooltip and kind and
// what it opens; the run launchers' checks and a real compile that jumps to the error line;
// the search launchers; import and export of a unified file; printing to PDF files.
#include <Qsci/qsciscintilla.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <cerrno>
#include <functional>
#include <memory>
#include <vector>

#include "KeyboardSupport.h"
#include "ProjectTestSupport.h"
#include "WaveFixtures.h"
#include "app/FormHelp.h"
#include "app/FormNew.h"
#include "platform/desktop/CommonDialog.h"
#include "platform/desktop/MsgBox.h"
#include "platform/files/Paths.h"
#include "platform/files/SafeFile.h"
#include "platform/processes/Shell.h"
#include "platform/sound/WavReader.h"
#include "platform/windows/RichTextBox.h"
#include "runs/FormCSound.h"
#include "runs/WavePlayerPanel.h"
#include "text_tools/PrintModule.h"

using namespace zs;

namespace {

// Calls act with the next modal window, from inside its modal loop. The watch ends with the
// returned object.
std::unique_ptr<test::WhenReady> OnNextModal(std::function<void(QWidget*)> act) {
    // The readiness check looks only for any active modal widget, so the action gets whichever
    // modal window Qt reports first, and callers cast it or read its object name themselves. The
    // lambda holds its own copy of act, so the watch does not depend on the caller's std::function
    // staying alive.
    return std::make_unique<test::WhenReady>(
        "a modal window", [] { return QApplication::activeModalWidget() != nullptr; },
        [act] { act(QApplication::activeModalWidget()); });
}

// The name of the modal window that action opens; the window is closed at once.
QString ModalOpenedBy(const std::function<void()>& action) {
    // Stays empty when no modal window appears during the action and the pumping after it. Callers
    // use that to check that an action opened nothing, as RunCsound does on empty texts.
    QString name;
    // The watch lives until the function returns, so it covers both the action and the events
    // pumped after it.
    const auto watch = OnNextModal([&name](QWidget* modal) {
        name = modal->objectName();
        // A Form is closed through Unload so it goes through its own release; callers then check
        // FormInstance<...>::Exists() to see the instance gone. Any other modal widget is just
        // closed.
        if (auto* form = qobject_cast<Form*>(modal))
            form->Unload();
        else
            modal->close();
    });
    // A launcher that shows its window modally returns only after the watch has closed that
    // window, because act runs inside the modal loop.
    action();
    // Pumping afterwards lets a window shown later through queued events still be caught and
    // closed before the name is returned.
    test::Pump(20);
    return name;
}

// Extracts a PDF's text with the pdftotext tool. The "-" argument sends the text to standard
// output, so assertions can search the printed words.
QString PdfText(const QString& pdf) {
    test::ChildProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    // Waits at most 30 seconds. A missing or stalled tool gives whatever output arrived, often an
    // empty string, so the contains checks fail instead of blocking.
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

class ProjectTools : public test::ProjectWindowTest {
  protected:
    // Clears scripted dialog answers and recorded requests, so nothing queued by an earlier test
    // answers this test's dialogs.
    void SetUp() override {
        ProjectWindowTest::SetUp();
        DialogScript::Clear();
    }
    void TearDown() override {
        // The start hook is dropped before the base fixture unloads the windows, so a later test
        // starts real programs unless it sets its own hook.
        Shell::SetStartHook(nullptr);
        DialogScript::Clear();
        ProjectWindowTest::TearDown();
    }
    // A saved project song.orc / song.sco in the folder (or another name, in a folder of the
    // folder where the name has one), opened in the window.
    FormORCSCO& OpenProject(const QString& folder, const QByteArray& orc, const QByteArray& sco,
                            const QString& name = "song") {
        // Both files exist before OrcFilePath is set. The tests rely on Open loading the pair it
        // names, with the score found beside the orchestra under the same name. With name
        // "error/error" the files go into an "error" folder inside folder.
        test::WriteFile(folder + "/" + name + ".orc", orc);
        test::WriteFile(folder + "/" + name + ".sco", sco);
        Module1().OrcFilePath = folder + "/" + name + ".orc";
        return Open();
    }
    // Finds a toolbar action by object name and returns nullptr when none matches. Callers here
    // dereference the result directly, so the key must exist on that toolbar.
    static QAction* Button(QToolBar* toolbar, const QString& key) {
        for (QAction* a : toolbar->actions())
            if (a->objectName() == key) return a;
        return nullptr;
    }
};

}  // namespace

TEST_F(ProjectTools, ToolbarsHoldEveryButtonInOrderWithItsTooltipAndKind) {
    FormORCSCO& f = Open();
    // Key and tooltip; an empty key is a separator. "c" marks a check button, "d" a drop-down.
    struct Row {
        const char* key;
        const char* tip;
        char kind;
    };
    // The main toolbar starts with a separator, so action 0 is a separator and New Project is
    // action 1.
    const std::vector<Row> main = {
        {"", "", 's'},
        {"buttonNuovoProgetto", "New Project", 'b'},
        {"buttonApriProgetto", "Open Project", 'b'},
        {"buttonSalvaProgetto", "Save Project", 'b'},
        {"buttonSalvaProgettoNome", "Save Project As ...", 'b'},
        {"", "", 's'},
        {"buttonDefaultDir", "Restore Your Default Directory", 'b'},
        {"", "", 's'},
        {"buttonUndo", "Undo", 'b'},
        {"buttonRedo", "Redo", 'b'},
        {"", "", 's'},
        {"buttonCarattereMeno", "Decrease character size", 'b'},
        {"buttonCaratterePiu", "Increase character size", 'b'},
        {"", "", 's'},
        {"buttonOrizzontale", "Arrange windows horizontally", 'c'},
        {"buttonVerticale", "Arrange windows vertically", 'c'},
        {"buttonOrchestra", "Orchestra view", 'c'},
        {"buttonScore", "Score view", 'c'},
        {"buttonWindowRefresh", "Reset windows to normal position", 'b'},
        {"", "", 's'},
        {"buttonCsound", "CSound Console Compiler (F3)", 'b'},
        {"buttonWinsound", "Winsound Compiler", 'b'},
        {"buttonDirectCsound", "CSoundAV (F4)", 'b'},
        {"buttonAnalisi", "Csound Analysis", 'd'},
        {"", "", 's'},
        {"buttonCommand", "Command Line", 'b'},
        {"buttonCalculator", "Calculator", 'b'},
        {"", "", 's'},
        {"buttonHelp", "CSound Help", 'b'},
        {"buttonOpcodeHelp", "CSound Help Index", 'b'},
        {"buttonDirectHelp", "CSoundAV Help", 'd'},
    };
    const std::vector<Row> orchestra = {
        {"buttonNuovaOrchestra", "New Orchestra", 'b'},
        {"buttonApriOrchestra", "Open Orchestra", 'b'},
        {"buttonSalvaOrchestra", "Save Orchestra", 'b'},
        {"buttonSalvaOrchestraNome", "Save Orchestra As ...", 'b'},
        {"", "", 's'},
        {"buttonPrintOrchestra", "Print Orchestra", 'b'},
        {"", "", 's'},
        {"buttonTrovaOrchestra", "Find text", 'b'},
        {"buttonSostituisciOrchestra", "Find and Replace", 'b'},
        {"buttonTrovaRigaOrchestra", "Find line number", 'b'},
        {"", "", 's'},
        {"buttonBookmarks", "Show/Hide Bookmarks", 'b'},
        {"buttonInstrument", "Show/Hide Instrument Search", 'b'},
    };
    const std::vector<Row> score = {
        {"buttonNuovaScore", "New Score", 'b'},
        {"buttonApriScore", "Open Score", 'b'},
        {"buttonSalvaScore", "Save Score", 'b'},
        {"buttonSalvaScoreNome", "Save Score As ...", 'b'},
        {"", "", 's'},
        {"buttonPrintScore", "Print Score", 'b'},
        {"", "", 's'},
        {"buttonTrovaScore", "Find", 'b'},
        {"buttonSostituisciScore", "Find and Replace", 'b'},
        {"buttonTrovaRigaScore", "Find line number", 'b'},
        {"", "", 's'},
        {"buttonBookmarks", "Show/Hide Bookmarks", 'b'},
    };
    // Each toolbar is compared position by position. The action count must match exactly, so an
    // added, removed or moved action fails at the index named in the trace.
    for (const auto& [toolbar, rows] :
         {std::pair{f.Toolbar1, main}, std::pair{f.Toolbar2, orchestra},
          std::pair{f.Toolbar3, score}}) {
        const QList<QAction*> actions = toolbar->actions();
        // Stops this toolbar's checks on a count mismatch, since the indexed reads below would
        // otherwise run past the end of one of the lists.
        ASSERT_EQ(actions.size(), qsizetype(rows.size())) << toolbar->objectName().toStdString();
        for (size_t i = 0; i < rows.size(); ++i) {
            const Row& r = rows[i];
            QAction* a = actions[qsizetype(i)];
            SCOPED_TRACE(toolbar->objectName().toStdString() + " " + std::to_string(i));
            EXPECT_EQ(a->isSeparator(), r.kind == 's');
            if (r.kind == 's') continue;
            EXPECT_EQ(a->objectName(), r.key);
            EXPECT_EQ(a->toolTip(), r.tip);
            EXPECT_EQ(a->isCheckable(), r.kind == 'c');
            // The drop-down kind is read from the widget, not the action. Only a QToolButton in
            // MenuButtonPopup mode counts as 'd', and every non-separator action must have a tool
            // button.
            auto* tool = qobject_cast<QToolButton*>(toolbar->widgetForAction(a));
            ASSERT_NE(tool, nullptr);
            EXPECT_EQ(tool->popupMode() == QToolButton::MenuButtonPopup, r.kind == 'd');
        }
    }
    // The drop-down menus: text and key of each item.
    const std::pair<QString, QStringList> menus[] = {
        {"buttonAnalisi",
         {"HETRO", "buttonHetro", "LPANAL", "buttonLPAnal", "PVANAL", "buttonPVAnal", "PVLOOK",
          "buttonPVLook", "CVANAL", "buttonCVAnal", "DNOISE", "buttonDNoise", "SNDINFO",
          "buttonSndInfo"}},
        {"buttonDirectHelp", {"CSoundAV Html Help", "buttonDirectHtml"}},
    };
    // Each list alternates display text and object name, so "HETRO" with "buttonHetro" is the
    // first item. The comparison also fixes the number and order of the items.
    for (const auto& [key, items] : menus) {
        QMenu* menu = Button(f.Toolbar1, key)->menu();
        ASSERT_NE(menu, nullptr) << key.toStdString();
        QStringList seen;
        for (QAction* a : menu->actions()) seen << a->text() << a->objectName();
        EXPECT_EQ(seen, items);
    }
    // The layout in force keeps its button pressed.
    EXPECT_TRUE(Button(f.Toolbar1, "buttonOrizzontale")->isChecked());
    // Triggering the vertical layout must check its own button, uncheck the horizontal one and
    // record "verticale" as the project layout.
    Button(f.Toolbar1, "buttonVerticale")->trigger();
    EXPECT_TRUE(Button(f.Toolbar1, "buttonVerticale")->isChecked());
    EXPECT_FALSE(Button(f.Toolbar1, "buttonOrizzontale")->isChecked());
    EXPECT_EQ(Module1().ProjectLayout, "verticale");
}

TEST_F(ProjectTools, ButtonsAndMenuItemsOpenTheirWindows) {
    FormORCSCO& f = Open();
    struct Case {
        std::function<void()> act;
        QString window;
    };
    // Analysis opens the same window from the button and from the menu. Each drop-down item opens
    // its own analysis window, and the last three items open the margin, about and settings
    // dialogs.
    const Case cases[] = {
        {[&] { Button(f.Toolbar1, "buttonAnalisi")->trigger(); }, "FormAnalisi"},
        {[&] { f.Action("menuAnalisi")->trigger(); }, "FormAnalisi"},
        {[&] { f.Action("buttonHetro")->trigger(); }, "FormHetro"},
        {[&] { f.Action("buttonLPAnal")->trigger(); }, "FormLPAnal"},
        {[&] { f.Action("buttonPVAnal")->trigger(); }, "FormPVAnal"},
        {[&] { f.Action("buttonPVLook")->trigger(); }, "FormPVLook"},
        {[&] { f.Action("buttonCVAnal")->trigger(); }, "FormCVAnal"},
        {[&] { f.Action("buttonDNoise")->trigger(); }, "FormDNoise"},
        {[&] { f.Action("buttonSndInfo")->trigger(); }, "FormSNDInfo"},
        {[&] { f.Action("menuFileMargineStampa")->trigger(); }, "FormImpostaMargini"},
        {[&] { f.Action("menuInfoAbout")->trigger(); }, "FormAbout"},
        {[&] { f.Action("menuFilePreferenze")->trigger(); }, "FormImpostazioni"},
    };
    for (const Case& c : cases) {
        // Reset before every case, so the value read after the loop was set by the last case, the
        // settings dialog, and not left over from an earlier one.
        Module1().ActiveEditorKind = "CSD";
        EXPECT_EQ(ModalOpenedBy(c.act), c.window);
    }
    // The settings dialog works on this window's editors.
    EXPECT_EQ(Module1().ActiveEditorKind, "ORCSCO");
    // The project window stays loaded after all twelve modal windows have been opened and closed
    // over it.
    EXPECT_TRUE(f.IsLoaded());

    // The shortcut help stands beside the window, which still takes typing.
    f.Action("menuInfoZolvaneHelp")->trigger();
    test::Pump();
    // The help window has no modal loop, so it is found with Peek after a pump and not through
    // OnNextModal.
    FormHelp* help = FormInstance<FormHelp>::Peek();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_FALSE(help->isModal());
    EXPECT_EQ(help->parentWidget(), &f);
    // The help window is modeless and owned by the project window. Once the project window is
    // active again and the orchestra has focus, keys sent to the editor's engine reach the text.
    QApplication::setActiveWindow(&f);
    f.LEDIT1->SetFocus();
    QTest::keyClicks(f.LEDIT1->Engine(), "kamp");
    EXPECT_EQ(f.LEDIT1->Text(), "kamp");
    // Unloaded here because the base TearDown releases only the project and CSD windows.
    help->Unload();
}

TEST_F(ProjectTools, HelpButtonsAndProgramsStartWhatTheyName) {
    FormORCSCO& f = Open();
    // Every job is recorded instead of run, and the hook answers true for each one.
    std::vector<ShellJob> started;
    Shell::SetStartHook([&started](const ShellJob& job) {
        started.push_back(job);
        return true;
    });
    // Without help files: the messages, nothing opened.
    for (const char* key : {"buttonHelp", "buttonOpcodeHelp", "buttonDirectHelp"})
        Button(f.Toolbar1, key)->trigger();
    f.Action("menuInfoCsoundHelp")->trigger();
    f.Action("menuInfoCSoundAVHelp")->trigger();
    f.Action("buttonDirectHtml")->trigger();
    // Six triggers give six messages in order. The first five name the CSound Help setting, the
    // CSoundAV help button and menu item included; only the HTML item names the CSoundAV HTML
    // setting.
    ASSERT_EQ(MsgBoxScript::Shown().size(), 6u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(MsgBoxScript::Shown()[i].text,
                  "No File defined for CSound Help\r\nPlease set: File->Settings->CSound Help");
    EXPECT_EQ(
        MsgBoxScript::Shown()[5].text,
        "No File defined for CSoundAV HTML Help\r\nPlease set: File->Settings->CSoundAV Help");
    // While the files are unset, no help request reaches the common dialog.
    EXPECT_TRUE(DialogScript::Requests().empty());

    // With both files set, the three help buttons go through the common dialog's help request and
    // the HTML item goes through the shell. That is why three requests and one started job are
    // expected.
    Module1().CsoundHelpFile = "/usr/share/doc/csound-doc/html/index.html";
    Module1().CSoundAVHtmlHelpFile = "/opt/av/help.html";
    Module1().HelpKeyword = "oscili";
    Button(f.Toolbar1, "buttonHelp")->trigger();
    Button(f.Toolbar1, "buttonOpcodeHelp")->trigger();
    Button(f.Toolbar1, "buttonDirectHelp")->trigger();
    f.Action("buttonDirectHtml")->trigger();
    const auto& requests = DialogScript::Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].flags, 3);    // contents
    EXPECT_EQ(requests[1].flags, 257);  // the keyword index, with an empty key
    // HelpKeyword was set to "oscili" just before, and holds an empty string after the index
    // request.
    EXPECT_EQ(Module1().HelpKeyword, "");
    // The dialog's help file comes from the shared Csound help setting.
    EXPECT_EQ(f.CommonDialog1.HelpFile, Module1().CsoundHelpFile);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].program, "/opt/av/help.html");

    // The default folder of the window's file dialogs.
    Module1().DefaultDirectory = "/home/me/music";
    // The default-folder button copies DefaultDirectory into the initial folder of the window's
    // common dialog.
    Button(f.Toolbar1, "buttonDefaultDir")->trigger();
    EXPECT_EQ(f.CommonDialog1.InitDir, "/home/me/music");
}

TEST_F(ProjectTools, RunLaunchersCheckInOrderThenShowTheirWindow) {
    test::TempDir dir;
    FormORCSCO& f = OpenProject(dir.path(), "instr 1\nendin\n", "i 1 0 1\n");
    // CsoundExePath is cleared so the refusals below show that the change check runs first: every
    // case reports the change and none reports the missing program.
    Module1().CsoundExePath.clear();
    struct Case {
        std::function<void()> act;
        QString message;
    };
    // Both texts changed: only the orchestra is named.
    f.LEDIT1->SetText("instr 2\nendin\n");
    f.LEDIT2->SetText("i 2 0 1\n");
    const Case refused[] = {
        {[&] { f.Action("menuCSound")->trigger(); },
         "File Orchestra has changed!\r\nYou must save it before start CSound compiler (CTRL+S)"},
        {[&] { Button(f.Toolbar1, "buttonWinsound")->trigger(); },
         "File Orchestra has changed!\r\nYou must save it before start Winsound compiler (CTRL+S)"},
        {[&] { QTest::keyClick(f.LEDIT1, Qt::Key_F4); },
         "File Orchestra has changed!\r\nYou must save it before start CSoundAV (CTRL+S)"},
    };
    // Each launcher starts with an empty message record and must show exactly one warning, with
    // style 48.
    for (const Case& c : refused) {
        MsgBoxScript::Clear();
        c.act();
        ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
        EXPECT_EQ(MsgBoxScript::Shown()[0].text, c.message);
        EXPECT_EQ(MsgBoxScript::Shown()[0].style, 48);
    }
    // Clearing both change flags gets past the first check. F3 in the score editor then reaches
    // the program check and reports the missing Csound executable.
    f.LEDIT1->ClearModify(2);
    f.LEDIT2->ClearModify(2);
    MsgBoxScript::Clear();
    QTest::keyClick(f.LEDIT2, Qt::Key_F3);
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text,
              "Cannot find CSound.exe!\r\nSelect File->Settings->Csound.exe!");

    // With all three programs set, the F3 shortcut, the Winsound menu item and the CSoundAV button
    // each open their window modally, and ModalOpenedBy closes it.
    Module1().CsoundExePath = "/usr/bin/csound";
    Module1().WinsoundExePath = "/opt/ws/winsound";
    Module1().CSoundAVExePath = "/opt/av/csoundav";
    EXPECT_EQ(ModalOpenedBy([&] { QTest::keyClick(f.LEDIT1, Qt::Key_F3); }), "FormCSound");
    EXPECT_EQ(ModalOpenedBy([&] { f.Action("menuToolsWinsound")->trigger(); }), "FormWinsound");
    EXPECT_EQ(ModalOpenedBy([&] { Button(f.Toolbar1, "buttonDirectCsound")->trigger(); }),
              "FormCSoundAVORC");
    // Each showing is released: the next one loads afresh.
    EXPECT_FALSE(FormInstance<FormCSound>::Exists());

    // Both texts empty: Csound and Winsound start nothing, CSoundAV still shows its window.
    f.LEDIT1->SetText("");
    f.LEDIT2->SetText("");
    f.LEDIT1->ClearModify(2);
    f.LEDIT2->ClearModify(2);
    MsgBoxScript::Clear();
    // An empty name means no modal window appeared during the call or the pumping after it.
    EXPECT_EQ(ModalOpenedBy([&] { f.RunCsound(); }), "");
    EXPECT_EQ(ModalOpenedBy([&] { f.RunWinsound(); }), "");
    EXPECT_EQ(ModalOpenedBy([&] { f.RunCSoundAV(); }), "FormCSoundAVORC");
    EXPECT_TRUE(MsgBoxScript::Shown().empty());
}

TEST_F(ProjectTools, CompileFromTheProjectWindowJumpsToTheErrorLine) {
    // An error met while the notes play names its line on the error's own line; the parser's
    // errors name it on the line after. Csound names the files of the run before the error: a
    // name that holds the word "error" is no error.
    const struct {
        const char* what;
        QByteArray line6;
        bool rendered;
        QString project;  // folder and name, without the extension
    } cases[] = {
        {"init error", "a1 soundin \"missing_file.wav\"", true, "song"},
        {"unknown opcode", "a1 oscilXX 0.5, 440", false, "song"},
        {"init error in error/error.orc", "a1 soundin \"missing_file.wav\"", true, "error/error"},
        {"unknown opcode in error/error.orc", "a1 oscilXX 0.5, 440", false, "error/error"},
    };
    // Each case gets its own temporary folder and window, unloaded at the end of the iteration, so
    // a render or file from one case cannot satisfy the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const QByteArray orc = "sr = 44100\nksmps = 32\nnchnls = 1\n0dbfs = 1\ninstr 1\n" +
                               c.line6 + "\nout a1\nendin\n";
        FormORCSCO& f = OpenProject(dir.path(), orc, "i 1 0 1\ne\n", c.project);
        // A real compile needs RootFolder and the csound executable found on PATH. The case stops
        // here if csound cannot be found.
        Module1().RootFolder = paths::RootFolder();
        Module1().CsoundExePath = QStandardPaths::findExecutable("csound");
        ASSERT_FALSE(Module1().CsoundExePath.isEmpty());
        f.LEDIT2->SetFocus();
        bool buttonShown = false;
        // Inside the compile window's modal loop, Compila runs the compile. The go-to-error button
        // is clicked only if it became visible; otherwise the window is unloaded so the loop still
        // ends.
        const auto watch = OnNextModal([&buttonShown](QWidget* modal) {
            auto* compile = qobject_cast<FormCSound*>(modal);
            ASSERT_NE(compile, nullptr);
            compile->Compila->click();
            buttonShown = compile->btnGoToError->isVisible();
            if (buttonShown)
                compile->btnGoToError->click();
            else
                compile->Unload();
        });
        // F3 is pressed in the score editor, yet the jump must land in the orchestra, where the
        // error is.
        QTest::keyClick(f.LEDIT2, Qt::Key_F3);
        test::Pump(20);
        EXPECT_TRUE(buttonShown);
        EXPECT_FALSE(FormInstance<FormCSound>::Exists());
        // GetSelection copies the editor's current selection into StartLine, EndLine and the
        // positions read below.
        f.LEDIT1->GetSelection();
        EXPECT_EQ(f.LEDIT1->StartLine, 6);
        EXPECT_EQ(f.LEDIT1->EndLine, 6);
        EXPECT_EQ(f.LEDIT1->SelText(), QString::fromUtf8(c.line6));
        // The init error happens while the notes play, so the render file exists. The parse error
        // stops the run before any sound file is written. The render takes the project's path with
        // the .wav extension.
        EXPECT_EQ(QFileInfo(dir.file(c.project + ".wav")).isFile(), c.rendered);
        // Typing goes on in the orchestra, at the error line.
        EXPECT_EQ(f.focusWidget() && f.LEDIT1->isAncestorOf(f.focusWidget()), true);
        // Unloaded inside the loop so the next case opens a fresh window on its own folder.
        f.Unload();
        test::Pump(20);
    }
}

TEST_F(ProjectTools, F3BesideAWaveOfEndlessEmptyChunksSaysAtOnceThatItCannotBePlayed) {
    test::TempDir dir;
    FormORCSCO& f = OpenProject(dir.path(), "instr 1\nendin\n", "i 1 0 1\n");
    // Any non-empty Csound path gets past the program check. The message below shows that the
    // compile window's player reads song.wav, the render beside the project.
    Module1().CsoundExePath = "/usr/bin/csound";
    // The render beside the project holds more empty chunks before its sound than any real
    // file: the player gives the header up instead of walking every chunk.
    const QString wave = dir.file("song.wav");
    // The chunks before "fmt " number kMostWavChunks and are all empty. The RIFF size written
    // below counts every byte after the size field, "WAVE" included.
    const QByteArray body = "WAVE" + test::Chunk("JUNK", QByteArray()).repeated(kMostWavChunks) +
                            test::Chunk("fmt ", test::FmtBody(1, 1, 8000, 16)) +
                            test::Chunk("data", QByteArray(16000, '\0'));
    // The write must succeed because the expected message names this path.
    ASSERT_TRUE(test::WriteFile(wave, "RIFF" + test::Le32(body.size()) + body));
    QString caption;
    int length = -1;
    // Reads the player's caption and length from inside the compile window's modal loop, then
    // unloads the window.
    const auto watch = OnNextModal([&](QWidget* modal) {
        auto* compile = qobject_cast<FormCSound*>(modal);
        ASSERT_NE(compile, nullptr);
        caption = compile->Frame1->title();
        length = compile->Frame1->WaveLength();
        compile->Unload();
    });
    MsgBoxScript::Clear();
    QTest::keyClick(f.LEDIT1, Qt::Key_F3);
    test::Pump(20);
    // The refusal is one message with style 48. The player is left empty, with length 0 and the
    // caption "Wave Player - Ready".
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(
        MsgBoxScript::Shown()[0].text,
        "Cannot play the file!\r\n" + wave + "\r\nIts WAV header has no format or no sound data.");
    EXPECT_EQ(MsgBoxScript::Shown()[0].style, 48);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(caption, "Wave Player - Ready");
    EXPECT_FALSE(FormInstance<FormCSound>::Exists());
}

TEST_F(ProjectTools, SearchLaunchersFollowTheFocusAndTheSideToolbars) {
    test::TempDir dir;
    FormORCSCO& f = OpenProject(dir.path(), "instr 1\nendin\n", "i 1 0 1\n");
    // The window is activated and events are pumped so SetFocus really moves keyboard focus; the
    // search launchers read the focus to pick their editor.
    f.activateWindow();
    f.LEDIT2->SetFocus();
    test::Pump(10);
    f.Action("menuModificaTrova")->trigger();
    // Find with the score focused targets SCORE, and go-to-line with the orchestra focused targets
    // ORCHESTRA.
    EXPECT_EQ(Module1().FindTarget, "SCORE");
    f.LEDIT1->SetFocus();
    f.Action("menuModificaTrovaRiga")->trigger();
    EXPECT_EQ(Module1().GoToLineTarget, "ORCHESTRA");
    // Focus in neither editor: nothing happens.
    f.TextInstr->setFocus();
    Module1().ReplaceTarget.clear();
    f.Action("menuModificaSostituisci")->trigger();
    EXPECT_EQ(Module1().ReplaceTarget, "");

    // A side toolbar works on its own editor whatever has the focus.
    f.LEDIT1->SetFocus();
    // The score toolbar's Replace targets SCORE even while the orchestra has the focus.
    Button(f.Toolbar3, "buttonSostituisciScore")->trigger();
    EXPECT_EQ(Module1().ReplaceTarget, "SCORE");
    // With the score emptied, the score toolbar's Find refuses with one message at style 64, and
    // the focus ends in the score editor or one of its children.
    f.LEDIT2->SetText("");
    f.LEDIT2->ClearModify(2);
    MsgBoxScript::Clear();
    Button(f.Toolbar3, "buttonTrovaScore")->trigger();
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text, "No Document loaded!");
    EXPECT_EQ(MsgBoxScript::Shown()[0].style, 64);
    EXPECT_TRUE(f.LEDIT2->isAncestorOf(f.focusWidget()) || f.focusWidget() == f.LEDIT2);
}

TEST_F(ProjectTools, ExportThenImportGivesBothTextsBackByteForByte) {
    test::TempDir dir;
    struct Case {
        QByteArray orc, sco;
    };
    // The three cases are CRLF line endings, leading and trailing blank lines with no final
    // newline on the orchestra, and a single 0xE9 byte in Windows-1252. Each must come back
    // unchanged after export and import.
    const Case cases[] = {
        {"sr = 44100\r\ninstr 1\r\nendin\r\n", "i 1 0 1\r\ne\r\n"},
        {"\n\ninstr 1\nendin", "\n; trailing blank lines\ni 1 0 1\n\n\n"},
        {"; caf\xe9\ninstr 1\nendin\n", "i 1 0 1\n"},  // Windows-1252
    };
    FormORCSCO& f = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orc.toStdString());
        test::WriteFile(dir.file("piece.orc"), c.orc);
        test::WriteFile(dir.file("piece.sco"), c.sco);
        f.OpenProjectFile(dir.file("piece.orc"));
        // The texts as loaded are kept, so the round trip is judged against the editor contents
        // and the final save against the file bytes.
        const QString orc = f.LEDIT1->Text();
        const QString sco = f.LEDIT2->Text();
        // The save dialog is answered with the .csd path, and the export leaves Flags at 6 on the
        // common dialog.
        DialogScript::Answers({dir.file("piece.csd")});
        f.Action("menuFileConvertToCSD")->trigger();
        EXPECT_EQ(DialogScript::Requests().back().title, "Save CSD File As ... (*.CSD)");
        EXPECT_EQ(f.CommonDialog1.Flags, 6);
        ASSERT_TRUE(QFile::exists(dir.file("piece.csd")));

        // The texts are replaced and their change flags cleared, so the import does not ask about
        // saving them.
        f.LEDIT1->SetText("changed");
        f.LEDIT2->SetText("changed");
        f.LEDIT1->ClearModify(2);
        f.LEDIT2->ClearModify(2);
        DialogScript::Answers({dir.file("piece.csd")});
        f.Action("menuFileImportaCSD")->trigger();
        EXPECT_EQ(DialogScript::Requests().back().title, "Open CSound Unified File Format (*.CSD)");
        EXPECT_EQ(f.LEDIT1->Text(), orc);
        EXPECT_EQ(f.LEDIT2->Text(), sco);
        // The import names the pair after the .csd file: piece.csd gives piece.orc and piece.sco
        // in the same folder, and the orchestra label shows the new path.
        EXPECT_EQ(Module1().OrcFilePath, dir.file("piece.orc"));
        EXPECT_EQ(Module1().ScoFilePath, dir.file("piece.sco"));
        EXPECT_EQ(f.LabelOrchestra->text(), "File Orchestra: " + dir.file("piece.orc"));
        // Saved again, each file holds exactly its bytes.
        f.menuFileSalvaProgetto_Click();
        EXPECT_EQ(test::ReadFile(dir.file("piece.orc")), c.orc);
        EXPECT_EQ(test::ReadFile(dir.file("piece.sco")), c.sco);
        EXPECT_TRUE(MsgBoxScript::Shown().empty());
    }
    // The export proposes the orchestra's name, as a unified file.
    EXPECT_EQ(f.CommonDialog1.FileName, dir.file("piece.csd"));
}

// A unified file is read in pieces of a fixed size: wherever a piece ends (inside a tag, inside
// a section's frame, inside a character), each text is its section without the frame, in the
// file's encoding.
TEST_F(ProjectTools, ImportTakesTheSectionsWhereverTheFilesPiecesEnd) {
    test::TempDir dir;
    FormORCSCO& f = Open();
    // As the expected texts show, the CRLF file loses the blank line pair inside each tag. In the
    // second file, an orchestra opened by a single newline and closed right after "endin" keeps
    // that newline.
    const struct {
        QByteArray body;
        QString orchestra, score;
        bool ansi;
    } files[] = {
        {"<CsInstruments>\r\n\r\ninstr 1 ; caf\xE9\r\nendin\r\n\r\n</CsInstruments>\r\n"
         "<CsScore>\r\n\r\ni 1 0 1\r\n\r\n</CsScore>\r\n",
         QString::fromUtf8("instr 1 ; caf\xC3\xA9\r\nendin"), "i 1 0 1", true},
        {"<CsScore>\n\ni 1 0 1 ; \xC3\xA9t\xC3\xA9\n\n</CsScore>\n<CsInstruments>\ninstr 1\n"
         "endin</CsInstruments>\n",
         "\ninstr 1\nendin", QString::fromUtf8("i 1 0 1 ; \xC3\xA9t\xC3\xA9"), false},
    };
    // Every cut position is tried. At 0 the first piece ends just before the body; at body.size()
    // it ends just after it.
    for (const auto& [body, orchestra, score, ansi] : files) {
        for (qsizetype at = 0; at <= body.size(); ++at) {
            SCOPED_TRACE(body.left(12).toStdString() + " cut at " + std::to_string(at));
            // The prefix "<CsoundSynthesizer>\n; " is 22 bytes, then come kFilePiece - 23 - at
            // filler bytes and one newline, so the body starts at byte kFilePiece - at. With at =
            // 3 the first piece ends after "<Cs". The count is right only while kFilePiece is at
            // least 23 plus the body length.
            const QByteArray csd =
                "<CsoundSynthesizer>\n; " + QByteArray(kFilePiece - 23 - at, 'x') + "\n" + body;
            ASSERT_TRUE(test::WriteFile(dir.file("cut.csd"), csd));
            DialogScript::Answers({dir.file("cut.csd")});
            f.Action("menuFileImportaCSD")->trigger();
            ASSERT_TRUE(MsgBoxScript::Shown().empty());
            EXPECT_EQ(f.LEDIT1->Text(), orchestra);
            EXPECT_EQ(f.LEDIT2->Text(), score);
            // The first file's lone 0xE9 byte must come out as é and mark the editor ANSI; the
            // second file's UTF-8 pairs leave it unmarked.
            EXPECT_EQ(f.LEDIT1->IsAnsiEncoded(), ansi);
            // The import leaves no undo step, so Undo cannot bring back the text the editor held
            // before.
            EXPECT_FALSE(f.LEDIT1->CanUndo());
            // Change flags are cleared so the next import in the loop does not ask about saving.
            f.LEDIT1->ClearModify(2);
            f.LEDIT2->ClearModify(2);
        }
    }
}

TEST_F(ProjectTools, ImportLeavesTheOldBookmarksWithTheOldTexts) {
    test::TempDir dir;
    QByteArray orc, sco;
    // Eight numbered lines in each text give distinct lines for the marks.
    for (int i = 1; i <= 8; ++i) {
        orc += "; orchestra line " + QByteArray::number(i) + "\n";
        sco += "; score line " + QByteArray::number(i) + "\n";
    }
    // The pair lives in folder a, and the import comes from folder b, so each folder's side files
    // can be checked on their own.
    FormORCSCO& f = OpenProject(dir.file("a"), orc, sco);
    // Puts the caret at the start of the line and toggles a bookmark there with Ctrl+B sent to the
    // editor's engine.
    auto mark = [](LeditControl* edit, int line) {
        edit->SetFocus();
        edit->StartLine = edit->EndLine = line;
        edit->StartPos = edit->EndPos = 0;
        edit->SetSelection();
        QTest::keyClick(edit->Engine(), Qt::Key_B, Qt::ControlModifier);
    };
    mark(f.LEDIT1, 3);
    mark(f.LEDIT1, 5);
    mark(f.LEDIT2, 3);
    mark(f.LEDIT2, 8);
    // Ctrl+S saves the pair and writes both side files, song.bko for the orchestra and song.bks
    // for the score, each 600 bytes long.
    QTest::keyClick(f.LEDIT2->Engine(), Qt::Key_S, Qt::ControlModifier);
    const QByteArray bks = test::ReadFile(dir.file("a/song.bks"));
    ASSERT_EQ(test::ReadFile(dir.file("a/song.bko")).size(), 600);
    ASSERT_EQ(bks.size(), 600);
    // A mark set since: it goes to its own text's side file, as on New.
    mark(f.LEDIT1, 7);

    // The imported file has a different folder and name, so the new pair shares no path with the
    // old one.
    test::WriteFile(dir.file("b/other.csd"),
                    "<CsInstruments>\ninstr 2\nendin\n</CsInstruments>\n"
                    "<CsScore>\ni 2 0 1\ne\n</CsScore>\n");
    DialogScript::Answers({dir.file("b/other.csd")});
    f.Action("menuFileImportaCSD")->trigger();
    // After the import, both bookmark lists show "..." in all 15 slots and neither bookmark set
    // has a used entry.
    ASSERT_EQ(Module1().OrcFilePath, dir.file("b/other.orc"));
    for (QTreeWidget* list : {f.Tree1, f.Tree2})
        for (int i = 0; i < 15; ++i)
            EXPECT_EQ(list->topLevelItem(i)->text(0).toStdString(), "...") << i;
    EXPECT_FALSE(f.OrcBookmarks.AnyUsed());
    EXPECT_FALSE(f.ScoBookmarks.AnyUsed());
    const QByteArray bko = test::ReadFile(dir.file("a/song.bko"));
    EXPECT_EQ(bko.mid(80, 20), QByteArray(" 7").leftJustified(20));
    EXPECT_EQ(test::ReadFile(dir.file("a/song.bks")), bks);

    // The new pair is saved without side files.
    QTest::keyClick(f.LEDIT1->Engine(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(test::FolderEntries(dir.file("b")), "other.csd,other.orc,other.sco");
    EXPECT_EQ(test::ReadFile(dir.file("a/song.bko")), bko);
}

// Other texts saved under the names of a pair whose bookmarks have side files leave no side
// file with those bookmarks: reopened, the pair shows none. Opened and saved unchanged, the
// pair itself keeps its side files.
TEST_F(ProjectTools, ExportOverADocumentWithBookmarksLeavesNoneOfThem) {
    test::TempDir dir;
    // 600 blanks stand for a side file; only whether it exists and its bytes are compared.
    const QByteArray marks(600, ' ');
    test::WriteFile(dir.file("piece.orc"), "instr 1\r\nendin\r\n");
    test::WriteFile(dir.file("piece.sco"), "i 1 0 1\r\n");
    test::WriteFile(dir.file("piece.bko"), marks);
    // old.csd, with old.bkm beside it, is the document the export replaces.
    test::WriteFile(dir.file("old.csd"), "<CsoundSynthesizer>\r\n</CsoundSynthesizer>\r\n");
    test::WriteFile(dir.file("old.bkm"), marks);
    FormORCSCO& f = Open();
    f.OpenProjectFile(dir.file("piece.orc"));
    DialogScript::Answers({dir.file("old.csd")});
    // Exporting over old.csd must remove old.bkm, while piece.bko, which belongs to the open pair,
    // keeps its bytes.
    f.Action("menuFileConvertToCSD")->trigger();
    EXPECT_TRUE(test::ReadFile(dir.file("old.csd")).contains("instr 1"));
    // The marks of the replaced document do not come back on the exported text.
    EXPECT_FALSE(QFile::exists(dir.file("old.bkm")));
    EXPECT_EQ(test::ReadFile(dir.file("piece.bko")), marks);
    EXPECT_TRUE(MsgBoxScript::Shown().empty());
}

TEST_F(ProjectTools, TextsSavedOverAPairWithBookmarksTakeNoneOfThem) {
    test::TempDir dir;
    MsgBoxScript::Clear();
    QByteArray orc, sco;
    for (int i = 1; i <= 8; ++i) {
        orc += "; orchestra line " + QByteArray::number(i) + "\n";
        sco += "; score line " + QByteArray::number(i) + "\n";
    }
    // other.orc and other.sco form the pair whose side files get replaced. other.csd is imported
    // over it in the first case, and a.orc with a.sco is saved over it in the second.
    const QString otherOrc = dir.file("other.orc");
    const QString csd = dir.file("other.csd");
    test::WriteFile(csd,
                    "<CsInstruments>\ninstr 2\nendin\n</CsInstruments>\n"
                    "<CsScore>\ni 2 0 1\ne\n</CsScore>\n");
    test::WriteFile(dir.file("a.orc"), "instr 3\nendin\n");
    test::WriteFile(dir.file("a.sco"), "i 3 0 1\n");
    FormORCSCO* f = nullptr;
    // Unloads any open window with its change flags cleared, so closing never asks, then opens a
    // fresh window on other.orc.
    auto reopen = [&] {
        if (f) {
            f->LEDIT1->ClearModify(2);
            f->LEDIT2->ClearModify(2);
            f->Unload();
            test::Pump();
        }
        Module1().OrcFilePath = otherOrc;
        f = &Open();
    };
    auto mark = [&](LeditControl* edit, int line) {
        edit->SetFocus();
        edit->StartLine = edit->EndLine = line;
        edit->StartPos = edit->EndPos = 0;
        edit->SetSelection();
        QTest::keyClick(edit->Engine(), Qt::Key_B, Qt::ControlModifier);
    };
    // Ctrl+S from the orchestra saves the pair, and its side files too when bookmarks are set.
    auto save = [&] { QTest::keyClick(f->LEDIT1->Engine(), Qt::Key_S, Qt::ControlModifier); };
    const struct {
        const char* why;
        std::function<void()> replace;
    } cases[] = {
        {"the import of other.csd, saved",
         [&] {
             // Importing other.csd names the pair other.orc and other.sco, the same as the marked
             // pair, and the save then writes over it.
             DialogScript::Answers({csd});
             f->Action("menuFileImportaCSD")->trigger();
             save();
         }},
        {"another pair saved as other.orc",
         [&] {
             // Opens a.orc, then saves it under other.orc through Save As, whose dialog must
             // report flags 6.
             DialogScript::Answers({dir.file("a.orc")});
             f->Action("menuFileApriProgetto")->trigger();
             DialogScript::Answers({otherOrc});
             f->Action("menuFileSalvaProgettoNome")->trigger();
             EXPECT_EQ(DialogScript::Requests().back().flags, 6);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case restores the texts and deletes any side files, so both cases start from an
        // unmarked pair.
        test::WriteFile(otherOrc, orc);
        test::WriteFile(dir.file("other.sco"), sco);
        for (const char* side : {"other.bko", "other.bks"}) QFile::remove(dir.file(side));
        reopen();
        // Two orchestra marks and one score mark, then a save, produce both side files.
        mark(f->LEDIT1, 3);
        mark(f->LEDIT1, 5);
        mark(f->LEDIT2, 2);
        save();
        const QByteArray bko = test::ReadFile(dir.file("other.bko"));
        const QByteArray bks = test::ReadFile(dir.file("other.bks"));
        ASSERT_EQ(bko.size(), 600);
        ASSERT_EQ(bks.size(), 600);
        // Reopened and saved unchanged, the pair keeps both side files byte for byte.
        reopen();
        ASSERT_TRUE(f->OrcBookmarks.AnyUsed());
        save();
        EXPECT_EQ(test::ReadFile(dir.file("other.bko")), bko);
        EXPECT_EQ(test::ReadFile(dir.file("other.bks")), bks);

        // After the replacement the path is the same but both texts differ, and both side files
        // are gone.
        c.replace();
        ASSERT_EQ(Module1().OrcFilePath, otherOrc);
        EXPECT_NE(test::ReadFile(otherOrc), orc);
        EXPECT_NE(test::ReadFile(dir.file("other.sco")), sco);
        EXPECT_FALSE(QFile::exists(dir.file("other.bko")));
        EXPECT_FALSE(QFile::exists(dir.file("other.bks")));

        // The reopened pair shows empty slots 1 to 15 in both lists, and GetBookmarkLine returns
        // -1 for every slot.
        reopen();
        for (const auto& [list, edit] :
             {std::pair{f->Tree1, f->LEDIT1}, std::pair{f->Tree2, f->LEDIT2}}) {
            for (int slot = 1; slot <= 15; ++slot) {
                EXPECT_EQ(list->topLevelItem(slot - 1)->text(0).toStdString(), "...") << slot;
                EXPECT_EQ(edit->GetBookmarkLine(slot), -1) << slot;
            }
        }
        EXPECT_TRUE(MsgBoxScript::Shown().empty());
    }
}

TEST_F(ProjectTools, ImportOfTheSameTextsUnderAnotherNameCountsAsChanged) {
    test::TempDir dir;
    FormORCSCO& f = OpenProject(dir.file("a"), "instr 1\nendin\n", "i 1 0 1\n");
    ASSERT_TRUE(QDir().mkpath(dir.file("b")));
    // The pair's own sections, in a folder without orchestra or score.
    DialogScript::Answers({dir.file("b/song.csd")});
    f.Action("menuFileConvertToCSD")->trigger();
    ASSERT_TRUE(QFile::exists(dir.file("b/song.csd")));
    DialogScript::Answers({dir.file("b/song.csd")});
    f.Action("menuFileImportaCSD")->trigger();
    EXPECT_EQ(f.LEDIT1->Text(), "instr 1\nendin\n");
    EXPECT_EQ(f.LEDIT2->Text(), "i 1 0 1\n");
    // The score label's asterisk may not appear at once, so the check waits for it. Both labels
    // must then end with "*" after the new paths.
    EXPECT_TRUE(test::WaitUntil([&] { return f.LabelScore->text().endsWith('*'); }));
    EXPECT_EQ(f.LabelOrchestra->text().toStdString(),
              ("File Orchestra: " + dir.file("b/song.orc") + "*").toStdString());
    EXPECT_EQ(f.LabelScore->text().toStdString(),
              ("File Score: " + dir.file("b/song.sco") + "*").toStdString());

    // F3 is refused as for an unsaved text; closing asks.
    MsgBoxScript::Clear();
    // Because the texts count as changed, F3 is refused with the unsaved-orchestra message.
    QTest::keyClick(f.LEDIT1, Qt::Key_F3);
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_TRUE(MsgBoxScript::Shown()[0].text.startsWith(
        "File Orchestra has changed!\r\nYou must save it before"));
    // Cancel on the save question keeps the window open: Unload in user mode asks, then returns
    // false.
    MsgBoxScript::Answers({vbCancel});
    EXPECT_FALSE(f.Unload(UnloadMode::User));
    ASSERT_EQ(MsgBoxScript::Shown().size(), 2u);
    EXPECT_EQ(MsgBoxScript::Shown()[1].text,
              "File Orchestra has changed!\r\nDo you want to save it?");

    // Saved there, the texts are unchanged; importing them again under the same names leaves
    // them so.
    QTest::keyClick(f.LEDIT1->Engine(), Qt::Key_S, Qt::ControlModifier);
    // Ctrl+S writes the pair under the new names with the imported bytes.
    EXPECT_EQ(test::ReadFile(dir.file("b/song.orc")), "instr 1\nendin\n");
    EXPECT_EQ(test::ReadFile(dir.file("b/song.sco")), "i 1 0 1\n");
    // A second import from the same file under the same names now leaves both editors unmodified.
    DialogScript::Answers({dir.file("b/song.csd")});
    f.Action("menuFileImportaCSD")->trigger();
    EXPECT_FALSE(f.LEDIT1->IsModified(2));
    EXPECT_FALSE(f.LEDIT2->IsModified(2));
}

TEST_F(ProjectTools, ImportAndExportRefusals) {
    test::TempDir dir;
    FormORCSCO& f = OpenProject(dir.path(), "instr 1\nendin\n", "i 1 0 1\n");
    // Export needs both texts.
    f.LEDIT2->SetText("");
    f.Action("menuFileConvertToCSD")->trigger();
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text, "No available Orchestra or Score to convert!");
    EXPECT_TRUE(DialogScript::Requests().empty());

    // A file that cannot be written is said so, never passed over as written.
    f.LEDIT2->SetText("i 1 0 1\n");
    MsgBoxScript::Clear();
    // The folder in the path does not exist, so the write fails, and the message ends with the
    // system text for ENOENT.
    DialogScript::Answers({dir.file("no such folder/song.csd")});
    f.Action("menuFileConvertToCSD")->trigger();
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text, "Cannot save the file!\r\n" +
                                                 dir.file("no such folder/song.csd") + "\r\n" +
                                                 qt_error_string(ENOENT));
    // An unnamed orchestra proposes no name.
    f.menuFileNuovaOrchestra_Click();
    f.LEDIT1->SetText("instr 1\nendin\n");
    DialogScript::Answers({""});
    f.Action("menuFileConvertToCSD")->trigger();
    EXPECT_EQ(f.CommonDialog1.FileName, "");
    f.LEDIT1->ClearModify(2);
    // The change flag is cleared first so reopening song.orc does not ask. The score is then
    // emptied, which counts as a change.
    f.OpenProjectFile(dir.file("song.orc"));
    f.LEDIT2->SetText("");
    DialogScript::Clear();

    // A changed text is asked about first; Cancel ends the import.
    MsgBoxScript::Clear();
    // The answers are used in order: No to the orchestra question, then Cancel to the score
    // question. Cancel stops the import before any file dialog opens.
    MsgBoxScript::Answers({vbNo, vbCancel});
    f.LEDIT1->SetText("instr 9\nendin\n");
    f.Action("menuFileImportaCSD")->trigger();
    ASSERT_EQ(MsgBoxScript::Shown().size(), 2u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text,
              "File Orchestra has changed!\r\nDo you want to save it?");
    EXPECT_EQ(MsgBoxScript::Shown()[0].title, "Import CSD File");
    EXPECT_EQ(MsgBoxScript::Shown()[1].text, "File Score has changed!\r\nDo you want to save it?");
    EXPECT_TRUE(DialogScript::Requests().empty());
    // Yes with a save that does not happen (its Save As is cancelled) ends it too.
    const QString orchestraPath = Module1().OrcFilePath;
    Module1().OrcFilePath = "[Untitled]";
    MsgBoxScript::Clear();
    MsgBoxScript::Answers({vbYes});
    DialogScript::Answers({""});
    f.Action("menuFileImportaCSD")->trigger();
    EXPECT_EQ(MsgBoxScript::Shown().size(), 1u);
    ASSERT_EQ(DialogScript::Requests().size(), 1u);
    EXPECT_EQ(DialogScript::Requests()[0].kind, "save");
    EXPECT_EQ(f.LEDIT1->Text(), "instr 9\nendin\n");
    Module1().OrcFilePath = orchestraPath;
    DialogScript::Clear();
    f.LEDIT1->ClearModify(2);
    f.LEDIT2->ClearModify(2);

    struct Case {
        QByteArray csd;
        QString orchestra, score;  // the texts afterwards
        bool error;
    };
    // The cases run in order on one window, so a case that changes nothing keeps the texts left by
    // the one before. The lower-case case keeps the orchestra taken by the second case.
    const Case cases[] = {
        // No orchestra tags: nothing changes.
        {"<CsScore>\ni 1 0 1\n</CsScore>\n", "instr 9\nendin\n", "", true},
        // Orchestra tags but no score tags: the orchestra is already taken.
        {"<CsInstruments>\ninstr 3\nendin\n</CsInstruments>\n", "\ninstr 3\nendin\n", "", true},
        // Lower-case tags are no tags.
        {"<csinstruments>\n</csinstruments><csscore></csscore>", "\ninstr 3\nendin\n", "", true},
        // A closing tag before its opening tag gives an empty section.
        {"</CsScore><CsInstruments>x</CsInstruments><CsScore>i 1</CsScore>", "x", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.csd.toStdString());
        MsgBoxScript::Clear();
        test::WriteFile(dir.file("in.csd"), c.csd);
        DialogScript::Answers({dir.file("in.csd")});
        // What a print of a selection leaves in the work buffer: the import empties it.
        f.RichTextBox1.SetText("i 1 0 1");
        f.Action("menuFileImportaCSD")->trigger();
        EXPECT_TRUE(f.RichTextBox1.Text().isEmpty());
        EXPECT_EQ(f.LEDIT1->Text(), c.orchestra);
        EXPECT_EQ(f.LEDIT2->Text(), c.score);
        // The error cases show one "Conversion Error!" message at style 16 titled "Error!"; the
        // last case shows none.
        EXPECT_EQ(MsgBoxScript::Shown().size(), c.error ? 1u : 0u);
        if (c.error) {
            EXPECT_EQ(MsgBoxScript::Shown()[0].text, "Conversion Error!");
            EXPECT_EQ(MsgBoxScript::Shown()[0].style, 16);
            EXPECT_EQ(MsgBoxScript::Shown()[0].title, "Error!");
        }
        f.LEDIT1->ClearModify(2);
        f.LEDIT2->ClearModify(2);
    }
    // After the cases, the pair is named after in.csd.
    EXPECT_EQ(Module1().OrcFilePath, dir.file("in.orc"));
    // A cancelled dialog changes nothing.
    DialogScript::Answers({""});
    f.Action("menuFileImportaCSD")->trigger();
    EXPECT_EQ(f.LEDIT1->Text(), "x");
}

TEST_F(ProjectTools, PrintingToPdfGivesEachTextItsOwnFile) {
    test::TempDir dir;
    FormORCSCO& f =
        OpenProject(dir.path(), "instr 1\n; the orchestra\nendin\n", "i 1 0 1\n; the score\n");
    // With PDF output to print.pdf, the project print writes print-orchestra.pdf and
    // print-score.pdf beside it, and the printer's file name is print.pdf again afterwards.
    Printer().setOutputFormat(QPrinter::PdfFormat);
    Printer().setOutputFileName(dir.file("print.pdf"));
    DialogScript::Answers({"1"});
    f.Action("menuFileStampaProgetto")->trigger();
    ASSERT_EQ(DialogScript::Requests().size(), 1u);
    EXPECT_EQ(DialogScript::Requests()[0].flags, 1048852);  // no selection choice
    const QString orchestra = PdfText(dir.file("print-orchestra.pdf"));
    const QString score = PdfText(dir.file("print-score.pdf"));
    // Each file carries a header with its text's file name and page number, and holds only its own
    // text.
    EXPECT_TRUE(orchestra.contains("song.orc - Page 1")) << orchestra.toStdString();
    EXPECT_TRUE(orchestra.contains("; the orchestra"));
    EXPECT_FALSE(orchestra.contains("; the score"));
    EXPECT_TRUE(score.contains("song.sco - Page 1")) << score.toStdString();
    EXPECT_TRUE(score.contains("; the score"));
    EXPECT_EQ(Printer().outputFileName(), dir.file("print.pdf"));
    EXPECT_EQ(Module1().OrcFilePath, dir.file("song.orc"));

    // One text, its selection kept in the dialog.
    f.LEDIT2->StartLine = f.LEDIT2->EndLine = 2;
    f.LEDIT2->StartPos = 0;
    f.LEDIT2->EndPos = 11;
    f.LEDIT2->SetSelection();
    DialogScript::Answers({"selection"});
    Button(f.Toolbar3, "buttonPrintScore")->trigger();
    // The single-text print keeps the selection choice in its dialog. The "selection" answer
    // prints only the selected line, under the score's header, to print.pdf itself.
    EXPECT_EQ(DialogScript::Requests().back().flags, 1048848 + 1);
    const QString selected = PdfText(dir.file("print.pdf"));
    EXPECT_TRUE(selected.contains("; the score"));
    EXPECT_FALSE(selected.contains("i 1 0 1"));
    EXPECT_TRUE(selected.contains("song.sco - Page 1"));

    // Empty texts print nothing.
    f.LEDIT1->SetText("");
    f.Action("menuFileStampaProgetto")->trigger();
    f.Action("menuFileStampaOrchestra")->trigger();
    ASSERT_EQ(MsgBoxScript::Shown().size(), 2u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text, "No complete Project to print!");
    EXPECT_EQ(MsgBoxScript::Shown()[1].text, "No Document to print!");
    // The output name is cleared so later prints in the same process do not write here.
    Printer().setOutputFileName(QString());
}

TEST_F(ProjectTools, PrintProjectOfALongScoreShowsProgressAndItsCancelLeavesNoPartOfTheScore) {
    test::TempDir dir;
    QByteArray score;
    // 20000 score lines fill many pages, so the cancel can land while the score is printing.
    for (int i = 0; i < 20000; ++i) score += "i1 " + QByteArray::number(i) + " 0.5 0.25 440\n";
    FormORCSCO& f = OpenProject(dir.path(), "instr 1\n; the orchestra\nendin\n", score);
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    // The change flags are recorded so the end of the test can check that printing and cancelling
    // left them as they were.
    const bool orchestraModified = f.LEDIT1->IsModified(1);
    const bool scoreModified = f.LEDIT2->IsModified(1);
    Printer().setOutputFormat(QPrinter::PdfFormat);
    Printer().setOutputFileName(dir.file("print.pdf"));

    DialogScript::Answers({"1"});
    // The first function accepts a progress label from page 3 of song.sco on; the second presses
    // Ctrl+P. The result reports whether the print was cancelled and whether the window repainted
    // meanwhile.
    const test::CancelledPrint print = test::CancelPrint(
        &f, [](const QString& label) { return test::PrintingPage(label, "song.sco") >= 3; },
        [] { EXPECT_TRUE(test::PressKey(Qt::Key_P, Qt::ControlModifier)); });
    Printer().setOutputFileName(QString());
    ASSERT_TRUE(print.cancelled);
    EXPECT_TRUE(print.windowPainted);
    // The orchestra printed whole; no part of the score anywhere; the texts as they were.
    EXPECT_TRUE(PdfText(dir.file("print-orchestra.pdf")).contains("; the orchestra"));
    // Hidden files included, only the orchestra PDF is added: no score file and no print.pdf.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"print-orchestra.pdf", "song.orc", "song.sco"}));
    EXPECT_EQ(f.LEDIT2->Text(), QString::fromUtf8(score));
    EXPECT_EQ(f.LEDIT1->IsModified(1), orchestraModified);
    EXPECT_EQ(f.LEDIT2->IsModified(1), scoreModified);
}

TEST_F(ProjectTools, PrintWithoutSelectionAfterASelectionPrintPrintsTheWholeTextInItsTabs) {
    // A tab size of 3 decides where the "\tB" line starts.
    Module1().TabSizeSetting = "3";
    test::TempDir dir;
    FormORCSCO& f = OpenProject(dir.path(), "instr 1\nendin\n", "s1\ns2\ns3\ns4\n\tB\n   Q\n");
    auto print = [&](const QString& name, const char* button) {
        return test::PrintThroughDialog(dir.file(name),
                                        [&] { Button(f.Toolbar3, button)->trigger(); });
    };
    QWidget* keys = f.LEDIT2->Engine();
    // Ctrl+Home and three Shift+Down select lines s1 to s3, with the caret ending at the start of
    // s4.
    QTest::keyClick(keys, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 3; ++i) QTest::keyClick(keys, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(print("selection.pdf", "buttonPrintScore").Text(), "song.sco - Page 1 s1 s2 s3");

    // The selection cleared, the next print is the whole text again.
    QTest::keyClick(keys, Qt::Key_Down);
    // A plain Down clears the selection, so this print takes the whole text.
    const test::Printed whole = print("whole.pdf", "buttonPrintScore");
    EXPECT_EQ(whole.Text(), "song.sco - Page 1 s1 s2 s3 s4 B Q");
    // A tab reaches as far as three blanks, as in the editor.
    EXPECT_GT(whole.Left("B"), whole.Left("s4") + 1);
    EXPECT_NEAR(whole.Left("B"), whole.Left("Q"), 0.2);
}

TEST_F(ProjectTools, ButtonsThatStandForMenuItemsDoWhatTheItemsDo) {
    test::TempDir dir;
    FormORCSCO& f = OpenProject(dir.path(), "instr 1\nendin\n", "i 1 0 1\n");
    // A terminal and a calculator on a PATH of their own.
    test::ProgramsOnPath programs(dir.file("path"));
    programs.Install("xterm");
    programs.Install("galculator");
    QStringList started;
    // Jobs are recorded by program path and not run.
    Shell::SetStartHook([&started](const ShellJob& job) {
        started << job.program;
        return true;
    });

    // Describes the last dialog request as its kind and title, or gives an empty string when none
    // was made.
    const auto lastDialog = [] {
        const auto& requests = DialogScript::Requests();
        return requests.empty() ? QString() : requests.back().kind + ": " + requests.back().title;
    };
    // Returns a check that reads the file when the check runs, not when it is created.
    const auto saved = [&dir](const char* file, const QByteArray& text) {
        return [&dir, file, text] { EXPECT_EQ(test::ReadFile(dir.file(file)), text); };
    };
    // Set by arrange steps, so each toggle check compares with the state before the click.
    bool bookmarksHidden = false, instrumentHidden = false;
    struct Row {
        QToolBar* toolbar;
        const char* button;
        const char* item;  // the menu item it stands for; none for the calculator
        std::function<void()> arrange;
        std::function<void()> check;
    };
    // The new-document chooser is answered "project".
    std::unique_ptr<test::WhenReady> chooser;
    // The watcher is stored outside the lambda so it outlives the arrange step. Once FormNew is
    // visible it presses O, after which both paths must be "[Untitled]".
    const auto answerProject = [&chooser] {
        chooser = std::make_unique<test::WhenReady>(
            "the new-document chooser",
            [] {
                return FormInstance<FormNew>::Exists() &&
                       FormInstance<FormNew>::Peek()->isVisible();
            },
            [] { QTest::keyClick(FormInstance<FormNew>::Peek(), Qt::Key_O); });
    };
    // Typing in the orchestra, which keeps the window's focus.
    const auto typeInOrchestra = [&f] {
        // Types "; x" and Return at the start of the orchestra. The assert fixes the text that
        // undo and redo then work on.
        f.activateWindow();
        f.LEDIT1->SetFocus();
        QTest::keyClicks(f.LEDIT1->Engine(), "; x");
        QTest::keyClick(f.LEDIT1->Engine(), Qt::Key_Return);
        ASSERT_EQ(f.LEDIT1->Text(), "; x\ninstr 1\nendin\n");
    };
    // Both bookmark buttons, on the orchestra and score toolbars, stand for the same
    // menuWindowBarraBook item, so that item runs twice.
    const Row rows[] = {
        {f.Toolbar1, "buttonNuovoProgetto", "menuFileNuovoProgetto", answerProject,
         [&] {
             EXPECT_EQ(Module1().OrcFilePath, "[Untitled]");
             EXPECT_EQ(Module1().ScoFilePath, "[Untitled]");
         }},
        {f.Toolbar1, "buttonApriProgetto", "menuFileApriProgetto", nullptr,
         [&] { EXPECT_TRUE(lastDialog().startsWith("open: ")) << lastDialog().toStdString(); }},
        {f.Toolbar1, "buttonSalvaProgetto", "menuFileSalvaProgetto",
         [&] {
             f.LEDIT1->SetText("instr 2\nendin\n");
             f.LEDIT2->SetText("i 2 0 1\n");
         },
         [&] {
             saved("song.orc", "instr 2\nendin\n")();
             saved("song.sco", "i 2 0 1\n")();
         }},
        {f.Toolbar1, "buttonSalvaProgettoNome", "menuFileSalvaProgettoNome", nullptr,
         [&] { EXPECT_TRUE(lastDialog().startsWith("save: ")) << lastDialog().toStdString(); }},
        {f.Toolbar1, "buttonUndo", "menuModificaUndo", typeInOrchestra,
         [&] { EXPECT_EQ(f.LEDIT1->Text(), "instr 1\nendin\n"); }},
        {f.Toolbar1, "buttonRedo", "menuModificaRedo",
         [&] {
             typeInOrchestra();
             f.Action("menuModificaUndo")->trigger();
         },
         [&] { EXPECT_EQ(f.LEDIT1->Text(), "; x\ninstr 1\nendin\n"); }},
        {f.Toolbar1, "buttonCarattereMeno", nullptr, [] { Module1().EditorFontSize = 10; },
         [&] {
             EXPECT_EQ(Module1().EditorFontSize, 9);
             EXPECT_EQ(f.LEDIT2->FontSize(), 9);
         }},
        {f.Toolbar1, "buttonCaratterePiu", nullptr, [] { Module1().EditorFontSize = 10; },
         [&] {
             EXPECT_EQ(Module1().EditorFontSize, 11);
             EXPECT_EQ(f.LEDIT1->FontSize(), 11);
         }},
        {f.Toolbar1, "buttonVerticale", "menuVisualizzaVerticale", nullptr,
         [] { EXPECT_EQ(Module1().ProjectLayout, "verticale"); }},
        {f.Toolbar1, "buttonOrchestra", "menuVisualizzaOrchestra", nullptr,
         [&] { EXPECT_FALSE(f.LEDIT2->isVisible()); }},
        {f.Toolbar1, "buttonScore", "menuVisualizzaScore", nullptr,
         [&] { EXPECT_FALSE(f.LEDIT1->isVisible()); }},
        {f.Toolbar1, "buttonOrizzontale", "menuVisualizzaOrizzontale", nullptr,
         [&] {
             EXPECT_EQ(Module1().ProjectLayout, "orizzontale");
             EXPECT_TRUE(f.LEDIT1->isVisible() && f.LEDIT2->isVisible());
         }},
        {f.Toolbar1, "buttonWindowRefresh", "menuVisualizzaReset",
         [&] { f.LEDIT1->setGeometry(0, 0, 10, 10); }, [&] { EXPECT_GT(f.LEDIT1->width(), 10); }},
        {f.Toolbar1, "buttonCommand", "menuCommandLine", nullptr,
         [&] { EXPECT_EQ(started, QStringList{dir.file("path/xterm")}); }},
        {f.Toolbar1, "buttonCalculator", nullptr, nullptr,
         [&] { EXPECT_EQ(started, QStringList{dir.file("path/galculator")}); }},
        {f.Toolbar2, "buttonNuovaOrchestra", "menuFileNuovaOrchestra", nullptr,
         [&] {
             EXPECT_EQ(Module1().OrcFilePath, "[Untitled]");
             EXPECT_EQ(Module1().ScoFilePath, dir.file("song.sco"));
         }},
        {f.Toolbar2, "buttonApriOrchestra", "menuFileApriOrchestra", nullptr,
         [&] { EXPECT_TRUE(lastDialog().startsWith("open: ")) << lastDialog().toStdString(); }},
        {f.Toolbar2, "buttonSalvaOrchestra", "menuFileSalvaOrchestra",
         [&] {
             f.LEDIT1->SetText("instr 3\nendin\n");
             f.LEDIT2->SetText("i 3 0 1\n");
         },
         saved("song.orc", "instr 3\nendin\n")},
        {f.Toolbar2, "buttonSalvaOrchestraNome", "menuFileSalvaOrchestraNome", nullptr,
         [&] { EXPECT_TRUE(lastDialog().startsWith("save: ")) << lastDialog().toStdString(); }},
        {f.Toolbar2, "buttonPrintOrchestra", "menuFileStampaOrchestra", nullptr,
         [&] { EXPECT_EQ(lastDialog().left(8), "printer:"); }},
        {f.Toolbar2, "buttonBookmarks", "menuWindowBarraBook",
         [&] { bookmarksHidden = f.PictureBookmarks->isHidden(); },
         [&] { EXPECT_NE(f.PictureBookmarks->isHidden(), bookmarksHidden); }},
        {f.Toolbar2, "buttonInstrument", "menuWindowInstrument",
         [&] { instrumentHidden = f.PictureInstrument->isHidden(); },
         [&] { EXPECT_NE(f.PictureInstrument->isHidden(), instrumentHidden); }},
        {f.Toolbar3, "buttonNuovaScore", "menuFileNuovaScore", nullptr,
         [&] {
             EXPECT_EQ(Module1().ScoFilePath, "[Untitled]");
             EXPECT_EQ(Module1().OrcFilePath, dir.file("song.orc"));
         }},
        {f.Toolbar3, "buttonApriScore", "menuFileApriScore", nullptr,
         [&] { EXPECT_TRUE(lastDialog().startsWith("open: ")) << lastDialog().toStdString(); }},
        {f.Toolbar3, "buttonSalvaScore", "menuFileSalvaScore",
         [&] {
             f.LEDIT1->SetText("instr 4\nendin\n");
             f.LEDIT2->SetText("i 4 0 1\n");
         },
         saved("song.sco", "i 4 0 1\n")},
        {f.Toolbar3, "buttonSalvaScoreNome", "menuFileSalvaScoreNome", nullptr,
         [&] { EXPECT_TRUE(lastDialog().startsWith("save: ")) << lastDialog().toStdString(); }},
        {f.Toolbar3, "buttonPrintScore", "menuFileStampaScore", nullptr,
         [&] { EXPECT_EQ(lastDialog().left(8), "printer:"); }},
        {f.Toolbar3, "buttonBookmarks", "menuWindowBarraBook",
         [&] { bookmarksHidden = f.PictureBookmarks->isHidden(); },
         [&] { EXPECT_NE(f.PictureBookmarks->isHidden(), bookmarksHidden); }},
    };
    for (const Row& row : rows) {
        // The button, then the menu item, each from the saved project.
        for (const bool fromMenu : {false, true}) {
            // Rows without a menu item run once, from the button.
            if (fromMenu && !row.item) continue;
            SCOPED_TRACE(std::string(fromMenu ? row.item : row.button));
            // The project is rewritten and reopened before each run, so the edits and saves of one
            // run cannot reach the next.
            test::WriteFile(dir.file("song.orc"), "instr 1\nendin\n");
            test::WriteFile(dir.file("song.sco"), "i 1 0 1\n");
            f.OpenProjectFile(dir.file("song.orc"));
            DialogScript::Clear();
            // A single empty answer cancels the first dialog a command opens.
            DialogScript::Answers({""});  // a dialog is cancelled
            MsgBoxScript::Clear();
            started.clear();
            if (row.arrange) row.arrange();
            if (fromMenu)
                f.Action(row.item)->trigger();
            else
                Button(row.toolbar, row.button)->trigger();
            // A few event passes let queued work finish before the check.
            test::Pump(5);
            row.check();
            // No command may show a message.
            EXPECT_TRUE(MsgBoxScript::Shown().empty());
        }
    }
    // A key its handler does not know does nothing, even one of another toolbar or menu.
    DialogScript::Clear();
    MsgBoxScript::Clear();
    started.clear();
    // Each call passes a key the handler does not know: a menu item's key to the button handler,
    // an empty key, a plain button to the menu handler, and keys from the other side toolbar. None
    // may open a dialog, message, program or modal window, or set a find target.
    f.Toolbar1_ButtonClick("buttonHetro");
    f.Toolbar1_ButtonClick("");
    f.Toolbar1_ButtonMenuClick("buttonCalculator");
    f.Toolbar2_ButtonClick("buttonTrovaScore");
    f.Toolbar3_ButtonClick("buttonInstrument");
    test::Pump(5);
    EXPECT_TRUE(DialogScript::Requests().empty());
    EXPECT_TRUE(MsgBoxScript::Shown().empty());
    EXPECT_TRUE(started.isEmpty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(Module1().FindTarget, "");
}
