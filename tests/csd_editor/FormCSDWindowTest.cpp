// The unified-file editor window: load handler, caption, colouring through the panes, opcode
// bar, window keys, layout, gutters, wheel, font commands and window halves.
#include <Qsci/qsciscintilla.h>
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QWheelEvent>

#include "CsdTestSupport.h"
#include "TestSupport.h"
#include "app/Module1.h"
#include "app/OpcodeTable.h"
#include "app/modRegistry.h"
#include "csd_editor/FormCSD.h"
#include "editing/LineNumberGutter.h"
#include "platform/desktop/MsgBox.h"
#include "platform/editor/LeditControl.h"
#include "platform/text/TextRules.h"
#include "platform/windows/Twips.h"
#include "runs/FormPlayer.h"
#include "text_tools/FormSostituisci.h"
#include "text_tools/formTrova.h"

using namespace zs;

namespace {

// Registry keys under HKEY_CURRENT_USER that the load handler reads: per-panel window flags under
// the first, and recent files as File1, File2 and so on under the second.
const QString kWindowKey = QStringLiteral("Software\\Zolvane\\Window\\");
const QString kRecentKey = QStringLiteral("Software\\Zolvane\\RecentFiles");

QString Lines(int count) {
    QStringList lines;
    for (int i = 1; i <= count; ++i) lines << QStringLiteral("line %1").arg(i);
    return lines.join('\n');
}

class CsdWindow : public ::testing::Test {
  protected:
    // Fixed settings for every test: a 12000 by 9000 twip placement, size 10 for both the setting
    // string and the pane, tabs of 8, layout remembered and three lines per wheel notch. Distinct
    // colours let each colour check tell the categories apart, and the data tables give the tags
    // and keywords the window fills its lists from.
    void SetUp() override {
        ResetModule1();
        SharedState& m = Module1();
        m.WindowPlacement = {0, 0, 12000, 9000, false};
        m.DefaultFontNameSetting = QStringLiteral("Courier New");
        m.DefaultFontSizeSetting = QStringLiteral("10");
        m.EditorFontSize = 10;
        m.TabSizeSetting = QStringLiteral("8");
        m.AutoIndentSetting = QStringLiteral("0");
        m.RememberLayout = QStringLiteral("YES");
        m.WheelScrollLines = 3;
        test::UseDistinctColours();
        test::LoadDataTables();
    }
    // Any form left open is closed without prompts: the flag is cleared and up to three questions
    // are answered No. The opcode table is closed before the shared state is reset.
    void TearDown() override {
        if (FormCSD* f = FormInstance<FormCSD>::Peek()) {
            f->LEDIT1->ClearModify(2);
            MsgBoxScript::Answers({vbNo, vbNo, vbNo});
            f->Unload();
        }
        test::Pump();
        CloseOpcodeTable();
        ResetModule1();
    }
    // Get creates the form if needed and Show runs its load handler. Pump(20) lets the queued
    // events settle before the test reads geometry.
    FormCSD& Open() {
        FormCSD& f = FormInstance<FormCSD>::Get();
        f.Show();
        test::Pump(20);
        return f;
    }
    static void Reg(const QString& key, const QString& name, const QString& value) {
        ASSERT_TRUE(SetRegString(HKEY_CURRENT_USER, key, name, value));
    }
};

}  // namespace

// With a saved file, the caption ends in its path and the pane holds its text. With an empty path,
// the load handler stores '[Untitled]' as the path, shows it in the caption and leaves the pane
// empty.
TEST_F(CsdWindow, CaptionShowsTheDocumentPathOrUntitled) {
    test::TempDir dir;
    const QString path = dir.file("song.csd");
    ASSERT_TRUE(test::WriteFile(path, "<CsoundSynthesizer>\r\n</CsoundSynthesizer>\r\n"));
    Module1().CsdFilePath = path;
    FormCSD& f = Open();
    EXPECT_EQ(f.windowTitle(), "ZolvaneStudio - Version 2.3.0 - " + path);
    EXPECT_TRUE(f.LEDIT1->Text().startsWith("<CsoundSynthesizer>"));
    f.Unload();
    test::Pump();

    Module1().CsdFilePath.clear();
    FormCSD& g = Open();
    EXPECT_EQ(g.windowTitle(), "ZolvaneStudio - Version 2.3.0 - [Untitled]");
    EXPECT_EQ(Module1().CsdFilePath, "[Untitled]");
    EXPECT_TRUE(g.LEDIT1->Text().isEmpty());
}

// test::ColoursAt reads the fore and back colours at the skip-th match of a word in the text.
// repaint and Pump make the pane draw before any colour is read.
TEST_F(CsdWindow, PanesAreColouredWordByWordThroughTheWindow) {
    FormCSD& f = Open();
    const QString text = QStringLiteral(
        "<CsoundSynthesizer>\n<CsInstruments>\n0dbfs = 1\ninstr 1\n"
        "a1 oscil 0.5, 440 ; comment oscil\nOscil\nendin\n</CsInstruments>\n"
        "<CsScore>\nf 1 0 \"file.wav\" $DUR\n</CsScore>\n</CsoundSynthesizer>\n");
    f.LEDIT1->SetText(text);
    f.LEDIT1->Engine()->repaint();
    test::Pump(20);
    const SharedState& m = Module1();
    using C = std::pair<long, long>;
    struct Case {
        QString what;
        int skip;
        C expected;
    };
    // The pair shows which category won. 'oscil' as an opcode takes the orchestra pair, and '='
    // takes orchestra foreground on the plain background. After ';' the rest of the line is
    // reminder colour, even the second 'oscil'. 'Oscil' is plain, so matching is case-sensitive.
    const Case cases[] = {
        {"oscil", 0, C(m.OrchestraColor, m.OrchestraBackColor)},
        {"=", 0, C(m.OrchestraColor, m.BackgroundColor)},
        {"<CsScore>", 0, C(m.CsdTagColor, m.CsdTagBackColor)},
        {"\"file.wav\"", 0, C(m.FilesColor, m.FilesBackColor)},
        {"$DUR", 0, C(m.MacroColor, m.MacroBackColor)},
        {"instr", 0, C(m.InstrEndinColor, m.InstrEndinBackColor)},
        {"endin", 0, C(m.InstrEndinColor, m.InstrEndinBackColor)},
        {"0dbfs", 0, C(m.OrchestraColor, m.OrchestraBackColor)},
        {"; comment", 0, C(m.RemindersColor, m.BackgroundColor)},
        {"oscil", 1, C(m.RemindersColor, m.BackgroundColor)},  // inside the comment
        {"Oscil", 0, C(m.PlainTextColor, m.BackgroundColor)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(test::ColoursAt(f.LEDIT1, text, c.what, c.skip), c.expected)
            << c.what.toStdString();

    // A colour change shows as soon as the pane is redrawn.
    Module1().OrchestraColor = RGB(10, 20, 30);
    f.LEDIT1->Redraw();
    test::Pump(20);
    EXPECT_EQ(test::ColoursAt(f.LEDIT1, text, "oscil").first, RGB(10, 20, 30));
}

// The bar follows the word before the caret as each key is typed. Whenever the current word is no
// opcode, it keeps the last opcode found.
TEST_F(CsdWindow, TypingAnOpcodeShowsItsDescriptionAndSyntax) {
    test::TempDir dir;
    // The checks below find os, oscil and reverb in this fixture file.
    test::LoadOpcodeFixture(dir.file("opcode.txt"));
    FormCSD& f = Open();
    EXPECT_EQ(f.TextOpcode->text(), "(Opcode)");
    EXPECT_EQ(f.TextParametri->text(), "(Parameters)");

    f.LEDIT1->SetFocus();
    QTest::keyClicks(f.LEDIT1->Engine(), "foo ");
    // No opcode yet: the bar keeps its design texts.
    EXPECT_EQ(f.TextOpcode->text(), "(Opcode)");

    QTest::keyClicks(f.LEDIT1->Engine(), "osc");
    // "os" is a name, "osc" is not: the bar keeps the last opcode found.
    EXPECT_TRUE(f.TextOpcode->text().startsWith("[os] - A two-letter name."));
    QTest::keyClicks(f.LEDIT1->Engine(), "il ");
    // The description follows '[name] - ' and is padded with spaces to 150 characters; the syntax
    // is padded to 230.
    EXPECT_EQ(f.TextOpcode->text(),
              "[oscil] - " + QString("Simple oscillator.").leftJustified(150));
    EXPECT_EQ(f.TextParametri->text(), QString("ares oscil xamp, xcps, ifn").leftJustified(230));

    // A capitalised word is no opcode; deleting back to no word leaves the bar too.
    QTest::keyClicks(f.LEDIT1->Engine(), "Oscil");
    // Backspace leaves 'Osci', still no opcode, so the bar keeps oscil. ' reverb' is then found
    // before any space follows it.
    QTest::keyClick(f.LEDIT1->Engine(), Qt::Key_Backspace);
    EXPECT_TRUE(f.TextOpcode->text().startsWith("[oscil] - "));
    QTest::keyClicks(f.LEDIT1->Engine(), " reverb");
    EXPECT_TRUE(f.TextOpcode->text().startsWith("[reverb] - Reverberation."));
}

// Three panel flags are stored empty and Toolbar as HIDE. Only the exact value YES applies them,
// so lowercase yes does not, and an empty value hides nothing.
TEST_F(CsdWindow, LoadAppliesStoredPanelsOnlyWhenLayoutIsRemembered) {
    for (const char* name : {"LineNumbers", "BookBar", "OnLineHelp"}) Reg(kWindowKey, name, "");
    Reg(kWindowKey, "Toolbar", "HIDE");
    struct Case {
        QString remember;
        bool toolbarShown;
    };
    for (const Case& c : {Case{"YES", false}, Case{"NO", true}, Case{"yes", true}}) {
        SCOPED_TRACE(c.remember.toStdString());
        Module1().RememberLayout = c.remember;
        FormCSD& f = Open();
        const SharedState& m = Module1();
        EXPECT_EQ(m.ToolbarVisible, c.toolbarShown);
        EXPECT_EQ(f.Toolbar1->isHidden(), !c.toolbarShown);
        EXPECT_TRUE(m.LineNumbersVisible && m.BookBarVisible && m.OnLineHelpVisible);
        EXPECT_FALSE(f.PicNumeri->isHidden());
        EXPECT_FALSE(f.Tree->isHidden());
        EXPECT_FALSE(f.TextOpcode->isHidden());
        // The editor starts below the bands that are shown.
        EXPECT_EQ(f.LEDIT1->y(), TwipsToPx(c.toolbarShown ? 1150 : 720));
        f.Unload();
        test::Pump();
    }
}

// Recent entries are trimmed and shown as '[parent folder] file name', cut to 40 characters. The
// long one keeps '[composer] ' and 29 x's and loses '.csd'; an empty entry shows '...'.
TEST_F(CsdWindow, LoadFillsMenusListsAndTrees) {
    const QString longPath = "/home/composer/" + QString(41, 'x') + ".csd";
    Reg(kRecentKey, "File1", longPath);
    Reg(kRecentKey, "File2", "  /music/song.csd ");
    Reg(kRecentKey, "File3", "");
    Module1().DefaultFontSizeSetting = "12";
    FormCSD& f = Open();
    const SharedState& m = Module1();

    EXPECT_EQ(f.menuLastFile[0]->text(), ("[composer] " + QString(41, 'x')).left(40));
    EXPECT_EQ(f.menuLastFile[1]->text(), "[music] song.csd");
    EXPECT_EQ(f.menuLastFile[2]->text(), "...");
    EXPECT_EQ(f.menuLastFile[3]->text(), "...");
    // RecentFileList counts from 1 where the menu counts from 0: File2 sits in menuLastFile[1] and
    // in RecentFileList[2].
    EXPECT_EQ(m.RecentFileList[2], "[music] song.csd");
    EXPECT_EQ(m.RecentFileList[3], "");

    // Fifteen size items cover 6 to 20. The checked one follows the setting string '12' (index 6),
    // while the pane takes its size, 10, from EditorFontSize.
    for (int i = 0; i < 15; ++i) {
        ASSERT_NE(f.menuFontSize[i], nullptr);
        EXPECT_EQ(f.menuFontSize[i]->text(), QString::number(i + 6));
        EXPECT_EQ(f.menuFontSize[i]->isChecked(), i == 6) << i;
    }
    EXPECT_EQ(f.Action("menuModificaIncolla")->text(), "&Paste\t(Ctrl+V)");
    EXPECT_EQ(f.Action("menuModificaRedo")->text(), "&Redo\t(Ctrl+Alt+Z)");
    EXPECT_EQ(f.Action("menuWindowRestore")->text(), "&Restore all tools\tCTRL+6");

    // One "..." node per tag, and fifteen free bookmark slots.
    ASSERT_EQ(f.Tree->topLevelItemCount(), m.CsdKeywords.size() - 1);
    EXPECT_EQ(f.Tree->topLevelItem(0)->text(0), "...");
    EXPECT_EQ(f.Tree->topLevelItem(0)->foreground(0).color(), QColor(0, 0, 255));
    EXPECT_EQ(f.Tree2->topLevelItemCount(), 15);
    ASSERT_EQ(f.List1->count(), m.CsdKeywords.size() - 1);
    EXPECT_EQ(f.List1->item(0)->text(), "<CsoundSynthesizer>");

    // The second pane copies the main pane's tab size, and its text takes the reminder colour. The
    // main pane takes background colour and font from the shared state.
    EXPECT_EQ(f.LEDIT2->TabStopSize(), f.LEDIT1->TabStopSize());
    EXPECT_EQ(f.LEDIT1->TabStopSize(), 8);
    EXPECT_EQ(f.LEDIT1->BackColor(), m.BackgroundColor);
    EXPECT_EQ(f.LEDIT2->ForeColor(), m.RemindersColor);
    EXPECT_EQ(m.EditorFontName, f.LEDIT1->FontName());
    EXPECT_EQ(f.LEDIT1->FontSize(), 10);
}

// A size beyond the menu's 6 to 20 leaves every item unchecked and is still applied to the pane.
TEST_F(CsdWindow, FontSizeOutsideTheMenuChecksNoItem) {
    Module1().DefaultFontSizeSetting = "30";
    Module1().EditorFontSize = 30;
    FormCSD& f = Open();
    for (QAction* item : f.menuFontSize) EXPECT_FALSE(item->isChecked());
    EXPECT_EQ(f.LEDIT1->FontSize(), 30);

    // Larger clamps at 20 without touching the pane; smaller applies 29.
    f.Action("buttonCaratterePiu")->trigger();
    EXPECT_EQ(Module1().EditorFontSize, 20);
    EXPECT_EQ(f.LEDIT1->FontSize(), 30);
    // Reset to 30 so Smaller starts above the range. It subtracts one and applies 29 to the pane,
    // even though 29 is outside the menu.
    Module1().EditorFontSize = 30;
    f.Action("buttonCarattereMeno")->trigger();
    EXPECT_EQ(Module1().EditorFontSize, 29);
    EXPECT_EQ(f.LEDIT1->FontSize(), 29);
    for (QAction* item : f.menuFontSize) EXPECT_FALSE(item->isChecked());
}

// Index 8 is size 14 (6 + 8). The gutter is sized from its font against the main pane
// (GutterWidthTw, in twips). The pane starts right after it: 2200 twips for the left column plus
// the gutter's width in twips.
TEST_F(CsdWindow, FontSizeCommandsSetTheMainPaneAndTheGutterFollows) {
    FormCSD& f = Open();
    const int gutterBefore = f.PicNumeri->width();
    f.menuFontSize[8]->trigger();  // "14"
    EXPECT_EQ(Module1().EditorFontSize, 14);
    EXPECT_EQ(f.LEDIT1->FontSize(), 14);
    EXPECT_TRUE(f.menuFontSize[8]->isChecked());
    EXPECT_FALSE(f.menuFontSize[4]->isChecked());
    const int gutterPx = TwipsToPx(GutterWidthTw(f.PicNumeri->Font(), {f.LEDIT1}));
    EXPECT_EQ(f.PicNumeri->width(), gutterPx);
    EXPECT_GT(gutterPx, gutterBefore);
    EXPECT_EQ(f.LEDIT1->x(), TwipsToPx(2200 + PxToTwips(gutterPx)));

    // Both ends of the size range hold and leave the pane as it is.
    Module1().EditorFontSize = 6;
    f.Action("buttonCarattereMeno")->trigger();
    EXPECT_EQ(Module1().EditorFontSize, 6);
    EXPECT_EQ(f.LEDIT1->FontSize(), 14);
    Module1().EditorFontSize = 20;
    f.Action("buttonCaratterePiu")->trigger();
    EXPECT_EQ(Module1().EditorFontSize, 20);
    EXPECT_EQ(f.LEDIT1->FontSize(), 14);
    EXPECT_TRUE(f.menuFontSize[8]->isChecked());
}

TEST_F(CsdWindow, ControlDigitsTogglePanelsAndTheLayoutFollows) {
    FormCSD& f = Open();
    QWidget* pane = f.LEDIT1->Engine();
    f.LEDIT1->SetFocus();
    const int gutter = f.PicNumeri->width();
    // At the start the gutter stands at 2200 twips, right of the bookmark column, and the pane
    // follows right after the gutter.
    EXPECT_EQ(f.PicNumeri->x(), TwipsToPx(2200));
    EXPECT_EQ(f.LEDIT1->x(), TwipsToPx(2200 + PxToTwips(gutter)));

    // Keys that must not toggle anything.
    QTest::keyClick(pane, Qt::Key_2, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(pane, Qt::Key_2, Qt::ControlModifier | Qt::AltModifier);
    QTest::keyClick(pane, Qt::Key_2, Qt::ControlModifier | Qt::KeypadModifier);
    QTest::keyClick(pane, Qt::Key_1, Qt::ControlModifier | Qt::KeypadModifier);
    QTest::keyClick(pane, Qt::Key_7, Qt::ControlModifier);
    EXPECT_TRUE(Module1().BookBarVisible);
    EXPECT_TRUE(Module1().LineNumbersVisible);

    // Ctrl+2 hides the whole bookmark column: its trees, list, frame and labels.
    QTest::keyClick(pane, Qt::Key_2, Qt::ControlModifier);
    EXPECT_FALSE(Module1().BookBarVisible);
    for (QWidget* w : std::initializer_list<QWidget*>{
             f.Tree, f.Tree2, f.List1, f.Frame1, f.LabelTags, f.LabelBookmarks, f.LabelOwnBook})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    // Gutter and pane move to the left edge (30 twips).
    EXPECT_EQ(f.PicNumeri->x(), TwipsToPx(30));
    EXPECT_EQ(f.LEDIT1->x(), TwipsToPx(30 + PxToTwips(gutter)));
    // Pane width in twips is the client width times 15, less the 30 twip margin, the gutter and 50
    // on the right. An 800 pixel client with a 40 pixel gutter gives 12000 - 30 - 600 - 50 = 11320
    // twips.
    EXPECT_EQ(f.LEDIT1->width(), TwipsToPx(f.ClientArea->width() * 15 - 30 - gutter * 15 - 50));

    QTest::keyClick(pane, Qt::Key_1, Qt::ControlModifier);  // gutters off
    EXPECT_TRUE(f.PicNumeri->isHidden());
    EXPECT_EQ(f.LEDIT1->x(), TwipsToPx(30));
    QTest::keyClick(pane, Qt::Key_3, Qt::ControlModifier);  // opcode bar off
    EXPECT_TRUE(f.TextOpcode->isHidden());
    // With the opcode bar gone, the pane starts under the toolbar alone at 430 twips; without the
    // toolbar too, it starts at 0.
    EXPECT_EQ(f.LEDIT1->y(), TwipsToPx(430));
    QTest::keyClick(pane, Qt::Key_4, Qt::ControlModifier);  // toolbar off
    EXPECT_TRUE(f.Toolbar1->isHidden());
    EXPECT_EQ(f.LEDIT1->y(), 0);

    // Ctrl+5 with everything hidden shows everything; again hides everything; Ctrl+6 shows.
    QTest::keyClick(pane, Qt::Key_5, Qt::ControlModifier);
    EXPECT_TRUE(Module1().ToolbarVisible && Module1().BookBarVisible);
    EXPECT_FALSE(f.Frame1->isHidden());
    EXPECT_EQ(f.LEDIT1->y(), TwipsToPx(1150));
    // Ctrl+3 first, so that three of four panels are shown; Ctrl+5 then hides them all rather than
    // showing the one that is missing.
    QTest::keyClick(pane, Qt::Key_3, Qt::ControlModifier);
    QTest::keyClick(pane, Qt::Key_5, Qt::ControlModifier);
    EXPECT_FALSE(Module1().LineNumbersVisible || Module1().BookBarVisible ||
                 Module1().OnLineHelpVisible || Module1().ToolbarVisible);
    QTest::keyClick(pane, Qt::Key_6, Qt::ControlModifier);
    EXPECT_TRUE(Module1().LineNumbersVisible && Module1().BookBarVisible &&
                Module1().OnLineHelpVisible && Module1().ToolbarVisible);
    EXPECT_EQ(f.LEDIT1->x(), TwipsToPx(2200 + PxToTwips(gutter)));

    // The Window menu shows the flags when it opens.
    QTest::keyClick(pane, Qt::Key_1, Qt::ControlModifier);
    // The Window menu sets its check marks in aboutToShow, so the signal is emitted by hand.
    // Ctrl+1 has just turned line numbers off again.
    auto* window = f.findChild<QMenu*>("menuWindow");
    ASSERT_NE(window, nullptr);
    emit window->aboutToShow();
    EXPECT_FALSE(f.Action("menuWindowLineNumbers")->isChecked());
    EXPECT_TRUE(f.Action("menuWindowBarraBook")->isChecked());
}

// A key pressed on a French layout, as the window system reports it: the character the layout
// puts on the key and the key's place on the keyboard.
void LayoutKey(QWidget* target, Qt::Key key, const QString& text, quint32 scanCode,
               Qt::KeyboardModifiers modifiers) {
    // Sends a press, then a release, with the given scan code and text, marked spontaneous and
    // delivered through notify. The application's event filters and key handling see them as
    // keyboard input.
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        // The arguments follow QKeyEvent's native constructor: the scan code, then a native
        // virtual key and native modifiers of 0.
        QKeyEvent event(type, key, modifiers, scanCode, 0, 0, text);
        QSpontaneKeyEvent::setSpontaneous(&event);
        QApplication::instance()->notify(target, &event);
    }
}

// Ctrl+1 to Ctrl+6 are the keys of the main keyboard's digit row, also where the layout needs
// Shift for the digits: Ctrl+& on a French keyboard is Ctrl+1.
TEST_F(CsdWindow, ControlDigitsAreTheDigitRowKeysOnAnyLayout) {
    FormCSD& f = Open();
    QWidget* pane = f.LEDIT1->Engine();
    f.LEDIT1->SetFocus();
    const SharedState& m = Module1();
    // Each row's scan code is 10 above the digit it stands for, as the Shift round computes Key_1
    // + (scanCode - 10). The key and text are what the layout gives, so only the scan code marks
    // the digit.
    const struct {
        Qt::Key key;
        const char* text;
        quint32 scanCode;
        const bool* flag;
    } keys[] = {
        {Qt::Key_Ampersand, "&", 10, &m.LineNumbersVisible},
        {Qt::Key_Eacute, "é", 11, &m.BookBarVisible},
        {Qt::Key_QuoteDbl, "\"", 12, &m.OnLineHelpVisible},
        {Qt::Key_Apostrophe, "'", 13, &m.ToolbarVisible},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.text);
        ASSERT_TRUE(*k.flag);
        LayoutKey(pane, k.key, QString::fromUtf8(k.text), k.scanCode, Qt::ControlModifier);
        EXPECT_FALSE(*k.flag);
        // With Shift as well, or without Control, the key does nothing to the panels.
        LayoutKey(pane, Qt::Key(Qt::Key_1 + int(k.scanCode - 10)), QString(), k.scanCode,
                  Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_FALSE(*k.flag);
    }
    // By the same offset, scan codes 15, 14 and 16 are the digits 6, 5 and 7.
    LayoutKey(pane, Qt::Key_Minus, "-", 15, Qt::ControlModifier);  // Ctrl+6 shows everything
    EXPECT_TRUE(m.LineNumbersVisible && m.BookBarVisible && m.OnLineHelpVisible &&
                m.ToolbarVisible);
    LayoutKey(pane, Qt::Key_ParenLeft, "(", 14, Qt::ControlModifier);  // Ctrl+5
    EXPECT_FALSE(m.LineNumbersVisible || m.BookBarVisible || m.OnLineHelpVisible ||
                 m.ToolbarVisible);
    LayoutKey(pane, Qt::Key_Egrave, "è", 16, Qt::ControlModifier);  // Ctrl+7: nothing
    EXPECT_FALSE(m.LineNumbersVisible);

    // Without Control the key types its character.
    LayoutKey(pane, Qt::Key_Ampersand, "&", 10, Qt::NoModifier);
    EXPECT_EQ(f.LEDIT1->Text(), "&");
    EXPECT_FALSE(m.LineNumbersVisible);
}

// The instrument search shows its four buttons inside the frame, none behind an overflow
// arrow, also after the panels were hidden and shown again.
TEST_F(CsdWindow, InstrumentToolbarShowsItsFourButtons) {
    FormCSD& f = Open();
    // Two rounds: as opened, and after All tools hid the panels and Restore showed them. Each time
    // every button lies inside the bar and the bar inside Frame1. Qt's extension button, named
    // qt_toolbar_ext_button, is absent or hidden.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        QToolBar* bar = f.Toolbar_INSTR;
        ASSERT_EQ(bar->actions().size(), 4);
        for (QAction* a : bar->actions()) {
            QWidget* button = bar->widgetForAction(a);
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(button->isVisible()) << a->objectName().toStdString();
            EXPECT_TRUE(bar->rect().contains(button->geometry()));
        }
        auto* more = bar->findChild<QWidget*>("qt_toolbar_ext_button");
        EXPECT_TRUE(!more || !more->isVisible());
        EXPECT_TRUE(f.Frame1->rect().contains(bar->geometry()));
        f.Action("menuWindowAllTools")->trigger();
        f.Action("menuWindowRestore")->trigger();
        test::Pump(20);
    }
}

TEST_F(CsdWindow, ExplorerPanelIsLaidOutInTheColumn) {
    FormCSD& f = Open();
    // Geometry is compared in twips through TwipsToPx, with client size in pixels times 15. The
    // explorer frame is 30 twips from the left, its bottom 10 above the client's, 2150 wide and
    // 1200 high. For a 600 pixel client, 9000 twips, it starts at 7790.
    const int clientH = f.ClientArea->height() * 15;
    EXPECT_EQ(f.Frame1->geometry(),
              QRect(TwipsToPx(30), TwipsToPx(clientH - 1210), TwipsToPx(2150), TwipsToPx(1200)));
    // The tag tree starts 260 twips below the pane's top of 1150, and the second tree 300 below
    // the first tree's bottom. Each label stands a fixed 250 or 255 twips above its control.
    EXPECT_EQ(f.Tree->y(), TwipsToPx(1150 + 260));
    EXPECT_EQ(f.Tree2->y(), TwipsToPx(PxToTwips(f.Tree->y() + f.Tree->height()) + 300));
    EXPECT_EQ(f.LabelBookmarks->y(), TwipsToPx(PxToTwips(f.Tree->y()) - 250));
    EXPECT_EQ(f.LabelTags->y(), TwipsToPx(PxToTwips(f.List1->y()) - 255));
    EXPECT_EQ(f.ImageINSTR->geometry(), QRect(0, 0, TwipsToPx(2150), TwipsToPx(265)));
    EXPECT_EQ(f.TextOpcode->geometry(),
              QRect(TwipsToPx(50), TwipsToPx(440), TwipsToPx(f.ClientArea->width() * 15 - 100),
                    TwipsToPx(340)));
    // The pane fills the client area but for its margins.
    EXPECT_EQ(f.LEDIT1->y(), TwipsToPx(1150));
    EXPECT_EQ(f.LEDIT1->height(), TwipsToPx(clientH - 1150 - 10));
    EXPECT_EQ(f.PicNumeri->y(), f.LEDIT1->y());
    EXPECT_EQ(f.PicNumeri->height(), f.LEDIT1->height());

    // Minimising and restoring puts every control back.
    const QRect pane = f.LEDIT1->geometry();
    const QRect tree = f.Tree->geometry();
    // A 40 by 40 pixel size squeezes every control. Moving back to 12000 by 9000 twips must give
    // the same geometry, so the layout depends only on the current size.
    f.resize(40, 40);
    test::Pump();
    f.MoveTw(0, 0, 12000, 9000);
    test::Pump();
    EXPECT_EQ(f.LEDIT1->geometry(), pane);
    EXPECT_EQ(f.Tree->geometry(), tree);
}

TEST_F(CsdWindow, GutterNumbersTheVisibleRowsAndAClickSelectsALine) {
    FormCSD& f = Open();
    f.LEDIT1->SetText(Lines(300));
    // Form_Resize runs the layout after the text is set, so the row height and the gutter numbers
    // are in place.
    f.Form_Resize();
    // UnitsVertical serves as the row height in pixels: clicks below are placed by multiples of
    // it.
    const int rows = f.LEDIT1->UnitsVertical();
    ASSERT_GT(rows, 0);
    EXPECT_TRUE(f.PicNumeri->DrawnText().startsWith("1\r\n2\r\n3\r\n"));
    // The drawn numbers are also kept in the shared GutterText.
    EXPECT_EQ(Module1().GutterText, f.PicNumeri->DrawnText());

    f.LEDIT1->SetFirstVisibleLine(120);  // the scroll event redraws
    test::Pump();
    EXPECT_TRUE(f.PicNumeri->DrawnText().startsWith("120\r\n121\r\n"));

    f.LEDIT1->SetFirstVisibleLine(40);
    test::Pump();
    QTest::mouseClick(f.PicNumeri, Qt::LeftButton, {}, QPoint(5, 2 * rows + rows / 2));
    f.LEDIT1->GetSelection();
    EXPECT_EQ(f.LEDIT1->StartLine, 42);
    EXPECT_EQ(f.LEDIT1->EndLine, 42);
    EXPECT_EQ(f.LEDIT1->StartPos, 0);
    EXPECT_EQ(f.LEDIT1->EndPos, QStringLiteral("line 42").size());
    EXPECT_TRUE(f.LEDIT1->HasFocus());

    // With the numbers off, scrolling draws nothing new.
    QTest::keyClick(f.LEDIT1->Engine(), Qt::Key_1, Qt::ControlModifier);
    f.LEDIT1->SetFirstVisibleLine(200);
    test::Pump();
    EXPECT_TRUE(f.PicNumeri->DrawnText().startsWith("40\r\n"));
}

// A unified file as the manual's oscil.csd begins: "0dbfs" starts line 9, right beside the
// gutter. The numbers stand a gap before the text, and only the rows above the pane's
// horizontal scroll bar are numbered.
TEST_F(CsdWindow, GutterNumbersStandClearOfTheTextAndOfTheScrollBar) {
    test::TempDir dir;
    const QString path = dir.file("oscil.csd");
    ASSERT_TRUE(test::WriteFile(
        path,
        "<CsoundSynthesizer>\n<CsOptions>\n-odac\n</CsOptions>\n<CsInstruments>\n\n"
        "sr = 44100\nnchnls = 2\n0dbfs  = 1\n\ninstr 1\nasig oscil .6, 440, 1\n"
        "outs asig, asig\nendin\n</CsInstruments>\n<CsScore>\n"
        "f1 0 16384 10 1 ; a comment far enough along to need the horizontal scroll bar\n"
        "i1 0 2\ne\n</CsScore>\n</CsoundSynthesizer>\n"));
    Module1().CsdFilePath = path;
    FormCSD& f = Open();
    ASSERT_TRUE(f.LEDIT1->Engine()->horizontalScrollBar()->isVisible());
    ASSERT_TRUE(f.PicNumeri->DrawnText().startsWith("1\r\n2\r\n"));
    // The gutter's right edge touches the pane's left edge.
    EXPECT_EQ(f.PicNumeri->geometry().right() + 1, f.LEDIT1->x());

    // InkBounds gives the rectangle of painted pixels in the gutter. At least 3 pixels stay free
    // on its right, and all ink lies above the bottom of the text area.
    const QRect ink = test::InkBounds(f.PicNumeri);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(f.PicNumeri->width() - 1 - ink.right(), 3);  // the gap before the text
    const int area = f.LEDIT1->TextAreaHeight();
    EXPECT_LT(area, f.LEDIT1->height());
    EXPECT_LT(ink.bottom(), area);  // nothing beside the scroll bar
    // Numbered rows are the text area height over the row height, rounded half to even. A 300
    // pixel area with 16 pixel rows gives 18.75, so 19 rows; 18.5 would give 18.
    EXPECT_EQ(f.PicNumeri->DrawnText().count("\r\n"),
              int(RoundHalfEven(double(area) / f.LEDIT1->UnitsVertical())));
}

// A text of more than a million lines: at its end the gutter is wide enough for seven digits,
// and the pane moves aside for it.
TEST_F(CsdWindow, GutterWidensForTheLargestLineNumberInView) {
    test::TempDir dir;
    const QString path = dir.file("long.csd");
    // 1,100,008 newlines and then 'last' make 1,100,009 lines, a seven-digit number. Ctrl+End
    // scrolls there, and the gutter widens to at least seven digits with the pane against its
    // right edge.
    ASSERT_TRUE(test::WriteFile(path, QByteArray(1100008, '\n') + "last"));
    Module1().CsdFilePath = path;
    FormCSD& f = Open();
    f.LEDIT1->SetFocus();
    QTest::keyClick(f.LEDIT1->Engine(), Qt::Key_End, Qt::ControlModifier);
    test::Pump();
    ASSERT_TRUE(f.PicNumeri->DrawnText().contains("\r\n1100009\r\n"));
    const QFont font = f.PicNumeri->Font();
    const int sevenDigits = f.PicNumeri->width();
    EXPECT_GE(sevenDigits, GutterWidthPx(font, 7));
    EXPECT_EQ(f.PicNumeri->geometry().right() + 1, f.LEDIT1->x());

    // A short text again (as a new document puts it in): back to six digits.
    f.LEDIT1->Clear();
    // DrawLineNumbers is called after Clear. The gutter narrows but stays at least six digits
    // wide, with the pane still against it.
    f.DrawLineNumbers();
    EXPECT_LT(f.PicNumeri->width(), sevenDigits);
    EXPECT_GE(f.PicNumeri->width(), GutterWidthPx(font, 6));
    EXPECT_EQ(f.PicNumeri->geometry().right() + 1, f.LEDIT1->x());
}

// A wheel notch as the window system delivers it: to the widget under the pointer, marked as
// real input, so the application's own focus rules apply to it.
void RealNotch(QWidget* target, int delta) {
    const QPointF at(10, 10);
    // No pixel delta; the notch is the vertical angle delta, at the same local point and its
    // global position, not inverted.
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::instance()->notify(target, &event);
}

// The wheel scrolls the pane it turns over (a gutter: its pane) and never moves the keyboard
// focus: with the focus in the main pane, in a box of the window or in a search dialog.
TEST_F(CsdWindow, WheelScrollsThePaneUnderThePointerAndLeavesTheFocus) {
    FormCSD& f = Open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.LEDIT1->SetText(Lines(300));
    // With WheelScrollLines 3, a notch of 120 moves three lines: 10 becomes 7, two notches of -120
    // bring 13, and a zero delta moves nothing.
    f.Action("buttonSplit")->trigger();
    ASSERT_TRUE(f.LEDIT2->isVisible());
    f.LEDIT1->SetFocus();
    test::Pump();
    ASSERT_TRUE(f.LEDIT1->HasFocus());

    f.LEDIT1->SetFirstVisibleLine(10);
    f.Wheel(120, f.LEDIT1);  // away from the user
    EXPECT_EQ(f.LEDIT1->FirstVisibleLine(), 7);
    f.Wheel(-120, f.LEDIT1);
    f.Wheel(-120, f.LEDIT1);
    EXPECT_EQ(f.LEDIT1->FirstVisibleLine(), 13);
    f.Wheel(0, f.LEDIT1);
    EXPECT_EQ(f.LEDIT1->FirstVisibleLine(), 13);

    // Over the main pane and over its gutter.
    RealNotch(f.LEDIT1->Engine()->viewport(), -120);
    EXPECT_EQ(f.LEDIT1->FirstVisibleLine(), 16);
    RealNotch(f.PicNumeri, 120);
    EXPECT_EQ(f.LEDIT1->FirstVisibleLine(), 13);

    // Over the second pane: it scrolls, the main pane keeps the focus and the next key.
    f.LEDIT2->SetFirstVisibleLine(50);
    RealNotch(f.LEDIT2->Engine()->viewport(), -120);
    EXPECT_EQ(f.LEDIT2->FirstVisibleLine(), 53);
    RealNotch(f.PicNumeri2, -120);
    EXPECT_EQ(f.LEDIT2->FirstVisibleLine(), 56);
    EXPECT_EQ(f.LEDIT1->FirstVisibleLine(), 13);
    EXPECT_TRUE(f.LEDIT1->HasFocus());
    EXPECT_FALSE(f.LEDIT2->HasFocus());
    f.LEDIT1->StartLine = f.LEDIT1->EndLine = 20;
    f.LEDIT1->StartPos = f.LEDIT1->EndPos = 0;
    f.LEDIT1->SetSelection();
    QTest::keyClick(f.windowHandle(), 'x');
    test::Pump(30);
    EXPECT_EQ(f.LEDIT1->GetLine(20), "xline 20");

    // Focus in a box of the window: the pane under the pointer scrolls, the box keeps it.
    f.TextInstr->setFocus();
    test::Pump();
    RealNotch(f.LEDIT1->Engine()->viewport(), -120);
    EXPECT_EQ(f.LEDIT1->FirstVisibleLine(), 16);
    EXPECT_TRUE(f.TextInstr->hasFocus());

    // A search dialog open: the wheel over the document still scrolls it.
    f.LEDIT1->SetFocus();
    // The find dialog becomes the active window. The wheel over the document still scrolls it, 16
    // to 19, and the dialog's focus widget stays.
    auto& find = ShowToolDialog<formTrova>(&f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&find));
    QWidget* focused = QApplication::focusWidget();
    RealNotch(f.LEDIT1->Engine()->viewport(), -120);
    EXPECT_EQ(f.LEDIT1->FirstVisibleLine(), 19);
    EXPECT_EQ(QApplication::focusWidget(), focused);
    find.Unload();
    // buttonSplit is checkable, so triggering it again turns the split off.
    f.Action("buttonSplit")->trigger();
}

// The window opens with the keyboard focus in its main pane: typing without a click lands in
// the text, and the search keys work at once.
TEST_F(CsdWindow, OpensWithTheFocusInTheMainPane) {
    test::TempDir dir;
    const QString path = dir.file("song.csd");
    ASSERT_TRUE(test::WriteFile(path, "<CsoundSynthesizer>\n</CsoundSynthesizer>\n"));
    // Runs once with a saved file and once with no path. Keys sent to the window handle go to its
    // focus widget, so 'ab' in the text and Ctrl+H opening FormSostituisci show the focus starts
    // in the main pane's engine.
    for (const QString& document : {path, QString()}) {
        SCOPED_TRACE(document.toStdString());
        Module1().CsdFilePath = document;
        FormCSD& f = FormInstance<FormCSD>::Get();
        f.Show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        EXPECT_EQ(QApplication::focusWidget(), f.LEDIT1->Engine())
            << (QApplication::focusWidget()
                    ? QApplication::focusWidget()->objectName().toStdString()
                    : "none");
        QTest::keyClick(f.windowHandle(), 'a');
        QTest::keyClick(f.windowHandle(), 'b');
        EXPECT_TRUE(f.LEDIT1->Text().startsWith("ab")) << f.LEDIT1->Text().toStdString();
        QTest::keyClick(f.windowHandle(), Qt::Key_H, Qt::ControlModifier);
        EXPECT_TRUE(FormInstance<FormSostituisci>::Exists());
        if (auto* replace = FormInstance<FormSostituisci>::Peek()) replace->Unload();
        // The typed text marks the pane modified, and clearing the flag lets the unload go on
        // without a question.
        f.LEDIT1->ClearModify(2);
        f.Unload();
        test::Pump();
    }
}

TEST_F(CsdWindow, MenusAndToolbarCarryEveryCommand) {
    FormCSD& f = Open();
    // The toolbar buttons in display order.
    QStringList keys;
    // Separators are left out, so the list gives only the order of the buttons.
    for (QAction* a : f.Toolbar1->actions())
        if (!a->isSeparator()) keys << a->objectName();
    EXPECT_EQ(keys, QStringList({"buttonNuovoProgetto", "buttonApriProgetto",
                                 "buttonSalvaProgetto", "buttonSalvaProgettoNome",
                                 "buttonDefaultDir",    "buttonUndo",
                                 "buttonRedo",          "buttonCarattereMeno",
                                 "buttonCaratterePiu",  "buttonSplit",
                                 "buttonTrova",         "buttonSostituisci",
                                 "buttonTrovaRiga",     "buttonCsound",
                                 "buttonWinsound",      "buttonDirectCsound",
                                 "buttonAnalisi",       "buttonPlayer",
                                 "buttonCommand",       "buttonCalculator",
                                 "buttonHelp",          "buttonOpcodeHelp",
                                 "buttonDirectHelp",    "buttonFlagsHelp"}));
    EXPECT_EQ(f.Action("buttonCsound")->toolTip(), "CSound Console Compiler (F3)");
    EXPECT_TRUE(f.Action("buttonSplit")->isCheckable());
    QStringList analysis;
    // buttonAnalisi carries its own drop-down menu, one action per analysis program.
    for (QAction* a : f.Action("buttonAnalisi")->menu()->actions())
        analysis << a->text() + ":" + a->objectName();
    EXPECT_EQ(analysis,
              QStringList({"HETRO:buttonHetro", "LPANAL:buttonLPAnal", "PVANAL:buttonPVAnal",
                           "PVLOOK:buttonPVLook", "CVANAL:buttonCVAnal", "DNOISE:buttonDNoise",
                           "SNDINFO:buttonSndInfo"}));
    EXPECT_EQ(f.Action("buttonDirectHtml")->text(), "CSoundAV Html Help");

    // Menu bar titles in order, and the keys of the items that have one.
    QStringList titles;
    for (QAction* a : f.MenuBar->actions()) titles << a->text();
    EXPECT_EQ(titles,
              QStringList({"&File", "&Edit", "F&ont", "&Header", "&Tools", "&Window", "&Info"}));
    // These items are checked for a shortcut; F3 and F4 are the keys that start the runs.
    const std::pair<const char*, QKeySequence> shortcuts[] = {
        {"menuFileNuovaOrchestra", QKeySequence("Ctrl+N")},
        {"menuFileApriOrchestra", QKeySequence("Ctrl+O")},
        {"menuFileSalvaOrchestra", QKeySequence("Ctrl+S")},
        {"menuFileStampaOrchestra", QKeySequence("Ctrl+P")},
        {"menuCSound", QKeySequence("F3")},
        {"menuCSoundAV", QKeySequence("F4")},
        {"menuToolsBookmark", QKeySequence("Ctrl+B")},
    };
    for (const auto& [name, key] : shortcuts) EXPECT_EQ(f.Action(name)->shortcut(), key) << name;
    EXPECT_EQ(f.Action("menu48000Quadri")->text(), "&9)  48000 Hz - Quadri");
    EXPECT_EQ(f.Action("menuInfoCSoundAVHelp")->text(), "CSoundA&V Help");

    // The context menu is no part of the menu bar; its last-position item stays hidden.
    EXPECT_EQ(f.menuPopup->title(), "Popup");
    EXPECT_FALSE(titles.contains("Popup"));
    QStringList popup;
    for (QAction* a : f.menuPopup->actions())
        popup << (a->isSeparator() ? QString("-") : a->text());
    EXPECT_EQ(popup, QStringList({"Cut", "Copy", "Paste", "-", "Undo", "Redo", "-", "Select All",
                                  "-", "Insert Bookmark", "Remove Bookmark", "Remove All Bookmarks",
                                  "-", "Go to definition", "Go to reference", "Go to last position",
                                  "-", "Opcode Help"}));
    EXPECT_FALSE(f.Action("menuPopupLastPosition")->isVisible());
}

TEST_F(CsdWindow, HelpButtonsNeedTheHelpFile) {
    FormCSD& f = Open();
    // Without CsoundHelpFile, the opcode help warns with style 48 and leaves HelpKeyword as it
    // was. CSoundAV HTML help has its own message naming its own setting.
    Module1().HelpKeyword = "oscil";
    f.Action("buttonOpcodeHelp")->trigger();
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text,
              "No File defined for CSound Help\r\nPlease set: File->Settings->CSound Help");
    EXPECT_EQ(MsgBoxScript::Shown()[0].style, 48);
    EXPECT_EQ(Module1().HelpKeyword, "oscil");

    f.Action("buttonDirectHtml")->trigger();
    ASSERT_EQ(MsgBoxScript::Shown().size(), 2u);
    EXPECT_EQ(
        MsgBoxScript::Shown()[1].text,
        "No File defined for CSoundAV HTML Help\r\nPlease set: File->Settings->CSoundAV Help");

    // With a help file set, each of the three help buttons makes one request through the common
    // dialog, recorded by DialogScript. The first carries flags 257 and the third 3, and
    // afterwards HelpKeyword is empty.
    DialogScript::Clear();
    Module1().CsoundHelpFile = "/usr/share/doc/csound-doc/html/index.html";
    f.Action("buttonOpcodeHelp")->trigger();
    f.Action("buttonFlagsHelp")->trigger();
    f.Action("buttonHelp")->trigger();
    EXPECT_EQ(Module1().HelpKeyword, "");
    const auto& requests = DialogScript::Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].flags, 257);
    EXPECT_EQ(f.CommonDialog1.HelpFile, Module1().CsoundHelpFile);
    EXPECT_EQ(requests[2].flags, 3);

    // buttonDefaultDir hands DefaultDirectory to the common dialog as its initial folder.
    Module1().DefaultDirectory = "/music";
    f.Action("buttonDefaultDir")->trigger();
    EXPECT_EQ(f.CommonDialog1.InitDir, "/music");
}

TEST_F(CsdWindow, WindowHalvesLandOnTheWorkArea) {
    FormCSD& f = Open();
    QScreen* screen = f.screen();
    ASSERT_NE(screen, nullptr);
    const QRect s = screen->geometry();
    const QRect work = screen->availableGeometry();
    // Halves are measured from the screen's origin to the work area's right and bottom edges, in
    // twips at 15 per pixel. On a 1920 by 1080 screen at the origin with a 1040 pixel work area,
    // the right half is x 960, width 960, height 1040, and the lower half is y 520, width 1920,
    // height 520.
    const int right = work.x() + work.width() - s.x();
    const int bottom = work.y() + work.height() - s.y();

    // The window starts maximised, and the half command leaves the maximised state.
    f.SetMaximized();
    f.Action("menuWindowRight")->trigger();
    test::Pump();
    EXPECT_FALSE(f.IsMaximized());
    EXPECT_EQ(Module1().WorkAreaRect.Right, right);
    const auto px = [](double twips) { return TwipsToPx(twips); };
    const double w = right * 15.0, h = bottom * 15.0;
    EXPECT_EQ(f.frameGeometry(), QRect(s.x() + px(w / 2), s.y(), px(w / 2), px(h)));
    f.Action("menuWindowDown")->trigger();
    test::Pump();
    EXPECT_EQ(f.frameGeometry(), QRect(s.x(), s.y() + px(h / 2), px(w), px(h / 2)));
    // The layout ran with the new size.
    EXPECT_EQ(f.LEDIT1->height(), TwipsToPx(f.ClientArea->height() * 15 - 1150 - 10));
}

TEST_F(CsdWindow, PlacementHandOverStoresTwipsOrTheMaximisedFlag) {
    FormCSD& f = Open();
    // MoveTw places the window in twips, and TrovaPosForm copies the placement into the shared
    // state. Once maximised, only the flag changes and the last normal width, 9000, stays.
    f.MoveTw(1500, 3000, 9000, 6000);
    test::Pump();
    f.TrovaPosForm();
    const WindowPlacementT p = Module1().WindowPlacement;
    EXPECT_EQ(p.Left, 1500);
    EXPECT_EQ(p.Width, 9000);
    EXPECT_EQ(p.Height, 6000);
    EXPECT_FALSE(p.Maximized);
    f.SetMaximized();
    test::Pump();
    f.TrovaPosForm();
    EXPECT_TRUE(Module1().WindowPlacement.Maximized);
    EXPECT_EQ(Module1().WindowPlacement.Width, 9000);
}

TEST_F(CsdWindow, WavePlayerIsShownModallyAndReleased) {
    FormCSD& f = Open();
    bool wasModal = false;
    QWidget* owner = nullptr;
    // The player is shown modally, so the trigger does not return until it is hidden. The timer,
    // queued before, inspects it after 50 ms, notes that it is modal and owned by the editor, and
    // hides it. After Pump the instance no longer exists.
    QTimer::singleShot(50, test::TestScope(), [&] {
        if (FormPlayer* p = FormInstance<FormPlayer>::Peek()) {
            wasModal = p->IsModalShown();
            owner = p->parentWidget();
            p->Hide();
        }
    });
    f.Action("menuPlayer")->trigger();
    test::Pump();
    EXPECT_TRUE(wasModal);
    EXPECT_EQ(owner, &f);
    EXPECT_FALSE(FormInstance<FormPlayer>::Exists());
}

TEST_F(CsdWindow, EditCommandsActOnTheMainPane) {
    FormCSD& f = Open();
    f.LEDIT1->SetText("abc def");
    // With the focus in TextInstr the commands still reach LEDIT1. Copy leaves the text, cut
    // empties it, undo and redo swap, and the menu and popup Paste each insert the copied 'abc
    // def'.
    f.TextInstr->setFocus();  // the commands do not follow the focus
    f.Action("menuPopupSelezionaTutto")->trigger();
    EXPECT_EQ(f.LEDIT1->SelText(), "abc def");
    f.Action("menuModificaCopia")->trigger();
    EXPECT_EQ(f.LEDIT1->Text(), "abc def");
    f.Action("menuPopupTaglia")->trigger();
    EXPECT_EQ(f.LEDIT1->Text(), "");
    f.Action("buttonUndo")->trigger();
    EXPECT_EQ(f.LEDIT1->Text(), "abc def");
    f.Action("menuModificaRedo")->trigger();
    EXPECT_EQ(f.LEDIT1->Text(), "");
    f.Action("menuModificaIncolla")->trigger();
    f.Action("menuPopupIncolla")->trigger();
    EXPECT_EQ(f.LEDIT1->Text(), "abc defabc def");
}

TEST_F(CsdWindow, EveryMenuItemAndToolbarButtonHasItsNameAndCaption) {
    FormCSD& f = Open();
    // test::MenuItems lists each item as 'objectName=caption', with '-' for separators and
    // 'name(i)' for arrays. This table pins the names, captions and order of every menu, the size
    // submenu covering 6 to 20.
    auto items = [&f](const QString& menuName) { return test::MenuItems(&f, menuName, false); };
    QStringList sizes;
    for (int i = 0; i < 15; ++i) sizes << QStringLiteral("menuFontSize(%1)=%2").arg(i).arg(i + 6);
    const std::pair<QString, QStringList> menus[] = {
        {"menuFile",
         {"menuFileNuovaOrchestra=&New File",
          "menuFileApriOrchestra=&Open File",
          "menuFileSalvaOrchestra=&Save File",
          "menuFileSalvaOrchestraNome=Save File &As ...",
          "-",
          "menuFileImportaORCSCO=Import ORC/SCO to CSD",
          "menuFileConvertToORCSCO=Export CSD to ORC/SCO",
          "-",
          "menuFileMargineStampa=Print &Margins Setup",
          "menuFileStampaOrchestra=&Print Document",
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
        {"menuModifica",
         {"menuModificaUndo=&Undo", "menuModificaRedo=&Redo", "-", "menuModificaTaglia=Cu&t",
          "menuModificaCopia=&Copy", "menuModificaIncolla=&Paste", "-", "menuModificaTrova=&Find",
          "menuModificaSostituisci=F&ind and Replace", "menuModificaTrovaRiga=Find &Line number",
          "-", "menuModificaSelezionaTutto=Select &All"}},
        {"menuFont",
         {"menuFormatoTipocarattere=Select &Font", "menuFontSizeTitolo=&Size", "-",
          "menuLista=&Reset Default Font"}},
        {"menuFontSizeTitolo", sizes},
        {"menuHeader",
         {"menu22050Mono=&1)  22050 Hz - Mono", "menu22050Stereo=&2)  22050 Hz - Stereo",
          "menu22050Quadri=&3)  22050 Hz - Quadri", "-", "menu44100Mono=&4)  44100 Hz - Mono",
          "menu44100Stereo=&5)  44100 Hz - Stereo", "menu44100Quadri=&6)  44100 Hz - Quadri", "-",
          "menu48000Mono=&7)  48000 Hz - Mono", "menu48000Stereo=&8)  48000 Hz - Stereo",
          "menu48000Quadri=&9)  48000 Hz - Quadri", "-", "menuTemplateCSD=&CSD Template"}},
        {"menuStrumenti",
         {"menuCSound=&CSound", "menuToolsWinsound=W&insound", "menuCSoundAV=CSoundA&V", "-",
          "menuAnalisi=CSound &Analysis", "menuCommandLine=Command &Line", "-",
          "menuPlayer=&Wave Player", "-", "menuToolsBookmark=Insert &Bookmark",
          "menuToolsRemoveBookmark=Remove B&ookmark",
          "menuToolsRemoveAllBookmark=&Remove All Bookmarks"}},
        {"menuAnalisi",
         {"menuHetro=Hetro", "menuLPAnal=LPAnal", "menuPVAnal=PVAnal", "menuPVLook=PVLook",
          "menuCVAnal=CVAnal", "menuDNoise=DNoise", "menuSndInfo=SndInfo"}},
        {"menuWindow",
         {"menuWindowLineNumbers=&Line numbers", "menuWindowBarraBook=&Bookmarks",
          "menuWindowHelp=&On-Line Help", "menuWindowToolbar=&Toolbar",
          "menuWindowAllTools=Hide/Show &All tools", "menuWindowRestore=&Restore all tools", "-",
          "menuWindowUp=Window &Up", "menuWindowDown=Window &Down", "menuWindowLeft=Window L&eft",
          "menuWindowRight=Window R&ight"}},
        {"menuInfo",
         {"menuInfoZolvaneHelp=&Zolvane Help", "menuInfoCsoundHelp=CSound &Help",
          "menuInfoCSoundAVHelp=CSoundA&V Help", "-", "menuInfoAbout=&About"}},
        {"menuPopup",
         {"menuPopupTaglia=Cut", "menuPopupCopia=Copy", "menuPopupIncolla=Paste", "-",
          "menuPopupUndo=Undo", "menuPopupRedo=Redo", "-", "menuPopupSelezionaTutto=Select All",
          "-", "menuPopupBookmark=Insert Bookmark", "menuPopupRemoveBookmark=Remove Bookmark",
          "menuPopupRemoveAllBookmarks=Remove All Bookmarks", "-",
          "menuPopupDefinition=Go to definition", "menuPopupReference=Go to reference",
          "menuPopupLastPosition=Go to last position", "-", "menuPopupOpcodeHelp=Opcode Help"}},
    };
    for (const auto& [name, expected] : menus)
        EXPECT_EQ(items(name), expected) << name.toStdString();

    // The key texts the load handler appends after a tab.
    const std::pair<const char*, const char*> keyTexts[] = {
        {"menuModificaIncolla", "(Ctrl+V)"},   {"menuModificaCopia", "(Ctrl+C)"},
        {"menuModificaUndo", "(Ctrl+Z)"},      {"menuModificaRedo", "(Ctrl+Alt+Z)"},
        {"menuModificaTaglia", "(Ctrl+X)"},    {"menuModificaSelezionaTutto", "(Ctrl+A)"},
        {"menuModificaTrova", "(Ctrl+F)"},     {"menuModificaSostituisci", "(Ctrl+H)"},
        {"menuModificaTrovaRiga", "(Ctrl+G)"}, {"menuWindowLineNumbers", "CTRL+1"},
        {"menuWindowBarraBook", "CTRL+2"},     {"menuWindowHelp", "CTRL+3"},
        {"menuWindowToolbar", "CTRL+4"},       {"menuWindowAllTools", "CTRL+5"},
        {"menuWindowRestore", "CTRL+6"},
    };
    // section('\t', 1) takes only the text after the tab in the caption.
    for (const auto& [name, keys] : keyTexts)
        EXPECT_EQ(f.Action(name)->text().section('\t', 1), keys) << name;

    // Every toolbar button's tooltip.
    const std::pair<const char*, const char*> tips[] = {
        {"buttonNuovoProgetto", "New Project"},
        {"buttonApriProgetto", "Open Project"},
        {"buttonSalvaProgetto", "Save Project"},
        {"buttonSalvaProgettoNome", "Save Project As ..."},
        {"buttonDefaultDir", "Restore Your Default Directory"},
        {"buttonUndo", "Undo"},
        {"buttonRedo", "Redo"},
        {"buttonCarattereMeno", "Decrease character size"},
        {"buttonCaratterePiu", "Increase character size"},
        {"buttonSplit", "Split CSD Window"},
        {"buttonTrova", "Find"},
        {"buttonSostituisci", "Find and Replace"},
        {"buttonTrovaRiga", "Find Line number"},
        {"buttonCsound", "CSound Console Compiler (F3)"},
        {"buttonWinsound", "Winsound Compiler"},
        {"buttonDirectCsound", "CSoundAV (F4)"},
        {"buttonAnalisi", "Csound Analysis"},
        {"buttonPlayer", "Wave Player"},
        {"buttonCommand", "Command Line"},
        {"buttonCalculator", "Calculator"},
        {"buttonHelp", "CSound Help"},
        {"buttonOpcodeHelp", "CSound Help Index"},
        {"buttonDirectHelp", "CSoundAV Help"},
        {"buttonFlagsHelp", "CSound Flags Help"},
    };
    // Each button must sit on Toolbar1 as well as carry its tooltip.
    for (const auto& [key, tip] : tips) {
        QAction* button = f.Action(key);
        ASSERT_NE(button, nullptr) << key;
        EXPECT_TRUE(f.Toolbar1->actions().contains(button)) << key;
        EXPECT_EQ(button->toolTip(), tip) << key;
    }
}

TEST_F(CsdWindow, GutterClickOnALineTooLongForTheEndPositionKeepsTheOldEnd) {
    FormCSD& f = Open();
    f.LEDIT1->SetText(QString(40000, 'a') + "\nshort\n");
    f.LEDIT1->SetFirstVisibleLine(1);
    f.LEDIT1->EndPos = 5;
    const int rows = f.LEDIT1->UnitsVertical();
    QTest::mouseClick(f.PicNumeri, Qt::LeftButton, {}, QPoint(5, rows / 2));
    f.LEDIT1->GetSelection();
    EXPECT_EQ(f.LEDIT1->StartLine, 1);
    EXPECT_EQ(f.LEDIT1->StartPos, 0);
    EXPECT_EQ(f.LEDIT1->EndLine, 1);
    EXPECT_EQ(f.LEDIT1->EndPos, 5);

    // A click below the last line selects nothing past the text and does not fail.
    QTest::mouseClick(f.PicNumeri, Qt::LeftButton, {}, QPoint(5, 20 * rows + rows / 2));
    f.LEDIT1->GetSelection();
    EXPECT_LE(f.LEDIT1->EndLine, f.LEDIT1->LineCount());
    EXPECT_TRUE(f.LEDIT1->HasFocus());
}
