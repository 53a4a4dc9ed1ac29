// Start-up: settings normalisation, colour defaults, what opens first, the command line, the
// installed Csound and its manual recorded on the first start, and a start while another running
// instance holds the settings store.
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <optional>

#include "AppTestSupport.h"
#include "RunSupport.h"
#include "StoreLockHolder.h"
#include "TestSupport.h"
#include "app/Form1.h"
#include "app/Module1.h"
#include "app/modRegistry.h"
#include "csd_editor/FormCSD.h"
#include "platform/desktop/CommonDialog.h"
#include "platform/desktop/MsgBox.h"
#include "platform/editor/LeditControl.h"
#include "platform/settings/Registry.h"
#include "platform/text/TextRules.h"
#include "project_editor/FormORCSCO.h"
#include "runs/FormCSoundCSD.h"

using namespace zs;

namespace {
// Keys under the current user: Settings holds the options normalised at start, Colors the stored
// colours, and InstallPath the "First" flag that Start() fills in. The tests expect value names to
// match regardless of case ("FileCsound" is written and "FileCSound" is read back).
const QString kSettings = QStringLiteral("Software\\Zolvane\\Settings\\");
const QString kColors = QStringLiteral("Software\\Zolvane\\Colors\\");
const QString kInstall = QStringLiteral("Software\\Zolvane\\InstallPath\\");

// Peek is used rather than Get, so no window is created just to be unloaded. The editors go before
// Form1, and the final pump lets the unloads finish before the next step reads the forms or the
// store.
void UnloadAll() {
    if (auto* f = FormInstance<FormCSD>::Peek()) f->Unload();
    if (auto* f = FormInstance<FormORCSCO>::Peek()) f->Unload();
    if (auto* f = FormInstance<Form1>::Peek()) f->Unload();
    test::Pump();
}

// SetUp and TearDown both reset the shared state and clear the command line, so a path or setting
// left by one test cannot choose the first window of the next.
class Startup : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetModule1();
        Form1::SetCommandLine(QString());
    }
    void TearDown() override {
        UnloadAll();
        Form1::SetCommandLine(QString());
        ResetModule1();
    }
    // A failed ASSERT inside this void helper returns only from the helper. The calling test keeps
    // running with the write missing and is reported as failed.
    void Setting(const QString& name, const QString& value) {
        ASSERT_TRUE(SetRegString(HKEY_CURRENT_USER, kSettings, name, value));
    }
    // The first-run question is answered already, unless a test stores otherwise.
    void Start() {
        // "First" is written only when absent, so a test that stored its own answer keeps it. Get
        // then builds Form1, whose start-up reads the store and may open an editor in its place.
        if (!Registry::ReadString(RegRoot::CurrentUser, kInstall, "First"))
            SetRegString(HKEY_CURRENT_USER, kInstall, "First", "0");
        FormInstance<Form1>::Get();
    }
};
}  // namespace

TEST_F(Startup, SettingsAreNormalisedAsDescribed) {
    struct Case {
        QString name, stored;
        std::function<void(const SharedState&)> check;
    };
    // Each case stores one raw value and checks what start-up made of it. For example, TabSize
    // "1", "31" and "" all become "8", while "12x" is kept as typed. WheelLines "0", "7" and "300"
    // give 3 lines, "6" stays 6, and "2.5" gives 2 lines while its setting text keeps "2.5".
    const std::vector<Case> cases = {
        {"TabSize", "12x", [](const SharedState& m) { EXPECT_EQ(m.TabSizeSetting, "12x"); }},
        {"TabSize", "1", [](const SharedState& m) { EXPECT_EQ(m.TabSizeSetting, "8"); }},
        {"TabSize", "31", [](const SharedState& m) { EXPECT_EQ(m.TabSizeSetting, "8"); }},
        {"TabSize", "", [](const SharedState& m) { EXPECT_EQ(m.TabSizeSetting, "8"); }},
        {"WheelLines", "0", [](const SharedState& m) { EXPECT_EQ(m.WheelScrollLines, 3); }},
        {"WheelLines", "7", [](const SharedState& m) { EXPECT_EQ(m.WheelScrollLines, 3); }},
        {"WheelLines", "300", [](const SharedState& m) { EXPECT_EQ(m.WheelScrollLines, 3); }},
        {"WheelLines", "6", [](const SharedState& m) { EXPECT_EQ(m.WheelScrollLines, 6); }},
        {"WheelLines", "2.5",
         [](const SharedState& m) {
             // A fractional value is cut to its whole part for the line count, but the text
             // setting is not rewritten.
             EXPECT_EQ(m.WheelScrollLines, 2);
             EXPECT_EQ(m.WheelLinesSetting, "2.5");
         }},
        {"AutoIndent", "2", [](const SharedState& m) { EXPECT_EQ(m.AutoIndentSetting, "0"); }},
        {"AutoIndent", "abc", [](const SharedState& m) { EXPECT_EQ(m.AutoIndentSetting, "abc"); }},
        {"AutoIndent", "", [](const SharedState& m) { EXPECT_EQ(m.AutoIndentSetting, "0"); }},
        {"DefaultFontSize", "",
         [](const SharedState& m) {
             EXPECT_EQ(m.DefaultFontSizeSetting, "10");
             EXPECT_EQ(m.EditorFontSize, 10);
         }},
        {"DefaultFontSize", "14pt", [](const SharedState& m) { EXPECT_EQ(m.EditorFontSize, 14); }},
        {"DefaultFontName", "",
         [](const SharedState& m) { EXPECT_EQ(m.DefaultFontNameSetting, "Courier New"); }},
        {"FileGuida", "  /x/index.html  ",
         [](const SharedState& m) { EXPECT_EQ(m.CsoundHelpFile, "/x/index.html"); }},
        {"FileCsound", " /usr/bin/csound ",
         [](const SharedState& m) { EXPECT_EQ(m.CsoundExePath, " /usr/bin/csound "); }},
        {"SaveToolsPreferences", "",
         [](const SharedState& m) { EXPECT_EQ(m.RememberLayout, "YES"); }},
        {"SaveToolsPreferences", "NO",
         [](const SharedState& m) { EXPECT_EQ(m.RememberLayout, "NO"); }},
        {"StartupAction", "",
         [](const SharedState& m) { EXPECT_EQ(m.StartupActionSetting, "STARTWINDOW"); }},
    };
    // Environment and shared state are reset on every pass, so only this case's single setting is
    // in the store. SCOPED_TRACE tags any failure with name=value.
    for (const Case& c : cases) {
        SCOPED_TRACE((c.name + "=" + c.stored).toStdString());
        test::ResetEnvironment();
        ResetModule1();
        Setting(c.name, c.stored);
        Start();
        c.check(Module1());
        // No case stores margins or placement, so every pass also checks their defaults: margins
        // of 10 and a maximised window.
        EXPECT_EQ(Module1().PrintMargins.Left, 10);
        EXPECT_EQ(Module1().PrintMargins.Bottom, 10);
        EXPECT_TRUE(Module1().WindowPlacement.Maximized);
        // Unloads this case's windows so the next pass starts from none.
        UnloadAll();
    }
}

TEST_F(Startup, ColoursTakeStoredValuesAndDefaultsFollowTheBackground) {
    // Only the orchestra back colour stored: the other back colours are white.
    SetRegString(HKEY_CURRENT_USER, kColors, "colorOrchestraBK", " 65280");
    SetRegString(HKEY_CURRENT_USER, kColors, "ColorText", " 255");
    Start();
    const SharedState& m = Module1();
    EXPECT_EQ(m.OrchestraBackColor, RGB(0, 255, 0));
    EXPECT_EQ(m.PlainTextColor, RGB(255, 0, 0));
    // With no stored background, every back colour except the stored orchestra one falls back to
    // white, and the other fore colours take fixed defaults.
    EXPECT_EQ(m.BackgroundColor, RGB(255, 255, 255));
    EXPECT_EQ(m.CsdTagBackColor, RGB(255, 255, 255));
    EXPECT_EQ(m.CsdTagColor, RGB(220, 0, 110));
    EXPECT_EQ(m.RemindersColor, RGB(0, 150, 0));
    EXPECT_EQ(m.FilesColor, RGB(150, 0, 0));
    EXPECT_EQ(m.MacroColor, RGB(160, 50, 160));
    EXPECT_EQ(m.SelectionBackColor, RGB(0, 0, 0));
    EXPECT_EQ(m.SelectionForeColor, RGB(255, 255, 255));
    EXPECT_EQ(m.InstrEndinColor, RGB(0, 0, 255));
    UnloadAll();

    // A stored background becomes the default of every back colour; a stored orchestra
    // colour becomes the default of instr/endin.
    test::ResetEnvironment();
    ResetModule1();
    SetRegString(HKEY_CURRENT_USER, kColors, "ColorBackground", " 1193046");
    // A negative number is accepted unchanged. It is not a stored instr/endin colour, yet
    // InstrEndinColor becomes -5 because that default follows the orchestra colour.
    SetRegString(HKEY_CURRENT_USER, kColors, "ColorOrchestra", "-5");
    Start();
    EXPECT_EQ(Module1().BackgroundColor, 1193046);
    for (int32_t c :
         {Module1().OrchestraBackColor, Module1().CsdTagBackColor, Module1().FilesBackColor,
          Module1().MacroBackColor, Module1().InstrEndinBackColor})
        EXPECT_EQ(c, 1193046);
    EXPECT_EQ(Module1().InstrEndinColor, -5);
}

TEST_F(Startup, StartupActionChoosesTheFirstWindow) {
    struct Case {
        QString action;
        bool csd, project, start;
    };
    // Only the exact upper-case words pick an editor. "csd" and an empty value both leave the
    // start window, so the comparison is case-sensitive.
    const Case cases[] = {{"CSD", true, false, false},
                          {"ORCSCO", false, true, false},
                          {"csd", false, false, true},
                          {"STARTWINDOW", false, false, true},
                          {"", false, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action.toStdString());
        test::ResetEnvironment();
        ResetModule1();
        Setting("StartupAction", c.action);
        Start();
        EXPECT_EQ(FormInstance<FormCSD>::Exists(), c.csd);
        EXPECT_EQ(FormInstance<FormORCSCO>::Exists(), c.project);
        EXPECT_EQ(FormInstance<Form1>::Exists(), c.start);
        if (c.csd) {
            // An editor opened this way has the untitled path rather than an empty one.
            EXPECT_EQ(Module1().CsdFilePath, kUntitled);
        }
        if (c.project) {
            EXPECT_EQ(Module1().OrcFilePath, kUntitled);
            EXPECT_EQ(Module1().ScoFilePath, kUntitled);
        }
        UnloadAll();
    }
}

TEST_F(Startup, StartWindowListsTheRecentFiles) {
    // File2 and File4 are left out on purpose. Label i shows File(i+1), and a missing entry is
    // shown as "...".
    SetRegString(HKEY_CURRENT_USER, "Software\\Zolvane\\RecentFiles", "File1", "/home/a/one.csd");
    SetRegString(HKEY_CURRENT_USER, "Software\\Zolvane\\RecentFiles", "File3", "/home/a/three.orc");
    Start();
    // With no command line and no StartupAction, Form1 stays up, so Peek is not null here.
    Form1& f = *FormInstance<Form1>::Peek();
    EXPECT_EQ(f.LabelFiles[0]->text(), "/home/a/one.csd");
    EXPECT_EQ(f.LabelFiles[1]->text(), "...");
    EXPECT_EQ(f.LabelFiles[2]->text(), "/home/a/three.orc");
    EXPECT_EQ(f.LabelFiles[3]->text(), "...");
}

TEST_F(Startup, CommandLineOpensTheDocumentInTheWindowOfItsKind) {
    test::TempDir dir;
    // The CRLF endings must reach the editor text unchanged.
    test::WriteFile(dir.file("song.csd"), "<CsoundSynthesizer>\r\n</CsoundSynthesizer>\r\n");
    test::WriteFile(dir.file("tune.orc"), "instr 1\nendin\n");
    test::WriteFile(dir.file("tune.sco"), "i1 0 1\n");
    // The name ends in "sco" but has no extension, to check how the window is chosen.
    test::WriteFile(dir.file("disco"), "i1 0 1\n");

    // The editor replaces Form1, and its title ends with the full path from the command line.
    Form1::SetCommandLine(dir.file("song.csd"));
    Start();
    ASSERT_TRUE(FormInstance<FormCSD>::Exists());
    EXPECT_FALSE(FormInstance<Form1>::Exists());
    FormCSD& csd = *FormInstance<FormCSD>::Peek();
    EXPECT_EQ(csd.windowTitle(), "ZolvaneStudio - Version 2.3.0 - " + dir.file("song.csd"));
    EXPECT_EQ(csd.LEDIT1->Text(), "<CsoundSynthesizer>\r\n</CsoundSynthesizer>\r\n");
    UnloadAll();

    // An orchestra opens the project window and also loads the score with the same base name into
    // the second editor, recording its path.
    Form1::SetCommandLine(dir.file("tune.orc"));
    Start();
    ASSERT_TRUE(FormInstance<FormORCSCO>::Exists());
    FormORCSCO& prj = *FormInstance<FormORCSCO>::Peek();
    EXPECT_EQ(prj.LEDIT1->Text(), "instr 1\nendin\n");
    EXPECT_EQ(prj.LEDIT2->Text(), "i1 0 1\n");
    EXPECT_EQ(Module1().ScoFilePath, dir.file("tune.sco"));
    EXPECT_EQ(prj.LabelOrchestra->text(), "File Orchestra: " + dir.file("tune.orc"));
    UnloadAll();

    // A name ending in "sco" without a dot still belongs to the project window; with no
    // partner the orchestra path is empty.
    ResetModule1();
    Form1::SetCommandLine(dir.file("disco"));
    Start();
    ASSERT_TRUE(FormInstance<FormORCSCO>::Exists());
    EXPECT_EQ(Module1().ScoFilePath, dir.file("disco"));
    EXPECT_EQ(Module1().OrcFilePath, "");
    EXPECT_EQ(FormInstance<FormORCSCO>::Peek()->LEDIT2->Text(), "i1 0 1\n");
    UnloadAll();

    // A quoted path loses its quotes and is used unchanged; a relative one is made absolute.
    ResetModule1();
    // The surrounding quotes are stripped before the path is stored.
    Form1::SetCommandLine("\"" + dir.file("song.csd") + "\"");
    Start();
    EXPECT_EQ(Module1().CsdFilePath, dir.file("song.csd"));
    UnloadAll();

    ResetModule1();
    const QString old = QDir::currentPath();
    // The current folder is switched so that "song.csd" resolves inside the temporary folder. It
    // is restored right after Start, so later tests do not run from a deleted folder.
    QDir::setCurrent(dir.path());
    Form1::SetCommandLine("song.csd");
    Start();
    QDir::setCurrent(old);
    EXPECT_EQ(Module1().CsdFilePath, QDir(dir.path()).absoluteFilePath("song.csd"));
}

TEST_F(Startup, MissingCommandLineFileStillOpensTheEditor) {
    // The folder does not exist, so the file can be neither read nor created.
    Form1::SetCommandLine("/nonexistent/folder/new.csd");
    Start();
    // The editor opens all the same and deals with the missing file itself.
    ASSERT_TRUE(FormInstance<FormCSD>::Exists());
    EXPECT_FALSE(FormInstance<Form1>::Exists());
    // Text stays empty.
    EXPECT_EQ(FormInstance<FormCSD>::Peek()->LEDIT1->Text(), "");
}

TEST_F(Startup, AFifoOnTheCommandLineIsRefusedAtOnce) {
    // A FIFO, or a regular document whose bookmark side file is one: nothing waits on it.
    test::TempDir dir;
    test::WriteFile(dir.file("y.csd"), "instr 1\nendin\n");
    // The FIFO is given a writer, yet the start must not block on reading it. The 600-space side
    // file feeds a FIFO named after y.csd's bookmarks.
    test::FifoFeeder fifo(dir.file("x.csd"), "fed by a writer\n");
    test::FifoFeeder sideFile(dir.file("y.bkm"), QByteArray(600, ' '));
    test::FifoFeeder orchestra(dir.file("z.orc"), "fed by a writer\n");
    ASSERT_TRUE(fifo.Made() && sideFile.Made() && orchestra.Made());

    Form1::SetCommandLine(dir.file("x.csd"));
    Start();
    ASSERT_TRUE(FormInstance<FormCSD>::Exists());
    EXPECT_EQ(FormInstance<FormCSD>::Peek()->LEDIT1->Text(), "");
    // A refused FIFO is not kept as the document's path either.
    EXPECT_NE(Module1().CsdFilePath, dir.file("x.csd"));
    UnloadAll();

    ResetModule1();
    Form1::SetCommandLine(dir.file("y.csd"));
    Start();
    ASSERT_TRUE(FormInstance<FormCSD>::Exists());
    // A FIFO side file is skipped, but the regular document beside it still loads in full.
    EXPECT_EQ(FormInstance<FormCSD>::Peek()->LEDIT1->Text(), "instr 1\nendin\n");
    UnloadAll();

    ResetModule1();
    Form1::SetCommandLine(dir.file("z.orc"));
    Start();
    ASSERT_TRUE(FormInstance<FormORCSCO>::Exists());
    // The same refusal applies to an orchestra, in the project window.
    EXPECT_EQ(FormInstance<FormORCSCO>::Peek()->LEDIT1->Text(), "");
}

TEST_F(Startup, OpcodeTableAndRootFolderAreReady) {
    Start();
    const SharedState& m = Module1();
    EXPECT_GT(m.OpcodeCount, 1000);
    EXPECT_FALSE(m.OpcodeHelpVersion.trimmed().isEmpty());
    EXPECT_GT(m.CsdKeywords.size(), 1);
    EXPECT_GT(m.ScoreKeywords.size(), 1);
    // The root folder ends in '/', so names can be appended directly.
    EXPECT_TRUE(m.RootFolder.endsWith('/'));
    EXPECT_TRUE(QDir(m.RootFolder).exists());
    // The mask covers the group and other bits of QFile::Permissions, so only the owner may have
    // access.
    EXPECT_EQ(QFile::permissions(m.RootFolder) & 0x0077, 0);
}

namespace {
// A Csound manual of the desktop's data folders, made in a folder of the test's own: its
// index and one opcode page.
class InstalledManual {
  public:
    // old_ is read in the initialiser list, before the body changes XDG_DATA_DIRS. Pointing the
    // variable at dir_/share makes start-up's search of the data folders find this manual.
    InstalledManual() : old_(qgetenv("XDG_DATA_DIRS")) {
        test::WriteFile(Index(), "<html></html>");
        test::WriteFile(Folder() + "oscili.html", "<html></html>");
        qputenv("XDG_DATA_DIRS", dir_.file("share").toUtf8());
    }
    ~InstalledManual() {
        // qgetenv gives a null array when the variable was unset. That case is restored by
        // unsetting rather than by setting it to empty.
        if (old_.isNull())
            qunsetenv("XDG_DATA_DIRS");
        else
            qputenv("XDG_DATA_DIRS", old_);
    }
    // Ends in '/', so page names are simply appended.
    QString Folder() const { return dir_.file("share/doc/csound-doc/html/"); }
    QString Index() const { return Folder() + "index.html"; }

  private:
    test::TempDir dir_;
    QByteArray old_;
};

// nullopt means the name is absent from the store, which the tests must tell apart from a stored
// empty string.
std::optional<RegValue> StoredSetting(const QString& name) {
    return Registry::ReadValue(RegRoot::CurrentUser, kSettings, name);
}

// F3 in the unified-file editor, with the focus in its text.
void PressF3(FormCSD& csd) {
    // The window is activated and the editor engine focused first, so the key event reaches the
    // editor that handles F3.
    QApplication::setActiveWindow(&csd);
    csd.LEDIT1->Engine()->setFocus();
    QTest::keyClick(csd.LEDIT1->Engine(), Qt::Key_F3);
}
}  // namespace

TEST_F(Startup, FirstStartRecordsTheInstalledCsoundAndItsManualForF3AndF1) {
    const QString csound = QStandardPaths::findExecutable("csound");
    // A missing csound fails this test rather than skipping it.
    ASSERT_FALSE(csound.isEmpty()) << "csound is not installed";
    test::TempDir dir;
    test::ProgramsOnPath path(dir.file("bin"));
    // The link lives in the folder put on the search path, so the recorded path is expected to be
    // the link's path and not the system binary's.
    ASSERT_TRUE(QFile::link(csound, dir.file("bin/csound")));
    InstalledManual manual;
    const QString song = dir.file("song.csd");
    ASSERT_TRUE(test::WriteFile(song, test::SineCsd("-W -o song.wav", 0.1)));

    Form1::SetCommandLine(song);
    // "First" is absent after the reset, so Start writes "0" first. Csound and its manual are
    // still recorded, which shows their lookup does not depend on that flag.
    Start();
    EXPECT_EQ(Registry::ReadString(RegRoot::CurrentUser, kSettings, "FileCSound"),
              dir.file("bin/csound"));
    EXPECT_EQ(Registry::ReadString(RegRoot::CurrentUser, kSettings, "FileGuida"), manual.Index());
    EXPECT_EQ(Module1().CsoundExePath, dir.file("bin/csound"));
    EXPECT_EQ(Module1().CsoundHelpFile, manual.Index());

    FormCSD* csd = FormInstance<FormCSD>::Peek();
    ASSERT_NE(csd, nullptr);
    csd->Show();
    // The handler is registered before F3 because the run dialog is modal. Command2 compiles to
    // the end inside the click, and Command1 closes the dialog so F3 returns.
    test::WhenModal<FormCSoundCSD>([](FormCSoundCSD& f) {
        f.Command2->click();  // Compile: runs to its end inside
        f.Command1->click();  // Exit
    });
    PressF3(*csd);
    EXPECT_TRUE(MsgBoxScript::Shown().empty());
    // The score writes song.wav, and more than 1000 bytes means the recorded csound really
    // rendered.
    EXPECT_GT(QFileInfo(dir.file("song.wav")).size(), 1000);

    // F1 on an opcode opens its page of the recorded manual.
    csd->LEDIT1->StartLine = csd->LEDIT1->EndLine = 11;
    csd->LEDIT1->StartPos = csd->LEDIT1->EndPos = 6;
    csd->LEDIT1->SetSelection();
    QTest::keyClick(csd->LEDIT1->Engine(), Qt::Key_F1);
    // DialogScript records the open request instead of launching a viewer, so the target can be
    // checked.
    ASSERT_FALSE(DialogScript::Requests().empty());
    EXPECT_EQ(DialogScript::Requests().back().target, manual.Folder() + "oscili.html");
}

TEST_F(Startup, AValueTheUserStoredIsNeverReplaced) {
    test::TempDir dir;
    test::ProgramsOnPath path(dir.file("bin"));
    // A csound is available to find, so keeping the empty value really shows that it was not
    // replaced.
    path.Install("csound");
    InstalledManual manual;
    for (const QString help : {"", "/home/me/manual/index.html"}) {
        SCOPED_TRACE(help.toStdString());
        test::ResetEnvironment();
        ResetModule1();
        // Emptied on purpose in the settings, or set to a manual of the user's own.
        Setting("FileCsound", "");
        Setting("FileGuida", help);
        Start();
        EXPECT_EQ(Registry::ReadString(RegRoot::CurrentUser, kSettings, "FileCSound"), "");
        EXPECT_EQ(Registry::ReadString(RegRoot::CurrentUser, kSettings, "FileGuida"), help);
        // The empty path is kept in memory too, not filled from the search path.
        EXPECT_EQ(Module1().CsoundExePath, "");
        EXPECT_EQ(Module1().CsoundHelpFile, help);
        UnloadAll();
    }
}

TEST_F(Startup, WithoutCsoundOnThePathNothingIsRecordedAndF3SaysSo) {
    test::TempDir dir;
    // The search path holds only an empty folder, so no csound can be found.
    test::ProgramsOnPath path(dir.file("bin"));
    InstalledManual manual;
    const QString song = dir.file("song.csd");
    ASSERT_TRUE(test::WriteFile(song, test::SineCsd("-W -o song.wav", 0.1)));
    Form1::SetCommandLine(song);
    Start();
    EXPECT_FALSE(StoredSetting("FileCSound").has_value());
    // The manual is installed, yet it is not recorded without a csound either; both names stay
    // absent rather than empty.
    EXPECT_FALSE(StoredSetting("FileGuida").has_value());
    FormCSD* csd = FormInstance<FormCSD>::Peek();
    ASSERT_NE(csd, nullptr);
    csd->Show();
    PressF3(*csd);
    // Exactly one message and no rendered file: F3 stops before starting any run.
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text,
              "Cannot find CSound.exe!\r\nSelect File->Settings->Csound.exe!");
    EXPECT_FALSE(QFile::exists(dir.file("song.wav")));
}

TEST_F(Startup, TheFirstWindowComesWhileAnotherInstanceHoldsTheStoreAndNothingStoredIsLost) {
    test::TempDir dir;
    test::ProgramsOnPath path(dir.file("bin"));
    const QString csound = path.Install("csound");
    InstalledManual manual;
    const QString song = dir.file("song.csd");
    ASSERT_TRUE(test::WriteFile(song, "<CsoundSynthesizer>\r\n</CsoundSynthesizer>\r\n"));
    const QString recent = "Software\\Zolvane\\RecentFiles";
    struct Case {
        QString commandLine;
        bool editor = false;
    };
    // One start with no command line (the start window) and one with the song (the editor), each
    // under the same held lock.
    for (const Case& c : {Case{"", false}, Case{song, true}}) {
        SCOPED_TRACE(c.commandLine.toStdString());
        test::ResetEnvironment();
        ResetModule1();
        Setting("TabSize", "5");
        ASSERT_TRUE(SetRegString(HKEY_CURRENT_USER, kColors, "colorOrchestra", " 255"));
        ASSERT_TRUE(SetRegString(HKEY_CURRENT_USER, recent, "File1", "/home/a/one.csd"));
        ASSERT_TRUE(SetRegString(HKEY_CURRENT_USER, kInstall, "First", "0"));
        // A byte copy of the store file, taken after all writes and before the lock is taken, to
        // prove later that nothing changed it.
        const QByteArray stored = test::ReadFile(Registry::FilePath(RegRoot::CurrentUser));

        // Another instance, stopped while it held the store's lock; this one starts.
        auto other = std::make_unique<test::StoreLockHolder>();
        ASSERT_TRUE(other->Holding());
        Form1::SetCommandLine(c.commandLine);
        // Get is called directly rather than Start, so no "First" write is attempted while the
        // lock is held.
        FormInstance<Form1>::Get();
        if (c.editor) {
            ASSERT_TRUE(FormInstance<FormCSD>::Exists());
            EXPECT_EQ(Module1().CsdFilePath, song);
            EXPECT_EQ(FormInstance<FormCSD>::Peek()->LEDIT1->Text(),
                      "<CsoundSynthesizer>\r\n</CsoundSynthesizer>\r\n");
        } else {
            ASSERT_TRUE(FormInstance<Form1>::Exists());
            EXPECT_EQ(FormInstance<Form1>::Peek()->LabelFiles[0]->text(), "/home/a/one.csd");
        }
        // The stored settings are in use.
        EXPECT_EQ(Module1().TabSizeSetting, "5");
        EXPECT_EQ(Module1().OrchestraColor, 255);
        // The window came while the other instance still held the lock, and closing it does not
        // wait for it either; the store stays as it was.
        UnloadAll();
        // Still held after unload, the file unchanged byte for byte, and no message box: the start
        // neither waited for the lock nor wrote around it.
        EXPECT_TRUE(other->Holding());
        EXPECT_EQ(test::ReadFile(Registry::FilePath(RegRoot::CurrentUser)).toStdString(),
                  stored.toStdString());
        EXPECT_TRUE(MsgBoxScript::Shown().empty());

        // Once it lets go, the next start records the installed Csound beside what was stored.
        other.reset();
        ResetModule1();
        FormInstance<Form1>::Get();
        EXPECT_EQ(StoredSetting("FileCSound")->text, csound);
        EXPECT_EQ(StoredSetting("TabSize")->text, "5");
        EXPECT_EQ(GetRegString(HKEY_CURRENT_USER, kColors, "ColorOrchestra", ""), " 255");
        EXPECT_EQ(GetRegString(HKEY_CURRENT_USER, recent, "File1", ""),
                  c.editor ? song : "/home/a/one.csd");
        UnloadAll();
    }
}
