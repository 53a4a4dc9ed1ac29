// The settings dialog: what it shows, its pages and browse buttons, Save and Exit with its
// checks and what it stores, a refused or full store or one another running instance holds, Esc,
// what another running instance stored meanwhile, and a path stored and used after a restart.
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cerrno>
#include <memory>

#include "AppTestSupport.h"
#include "RunSupport.h"
#include "StoreLockHolder.h"
#include "TestSupport.h"
#include "app/Form1.h"
#include "app/FormImpostazioni.h"
#include "app/Module1.h"
#include "app/OpcodeTable.h"
#include "app/modRegistry.h"
#include "csd_editor/FormCSD.h"
#include "platform/desktop/CommonDialog.h"
#include "platform/desktop/DesktopAssociation.h"
#include "platform/desktop/MsgBox.h"
#include "platform/editor/LeditControl.h"
#include "platform/settings/Registry.h"
#include "platform/text/TextRules.h"
#include "project_editor/FormORCSCO.h"
#include "runs/FormCSoundCSD.h"

using namespace zs;

namespace {

// Key under which the dialog's settings are stored. Stored() reads values back from it by name.
const QString kSettings = QStringLiteral("Software\\Zolvane\\Settings\\");
// Key for the colours. Each value is written as a decimal number with a leading space, as the
// colour checks further down show.
const QString kColors = QStringLiteral("Software\\Zolvane\\Colors\\");

// Gives no value when the name is absent. Tests rely on this to prove a refused save or Esc wrote
// nothing, as in has_value() being false.
std::optional<QString> Stored(const QString& key, const QString& name) {
    return Registry::ReadString(RegRoot::CurrentUser, key, name);
}

// The same test program started again as another running instance of the program on this
// store, to play the part role of the test named test.
std::unique_ptr<QProcess> StartOtherInstance(const QString& test, const QString& role) {
    // Held as a ChildProcess but handed back as a plain QProcess pointer. The caller only starts
    // it, waits for it and reads its merged output.
    auto p = std::make_unique<test::ChildProcess>();
    // Begins from the whole system environment, so the child sees everything the parent does plus
    // the two added entries.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ZS_INSTANCE_ROLE", role);
    // The parent's config folder is passed under a name of its own. The child's InstanceRole()
    // copies it back into XDG_CONFIG_HOME, so both processes read and write one store.
    env.insert("ZS_INSTANCE_CONFIG", qEnvironmentVariable("XDG_CONFIG_HOME"));
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::MergedChannels);
    // Reruns this same test program, filtered down to the one named test. That test checks
    // InstanceRole() and plays its role instead of its usual body.
    p->start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SettingsDialog." + test});
    return p;
}

// In an instance started by StartOtherInstance: the part it plays, on the first one's store.
QString InstanceRole() {
    // Empty in the first instance, which leaves its own config folder alone. Only a child started
    // with a role is pointed at the parent's store.
    const QString role = qEnvironmentVariable("ZS_INSTANCE_ROLE");
    if (!role.isEmpty()) qputenv("XDG_CONFIG_HOME", qgetenv("ZS_INSTANCE_CONFIG"));
    return role;
}

// Types text into a number box of the dialog in place of what it holds, as the user does.
void TypeInto(FormImpostazioni& f, QLineEdit* box, const QString& text) {
    // Keystrokes reach the box only when its window is active and the box has focus.
    QApplication::setActiveWindow(&f);
    box->setFocus();
    // Ctrl+A selects what the box holds, so the typed text replaces it. For example, with "8"
    // shown, typing "6" leaves "6" and not "86".
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
}

class SettingsDialog : public ::testing::Test {
  protected:
    // Each test begins from a fresh shared state plus the defaults below. Expectations such as the
    // reset tab size "8" and font size "10" depend on these.
    void SetUp() override {
        ResetModule1();
        SharedState& m = Module1();
        // The shared state as the start-up leaves it with an empty store.
        m.TabSizeSetting = "8";
        m.DefaultFontSizeSetting = "10";
        m.DefaultFontNameSetting = "Courier New";
        m.RememberLayout = "YES";
        m.StartupActionSetting = "STARTWINDOW";
        m.AutoIndentSetting = "0";
        m.WheelScrollLines = 3;
        // White. The orchestra colour below is pure blue; the lock test checks that this value
        // reaches the colour store.
        m.BackgroundColor = RGB(255, 255, 255);
        m.OrchestraColor = RGB(0, 0, 255);
    }
    // Teardown order matters. The dialog and editors are unloaded first, then the main form if one
    // was started. Pump() then lets their queued closing work run before the command line, opcode
    // table and shared state are cleared for the next test.
    void TearDown() override {
        test::UnloadSettingsAndEditors();
        if (auto* f = FormInstance<Form1>::Peek()) f->Unload();
        test::Pump();
        Form1::SetCommandLine(QString());
        // Closed here because starting the main form can leave the opcode table open.
        CloseOpcodeTable();
        ResetModule1();
    }
    // Gets the single dialog instance, creating it if needed. Pumping after Show lets its loading
    // run before the test reads any widget.
    FormImpostazioni& Open() {
        FormImpostazioni& f = FormInstance<FormImpostazioni>::Get();
        f.Show();
        test::Pump();
        return f;
    }
    // Pumps after the click, so work the handler queues is done before the test checks its result.
    static void Click(QWidget* w) {
        QTest::mouseClick(w, Qt::LeftButton);
        test::Pump();
    }
    // Closing the dialog, by Save and Exit or by Esc, removes its instance. A dialog still open
    // after Save and Exit therefore means a check or the store refused.
    static bool Closed() { return !FormInstance<FormImpostazioni>::Exists(); }
};

}  // namespace

TEST_F(SettingsDialog, LoadShowsTheSharedStateAndTheDirectoryPage) {
    // Shows how loading reads each setting. Tab and font text are read up to their leading number:
    // "12x" shows 12, " 14 " shows 14, and "abc" or "" shows 0. Only an exact "NO" clears the keep
    // box, and "No" or "" keep it. Startup matches case-sensitively, so "csd" marks no option. A
    // wheel value of "", "0" or "7" shows 3, while "2.4" shows 2. Only "1" turns auto-indent on.
    struct Case {
        QString tab, tabShown, size, sizeShown, remember;
        bool keep;
        QString startup;
        int option;  // 0 none, 1 start window, 2 CSD, 3 ORC/SCO
        QString wheel, wheelShown, indent;
        bool indentOn;
    } cases[] = {
        {"8", "8", "10", "10", "YES", true, "STARTWINDOW", 1, "", "3", "0", false},
        {"12x", "12", " 14 ", "14", "yes", true, "CSD", 2, "6", "6", "1", true},
        {"8.7", "8.7", "", "0", "NO", false, "ORCSCO", 3, "0", "3", "abc", false},
        {"abc", "0", "abc", "0", "", true, "csd", 0, "7", "3", "1", true},
        {"30", "30", "20", "20", "No", true, "", 0, "2.4", "2", "0", false},
    };
    for (const Case& c : cases) {
        SharedState& m = Module1();
        m.TabSizeSetting = c.tab;
        m.DefaultFontSizeSetting = c.size;
        m.RememberLayout = c.remember;
        m.StartupActionSetting = c.startup;
        m.WheelLinesSetting = c.wheel;
        m.AutoIndentSetting = c.indent;
        // The paths and the font name are the same in every case. Only the parsed fields above
        // vary.
        m.CsoundExePath = "/opt/csound";
        m.CsoundHelpFile = "/doc/index.html";
        m.WinsoundExePath = "/opt/winsound";
        m.CSoundAVExePath = "/opt/csoundav";
        m.CSoundAVHtmlHelpFile = "/doc/av.html";
        m.WaveEditorPath = "/opt/wave";
        m.DefaultDirectory = "/home/songs";
        m.DefaultFontNameSetting = " Mono ";
        FormImpostazioni& f = Open();
        SCOPED_TRACE(c.tab.toStdString());
        EXPECT_EQ(f.windowTitle(), "Settings");
        EXPECT_EQ(f.textTabSize->text(), c.tabShown);
        EXPECT_EQ(f.textFontSize->text(), c.sizeShown);
        // The font name is shown as stored, leading and trailing spaces included.
        EXPECT_EQ(f.textFontName->text(), " Mono ");
        EXPECT_EQ(f.CheckToolsPreferences->isChecked(), c.keep);
        EXPECT_EQ(f.OptionNewWindow->isChecked(), c.option == 1);
        EXPECT_EQ(f.OptionCSD->isChecked(), c.option == 2);
        EXPECT_EQ(f.OptionORCSCO->isChecked(), c.option == 3);
        // Six wheel choices, starting at "1". The other cases show that out-of-range values fall
        // back to 3.
        EXPECT_EQ(f.ComboWheel->count(), 6);
        EXPECT_EQ(f.ComboWheel->itemText(0), "1");
        EXPECT_EQ(f.ComboWheel->currentText(), c.wheelShown);
        EXPECT_EQ(f.CheckAutoIndent->isChecked(), c.indentOn);
        const std::pair<QLineEdit*, QString> boxes[] = {
            {f.Text1, "/doc/index.html"}, {f.Text2, "/opt/csound"}, {f.Text3, "/opt/csoundav"},
            {f.Text4, "/opt/wave"},       {f.Text5, "/home/songs"}, {f.Text6, "/doc/av.html"},
            {f.Text7, "/opt/winsound"}};
        // Every path box is read-only and mirrors its variable, so only a browse button can change
        // a path.
        for (const auto& [box, text] : boxes) {
            EXPECT_EQ(box->text(), text);
            EXPECT_TRUE(box->isReadOnly());
        }
        // The directory page is the one shown on opening, and its own page button is disabled.
        EXPECT_TRUE(f.FrameDirectory->isVisibleTo(&f));
        EXPECT_FALSE(f.mostraDirectory->isEnabled());
        // Unloaded on each pass so that the next Open loads the dialog afresh from the changed
        // state.
        f.Unload();
        test::Pump();
    }
}

TEST_F(SettingsDialog, EachPageButtonShowsItsFrameAloneAndMarksItself) {
    FormImpostazioni& f = Open();
    // Each page button is paired with the frame it should reveal.
    const std::pair<QPushButton*, QGroupBox*> pages[] = {{f.mostraColors, f.FrameColors},
                                                         {f.mostraText, f.FrameText},
                                                         {f.mostraGeneral, f.FrameGeneral},
                                                         {f.mostraAssociation, f.FrameAssociation},
                                                         {f.mostraDirectory, f.FrameDirectory}};
    for (const auto& [button, frame] : pages) {
        Click(button);
        for (const auto& [b, fr] : pages) {
            // After each click, exactly one frame is visible. Its button is disabled and painted
            // light, and every other button stays enabled and dark.
            const bool shown = b == button;
            EXPECT_EQ(fr->isVisibleTo(&f), shown) << fr->title().toStdString();
            EXPECT_EQ(b->isEnabled(), !shown);
            EXPECT_EQ(b->palette().color(QPalette::Button),
                      shown ? QColor(233, 239, 243) : QColor(165, 175, 203));
        }
    }
    EXPECT_EQ(f.FrameColors->title(), "Colors (Click on color to change it)");
    EXPECT_EQ(f.FrameAssociation->title(), "CSound Files Association");
}

TEST_F(SettingsDialog, BrowseButtonsAskForAnExistingFileAndTakeOnlyAnAcceptedOne) {
    FormImpostazioni& f = Open();
    SharedState& m = Module1();
    // Each browse button writes one path variable and one read-only box. The request it makes must
    // carry this title and this "|"-separated filter.
    struct Case {
        QPushButton* button;
        QLineEdit* box;
        QString* variable;
        QString title, filter;
    } cases[] = {
        {f.CercaExe, f.Text2, &m.CsoundExePath, "File CSound (*.EXE)",
         "Csound.exe |*.exe|All files |*.*"},
        {f.Command3, f.Text1, &m.CsoundHelpFile, "CSound Help File (*.HLP)",
         "Csound Help (*.html *.htm)|*.html;*.htm|All files |*.*"},
        {f.Command8, f.Text7, &m.WinsoundExePath, "File Winsound (Csound_Win_xxx.EXE)",
         "Winsound.exe |*.exe|All files |*.*"},
        {f.CercaDirect, f.Text3, &m.CSoundAVExePath, "File CSoundAV/DirectCSound (*.EXE)",
         "CSoundAV |*.exe|All files |*.*"},
        {f.Command7, f.Text6, &m.CSoundAVHtmlHelpFile, "File CSoundAV Html Help (*.EXE)",
         "Html |*.htm|Html |*.html|All Files |*.*"},
        {f.CercaWaveEditor, f.Text4, &m.WaveEditorPath, "Wave Editor (*.EXE)",
         "Wave Editor |*.exe|All files |*.*"},
    };
    test::TempDir dir;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        // A distinct path for each case, so a value left over from an earlier case cannot pass the
        // check.
        const QString chosen = dir.file(QStringLiteral("tools%1/program").arg(++n));
        // Read before the click: the request must start in the folder the dialog helper held
        // beforehand.
        const QString startFolder = CommonDialog::CurrentFolder();
        // Clears earlier requests so that index 0 below is this button's request. The queued
        // answer is what the scripted open dialog returns.
        DialogScript::Clear();
        DialogScript::Answers({chosen});
        Click(c.button);
        // One click makes exactly one request.
        ASSERT_EQ(DialogScript::Requests().size(), 1u);
        const DialogRequest& r = DialogScript::Requests()[0];
        EXPECT_EQ(r.kind, "open");
        EXPECT_EQ(r.title, c.title);
        EXPECT_EQ(r.filter, c.filter);
        EXPECT_EQ(r.flags, 4100);
        EXPECT_EQ(r.initDir, startFolder);
        // The accepted path reaches both the shared variable and the box unchanged.
        EXPECT_EQ(*c.variable, chosen);
        EXPECT_EQ(c.box->text(), chosen);

        // Cancel: the row keeps what it had.
        DialogScript::Answers({""});
        Click(c.button);
        EXPECT_EQ(*c.variable, chosen);
        EXPECT_EQ(c.box->text(), chosen);
    }
}

TEST_F(SettingsDialog, SaveAndExitChecksTabSizeThenFontSize) {
    const QString tabMessage = "Tab stop size is invalid!";
    const QString fontMessage = "Font size is invalid!";
    // Accepted tab sizes run from 2 to 30 and may be fractional ("8.7"). Fractional values outside
    // that range ("30.5", "1.9") are refused. Accepted font sizes run from 6 to 20, with "20.9"
    // allowed. Spaces are trimmed before the check.
    struct Case {
        QString tab, size, message;
    } cases[] = {
        {"2", "10", ""},
        {"30", "10", ""},
        {"8.7", "6", ""},
        {" 12 ", "20", ""},
        {"4", "20.9", ""},
        {"1", "10", tabMessage},
        {"31", "10", tabMessage},
        {"abc", "10", tabMessage},
        {"", "10", tabMessage},
        // Accepted here it would become 8 at the next start: refused instead.
        {"30.5", "10", tabMessage},
        {"1.9", "10", tabMessage},
        {"8", "5", fontMessage},
        {"8", "21", fontMessage},
        {"8", "x", fontMessage},
        {"8", "", fontMessage},
        // Both wrong: only the tab size is reported and reset.
        {"abc", "abc", tabMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.tab + " / " + c.size).toStdString());
        // A fresh environment, and so an empty store, for each case. TabSize is then present only
        // when this case's save succeeded.
        test::ResetEnvironment();
        MsgBoxScript::Clear();
        Module1().TabSizeSetting = "8";
        Module1().DefaultFontSizeSetting = "10";
        FormImpostazioni& f = Open();
        f.textTabSize->setText(c.tab);
        f.textFontSize->setText(c.size);
        Click(f.Command1);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(MsgBoxScript::Shown().empty());
            EXPECT_TRUE(Closed());
            // The trimmed text is what is kept, for example " 12 " becomes "12" in both the state
            // and the store.
            EXPECT_EQ(Module1().TabSizeSetting, TrimBlanks(c.tab));
            EXPECT_EQ(Module1().DefaultFontSizeSetting, TrimBlanks(c.size));
            EXPECT_EQ(Stored(kSettings, "TabSize"), TrimBlanks(c.tab));
            continue;
        }
        ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
        EXPECT_EQ(MsgBoxScript::Shown()[0].text, c.message);
        EXPECT_EQ(MsgBoxScript::Shown()[0].style, 48);
        EXPECT_EQ(MsgBoxScript::Shown()[0].title, "ERROR");
        EXPECT_FALSE(Closed());
        const bool tabWrong = c.message == tabMessage;
        // Only the field that failed is reset, to the value it held on opening (8 or 10). The
        // other keeps what was typed. When both are wrong only the tab size is reported, so the
        // font box still shows "abc".
        EXPECT_EQ(f.textTabSize->text(), tabWrong ? "8" : c.tab);
        EXPECT_EQ(f.textFontSize->text(), tabWrong ? c.size : "10");
        // A refusal changes neither the shared state nor the store.
        EXPECT_EQ(Module1().TabSizeSetting, "8");
        EXPECT_FALSE(Stored(kSettings, "TabSize").has_value());
        f.Unload();
        test::Pump();
    }
}

TEST_F(SettingsDialog, AcceptedTabSizesAreTheOnesTheNextStartKeeps) {
    // Includes "29.99" and "1e1". Each value must come back from the store at the next start
    // exactly as typed.
    for (const QString tab : {"2", "30", "8.7", "29.99", "1e1"}) {
        SCOPED_TRACE(tab.toStdString());
        test::ResetEnvironment();
        FormImpostazioni& f = Open();
        f.textTabSize->setText(tab);
        Click(f.Command1);
        ASSERT_TRUE(Closed());
        // Resetting the state and starting the main form again acts as the next start, which reads
        // the tab size from the store.
        ResetModule1();
        // The first-run association question was answered on an earlier start.
        SetRegString(HKEY_CURRENT_USER, "Software\\Zolvane\\InstallPath\\", "First", "0");
        FormInstance<Form1>::Get();
        EXPECT_EQ(Module1().TabSizeSetting, tab);
        FormInstance<Form1>::Peek()->Unload();
        test::Pump();
        // The restarted main form may have opened the opcode table. It is closed so that each
        // case's start begins alike.
        CloseOpcodeTable();
    }
}

TEST_F(SettingsDialog, SaveAndExitStoresEverySettingAndColourUnderItsName) {
    SharedState& m = Module1();
    m.CsoundHelpFile = "/usr/share/doc/csound-doc/html/index.html";
    // Spaces around this path and the working directory are trimmed on save. The font name below
    // keeps its spaces.
    m.CsoundExePath = " /usr/bin/csound ";
    m.WinsoundExePath = "/opt/win sound";
    m.CSoundAVExePath = "/opt/av";
    m.CSoundAVHtmlHelpFile = "/opt/av.html";
    m.WaveEditorPath = "/usr/bin/audacity";
    m.DefaultDirectory = " /home/me/songs";
    m.DefaultFontNameSetting = " DejaVu Sans Mono ";
    m.WheelLinesSetting = "3";
    m.BackgroundColor = RGB(255, 0, 0);
    m.PlainTextColor = 0;
    m.SelectionForeColor = RGB(1, 2, 3);
    FormImpostazioni& f = Open();
    f.textTabSize->setText(" 4 ");
    f.textFontSize->setText(" 12 ");
    f.CheckToolsPreferences->setChecked(false);
    f.OptionCSD->setChecked(true);
    // The sixth box-item list runs from "1", so index 4 is "5". WheelScrollLines takes that
    // number.
    f.ComboWheel->setCurrentIndex(4);
    f.CheckAutoIndent->setChecked(true);
    Click(f.Command1);
    ASSERT_TRUE(Closed());
    EXPECT_TRUE(MsgBoxScript::Shown().empty());

    EXPECT_EQ(m.CsoundExePath, "/usr/bin/csound");
    EXPECT_EQ(m.DefaultDirectory, "/home/me/songs");
    EXPECT_EQ(m.DefaultFontNameSetting, " DejaVu Sans Mono ");
    EXPECT_EQ(m.WheelScrollLines, 5);

    // Every setting name and the exact value expected in the store after the save.
    const std::pair<const char*, QString> settings[] = {
        {"FileGuida", "/usr/share/doc/csound-doc/html/index.html"},
        {"FileCsound", "/usr/bin/csound"},
        {"FileWinsound", "/opt/win sound"},
        {"FileDirectCSound", "/opt/av"},
        {"FileGuidaHtml", "/opt/av.html"},
        {"WaveEditor", "/usr/bin/audacity"},
        {"WorkingDirectory", "/home/me/songs"},
        {"TabSize", "4"},
        {"DefaultFontSize", "12"},
        {"DefaultFontName", " DejaVu Sans Mono "},
        {"SaveToolsPreferences", "NO"},
        {"StartupAction", "CSD"},
        {"WheelLines", "5"},
        {"AutoIndent", "1"}};
    // The names are written as listed, whatever case the start-up reads them in.
    const QString file =
        QString::fromUtf8(test::ReadFile(Registry::FilePath(RegRoot::CurrentUser)));
    // Each name must appear spelled exactly as listed in the store file's text, not only be found
    // by a lookup.
    for (const auto& [name, value] : settings) {
        EXPECT_EQ(Stored(kSettings, name), value) << name;
        EXPECT_TRUE(file.contains(QStringLiteral("\"%1\"=").arg(name))) << name;
    }
    // Looked up as "FileCSound", yet it finds the value written as "FileCsound", so the store's
    // lookups ignore case.
    EXPECT_EQ(Stored(kSettings, "FileCSound"), "/usr/bin/csound");
    // RGB(255, 0, 0) is 255. RGB(1, 2, 3) is 1 + 2·256 + 3·65536 = 197121. Black is 0. Each is
    // stored with a leading space.
    EXPECT_EQ(Stored(kColors, "colorBackground"), " 255");
    EXPECT_EQ(Stored(kColors, "ColorText"), " 0");
    EXPECT_EQ(Stored(kColors, "colorSelectionFore"), " 197121");
    // All fifteen colour names are written, each with its value starting with a space.
    for (const char* name : {"colorBackground", "colorText", "colorOrchestra", "colorOrchestraBK",
                             "colorCSD", "colorCSDBK", "colorReminders", "colorFiles",
                             "colorFilesBK", "colorMacro", "colorMacroBK", "colorSelectionBack",
                             "colorSelectionFore", "colorInstrEndin", "colorInstrEndinBK"})
        EXPECT_TRUE(file.contains(QStringLiteral("\"%1\"=\" ").arg(name))) << name;
}

// "csd" marks no startup option on loading. Saving writes the value back as it was. The
// keep-layout box, left checked from "YES", stores "YES".
TEST_F(SettingsDialog, StartupValueOfNoOptionIsWrittenBackUnchanged) {
    Module1().StartupActionSetting = "csd";
    FormImpostazioni& f = Open();
    Click(f.Command1);
    EXPECT_EQ(Stored(kSettings, "StartupAction"), "csd");
    EXPECT_EQ(Stored(kSettings, "SaveToolsPreferences"), "YES");
}

TEST_F(SettingsDialog, RefusedStoreIsReportedAndKeepsTheDialogOpen) {
    // A folder where the store file belongs: no write can replace it.
    const QString store = Registry::FilePath(RegRoot::CurrentUser);
    // A folder made at the store file's path. The save then fails with the system's "is a
    // directory" error.
    ASSERT_TRUE(QDir().mkpath(store));
    FormImpostazioni& f = Open();
    f.textTabSize->setText("6");
    Click(f.Command1);
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_TRUE(MsgBoxScript::Shown()[0].text.startsWith("Settings could not be saved!\r\n"));
    EXPECT_TRUE(MsgBoxScript::Shown()[0].text.contains(store));
    // The system's reason is told.
    EXPECT_TRUE(MsgBoxScript::Shown()[0].text.endsWith("\r\n" + qt_error_string(EISDIR)));
    EXPECT_EQ(MsgBoxScript::Shown()[0].style, 48);
    EXPECT_FALSE(Closed());

    // Once the store can be written, the same command stores and closes.
    ASSERT_TRUE(QDir(store).removeRecursively());
    Click(f.Command1);
    EXPECT_TRUE(Closed());
    EXPECT_EQ(Stored(kSettings, "TabSize"), "6");
}

TEST_F(SettingsDialog, AFullDiskIsReportedWithTheSystemsReasonAndTheStoreKeepsItsValues) {
    // A small file system that can be filled. The test is skipped where it cannot be mounted.
    test::SmallFileSystem disk(256);
    if (!disk.Mounted()) GTEST_SKIP() << disk.Why().toStdString();
    // Points the store at that file system before anything is written.
    qputenv("XDG_CONFIG_HOME", disk.path().toLocal8Bit());
    // The store as an earlier Save and Exit left it.
    Click(Open().Command1);
    ASSERT_TRUE(Closed());
    ASSERT_EQ(Stored(kSettings, "TabSize"), "8");

    // Fills the disk so that no space is left for the next write.
    ASSERT_TRUE(disk.Fill(0));
    FormImpostazioni& f = Open();
    Click(f.mostraText);
    TypeInto(f, f.textTabSize, "6");
    Click(f.Command1);
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text, "Settings could not be saved!\r\nCheck that " +
                                                 Registry::FilePath(RegRoot::CurrentUser) +
                                                 " can be written.\r\n" + qt_error_string(ENOSPC));
    EXPECT_FALSE(Closed());
    // The earlier store survives the failed write, still holding 8.
    EXPECT_EQ(Stored(kSettings, "TabSize"), "8");
    f.Unload();
    test::Pump();
}

TEST_F(SettingsDialog, SaveAndExitWhileAnotherInstanceHoldsTheStoreIsReportedAndLosesNothing) {
    // The store as an earlier Save and Exit left it.
    Click(Open().Command1);
    ASSERT_TRUE(Closed());
    ASSERT_EQ(Stored(kSettings, "TabSize"), "8");
    const QByteArray stored = test::ReadFile(Registry::FilePath(RegRoot::CurrentUser));

    FormImpostazioni& f = Open();
    Click(f.mostraText);
    TypeInto(f, f.textTabSize, "6");
    // Takes the store's lock as another running instance would. The save must report it rather
    // than wait it out.
    test::StoreLockHolder other;
    ASSERT_TRUE(other.Holding());
    Click(f.Command1);
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text,
              "Settings could not be saved!\r\nCheck that " +
                  Registry::FilePath(RegRoot::CurrentUser) +
                  " can be written.\r\nAnother running ZolvaneStudio holds the settings store.");
    EXPECT_EQ(MsgBoxScript::Shown()[0].style, 48);
    EXPECT_FALSE(Closed());
    // It gave up while the other instance still held the lock, and the store is as it was.
    EXPECT_TRUE(other.Holding());
    // Compared byte for byte: nothing of the refused save reached the file.
    EXPECT_EQ(test::ReadFile(Registry::FilePath(RegRoot::CurrentUser)).toStdString(),
              stored.toStdString());

    // Once the other instance lets go, the same command stores and closes.
    other.Release();
    Click(f.Command1);
    EXPECT_TRUE(Closed());
    EXPECT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(Stored(kSettings, "TabSize"), "6");
    // Fields that were not changed are written too, with the defaults set up in SetUp.
    EXPECT_EQ(Stored(kSettings, "DefaultFontSize"), "10");
    EXPECT_EQ(Stored(kColors, "colorOrchestra"), NumText(RGB(0, 0, 255)));
}

TEST_F(SettingsDialog, SaveAndExitKeepsWhatAnotherInstanceStoredWhileTheDialogWasOpen) {
    // This branch runs only in the child started below, which plays instance A on the parent's
    // store.
    if (InstanceRole() == "A") {
        // Instance A, started on the store: Tab indent size 5 and an orchestra colour of its
        // own, then Save and Exit.
        FormInstance<Form1>::Get().Unload();
        test::Pump();
        FormImpostazioni& a = Open();
        Click(a.mostraText);
        TypeInto(a, a.textTabSize, "5");
        Click(a.mostraColors);
        // The colour dialog's answer is the colour as a decimal number. Clicking the orchestra
        // swatch asks for it.
        DialogScript::Answers({QString::number(RGB(200, 0, 0))});
        Click(a.picOrchestra);
        Click(a.Command1);
        ASSERT_TRUE(Closed());
        ASSERT_TRUE(MsgBoxScript::Shown().empty());
        return;
    }
    // The store as an earlier Save and Exit left it, with every setting and colour.
    SetRegString(HKEY_CURRENT_USER, "Software\\Zolvane\\InstallPath\\", "First", "0");
    Click(Open().Command1);
    ASSERT_TRUE(Closed());
    ASSERT_EQ(Stored(kSettings, "TabSize"), "8");
    // A's colour must differ from this value for the later check to prove anything.
    const QString orchestra = *Stored(kColors, "colorOrchestra");

    // Instance B starts, opens a document and its Settings, and leaves them open.
    ResetModule1();
    FormInstance<Form1>::Get().Unload();
    test::Pump();
    // An open CSD editor, named as the active kind, so that B's saved tab size reaches its two
    // panes.
    FormCSD& csd = FormInstance<FormCSD>::Get();
    Module1().ActiveEditorKind = "CSD";
    FormImpostazioni& b = Open();
    ASSERT_EQ(b.textTabSize->text(), "8");

    // Meanwhile A saves its settings.
    const auto a =
        StartOtherInstance("SaveAndExitKeepsWhatAnotherInstanceStoredWhileTheDialogWasOpen", "A");
    // Waits no longer than this test has left to run.
    ASSERT_TRUE(a->waitForFinished(test::TestTimeLeftMs()));
    const QString out = QString::fromLocal8Bit(a->readAll());
    ASSERT_EQ(a->exitCode(), 0) << out.toStdString();
    // Checks that A's test actually ran and passed. A filter matching no test would also exit with
    // 0.
    ASSERT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
    ASSERT_EQ(Stored(kSettings, "TabSize"), "5");
    ASSERT_EQ(Stored(kColors, "colorOrchestra"), NumText(RGB(200, 0, 0)));

    // B's Save and Exit without a change keeps what A stored, and B now uses it.
    Click(b.Command1);
    ASSERT_TRUE(Closed());
    EXPECT_TRUE(MsgBoxScript::Shown().empty());
    EXPECT_EQ(Stored(kSettings, "TabSize"), "5");
    EXPECT_EQ(Stored(kColors, "colorOrchestra"), NumText(RGB(200, 0, 0)));
    EXPECT_NE(orchestra, NumText(RGB(200, 0, 0)));
    EXPECT_EQ(Stored(kSettings, "DefaultFontSize"), "10");
    EXPECT_EQ(Module1().TabSizeSetting, "5");
    EXPECT_EQ(Module1().OrchestraColor, RGB(200, 0, 0));
    // Both panes of B's open CSD editor take the tab size now in use.
    EXPECT_EQ(csd.LEDIT1->TabStopSize(), 5);
    EXPECT_EQ(csd.LEDIT2->TabStopSize(), 5);
}

TEST_F(SettingsDialog, EscStoresNothingAndForgetsTheNumberFields) {
    test::TempDir dir;
    FormImpostazioni& f = Open();
    // Browsing sets the Csound path at once, before Esc.
    DialogScript::Answers({dir.file("csound")});
    Click(f.CercaExe);
    Click(f.mostraText);
    // This button puts the number fields back. With the loaded 8 and 10, the fields read 8 and 10
    // afterwards.
    Click(f.Command5);
    EXPECT_EQ(f.textTabSize->text(), "8");
    EXPECT_EQ(f.textFontSize->text(), "10");
    f.textTabSize->setText("4");
    f.CheckAutoIndent->setChecked(true);
    QApplication::setActiveWindow(&f);
    f.textTabSize->setFocus();
    // Esc is pressed with the tab box focused, after both a number and the auto-indent box were
    // changed.
    QTest::keyClick(f.textTabSize, Qt::Key_Escape);
    test::Pump();
    EXPECT_TRUE(Closed());
    // Esc writes nothing to the store and keeps the tab size and auto-indent in use.
    EXPECT_FALSE(Stored(kSettings, "FileCsound").has_value());
    EXPECT_FALSE(Stored(kSettings, "TabSize").has_value());
    EXPECT_EQ(Module1().TabSizeSetting, "8");
    EXPECT_EQ(Module1().AutoIndentSetting, "0");
    // A browsed path stays in use for the rest of the run.
    EXPECT_EQ(Module1().CsoundExePath, dir.file("csound"));
    // Reopening shows the values in use: 8 rather than the 4 typed, the browsed path, and
    // auto-indent off.
    FormImpostazioni& again = Open();
    EXPECT_EQ(again.textTabSize->text(), "8");
    EXPECT_EQ(again.Text2->text(), dir.file("csound"));
    EXPECT_FALSE(again.CheckAutoIndent->isChecked());
}

TEST_F(SettingsDialog, ASecondProgramShowsAndKeepsWhatTheFirstStoredMeanwhile) {
    // Two programs started on one store: B's state as its start-up left it.
    SetRegString(HKEY_CURRENT_USER, "Software\\Zolvane\\InstallPath\\", "First", "0");
    FormInstance<Form1>::Get().Unload();
    test::Pump();
    // A copy of the state as the start-up left it. It lets one process play both A and B in turn.
    const SharedState started = Module1();
    test::TempDir dir;

    // B chooses a wave editor and leaves with Esc: the path stays in use in B.
    FormImpostazioni& b = Open();
    DialogScript::Answers({dir.file("wave-editor")});
    Click(b.CercaWaveEditor);
    // Unloading without saving acts like Esc, so the wave editor path lives only in B's state.
    b.Unload();
    test::Pump();
    const SharedState bState = Module1();

    // A, started alike, saves "New CSD file", a Csound of its own and an orchestra colour.
    Module1() = started;
    FormImpostazioni& a = Open();
    DialogScript::Answers({dir.file("bin/csound")});
    Click(a.CercaExe);
    Click(a.mostraColors);
    DialogScript::Answers({QString::number(RGB(200, 0, 0))});
    Click(a.picOrchestra);
    Click(a.mostraGeneral);
    // On the option's mark: a click beside its short caption misses it.
    QTest::mouseClick(a.OptionCSD, Qt::LeftButton, {}, QPoint(8, a.OptionCSD->height() / 2));
    Click(a.Command1);
    ASSERT_TRUE(Closed());
    ASSERT_EQ(Stored(kSettings, "StartupAction"), "CSD");

    // B opens its settings and saves them without changing anything.
    Module1() = bState;
    FormImpostazioni& f = Open();
    // B's dialog shows what A stored (startup option, Csound path, colour) next to B's own unsaved
    // wave editor path.
    EXPECT_TRUE(f.OptionCSD->isChecked());
    EXPECT_FALSE(f.OptionNewWindow->isChecked());
    EXPECT_EQ(f.Text2->text(), dir.file("bin/csound"));
    EXPECT_EQ(f.picOrchestra->BackColor(), RGB(200, 0, 0));
    EXPECT_EQ(f.Text4->text(), dir.file("wave-editor"));
    // B's save keeps A's values and adds its own wave editor path.
    Click(f.Command1);
    ASSERT_TRUE(Closed());
    EXPECT_EQ(Stored(kSettings, "StartupAction"), "CSD");
    EXPECT_EQ(Stored(kSettings, "FileCsound"), dir.file("bin/csound"));
    EXPECT_EQ(Stored(kColors, "colorOrchestra"), NumText(RGB(200, 0, 0)));
    EXPECT_EQ(Stored(kSettings, "WaveEditor"), dir.file("wave-editor"));
    EXPECT_EQ(Module1().StartupActionSetting, "CSD");
}

TEST_F(SettingsDialog, AStoreThatCannotBeReadMeanwhileLeavesTheSettingsInUse) {
    SetRegString(HKEY_CURRENT_USER, "Software\\Zolvane\\InstallPath\\", "First", "0");
    // These values are in the store when the main form starts and reads them.
    SetRegString(HKEY_CURRENT_USER, kSettings, "FileCsound", "/opt/csound/bin/csound");
    SetRegString(HKEY_CURRENT_USER, kSettings, "StartupAction", "CSD");
    SetRegString(HKEY_CURRENT_USER, kColors, "colorOrchestra", NumText(RGB(200, 0, 0)));
    FormInstance<Form1>::Get().Unload();
    test::Pump();

    // A folder stands where the store's file was: the file cannot be read, nor written.
    const QString store = Registry::FilePath(RegRoot::CurrentUser);
    // The store file is swapped for a folder of the same name, so the dialog cannot read it when
    // it opens.
    ASSERT_TRUE(QFile::remove(store));
    ASSERT_TRUE(QDir().mkpath(store));
    // The dialog shows the values in use, not defaults, when the store cannot be read.
    FormImpostazioni& f = Open();
    EXPECT_EQ(f.Text2->text(), "/opt/csound/bin/csound");
    EXPECT_TRUE(f.OptionCSD->isChecked());
    EXPECT_EQ(f.picOrchestra->BackColor(), RGB(200, 0, 0));
    QTest::keyClick(&f, Qt::Key_Escape);
    test::Pump();
    ASSERT_TRUE(Closed());
    // After Esc, the shared state still holds the values read at start-up.
    EXPECT_EQ(Module1().CsoundExePath, "/opt/csound/bin/csound");
    EXPECT_EQ(Module1().StartupActionSetting, "CSD");
    EXPECT_EQ(Module1().OrchestraColor, RGB(200, 0, 0));
}

TEST_F(SettingsDialog, TabSizeAndAutoIndentGoToThePanesOfTheWindowNamed) {
    FormCSD& csd = FormInstance<FormCSD>::Get();
    FormORCSCO& project = FormInstance<FormORCSCO>::Get();
    struct Case {
        QString kind, tab;
        LeditControl* changed[2];
        LeditControl* untouched[2];
    } cases[] = {
        {"CSD", "5", {csd.LEDIT1, csd.LEDIT2}, {project.LEDIT1, project.LEDIT2}},
        {"ORCSCO", "7", {project.LEDIT1, project.LEDIT2}, {csd.LEDIT1, csd.LEDIT2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind.toStdString());
        // All four panes are reset on each pass, so the effect of the previous case does not carry
        // over.
        for (LeditControl* pane : {csd.LEDIT1, csd.LEDIT2, project.LEDIT1, project.LEDIT2}) {
            pane->SetTabStopSize(8);
            pane->SetAutoIndent(false);
        }
        // The active editor kind picks which window's two panes take the saved tab size and
        // auto-indent. The other window's panes stay at 8 and off.
        Module1().ActiveEditorKind = c.kind;
        FormImpostazioni& f = Open();
        f.textTabSize->setText(c.tab);
        f.CheckAutoIndent->setChecked(true);
        Click(f.Command1);
        ASSERT_TRUE(Closed());
        for (LeditControl* pane : c.changed) {
            EXPECT_EQ(pane->TabStopSize(), c.tab.toInt());
            EXPECT_TRUE(pane->AutoIndent());
        }
        for (LeditControl* pane : c.untouched) {
            EXPECT_EQ(pane->TabStopSize(), 8);
            EXPECT_FALSE(pane->AutoIndent());
        }
    }
}

TEST_F(SettingsDialog, CsoundPathSavedIsReadBackAtTheNextStartAndUsedByF3) {
    test::TempDir dir;
    const QString record = dir.file("record.txt");
    // The program written at bin/csound logs each run to record. The check at the end reads its
    // runs from there.
    const QString csound = test::WriteRecorder(dir.file("bin/csound"), record);
    const QString song = dir.file("song.csd");
    ASSERT_TRUE(test::WriteFile(song, test::SineCsd("-n", 0.1)));

    // First run: the path is chosen in the settings opened from the editor's menu.
    Form1::SetCommandLine(song);
    FormInstance<Form1>::Get();
    FormCSD* csd = FormInstance<FormCSD>::Peek();
    ASSERT_NE(csd, nullptr);
    // Runs once the settings dialog is shown modally. The menu trigger below blocks until the
    // dialog closes.
    test::WhenModal<FormImpostazioni>([&](FormImpostazioni& f) {
        EXPECT_EQ(Module1().ActiveEditorKind, "CSD");
        DialogScript::Answers({csound});
        f.CercaExe->click();
        f.Command1->click();
    });
    csd->Action("menuFilePreferenze")->trigger();
    EXPECT_TRUE(Closed());
    csd->Unload();
    test::Pump();
    // Closed as the first run ends, so the next start begins alike.
    CloseOpcodeTable();

    // Next run.
    ResetModule1();
    FormInstance<Form1>::Get();
    EXPECT_EQ(Module1().CsoundExePath, csound);
    csd = FormInstance<FormCSD>::Peek();
    ASSERT_NE(csd, nullptr);
    csd->Show();
    // Answers the run dialog whenever it comes up modally during this run.
    test::WhenModal<FormCSoundCSD>([](FormCSoundCSD& f) {
        f.Command2->click();  // Compile: runs to its end inside
        f.Command1->click();  // Exit
    });
    QApplication::setActiveWindow(csd);
    csd->LEDIT1->Engine()->setFocus();
    // F3 in the focused editor pane runs the Csound read from the store on the song. The record
    // must show the song's path in brackets.
    QTest::keyClick(csd->LEDIT1->Engine(), Qt::Key_F3);
    EXPECT_TRUE(test::WaitForRecord(record).contains("[" + song + "]"));
}

TEST_F(SettingsDialog, AssociationPageMakesAndRemovesTheAssociationsAndReportsARefusal) {
    FormImpostazioni& f = Open();
    Click(f.mostraAssociation);
    // Each button press must show exactly one message with this text, style and title.
    auto press = [&](QPushButton* button, const QString& text, int style, const QString& title) {
        MsgBoxScript::Clear();
        Click(button);
        ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
        EXPECT_EQ(MsgBoxScript::Shown()[0].text, text);
        EXPECT_EQ(MsgBoxScript::Shown()[0].style, style);
        EXPECT_EQ(MsgBoxScript::Shown()[0].title, title);
    };
    // The default value of ".csd" in the classes store. It is absent once the association has been
    // removed.
    auto csdClass = [] { return Registry::ReadString(RegRoot::ClassesRoot, ".csd", QString()); };

    press(f.btnAssociate, "CSound files association executed!", 64, "Files association");
    EXPECT_EQ(csdClass(), "CSoundCSD");
    press(f.btnRemoveAssociation, "CSound files association removed!", 64, "Remove association");
    EXPECT_FALSE(csdClass().has_value());

    // The classes store cannot be written: a plain file stands where its folder belongs.
    const QString store = QFileInfo(Registry::FilePath(RegRoot::ClassesRoot)).absolutePath();
    ASSERT_TRUE(QDir(store).removeRecursively());
    ASSERT_TRUE(test::WriteFile(store, "not a folder"));
    press(f.btnAssociate, "Association Error!", 16, "Error");
    // Removes the file so that the next association can be written.
    ASSERT_TRUE(QFile::remove(store));

    // A file of the association that cannot be taken away.
    press(f.btnAssociate, "CSound files association executed!", 64, "Files association");
    // The association's file for the CSD type is replaced by a folder holding a file. Removing the
    // association then fails and is reported, and the dialog stays open.
    const QString mime = desktop::MimePackagePath("text/x-csound-csd");
    ASSERT_TRUE(QFile::remove(mime));
    ASSERT_TRUE(test::WriteFile(mime + "/keep", "x"));
    press(f.btnRemoveAssociation, "Remove Association Error!", 16, "Error");
    EXPECT_FALSE(Closed());
}
