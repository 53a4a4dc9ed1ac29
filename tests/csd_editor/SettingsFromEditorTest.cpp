// The settings and font commands of the unified-file editor: the dialogs they show, colours
// drawn at once in both split panes, tab size and auto-indent in both panes, and the face
// chosen in the font chooser.
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "AppTestSupport.h"
#include "CsdTestSupport.h"
#include "TestSupport.h"
#include "app/FormFont.h"
#include "app/FormImpostazioni.h"
#include "app/Module1.h"
#include "app/OpcodeTable.h"
#include "csd_editor/FormCSD.h"
#include "editing/LineNumberGutter.h"
#include "platform/desktop/CommonDialog.h"
#include "platform/desktop/MsgBox.h"
#include "platform/desktop/ScreenFonts.h"
#include "platform/editor/LeditControl.h"
#include "platform/text/TextRules.h"

using namespace zs;

namespace {

// Several lines are indented with a tab, and the first indented line holds both the oscil opcode
// and a comment, which is what the colour and auto-indent tests look for.
const QString kText = QStringLiteral(
    "<CsInstruments>\ninstr 1\n\ta1 oscil 0.5, 440 ; a comment\n\tout a1\nendin\n"
    "</CsInstruments>\n");

class SettingsFromEditor : public ::testing::Test {
  protected:
    // Starts every test from known settings: tab size 8 and auto-indent off, so the later change
    // to 4 and the click on the auto-indent box are both visible as changes.
    void SetUp() override {
        ResetModule1();
        SharedState& m = Module1();
        m.WindowPlacement = {0, 0, 12000, 9000, false};
        m.DefaultFontNameSetting = "DejaVu Sans Mono";
        m.DefaultFontSizeSetting = "10";
        m.EditorFontSize = 10;
        m.TabSizeSetting = "8";
        m.AutoIndentSetting = "0";
        m.RememberLayout = "NO";
        m.StartupActionSetting = "STARTWINDOW";
        test::UseDistinctColours();
        test::LoadDataTables();
        csd = &FormInstance<FormCSD>::Get();
        csd->Show();
        csd->LEDIT1->SetText(kText);
        // Triggering a checkable action toggles it, so split is triggered only when it is off;
        // triggering it when already on would turn the second pane off.
        if (!csd->Action("buttonSplit")->isChecked()) csd->Action("buttonSplit")->trigger();
        test::Pump(30);
    }
    // Closes any dialog a failed test left open, then the editor, and restores the font list and
    // shared state so the next test starts clean.
    void TearDown() override {
        for (Form* f : std::initializer_list<Form*>{FormInstance<FormImpostazioni>::Peek(),
                                                    FormInstance<FormFont>::Peek()})
            if (f) f->Unload();
        if (FormCSD* f = FormInstance<FormCSD>::Peek()) {
            // The modified flag is cleared and three No answers are queued, so that unloading does
            // not stop on an unanswered message box.
            f->LEDIT1->ClearModify(2);
            MsgBoxScript::Answers({vbNo, vbNo, vbNo});
            f->Unload();
        }
        test::Pump();
        ScreenFonts::SetForTest(std::nullopt);
        CloseOpcodeTable();
        ResetModule1();
    }
    // Runs the settings command; act works inside the dialog it shows.
    void Settings(std::function<void(FormImpostazioni&)> act) {
        // The handler is set up before the command runs, because the command is what shows the
        // modal dialog.
        test::WhenModal<FormImpostazioni>(std::move(act));
        csd->Action("menuFilePreferenze")->trigger();
        test::Pump(20);
    }
    // Queues the colour number as the colour dialog's answer, then clicks the swatch that opens
    // that dialog.
    static void Pick(ColourSwatch* swatch, int32_t colour) {
        DialogScript::Answers({QString::number(colour)});
        QTest::mouseClick(swatch, Qt::LeftButton);
    }
    FormCSD* csd = nullptr;
};

}  // namespace

TEST_F(SettingsFromEditor, SettingsCommandShowsTheDialogForThisWindowAndEscClosesIt) {
    bool shown = false;
    Settings([&](FormImpostazioni& f) {
        shown = true;
        EXPECT_EQ(Module1().ActiveEditorKind, "CSD");
        EXPECT_EQ(f.parentWidget(), csd);
        // The window is made active so that the Escape key reaches the dialog.
        QApplication::setActiveWindow(&f);
        QTest::keyClick(&f, Qt::Key_Escape);
    });
    EXPECT_TRUE(shown);
    EXPECT_FALSE(FormInstance<FormImpostazioni>::Exists());
}

TEST_F(SettingsFromEditor, PickedColoursAreDrawnInBothSplitPanesAtOnce) {
    const int32_t opcode = RGB(0, 120, 0);
    const int32_t comment = RGB(200, 0, 200);
    const int32_t back = RGB(250, 250, 210);
    // Each entry is a (foreground, background) pair; the entries for pane p are at p*2 (opcode)
    // and p*2+1 (comment), so pane 1 uses entries 2 and 3.
    std::vector<std::pair<long, long>> whileOpen;
    Settings([&](FormImpostazioni& f) {
        // The colours page is opened before any swatch is clicked.
        QTest::mouseClick(f.mostraColors, Qt::LeftButton);
        Pick(f.picOrchestra, opcode);
        Pick(f.picRem, comment);
        Pick(f.picBackColor, back);
        test::Pump(20);
        // Drawn so while the dialog is still open.
        for (LeditControl* pane : {csd->LEDIT1, csd->LEDIT2}) {
            whileOpen.push_back(test::ColoursAt(pane, kText, "oscil"));
            whileOpen.push_back(test::ColoursAt(pane, kText, "; a comment"));
        }
        // The dialog is closed without Save and Exit, so the colours checked above were drawn
        // before any save.
        f.Unload();
    });
    ASSERT_EQ(whileOpen.size(), 4u);
    for (int pane = 0; pane < 2; ++pane) {
        EXPECT_EQ(whileOpen[pane * 2], std::make_pair(long(opcode), long(back))) << pane;
        EXPECT_EQ(whileOpen[pane * 2 + 1], std::make_pair(long(comment), long(back))) << pane;
    }
}

TEST_F(SettingsFromEditor, SaveAndExitGivesBothSplitPanesTheTabSizeAndAutoIndent) {
    Settings([&](FormImpostazioni& f) {
        QTest::mouseClick(f.mostraText, Qt::LeftButton);
        // Changes the tab size from the 8 set in SetUp to 4.
        f.textTabSize->setText("4");
        QTest::mouseClick(f.mostraGeneral, Qt::LeftButton);
        // Clicking the box turns auto-indent on, since SetUp stores it as off.
        QTest::mouseClick(f.CheckAutoIndent, Qt::LeftButton);
        QTest::mouseClick(f.Command1, Qt::LeftButton);
    });
    ASSERT_FALSE(FormInstance<FormImpostazioni>::Exists());
    EXPECT_EQ(csd->LEDIT1->TabStopSize(), 4);
    EXPECT_EQ(csd->LEDIT2->TabStopSize(), 4);
    // Enter typed at the end of an indented line in the second pane keeps the indent.
    LeditControl* two = csd->LEDIT2;
    two->StartLine = two->EndLine = 3;
    two->StartPos = two->EndPos = two->GetLineLength(3);
    two->SetSelection();
    QApplication::setActiveWindow(csd);
    // The engine needs focus, or the key clicks below would not reach it.
    two->Engine()->setFocus();
    QTest::keyClick(two->Engine(), Qt::Key_Return);
    QTest::keyClicks(two->Engine(), "x");
    test::Pump(30);
    // The new line keeps the tab copied from the line above, followed by the typed x.
    EXPECT_EQ(two->GetLine(4), "\tx");
}

TEST_F(SettingsFromEditor, SelectFontAppliesTheChosenFaceToBothPanesAndTheGutter) {
    // Fixes the list of faces that the chooser offers, so the test does not depend on the fonts
    // installed on the machine.
    ScreenFonts::SetForTest(QStringList{"DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif"});
    Module1().EditorFontName = csd->LEDIT1->FontName();
    // Clicks the row for face in the chooser, then Command1 to apply the choice or Command2 to
    // cancel it, and records the editor's cursor while the dialog is open.
    auto choose = [&](const QString& face, bool apply) {
        Qt::CursorShape during = Qt::ArrowCursor;
        test::WhenModal<FormFont>([&](FormFont& f) {
            during = csd->cursor().shape();
            EXPECT_EQ(f.parentWidget(), csd);
            const auto items = f.List1->findItems(face, Qt::MatchExactly);
            ASSERT_FALSE(items.isEmpty());
            QTest::mouseClick(f.List1->viewport(), Qt::LeftButton, {},
                              f.List1->visualItemRect(items.first()).center());
            QTest::mouseClick(apply ? f.Command1 : f.Command2, Qt::LeftButton);
        });
        csd->Action("menuFormatoTipocarattere")->trigger();
        test::Pump(20);
        // The editor shows a wait cursor while the chooser is open and goes back to the arrow
        // cursor after it closes.
        EXPECT_EQ(during, Qt::WaitCursor);
        EXPECT_EQ(csd->cursor().shape(), Qt::ArrowCursor);
    };
    choose("DejaVu Serif", true);
    EXPECT_EQ(Module1().EditorFontName, "DejaVu Serif");
    EXPECT_EQ(csd->LEDIT1->FontName(), "DejaVu Serif");
    EXPECT_EQ(csd->LEDIT2->FontName(), "DejaVu Serif");
    EXPECT_EQ(csd->PicNumeri->Font().family(), "DejaVu Serif");
    // After the choice is applied, focus returns to the first pane's engine.
    EXPECT_EQ(csd->focusWidget(), csd->LEDIT1->Engine());

    // The choice is cancelled, so the Serif face applied before must stay in the setting and in
    // both panes.
    choose("DejaVu Sans", false);
    EXPECT_EQ(Module1().EditorFontName, "DejaVu Serif");
    EXPECT_EQ(csd->LEDIT1->FontName(), "DejaVu Serif");
    EXPECT_EQ(csd->LEDIT2->FontName(), "DejaVu Serif");
}
