// The project window: load, menus, panel keys, modified marks, closing and Exit, colouring and
// opcode hint, layouts and splitters as placed on the window, gutters, panels, wheel and
// window halves.
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <QWheelEvent>
#include <cerrno>

#include "CsdTestSupport.h"
#include "ProjectTestSupport.h"
#include "app/Module1.h"
#include "app/OpcodeTable.h"
#include "app/modRegistry.h"
#include "csd_editor/FormCSD.h"
#include "editing/LineNumberGutter.h"
#include "platform/desktop/MsgBox.h"
#include "platform/editor/LeditControl.h"
#include "platform/text/TextRules.h"
#include "platform/windows/Twips.h"
#include "project_editor/FormORCSCO.h"
#include "project_editor/ProjectControls.h"

using namespace zs;

namespace {

// Registry paths for this window's panel flags and for the recent-files list. Tests write them
// before Open to see how the load applies them, and read them after a close to see what was
// stored.
const QString kWindowKey = QStringLiteral("Software\\Zolvane\\Window\\");
const QString kRecentKey = QStringLiteral("Software\\Zolvane\\RecentFiles");

QString Lines(int count) {
    QStringList lines;
    for (int i = 1; i <= count; ++i) lines << QStringLiteral("line %1").arg(i);
    return lines.join('\n');
}

// Fixture built on the shared project-window fixture. It adds a project opener, a registry writer
// and client-area sizes in twips.
class ProjectWindow : public test::ProjectWindowTest {
  protected:
    void SetUp() override {
        ProjectWindowTest::SetUp();
        test::LoadDataTables();
    }
    // A project song.orc / song.sco in a fresh folder, opened in the window.
    FormORCSCO& OpenSong(const test::TempDir& dir, const QByteArray& orc = "instr 1\nendin\n",
                         const QByteArray& sco = "i1 0 1\n") {
        // Only the orchestra path is set before Open. The score label checked later shows that
        // song.sco beside it is opened as the project's score.
        test::WriteFile(dir.file("song.orc"), orc);
        test::WriteFile(dir.file("song.sco"), sco);
        Module1().OrcFilePath = dir.file("song.orc");
        return Open();
    }
    static void Reg(const QString& key, const QString& name, const QString& value) {
        // An ASSERT inside this void helper ends only the helper, not the calling test.
        ASSERT_TRUE(SetRegString(HKEY_CURRENT_USER, key, name, value));
    }
    // Client sizes are given in twips because ComputeProjectLayout takes its inputs in twips.
    static int ClientWidthTw(const FormORCSCO& f) { return PxToTwips(f.ClientArea->width()); }
    static int ClientHeightTw(const FormORCSCO& f) { return PxToTwips(f.ClientArea->height()); }
};

// One wheel event of the given delta, where 120 is one notch, delivered to target at local (10,10)
// with no button or modifier. sendEvent is synchronous, so any scroll has happened when it
// returns.
void Notch(QWidget* target, int delta) {
    const QPointF at(10, 10);
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

}  // namespace

TEST_F(ProjectWindow, NewProjectLoadsUntitledWithTheSettingsApplied) {
    Reg(kRecentKey, "File1", "/music/song.orc");
    // An empty recent slot shows as "..." in the menu.
    Reg(kRecentKey, "File2", "");
    Module1().DefaultFontSizeSetting = "12";
    FormORCSCO& f = Open();
    const SharedState& m = Module1();
    EXPECT_EQ(f.windowTitle(), "ZolvaneStudio - Version 2.3.0");
    EXPECT_EQ(m.OrcFilePath, kUntitled);
    EXPECT_EQ(m.ScoFilePath, kUntitled);
    EXPECT_EQ(m.ProjectLayout, "orizzontale");
    EXPECT_TRUE(f.LEDIT1->IsEmpty() && f.LEDIT2->IsEmpty());
    // Shown, the layout has written the labels; no modified mark after a tick.
    f.Timer1_Timer();
    EXPECT_EQ(f.LabelOrchestra->text(), "File Orchestra: [Untitled]");
    EXPECT_EQ(f.LabelScore->text(), "File Score: [Untitled]");
    // Typing starts in the orchestra.
    EXPECT_TRUE(f.LEDIT1->HasFocus());
    EXPECT_TRUE(f.PictureBookmarks->isHidden());
    EXPECT_TRUE(f.PictureInstrument->isHidden());

    // Both editors get the same colours and tab settings. They show 10-point text although the
    // size setting is 12; only the menu check follows the setting.
    for (LeditControl* e : {f.LEDIT1, f.LEDIT2}) {
        EXPECT_EQ(e->TabStopSize(), 8);
        EXPECT_TRUE(e->AutoIndent());
        EXPECT_EQ(e->BackColor(), m.BackgroundColor);
        EXPECT_EQ(e->ForeColor(), m.RemindersColor);
        EXPECT_EQ(e->BackColorSelected(), m.SelectionBackColor);
        EXPECT_EQ(e->ForeColorSelected(), m.SelectionForeColor);
        EXPECT_EQ(e->FontSize(), 10);
    }
    EXPECT_EQ(m.EditorFontName, f.LEDIT1->FontName());
    EXPECT_EQ(f.PicNumeri2->Font().family(), f.LEDIT1->FontName());

    // Fifteen size items with captions 6 to 20. Item i holds size i + 6, so the setting 12 is item
    // 6.
    for (int i = 0; i < 15; ++i) {
        ASSERT_NE(f.menuFontSize[i], nullptr);
        EXPECT_EQ(f.menuFontSize[i]->text(), QString::number(i + 6));
        EXPECT_EQ(f.menuFontSize[i]->isChecked(), i == 6) << i;  // the setting, 12
    }
    // A recent file is shown as "[folder] name". RecentFileList keeps the first entry in slot 1,
    // while the menu's first item is index 0.
    EXPECT_EQ(f.menuLastFile[0]->text(), "[music] song.orc");
    EXPECT_EQ(f.menuLastFile[1]->text(), "...");
    EXPECT_EQ(m.RecentFileList[1], "[music] song.orc");

    // Each bookmark tree has 15 rows; the last reads "..." and the first is drawn in blue.
    for (QTreeWidget* tree : {f.Tree1, f.Tree2}) {
        ASSERT_EQ(tree->topLevelItemCount(), 15);
        EXPECT_EQ(tree->topLevelItem(14)->text(0), "...");
        EXPECT_EQ(tree->topLevelItem(0)->foreground(0).color(), QColor(0, 0, 255));
    }
}

TEST_F(ProjectWindow, StoredPanelsApplyOnlyWhenTheLayoutIsRemembered) {
    // "HIDE" hides a panel and an empty value leaves it shown. BookBar has no effect on this
    // window.
    Reg(kWindowKey, "LineNumbers", "HIDE");
    Reg(kWindowKey, "OnLineHelp", "");
    Reg(kWindowKey, "Toolbar", "HIDE");
    Reg(kWindowKey, "BookBar", "HIDE");  // not this window's
    struct Case {
        QString remember;
        bool stored;
    };
    // Stored values apply for the exact "YES" only. "NO" and lowercase "yes" both keep the
    // defaults, so the comparison is case-sensitive.
    for (const Case& c : {Case{"YES", true}, Case{"NO", false}, Case{"yes", false}}) {
        SCOPED_TRACE(c.remember.toStdString());
        Module1().RememberLayout = c.remember;
        FormORCSCO& f = Open();
        const SharedState& m = Module1();
        EXPECT_EQ(m.LineNumbersVisible, !c.stored);
        EXPECT_EQ(m.ToolbarVisible, !c.stored);
        EXPECT_TRUE(m.OnLineHelpVisible);
        EXPECT_EQ(f.PicNumeri1->isHidden(), c.stored);
        EXPECT_EQ(f.Toolbar1->isHidden(), c.stored);
        EXPECT_FALSE(f.TextOpcode->isHidden());
        EXPECT_TRUE(f.PictureBookmarks->isHidden());
        // The editor area starts below the help bar, and below the toolbar when shown.
        EXPECT_EQ(f.LEDIT1->y(), TwipsToPx(c.stored ? 1000 : 1400));
        // Unload and pump so the next case's Open builds a new window instead of reusing this one.
        f.Unload();
        test::Pump();
    }
}

TEST_F(ProjectWindow, MenusCarryEveryItemWithItsCaptionAndKey) {
    FormORCSCO& f = Open();
    // Each item comes as "objectName=caption", and a separator as "-".
    auto items = [&f](const QString& menuName) { return test::MenuItems(&f, menuName, true); };
    QStringList sizes;
    // Size items are named by their array index, and their caption is the index plus 6.
    for (int i = 0; i < 15; ++i) sizes << QStringLiteral("menuFontSize(%1)=%2").arg(i).arg(i + 6);
    const std::pair<QString, QStringList> menus[] = {
        {"menuFile",
         {"menuFileNuovoProgetto=&New Project",
          "menuFileApriProgetto=&Open Project",
          "menuFileSalvaProgetto=&Save Project",
          "menuFileSalvaProgettoNome=Save Project &As ...",
          "-",
          "menuFileNuovaOrchestra=New Orchestra",
          "menuFileApriOrchestra=Open Ochestra",
          "menuFileSalvaOrchestra=Save Orchestra",
          "menuFileSalvaOrchestraNome=Save Orchestra As ...",
          "-",
          "menuFileNuovaScore=New Score",
          "menuFileApriScore=Open Score",
          "menuFileSalvaScore=Save Score",
          "menuFileSalvaScoreNome=Save Score As ...",
          "-",
          "menuFileImportaCSD=Import CSD to ORC/SCO",
          "menuFileConvertToCSD=Export ORC/SCO to CSD",
          "-",
          "menuFileMargineStampa=Print &Margins Setup",
          "menuFileStampaProgetto=&Print Project",
          "menuFileStampaOrchestra=Print Orchestra",
          "menuFileStampaScore=Print Score",
          "-",
          "menuFileProprieta=File Prope&rties",
          "-",
          "menuFilePreferenze=Se&ttings",
          "-",
          "menuLastFile(0)=...",
          "menuLastFile(1)=...",
          "menuLastFile(2)=...",
          "menuLastFile(3)=...",
          "-",
          "menuFileEsci=E&xit"}},
        // The load has replaced the Edit captions by their words and key texts.
        {"menuModifica",
         {"menuModificaUndo=Undo\t(Ctrl+Z)", "menuModificaRedo=Redo\t(Ctrl+Alt+Z)", "-",
          "menuModificaTaglia=Cut\t(Ctrl+X)", "menuModificaCopia=Copy\t(Ctrl+C)",
          "menuModificaIncolla=Paste\t(Ctrl+V)", "-", "menuModificaTrova=Find\t(CTRL+F)",
          "menuModificaSostituisci=Find and Replace\t(CTRL+H)",
          "menuModificaTrovaRiga=Find line number\t(CTRL+G)", "-",
          "menuModificaSelezionaTutto=Select All\t(Ctrl+A)"}},
        {"menuFont",
         {"menuFormatoTipocarattere=Select &Font", "menuFontSizeTitolo=&Size", "-",
          "menuLista=&Reset Default Font"}},
        {"menuFontSizeTitolo", sizes},
        {"menuVisualizza",
         {"menuVisualizzaOrizzontale=Arrange windows &horizontally",
          "menuVisualizzaVerticale=Arrange windows &vertically",
          "menuVisualizzaOrchestra=&Orchestra view", "menuVisualizzaScore=&Score view", "-",
          "menuVisualizzaReset=&Reset windows to normal position"}},
        {"menuHeader",
         {"menu22050Mono=&1)  22050 Hz - Mono", "menu22050Stereo=&2)  22050 Hz - Stereo",
          "menu22050Quadri=&3)  22050 Hz - Quadri", "-", "menu44100Mono=&4)  44100 Hz - Mono",
          "menu44100Stereo=&5)  44100 Hz - Stereo", "menu44100Quadri=&6)  44100 Hz - Quadri", "-",
          "menu48000Mono=&7)  48000 Hz - Mono", "menu48000Stereo=&8)  48000 Hz - Stereo",
          "menu48000Quadri=&9)  48000 Hz - Quadri"}},
        {"menuStrumenti",
         {"menuCSound=&CSound", "menuToolsWinsound=W&insound", "menuCSoundAV=CSoundA&V", "-",
          "menuAnalisi=CSound &Analysis", "menuCommandLine=Command &Line", "-",
          "menuToolsBookmark=Insert &Bookmark", "menuToolsRemoveBookmark=Remove B&ookmark",
          "menuToolsRemoveAllBookmark=&Remove All Bookmarks"}},
        {"menuWindow",
         {"menuWindowLineNumbers=&Line Numbers\tCTRL+1", "menuWindowBarraBook=&Bookmarks\tCTRL+2",
          "menuWindowHelp=&OnLine Help\tCTRL+3", "menuWindowToolbar=Main &Toolbar\tCTRL+4",
          "menuWindowAllTools=Hide/Show &All Tools\tCTRL+5",
          "menuWindowRestore=&Restore All Tools\tCTRL+6",
          "menuWindowInstrument=&Instrument Search\tCTRL+7", "-", "menuWindowUp=Window &Up",
          "menuWindowDown=Window &Down", "menuWindowLeft=Window L&eft",
          "menuWindowRight=Window R&ight"}},
        {"menuInfo",
         {"menuInfoZolvaneHelp=&Zolvane Help", "menuInfoCsoundHelp=CSound &Help",
          "menuInfoCSoundAVHelp=CSoundA&V Help", "-", "menuInfoAbout=&About"}},
        {"menuPopup",
         {"menuPopupTaglia=Cut", "menuPopupCopia=Copy", "menuPopupIncolla=Paste", "-",
          "menuPopupUndo=Undo", "menuPopupRedo=Redo", "-", "menuPopupSelezionaTutto=Select All",
          "-", "menuPopupBookmark=Insert Bookmark", "menuPopupRemoveBookmark=Remove Bookmark",
          "menuPopupRemoveAllBookmarks=Remove All Bookmarks", "-",
          "menuPopupDefinition=Go to definition", "menuPopupReference=Go to reference", "-",
          "menuPopupOpcodeHelp=Opcode Help"}},
    };
    for (const auto& [name, expected] : menus)
        EXPECT_EQ(items(name), expected) << name.toStdString();

    QStringList titles;
    for (QAction* a : f.MenuBar->actions()) titles << a->text();
    EXPECT_EQ(titles, QStringList({"&File", "&Edit", "F&ont", "&View", "&Header", "&Tools",
                                   "&Window", "&Info"}));
    // Item and expected shortcut. An empty string means no shortcut: the Edit items show their
    // keys only as caption text after a tab.
    const std::pair<const char*, const char*> shortcuts[] = {{"menuFileNuovoProgetto", "Ctrl+N"},
                                                             {"menuFileApriProgetto", "Ctrl+O"},
                                                             {"menuFileSalvaProgetto", "Ctrl+S"},
                                                             {"menuFileStampaProgetto", "Ctrl+P"},
                                                             {"menuVisualizzaOrizzontale", "F5"},
                                                             {"menuVisualizzaVerticale", "F6"},
                                                             {"menuVisualizzaOrchestra", "F7"},
                                                             {"menuVisualizzaScore", "F8"},
                                                             {"menuVisualizzaReset", "F9"},
                                                             {"menuCSound", "F3"},
                                                             {"menuCSoundAV", "F4"},
                                                             {"menuToolsBookmark", "Ctrl+B"},
                                                             {"menuFileSalvaOrchestra", ""},
                                                             {"menuModificaUndo", ""}};
    for (const auto& [name, key] : shortcuts)
        EXPECT_EQ(f.Action(name)->shortcut(), QKeySequence(key)) << name;
    // The popup menu exists as a menu but is not placed on the menu bar.
    EXPECT_FALSE(titles.contains("Popup"));
}

TEST_F(ProjectWindow, ControlDigitsSwitchPanelsWhereverTheFocusIs) {
    FormORCSCO& f = Open();
    // Keys go to the editing engine inside LEDIT1, the widget that actually holds the focus.
    QWidget* pane = f.LEDIT1->Engine();
    f.LEDIT1->SetFocus();
    const SharedState& m = Module1();

    // Keys that must not switch anything.
    for (const auto& mods :
         {Qt::ControlModifier | Qt::ShiftModifier, Qt::ControlModifier | Qt::AltModifier,
          Qt::ControlModifier | Qt::KeypadModifier})
        QTest::keyClick(pane, Qt::Key_1, mods);
    QTest::keyClick(pane, Qt::Key_8, Qt::ControlModifier);
    EXPECT_TRUE(m.LineNumbersVisible && m.OnLineHelpVisible && m.ToolbarVisible);

    QTest::keyClick(pane, Qt::Key_1, Qt::ControlModifier);
    EXPECT_FALSE(m.LineNumbersVisible);
    EXPECT_TRUE(f.PicNumeri1->isHidden() && f.PicNumeri2->isHidden());
    // With the gutter hidden, the orchestra editor starts 360 twips from the left.
    EXPECT_EQ(f.LEDIT1->x(), TwipsToPx(360));
    QTest::keyClick(pane, Qt::Key_3, Qt::ControlModifier);
    EXPECT_TRUE(f.TextOpcode->isHidden() && f.TextParametri->isHidden());
    // Hiding the help bar moves the editors up from 1400 to 620 twips. Hiding the 400-twip toolbar
    // next gives 220.
    EXPECT_EQ(f.LEDIT1->y(), TwipsToPx(620));
    // From the score, too.
    f.LEDIT2->SetFocus();
    QTest::keyClick(f.LEDIT2->Engine(), Qt::Key_4, Qt::ControlModifier);
    EXPECT_TRUE(f.Toolbar1->isHidden());
    EXPECT_EQ(f.LEDIT1->y(), TwipsToPx(220));

    // All hidden: Ctrl+5 shows all; a partly shown set is hidden by Ctrl+5; Ctrl+6 shows.
    QTest::keyClick(pane, Qt::Key_5, Qt::ControlModifier);
    EXPECT_TRUE(m.LineNumbersVisible && m.OnLineHelpVisible && m.ToolbarVisible);
    EXPECT_FALSE(f.PicNumeri2->isHidden() || f.TextOpcode->isHidden() || f.Toolbar1->isHidden());
    QTest::keyClick(pane, Qt::Key_1, Qt::ControlModifier);
    QTest::keyClick(pane, Qt::Key_5, Qt::ControlModifier);
    EXPECT_FALSE(m.LineNumbersVisible || m.OnLineHelpVisible || m.ToolbarVisible);
    QTest::keyClick(pane, Qt::Key_6, Qt::ControlModifier);
    EXPECT_TRUE(m.LineNumbersVisible && m.OnLineHelpVisible && m.ToolbarVisible);
    // Back to 1400 twips, the same top as a new window with every bar shown.
    EXPECT_EQ(f.LEDIT1->y(), TwipsToPx(1400));

    // Ctrl+2 and Ctrl+7: the floating panels, also with the focus in a bookmark list.
    f.Tree1->setFocus();
    // The key is sent to the bookmark tree itself, so the panel switch cannot rely on the editor's
    // key handling.
    QTest::keyClick(f.Tree1, Qt::Key_2, Qt::ControlModifier);
    EXPECT_FALSE(f.PictureBookmarks->isHidden());
    QTest::keyClick(pane, Qt::Key_7, Qt::ControlModifier);
    EXPECT_FALSE(f.PictureInstrument->isHidden());
    auto* window = f.findChild<QMenu*>("menuWindow");
    // Emitting aboutToShow makes the Window menu refresh its check marks from the current panel
    // state, as opening it would.
    emit window->aboutToShow();
    for (const char* name : {"menuWindowLineNumbers", "menuWindowBarraBook", "menuWindowHelp",
                             "menuWindowToolbar", "menuWindowInstrument"})
        EXPECT_TRUE(f.Action(name)->isChecked()) << name;
    QTest::keyClick(pane, Qt::Key_2, Qt::ControlModifier);
    QTest::keyClick(pane, Qt::Key_1, Qt::ControlModifier);
    emit window->aboutToShow();
    EXPECT_FALSE(f.Action("menuWindowBarraBook")->isChecked());
    EXPECT_FALSE(f.Action("menuWindowLineNumbers")->isChecked());
    EXPECT_TRUE(f.Action("menuWindowInstrument")->isChecked());
    // With line numbers and bookmarks hidden, Hide/Show All Tools is not checked.
    EXPECT_FALSE(f.Action("menuWindowAllTools")->isChecked());
}

TEST_F(ProjectWindow, FloatingPanelsStartAtTheirPlaceAndAreDraggedByTheirTitle) {
    FormORCSCO& f = Open();
    // Outer frame width in twips, borders included; the panel's start position is measured from
    // it.
    const int outer = PxToTwips(f.frameGeometry().width());
    f.Action("menuWindowBarraBook")->trigger();
    QFrame* panel = f.PictureBookmarks;
    // The bookmarks panel starts 400 twips in from the outer right edge, its own width included,
    // and 33 twips below the orchestra editor's top.
    const QPoint start(TwipsToPx(outer - (PxToTwips(panel->width()) + 400)),
                       TwipsToPx(PxToTwips(f.LEDIT1->y()) + 33));
    EXPECT_EQ(panel->pos(), start);
    EXPECT_EQ(f.LabelBookmarks->text(), "BOOKMARKS");
    EXPECT_EQ(f.frameBookmarks1->title(), "Orchestra:");
    EXPECT_EQ(f.frameBookmarks2->title(), "Score:");

    // Moving over the title with no button moves nothing; with the left button the panel
    // follows, kept inside the window.
    QTest::mouseMove(f.LabelBookmarks, QPoint(20, 5));
    EXPECT_EQ(panel->pos(), start);
    QTest::mousePress(f.LabelBookmarks, Qt::LeftButton, {}, QPoint(20, 5));
    // The press point moves by (-100, +40), and the panel moves by the same pixel offset.
    QTest::mouseMove(f.LabelBookmarks, QPoint(20 - 100, 5 + 40));
    EXPECT_EQ(panel->pos(), start + QPoint(-100, 40));
    QTest::mouseMove(f.LabelBookmarks, QPoint(-5000, -5000));
    // A drag far past the top-left corner is clamped to (0,0), inside the window.
    EXPECT_EQ(panel->pos(), QPoint(0, 0));
    QTest::mouseRelease(f.LabelBookmarks, Qt::LeftButton, {}, QPoint(0, 0));

    // Hidden and shown again, it is back at its starting place.
    f.Action("menuWindowBarraBook")->trigger();
    EXPECT_TRUE(panel->isHidden());
    f.Action("menuWindowBarraBook")->trigger();
    // Showing the panel again resets its position, so the earlier drag is not remembered.
    EXPECT_EQ(panel->pos(), start);

    f.Action("menuWindowInstrument")->trigger();
    QFrame* search = f.PictureInstrument;
    // The instrument search panel starts 150 twips in from the outer right edge and 50 twips from
    // the top.
    EXPECT_EQ(search->pos(),
              QPoint(TwipsToPx(outer - (PxToTwips(search->width()) + 150)), TwipsToPx(50)));
    EXPECT_EQ(f.Label1->text(), "Go to:");
}

TEST_F(ProjectWindow, ModifiedMarksFollowTypingOnce) {
    test::TempDir dir;
    FormORCSCO& f = OpenSong(dir);
    const QString score = "File Score: " + dir.file("song.sco");
    EXPECT_EQ(f.LabelScore->text(), score);
    f.LEDIT2->SetFocus();
    QTest::keyClicks(f.LEDIT2->Engine(), "i2 1 1");
    // The running timer marks the score within a tick or so.
    EXPECT_TRUE(test::WaitUntil([&] { return f.LabelScore->text() == score + "*"; }));
    QTest::keyClicks(f.LEDIT2->Engine(), " 3");
    // After another 250 ms of typing, the label still carries exactly one "*". The mark is not
    // appended again on each tick.
    test::Pump(250);
    EXPECT_EQ(f.LabelScore->text(), score + "*");
    EXPECT_EQ(f.LabelOrchestra->text(), "File Orchestra: " + dir.file("song.orc"));
    // Saving rewrites the label, which drops the mark.
    ASSERT_TRUE(f.menuFileSalvaScore_Click());
    EXPECT_EQ(f.LabelScore->text(), score);
}

// The marks' timer wakes on a change of a text or a label and rests once the marks are right.
TEST_F(ProjectWindow, MarksTimerRestsUntilATextOrALabelChanges) {
    test::TempDir dir;
    FormORCSCO& f = OpenSong(dir);
    // Resting means the marks timer is stopped.
    auto resting = [&] { return !f.Timer1->isActive(); };
    ASSERT_TRUE(test::WaitUntil(resting)) << "the timer rests after the load";
    test::Pump(250);
    EXPECT_TRUE(resting());
    f.LEDIT1->SetFocus();
    QTest::keyClicks(f.LEDIT1->Engine(), "x");
    // Checked right after the key, with no pumping: the change starts the timer at once.
    EXPECT_FALSE(resting());
    ASSERT_TRUE(test::WaitUntil(resting)) << "the timer rests after a key";
    EXPECT_TRUE(f.LabelOrchestra->text().endsWith("*"));
    EXPECT_FALSE(f.LabelScore->text().endsWith("*"));
    // Another layout writes the labels anew: the orchestra, still modified, gets its mark back.
    f.menuVisualizzaVerticale_Click();
    ASSERT_FALSE(f.LabelOrchestra->text().endsWith("*"));
    ASSERT_TRUE(test::WaitUntil(resting)) << "the timer rests after the labels are written";
    // Side by side, a label shows "parent folder ~ /name" instead of the full path.
    EXPECT_EQ(f.LabelOrchestra->text(), QFileInfo(dir.path()).fileName() + " ~ /song.orc*");
    EXPECT_FALSE(f.LabelScore->text().endsWith("*"));
    // Clears the orchestra's modified state so nothing is left to save when the test ends.
    f.LEDIT1->ClearModify(2);
}

TEST_F(ProjectWindow, ClosingAsksForTheOrchestraThenTheScore) {
    test::TempDir dir;
    FormORCSCO& f = OpenSong(dir);
    f.LEDIT1->SetText("instr 2\nendin\n");
    f.LEDIT2->SetText("i2 0 1\n");

    // Cancel keeps everything and asks nothing about the score.
    MsgBoxScript::Answers({vbCancel});
    EXPECT_FALSE(f.Unload(UnloadMode::User));
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text,
              "File Orchestra has changed!\r\nDo you want to save it?");
    EXPECT_EQ(MsgBoxScript::Shown()[0].style, 51);
    EXPECT_EQ(MsgBoxScript::Shown()[0].title, "Exit Program");
    EXPECT_TRUE(f.LEDIT1->IsModified(2));
    EXPECT_EQ(test::ReadFile(dir.file("song.orc")), "instr 1\nendin\n");
    // A cancelled close stores no panel values.
    EXPECT_EQ(GetRegString(HKEY_CURRENT_USER, kWindowKey, "LineNumbers", "unset"), "unset");

    // Yes saves the orchestra; No to the score closes without it and without panel values.
    MsgBoxScript::Clear();
    // Yes to the orchestra, No to the score. Only the orchestra file changes on disk.
    MsgBoxScript::Answers({vbYes, vbNo});
    EXPECT_TRUE(f.Unload(UnloadMode::User));
    ASSERT_EQ(MsgBoxScript::Shown().size(), 2u);
    EXPECT_EQ(MsgBoxScript::Shown()[1].text, "File Score has changed!\r\nDo you want to save it?");
    EXPECT_EQ(test::ReadFile(dir.file("song.orc")), "instr 2\nendin\n");
    EXPECT_EQ(test::ReadFile(dir.file("song.sco")), "i1 0 1\n");
    EXPECT_EQ(GetRegString(HKEY_CURRENT_USER, kWindowKey, "LineNumbers", "unset"), "unset");
    EXPECT_FALSE(FormInstance<FormORCSCO>::Exists());
}

TEST_F(ProjectWindow, AYesWhoseSaveDoesNotCompleteKeepsTheWindow) {
    FormORCSCO& f = Open();
    f.LEDIT1->SetText("instr 1\nendin\n");
    // Yes for the unnamed orchestra, then the name dialog cancelled.
    MsgBoxScript::Answers({vbYes});
    // DialogScript answers file dialogs in order. An empty answer is a cancelled dialog, so the
    // unnamed orchestra is not saved and the close stops.
    DialogScript::Answers({""});
    EXPECT_FALSE(f.Unload(UnloadMode::User));
    EXPECT_TRUE(FormInstance<FormORCSCO>::Exists());
    EXPECT_EQ(f.LEDIT1->Text(), "instr 1\nendin\n");
    ASSERT_EQ(DialogScript::Requests().size(), 1u);
    EXPECT_EQ(DialogScript::Requests()[0].title, "Save Orchestra As ... (*.ORC)");

    // A save that cannot be written (its folder is a file): reported, the mark kept, the
    // window open.
    test::TempDir dir;
    test::WriteFile(dir.file("plain"), "not a folder");
    // The path goes through a plain file, so the write fails with ENOTDIR.
    const QString target = dir.file("plain") + "/song.orc";
    MsgBoxScript::Clear();
    MsgBoxScript::Answers({vbYes});
    DialogScript::Answers({target});
    EXPECT_FALSE(f.Unload(UnloadMode::User));
    ASSERT_EQ(MsgBoxScript::Shown().size(), 2u);
    EXPECT_EQ(MsgBoxScript::Shown()[1].text,
              "Cannot save the file!\r\n" + target + "\r\n" + qt_error_string(ENOTDIR));
    EXPECT_EQ(MsgBoxScript::Shown()[1].style, 48);
    EXPECT_TRUE(f.LEDIT1->IsModified(2));
    // A tick after the failed save still marks the orchestra. Its path stays untitled because no
    // save completed.
    f.Timer1_Timer();
    EXPECT_TRUE(f.LabelOrchestra->text().endsWith("*"));
    EXPECT_EQ(Module1().OrcFilePath, kUntitled);
}

TEST_F(ProjectWindow, ClosingUnchangedStoresPanelsClosesFilesAndDeletesTheLog) {
    test::TempDir root;
    // RootFolder needs its trailing slash. tmp.txt in it is the log that a close with nothing to
    // save deletes.
    Module1().RootFolder = root.path() + "/";
    test::WriteFile(root.file("tmp.txt"), "log");
    test::TempDir dir;
    test::LoadOpcodeFixture(dir.file("opcode.txt"));
    FormORCSCO& f = Open();
    // Triggering the item toggles line numbers off. On close, LineNumbers is stored as "HIDE", the
    // shown panels as empty strings, and BookBar is left unset.
    f.Action("menuWindowLineNumbers")->trigger();  // hidden
    f.menuFileEsci_Click();
    EXPECT_TRUE(MsgBoxScript::Shown().empty());
    EXPECT_FALSE(FormInstance<FormORCSCO>::Exists());
    EXPECT_EQ(GetRegString(HKEY_CURRENT_USER, kWindowKey, "LineNumbers", "unset"), "HIDE");
    EXPECT_EQ(GetRegString(HKEY_CURRENT_USER, kWindowKey, "OnLineHelp", "unset"), "");
    EXPECT_EQ(GetRegString(HKEY_CURRENT_USER, kWindowKey, "Toolbar", "unset"), "");
    EXPECT_EQ(GetRegString(HKEY_CURRENT_USER, kWindowKey, "BookBar", "unset"), "unset");
    EXPECT_FALSE(QFile::exists(root.file("tmp.txt")));
    // Exit closes the opcode table.
    EXPECT_FALSE(FetchOpcodeRecord(1));
}

TEST_F(ProjectWindow, ExitKeptOpenByCancelIsNoLongerExiting) {
    test::TempDir dir;
    test::LoadOpcodeFixture(dir.file("opcode.txt"));
    FormORCSCO& f = Open();
    f.LEDIT2->SetText("i1 0 1\n");
    MsgBoxScript::Answers({vbCancel});
    // Cancel answers the score's save prompt. The window stays open and the exit request is
    // cleared.
    f.menuFileEsci_Click();
    EXPECT_TRUE(FormInstance<FormORCSCO>::Exists());
    EXPECT_FALSE(Module1().ExitRequested);

    // A later hand-over to the unified-file editor leaves the opcode table open for it.
    f.LEDIT2->ClearModify(2);
    test::WriteFile(dir.file("tune.csd"), "<CsoundSynthesizer>\n</CsoundSynthesizer>\n");
    DialogScript::Answers({dir.file("tune.csd")});
    f.Action("menuFileApriProgetto")->trigger();
    test::Pump();
    EXPECT_FALSE(FormInstance<FormORCSCO>::Exists());
    EXPECT_TRUE(FetchOpcodeRecord(1));
}

TEST_F(ProjectWindow, HandOverLeavesTheOpcodeTableOpen) {
    test::TempDir dir;
    test::LoadOpcodeFixture(dir.file("opcode.txt"));
    test::WriteFile(dir.file("tune.csd"), "<CsoundSynthesizer>\n</CsoundSynthesizer>\n");
    FormORCSCO& f = Open();
    // MoveTw takes left, top, width and height in twips. The 9000 width shows up later in the
    // shared placement read at the hand-over.
    f.MoveTw(900, 600, 9000, 7000);
    test::Pump();
    DialogScript::Answers({dir.file("tune.csd")});
    f.Action("menuFileApriProgetto")->trigger();
    test::Pump();
    EXPECT_FALSE(FormInstance<FormORCSCO>::Exists());
    FormCSD* csd = FormInstance<FormCSD>::Peek();
    ASSERT_NE(csd, nullptr);
    EXPECT_EQ(Module1().CsdFilePath, dir.file("tune.csd"));
    EXPECT_TRUE(csd->LEDIT1->Text().startsWith("<CsoundSynthesizer>"));
    // The hand-over empties both project paths.
    EXPECT_TRUE(Module1().OrcFilePath.isEmpty() && Module1().ScoFilePath.isEmpty());
    EXPECT_EQ(Module1().WindowPlacement.Width, 9000);
    EXPECT_FALSE(Module1().WindowPlacement.Maximized);
    EXPECT_TRUE(MsgBoxScript::Shown().empty());
    EXPECT_TRUE(FetchOpcodeRecord(1));
}

TEST_F(ProjectWindow, OrchestraAndScoreAreColouredByTheirOwnRules) {
    FormORCSCO& f = Open();
    const QString orc = QStringLiteral(
        "0dbfs = 1\ninstr 1\na1 oscil 0.5, 440 ; oscil\nS1 = \"take.wav\" $DUR\nendin\n");
    const QString sco = QStringLiteral("f 1 0 16384 10 1\ni 1 0 2 \"x\" oscil ; f\n");
    f.LEDIT1->SetText(orc);
    f.LEDIT2->SetText(sco);
    // A repaint and a short pump let the lexers colour the text before the colours are read.
    f.LEDIT1->Engine()->repaint();
    f.LEDIT2->Engine()->repaint();
    test::Pump(20);
    const SharedState& m = Module1();
    using C = std::pair<long, long>;
    // Uncoloured text: the plain colour on the normal background.
    const C plain{m.PlainTextColor, m.BackgroundColor};
    struct Case {
        LeditControl* pane;
        const QString& text;
        QString what;
        int skip;
        C expected;
    };
    // Each case gives a pane, its text, a substring, how many earlier occurrences to skip, and the
    // expected (fore, back) pair. Skip 1 finds the second "oscil", the one inside the ";" comment.
    const Case cases[] = {
        {f.LEDIT1, orc, "oscil", 0, C(m.OrchestraColor, m.OrchestraBackColor)},
        {f.LEDIT1, orc, "oscil", 1, C(m.RemindersColor, m.BackgroundColor)},  // comment
        {f.LEDIT1, orc, "=", 0, C(m.OrchestraColor, m.BackgroundColor)},
        {f.LEDIT1, orc, "0dbfs", 0, C(m.OrchestraColor, m.OrchestraBackColor)},
        {f.LEDIT1, orc, "instr", 0, C(m.InstrEndinColor, m.InstrEndinBackColor)},
        {f.LEDIT1, orc, "\"take.wav\"", 0, C(m.FilesColor, m.FilesBackColor)},
        {f.LEDIT1, orc, "$DUR", 0, C(m.MacroColor, m.MacroBackColor)},
        {f.LEDIT2, sco, "f", 0, C(m.CsdTagColor, m.CsdTagBackColor)},
        {f.LEDIT2, sco, "i", 0, C(m.CsdTagColor, m.CsdTagBackColor)},
        {f.LEDIT2, sco, "\"x\"", 0, C(m.FilesColor, m.FilesBackColor)},
        {f.LEDIT2, sco, "oscil", 0, plain},  // no opcodes in the score
        {f.LEDIT2, sco, "; f", 0, C(m.RemindersColor, m.BackgroundColor)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(test::ColoursAt(c.pane, c.text, c.what, c.skip), c.expected)
            << c.pane->objectName().toStdString() << " " << c.what.toStdString();
}

TEST_F(ProjectWindow, OpcodeBarFollowsTheOrchestraCaretOnly) {
    test::TempDir dir;
    test::LoadOpcodeFixture(dir.file("opcode.txt"));
    FormORCSCO& f = Open();
    // After "a1 oscil", the bar shows "[oscil] - " and the description padded to 150 characters,
    // and the syntax padded to 230.
    QTest::keyClicks(f.LEDIT1->Engine(), "a1 oscil");
    EXPECT_EQ(f.TextOpcode->text(),
              "[oscil] - " + QString("Simple oscillator.").leftJustified(150));
    EXPECT_EQ(f.TextParametri->text(), QString("ares oscil xamp, xcps, ifn").leftJustified(230));
    // After " foo", the bar still describes oscil.
    QTest::keyClicks(f.LEDIT1->Engine(), " foo");
    EXPECT_TRUE(f.TextOpcode->text().startsWith("[oscil]"));
    // The score shows no hint.
    f.LEDIT2->SetFocus();
    QTest::keyClicks(f.LEDIT2->Engine(), "reverb");
    EXPECT_TRUE(f.TextOpcode->text().startsWith("[oscil]"));
    // A new text puts the bar's own texts back.
    MsgBoxScript::Answers({vbNo});
    f.Action("menuFileNuovaScore")->trigger();
    EXPECT_EQ(f.TextOpcode->text(), "(Opcode)");
    EXPECT_EQ(f.TextParametri->text(), "(Parameters)");
}

TEST_F(ProjectWindow, LayoutKeysArrangeThePanesAsTheLayoutRulesSay) {
    FormORCSCO& f = Open();
    f.LEDIT1->SetFocus();
    // Expected rectangles come from ComputeProjectLayout. It is fed the window's current client
    // size in twips, the gutter width for both editors' text, and the two vertical toolbars' own
    // heights.
    auto expected = [&f](PaneLayout layout) {
        ProjectLayoutInput in;
        in.layout = layout;
        in.scaleWidth = ClientWidthTw(f);
        in.scaleHeight = ClientHeightTw(f);
        in.gutterTextWidth = GutterWidthTw(f.PicNumeri1->Font(), {f.LEDIT1, f.LEDIT2});
        in.toolbar2OwnHeight = PxToTwips(f.Toolbar2->sizeHint().height());
        in.toolbar3OwnHeight = PxToTwips(f.Toolbar3->sizeHint().height());
        return ComputeProjectLayout(in).rects;
    };
    // Converts a twip rectangle to pixels field by field, so rounding matches each editor's placed
    // geometry.
    auto px = [](const TwRect& r) {
        return QRect(TwipsToPx(r.left), TwipsToPx(r.top), TwipsToPx(r.width), TwipsToPx(r.height));
    };
    const ProjectControlRects horizontal = expected(PaneLayout::Horizontal);
    EXPECT_EQ(f.LEDIT1->geometry(), px(horizontal.LEDIT1));
    EXPECT_EQ(f.LEDIT2->geometry(), px(horizontal.LEDIT2));
    EXPECT_EQ(f.SplitterH->geometry(), px(horizontal.SplitterH));
    EXPECT_EQ(f.Toolbar2->orientation(), Qt::Vertical);
    EXPECT_TRUE(f.Action("menuVisualizzaOrizzontale")->isChecked());

    struct Case {
        Qt::Key key;
        const char* name;
        const char* item;
        bool orchestra, score;
    };
    // F6, F8, F7 and F5 in turn. name is what ProjectLayout must hold afterwards, and orchestra
    // and score say which editors stay shown.
    const Case cases[] = {
        {Qt::Key_F6, "verticale", "menuVisualizzaVerticale", true, true},
        {Qt::Key_F8, "score", "menuVisualizzaScore", false, true},
        {Qt::Key_F7, "orchestra", "menuVisualizzaOrchestra", true, false},
        {Qt::Key_F5, "orizzontale", "menuVisualizzaOrizzontale", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each key goes to whatever holds the focus, which changes when a single view moves the
        // focus.
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, c.key);
        EXPECT_EQ(Module1().ProjectLayout, c.name);
        const PaneLayout layout = PaneLayoutNamed(c.name);
        const ProjectControlRects r = expected(layout);
        // A hidden editor's geometry is not checked.
        if (c.orchestra) {
            EXPECT_EQ(f.LEDIT1->geometry(), px(r.LEDIT1));
        }
        if (c.score) {
            EXPECT_EQ(f.LEDIT2->geometry(), px(r.LEDIT2));
        }
        EXPECT_EQ(f.LEDIT1->isHidden(), !c.orchestra);
        EXPECT_EQ(f.LEDIT2->isHidden(), !c.score);
        EXPECT_EQ(f.SplitterV->isHidden(), layout != PaneLayout::Vertical);
        EXPECT_EQ(f.SplitterH->isHidden(), layout != PaneLayout::Horizontal);
        for (const char* item : {"menuVisualizzaOrizzontale", "menuVisualizzaVerticale",
                                 "menuVisualizzaOrchestra", "menuVisualizzaScore"})
            EXPECT_EQ(f.Action(item)->isChecked(), QString(item) == c.item) << item;
        // A single text takes the focus.
        if (!c.orchestra) {
            EXPECT_TRUE(f.LEDIT2->HasFocus());
        }
        if (!c.score) {
            EXPECT_TRUE(f.LEDIT1->HasFocus());
        }
    }

    // A resize runs the layout again, also after a window made as small as it gets.
    f.resize(40, 40);
    test::Pump();
    f.MoveTw(0, 0, 13000, 9500);
    test::Pump();
    EXPECT_EQ(f.LEDIT2->geometry(), px(expected(PaneLayout::Horizontal).LEDIT2));
    // A layout name that is none leaves everything where it is.
    Module1().ProjectLayout = "Orizzontale";
    const QRect before = f.LEDIT1->geometry();
    f.MoveTw(0, 0, 12000, 9000);
    test::Pump();
    EXPECT_EQ(f.LEDIT1->geometry(), before);
}

TEST_F(ProjectWindow, SideBySideLabelsShowTheShortPath) {
    test::TempDir dir;
    FormORCSCO& f = OpenSong(dir);
    f.menuVisualizzaVerticale_Click();
    const QString path = dir.file("song.sco");
    // Side by side the label shows "parent folder ~ /song.sco"; in the horizontal layout it shows
    // "File Score: " and the full path.
    EXPECT_EQ(f.LabelScore->text(), QFileInfo(path).dir().dirName() + " ~ /song.sco");
    f.menuVisualizzaOrizzontale_Click();
    EXPECT_EQ(f.LabelScore->text(), "File Score: " + path);
}

TEST_F(ProjectWindow, SplitterGripsAreDraggedWithTheLeftButton) {
    FormORCSCO& f = Open();
    const QRect orchestra = f.LEDIT1->geometry();
    const QRect score = f.LEDIT2->geometry();
    // The grip's starting position in its parent's coordinates, which at() offsets from.
    const QPoint grip = f.SplitterH->pos();
    EXPECT_EQ(f.SplitterH->toolTip(), "Splitter - [F9] Reset to Normal position");
    EXPECT_EQ(f.SplitterH->cursor().shape(), Qt::SizeVerCursor);

    // Points given from the grip's first place, wherever the grip has moved since.
    auto at = [&f, grip](int y) { return f.SplitterH->mapFromParent(grip + QPoint(5, y)); };

    // A drag down by 20 pixels (300 twips).
    QTest::mousePress(f.SplitterH, Qt::LeftButton, {}, at(5));
    // From y 5 to y 25 is a 20-pixel drag down.
    QTest::mouseMove(f.SplitterH, at(25));
    EXPECT_EQ(f.SplitterH->pos(), grip + QPoint(0, 20));
    EXPECT_EQ(f.LEDIT1->geometry().bottom(), orchestra.bottom() + 20);
    EXPECT_EQ(f.LEDIT2->y(), score.y() + 20);
    // The score editor's bottom stays at the client area's bottom, so it loses the 20 pixels the
    // orchestra gains.
    EXPECT_EQ(f.LEDIT2->geometry().bottom(), f.ClientArea->height() - 1);
    // The score label stays 220 twips above the score editor, and the score gutter stays level
    // with it.
    EXPECT_EQ(f.LabelScore->y(), f.LEDIT2->y() - TwipsToPx(220));
    EXPECT_EQ(f.PicNumeri2->y(), f.LEDIT2->y());
    // Far above the limit nothing moves; back below it the grip follows again.
    QTest::mouseMove(f.SplitterH, at(-2000));
    EXPECT_EQ(f.SplitterH->pos(), grip + QPoint(0, 20));
    QTest::mouseMove(f.SplitterH, at(15));
    // The grip follows the offset from the press point at y 5: 15 - 5 = 10 pixels below its start.
    EXPECT_EQ(f.SplitterH->pos(), grip + QPoint(0, 10));
    QTest::mouseRelease(f.SplitterH, Qt::LeftButton, {}, at(15));

    // Another button moves nothing.
    QTest::mousePress(f.SplitterH, Qt::RightButton, {}, at(15));
    QTest::mouseMove(f.SplitterH, at(55));
    QTest::mouseRelease(f.SplitterH, Qt::RightButton, {}, at(55));
    EXPECT_EQ(f.SplitterH->pos(), grip + QPoint(0, 10));

    // F9 puts the default split back.
    QTest::keyClick(f.LEDIT1->Engine(), Qt::Key_F9);
    EXPECT_EQ(f.LEDIT1->geometry(), orchestra);
    EXPECT_EQ(f.SplitterH->pos(), grip);

    // The vertical grip, with the score gutter between the editors.
    f.menuVisualizzaVerticale_Click();
    // This tooltip says "normal" in lower case, unlike the horizontal grip's "Normal".
    EXPECT_EQ(f.SplitterV->toolTip(), "Splitter - [F9] Reset to normal position");
    const QPoint vgrip = f.SplitterV->pos();
    QTest::mousePress(f.SplitterV, Qt::LeftButton, {}, QPoint(5, 5));
    // From x 5 to x -35 is a 40-pixel drag left.
    QTest::mouseMove(f.SplitterV, QPoint(-35, 5));
    QTest::mouseRelease(f.SplitterV, Qt::LeftButton, {}, QPoint(-35, 5));
    EXPECT_EQ(f.SplitterV->pos(), vgrip - QPoint(40, 0));
    // Left to right: orchestra editor, score gutter, score editor, client edge, with no pixel
    // between them.
    EXPECT_EQ(f.PicNumeri2->x(), f.LEDIT1->geometry().right() + 1);
    EXPECT_EQ(f.LEDIT2->x(), f.PicNumeri2->geometry().right() + 1);
    EXPECT_EQ(f.LEDIT2->geometry().right(), f.ClientArea->width() - 1);
}

TEST_F(ProjectWindow, GuttersNumberTheRowsAndAClickSelectsALine) {
    FormORCSCO& f = Open();
    f.LEDIT2->SetText(Lines(300));
    // Form_Resize is called directly so the gutters are drawn for the new text at once.
    f.Form_Resize();
    // UnitsVertical is the row height in pixels used to aim the click below.
    const int rows = f.LEDIT2->UnitsVertical();
    EXPECT_TRUE(f.PicNumeri2->DrawnText().startsWith("1\r\n2\r\n3\r\n"));
    // Rows below the text are numbered too.
    EXPECT_TRUE(f.PicNumeri1->DrawnText().startsWith("1\r\n2\r\n3\r\n"));
    f.LEDIT2->SetFirstVisibleLine(101);
    test::Pump();
    EXPECT_TRUE(f.PicNumeri2->DrawnText().startsWith("101\r\n102\r\n"));

    QTest::mouseClick(f.PicNumeri2, Qt::LeftButton, {}, QPoint(5, 2 * rows + rows / 2));
    f.LEDIT2->GetSelection();
    EXPECT_EQ(f.LEDIT2->StartLine, 103);
    EXPECT_EQ(f.LEDIT2->EndLine, 103);
    EXPECT_EQ(f.LEDIT2->StartPos, 0);
    EXPECT_EQ(f.LEDIT2->EndPos, QStringLiteral("line 103").size());
    EXPECT_TRUE(f.LEDIT2->HasFocus());
    // The gutter shows a pixmap cursor rather than a standard shape.
    EXPECT_EQ(f.PicNumeri2->cursor().shape(), Qt::BitmapCursor);

    // With the numbers hidden a scroll draws nothing new.
    f.ToggleLineNumbers();
    f.LEDIT2->SetFirstVisibleLine(200);
    test::Pump();
    EXPECT_TRUE(f.PicNumeri2->DrawnText().startsWith("101\r\n"));
}

// An orchestra of more than a million lines: at its end both gutters are wide enough for seven
// digits, their numbers stand a gap before the text, and only the rows above each editor's
// horizontal scroll bar are numbered.
TEST_F(ProjectWindow, GuttersFitTheLargestNumberAndStandClearOfTextAndScrollBar) {
    test::TempDir dir;
    // 1,100,008 LFs plus "endin" make 1,100,009 lines, a seven-digit number.
    FormORCSCO& f = OpenSong(dir, QByteArray(1100008, '\n') + "endin");
    f.LEDIT1->SetFocus();
    // Ctrl+End scrolls to the last line so its number is drawn.
    QTest::keyClick(f.LEDIT1->Engine(), Qt::Key_End, Qt::ControlModifier);
    test::Pump();
    ASSERT_TRUE(f.PicNumeri1->DrawnText().contains("\r\n1100009\r\n"));
    const QFont font = f.PicNumeri1->Font();
    for (LineNumberGutter* gutter : {f.PicNumeri1, f.PicNumeri2})
        EXPECT_GE(gutter->width(), GutterWidthPx(font, 7));
    EXPECT_EQ(f.PicNumeri1->geometry().right() + 1, f.LEDIT1->x());

    for (const auto& [gutter, editor] :
         {std::pair{f.PicNumeri1, f.LEDIT1}, std::pair{f.PicNumeri2, f.LEDIT2}}) {
        ASSERT_TRUE(editor->Engine()->horizontalScrollBar()->isVisible());
        // InkBounds is the box around the pixels actually drawn in the gutter.
        const QRect ink = test::InkBounds(gutter);
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_GE(gutter->width() - 1 - ink.right(), 3);    // the gap before the text
        EXPECT_LT(ink.bottom(), editor->TextAreaHeight());  // nothing beside the scroll bar
    }
}

TEST_F(ProjectWindow, WheelScrollsTheEditorItTurnsOverAndLeavesTheFocus) {
    FormORCSCO& f = Open();
    f.LEDIT1->SetText(Lines(300));
    f.LEDIT2->SetText(Lines(300));
    f.LEDIT1->SetFocus();
    f.LEDIT1->SetFirstVisibleLine(10);
    f.LEDIT2->SetFirstVisibleLine(10);
    // Delta 120 scrolls three lines up: 10 to 7. Then -120 returns to 10 and 0 changes nothing.
    f.WheelORCSCO(120, f.LEDIT1);
    EXPECT_EQ(f.LEDIT1->FirstVisibleLine(), 7);
    f.WheelORCSCO(-120, f.LEDIT1);
    f.WheelORCSCO(0, f.LEDIT1);
    EXPECT_EQ(f.LEDIT1->FirstVisibleLine(), 10);

    // Real notches over the score and its gutter scroll the score; the focus stays in the
    // orchestra, so the next key still lands there.
    Notch(f.LEDIT2->Engine()->viewport(), -120);
    EXPECT_EQ(f.LEDIT2->FirstVisibleLine(), 13);
    EXPECT_EQ(f.LEDIT1->FirstVisibleLine(), 10);
    EXPECT_TRUE(f.LEDIT1->HasFocus());
    // A notch over the score gutter scrolls the score editor, back from 13 to 10.
    Notch(f.PicNumeri2, 120);
    EXPECT_EQ(f.LEDIT2->FirstVisibleLine(), 10);
    f.LEDIT1->ClearModify(2);
    f.LEDIT2->ClearModify(2);
    f.LEDIT1->StartLine = f.LEDIT1->EndLine = 12;
    f.LEDIT1->StartPos = f.LEDIT1->EndPos = 0;
    f.LEDIT1->SetSelection();
    QTest::keyClicks(f.LEDIT1->Engine(), "x");
    EXPECT_TRUE(f.LEDIT1->IsModified(2));
    EXPECT_FALSE(f.LEDIT2->IsModified(2));

    // The focus in a bookmark list or the instrument box: the wheel still scrolls the text it
    // turns over, and the focus stays put.
    f.menuWindowBarraBook_Click();
    f.Tree1->setFocus();
    Notch(f.LEDIT1->Engine()->viewport(), -120);
    EXPECT_EQ(f.LEDIT1->FirstVisibleLine(), 13);
    EXPECT_TRUE(f.Tree1->hasFocus());
    // A hidden editor scrolls nothing.
    f.menuVisualizzaOrchestra_Click();
    f.WheelORCSCO(-120, f.LEDIT2);
    EXPECT_EQ(f.LEDIT2->FirstVisibleLine(), 10);
}

TEST_F(ProjectWindow, PlacementHandOverAndWindowHalves) {
    FormORCSCO& f = Open();
    f.MoveTw(1500, 3000, 9000, 6000);
    test::Pump();
    // TrovaPosForm copies the window's placement into the shared state in twips: left 1500, height
    // 6000.
    f.TrovaPosForm();
    const WindowPlacementT p = Module1().WindowPlacement;
    EXPECT_EQ(p.Left, 1500);
    EXPECT_EQ(p.Height, 6000);
    EXPECT_FALSE(p.Maximized);

    QScreen* screen = f.screen();
    ASSERT_NE(screen, nullptr);
    const QRect s = screen->geometry();
    const QRect work = screen->availableGeometry();
    // Width and height in twips, at 15 twips per pixel, from the screen's top-left corner to the
    // work area's far edges.
    const double w = (work.x() + work.width() - s.x()) * 15.0;
    const double h = (work.y() + work.height() - s.y()) * 15.0;
    f.SetMaximized();
    test::Pump();
    f.TrovaPosForm();
    EXPECT_TRUE(Module1().WindowPlacement.Maximized);
    // Maximized, the placement keeps the last normal width, 9000.
    EXPECT_EQ(Module1().WindowPlacement.Width, 9000);
    // Window Up leaves the maximized state and fills the top half: full width w, half height h /
    // 2, from the screen's top-left.
    f.Action("menuWindowUp")->trigger();
    test::Pump();
    EXPECT_FALSE(f.IsMaximized());
    EXPECT_EQ(f.frameGeometry(), QRect(s.x(), s.y(), TwipsToPx(w), TwipsToPx(h / 2)));
    // Window Right fills the right half: it starts w / 2 across, is w / 2 wide and h high.
    f.Action("menuWindowRight")->trigger();
    test::Pump();
    EXPECT_EQ(f.frameGeometry(),
              QRect(s.x() + TwipsToPx(w / 2), s.y(), TwipsToPx(w / 2), TwipsToPx(h)));
    // The layout ran with the new size.
    EXPECT_EQ(f.LEDIT1->x() + f.LEDIT1->width(), f.ClientArea->width());
}
