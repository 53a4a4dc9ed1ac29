// The settings dialog's colour page: each swatch, the background that the back colours follow,
// a cancelled pick, where the colour dialog starts, Default, the project window, and Esc.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include "AppTestSupport.h"
#include "TestSupport.h"
#include "app/ColourSet.h"
#include "app/FormImpostazioni.h"
#include "app/Module1.h"
#include "csd_editor/FormCSD.h"
#include "platform/desktop/CommonDialog.h"
#include "platform/desktop/MsgBox.h"
#include "platform/editor/LeditControl.h"
#include "platform/settings/Registry.h"
#include "platform/text/TextRules.h"
#include "project_editor/FormORCSCO.h"

using namespace zs;

namespace {

// The four colours a pane holds itself: back, fore (comments), selection back and fore.
std::array<OleColor, 4> Members(const LeditControl* pane) {
    // The order matches the Back, Fore, SelBack and SelFore indices the tests use to pick a
    // member.
    return {pane->BackColor(), pane->ForeColor(), pane->BackColorSelected(),
            pane->ForeColorSelected()};
}

class ColourSettings : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetModule1();
        SharedState& m = Module1();
        // Every colour its own value, so each rule can be told apart.
        int i = 0;
        // Every entry gets a different colour, e.g. the first RGB(10, 190, 7) and the second
        // RGB(20, 180, 14), so a colour that moves wrongly shows up.
        for (const ColourEntry& entry : ColourSet()) {
            ++i;
            m.*entry.variable = RGB(10 * i, 200 - 10 * i, 7 * i);
        }
        // With the CSD editor active the dialog paints csd's panes; the project test switches this
        // to "ORCSCO" to reach the project panes instead.
        m.ActiveEditorKind = "CSD";
        csd = &FormInstance<FormCSD>::Get();
    }
    void TearDown() override {
        test::UnloadSettingsAndEditors();
        test::Pump();
        ResetModule1();
    }
    FormImpostazioni& Open() {
        FormImpostazioni& f = FormInstance<FormImpostazioni>::Get();
        f.Show();
        // The click shows the colour page; the swatches below are on it.
        QTest::mouseClick(f.mostraColors, Qt::LeftButton);
        test::Pump();
        return f;
    }
    // Clicks a swatch with the colour dialog answering `answer` (-1: Cancel).
    static void Pick(ColourSwatch* swatch, int32_t answer) {
        // The answer is queued before the click, so the colour dialog the swatch opens takes it at
        // once.
        DialogScript::Answers({QString::number(answer)});
        QTest::mouseClick(swatch, Qt::LeftButton);
        test::Pump();
    }
    FormCSD* csd = nullptr;
};

}  // namespace

TEST_F(ColourSettings, EachSwatchSetsItsColourAndOnlyItsOwnPaneMember) {
    FormImpostazioni& f = Open();
    SharedState& m = Module1();
    // None marks a swatch whose colour reaches none of the four pane members.
    enum Member { None = -1, Back = 0, Fore = 1, SelBack = 2, SelFore = 3 };
    struct Case {
        ColourSwatch* swatch;
        int32_t SharedState::*variable;
        Member member;
    } cases[] = {
        {f.picForeColor, &SharedState::PlainTextColor, None},
        {f.picSelectionBack, &SharedState::SelectionBackColor, SelBack},
        {f.picSelectionFore, &SharedState::SelectionForeColor, SelFore},
        {f.picRem, &SharedState::RemindersColor, Fore},
        {f.picOrchestra, &SharedState::OrchestraColor, None},
        {f.picOrchestraBK, &SharedState::OrchestraBackColor, None},
        {f.picScore, &SharedState::CsdTagColor, None},
        {f.picScoreBK, &SharedState::CsdTagBackColor, None},
        {f.picMacros, &SharedState::MacroColor, None},
        {f.picMacrosBK, &SharedState::MacroBackColor, None},
        {f.picInstrEndin, &SharedState::InstrEndinColor, None},
        {f.picInstrEndinBK, &SharedState::InstrEndinBackColor, None},
        {f.picFiles, &SharedState::FilesColor, None},
        {f.picFilesBK, &SharedState::FilesBackColor, None},
        {f.picBackColor, &SharedState::BackgroundColor, Back},
    };
    // Each case adds 1 to every channel, so the first pick is RGB(2, 3, 4), the next RGB(3, 4, 5),
    // and none equals a colour set up in SetUp.
    int32_t colour = RGB(1, 2, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.swatch->objectName().toStdString());
        EXPECT_EQ(c.swatch->BackColor(), m.*c.variable);
        // The expected members start from the panes as they stand, so earlier picks stay part of
        // the expectation.
        std::array<OleColor, 4> expected = Members(csd->LEDIT1);
        // A copy of the whole state from before the pick, to check that no other colour moves.
        SharedState before = m;
        colour += 0x010101;
        if (c.member != None) expected[c.member] = colour;
        Pick(c.swatch, colour);
        EXPECT_EQ(m.*c.variable, colour);
        EXPECT_EQ(c.swatch->BackColor(), colour);
        EXPECT_EQ(Members(csd->LEDIT1), expected);
        EXPECT_EQ(Members(csd->LEDIT2), expected);
        // No other colour moves, except the back colours that follow the background.
        for (const ColourEntry& entry : ColourSet()) {
            if (entry.variable == c.variable) continue;
            // An entry follows only when the background is picked and that entry names
            // BackgroundColor as what it follows.
            const bool follows =
                c.swatch == f.picBackColor && entry.follows == &SharedState::BackgroundColor;
            EXPECT_EQ(m.*entry.variable, follows ? colour : before.*entry.variable)
                << entry.storedName;
        }
    }
    // The background's followers show it on their swatches; the selection back does not.
    for (ColourSwatch* back :
         {f.picOrchestraBK, f.picScoreBK, f.picFilesBK, f.picMacrosBK, f.picInstrEndinBK})
        EXPECT_EQ(back->BackColor(), m.BackgroundColor);
    EXPECT_NE(f.picSelectionBack->BackColor(), m.BackgroundColor);
}

TEST_F(ColourSettings, CancelledPickChangesNoColour) {
    FormImpostazioni& f = Open();
    SharedState& m = Module1();
    // A back colour is set first, so the test can show it stays put while the background is left
    // unchanged.
    Pick(f.picOrchestraBK, RGB(9, 9, 9));
    const SharedState before = m;
    const auto members = Members(csd->LEDIT1);
    for (ColourSwatch* swatch : {f.picBackColor, f.picRem, f.picOrchestra}) {
        // Cancelling changes no colour, whether on the background, the reminders or the orchestra
        // swatch.
        Pick(swatch, -1);
        for (const ColourEntry& entry : ColourSet())
            EXPECT_EQ(m.*entry.variable, before.*entry.variable) << entry.storedName;
        EXPECT_EQ(Members(csd->LEDIT1), members);
    }
    // The back colour picked earlier did not follow a background that was not changed.
    EXPECT_EQ(m.OrchestraBackColor, RGB(9, 9, 9));
    EXPECT_EQ(f.picOrchestraBK->BackColor(), RGB(9, 9, 9));
}

TEST_F(ColourSettings, ColourDialogStartsOnTheSwatchThenOnTheColourLastChosen) {
    FormImpostazioni& f = Open();
    const int32_t orchestra = Module1().OrchestraColor;
    // Requests recorded so far are cleared, so the four counted below are exactly the browse and
    // the three picks.
    DialogScript::Clear();
    // A browse first leaves its title on the common dialog; the colour dialog shows none.
    DialogScript::Answers({""});
    f.CercaExe_Click();
    Pick(f.picOrchestra, RGB(12, 34, 56));
    Pick(f.picMacros, -1);
    // The cancelled pick on the macros swatch set no new colour, so this dialog also starts on
    // RGB(12, 34, 56).
    Pick(f.picFiles, RGB(1, 1, 1));
    const auto& requests = DialogScript::Requests();
    ASSERT_EQ(requests.size(), 4u);
    // Request 0 is the browse; requests 1 to 3 are the three colour dialogs in order.
    EXPECT_EQ(requests[1].kind, "color");
    EXPECT_EQ(requests[1].title, "");
    // The first colour dialog starts on the orchestra swatch's own colour.
    EXPECT_EQ(requests[1].target.toInt(), orchestra);
    EXPECT_EQ(requests[2].target.toInt(), RGB(12, 34, 56));
    EXPECT_EQ(requests[3].target.toInt(), RGB(12, 34, 56));
}

TEST_F(ColourSettings, DefaultRestoresTheDescribedColours) {
    FormImpostazioni& f = Open();
    SharedState& m = Module1();
    // Orchestra is set to green first, to show that instr/endin takes the default orchestra blue,
    // not the green in use.
    Pick(f.picOrchestra, RGB(0, 255, 0));
    // Command4 is the Default button.
    QTest::mouseClick(f.Command4, Qt::LeftButton);
    test::Pump();
    const std::pair<int32_t SharedState::*, int32_t> defaults[] = {
        {&SharedState::BackgroundColor, RGB(255, 255, 255)},
        {&SharedState::PlainTextColor, RGB(0, 0, 0)},
        {&SharedState::OrchestraColor, RGB(0, 0, 255)},
        {&SharedState::OrchestraBackColor, RGB(255, 255, 255)},
        {&SharedState::CsdTagColor, RGB(220, 0, 110)},
        {&SharedState::CsdTagBackColor, RGB(255, 255, 255)},
        {&SharedState::RemindersColor, RGB(0, 150, 0)},
        {&SharedState::FilesColor, RGB(150, 0, 0)},
        {&SharedState::FilesBackColor, RGB(255, 255, 255)},
        {&SharedState::MacroColor, RGB(160, 50, 160)},
        {&SharedState::MacroBackColor, RGB(255, 255, 255)},
        {&SharedState::SelectionBackColor, RGB(0, 0, 0)},
        {&SharedState::SelectionForeColor, RGB(255, 255, 255)},
        // The default orchestra colour, not the green in use before.
        {&SharedState::InstrEndinColor, RGB(0, 0, 255)},
        {&SharedState::InstrEndinBackColor, RGB(255, 255, 255)}};
    for (const auto& [variable, value] : defaults) EXPECT_EQ(m.*variable, value);
    EXPECT_EQ(f.picInstrEndin->BackColor(), RGB(0, 0, 255));
    EXPECT_EQ(f.picScore->BackColor(), RGB(220, 0, 110));
    // Back white, fore the reminders green, selection back black and selection fore white, as in
    // the defaults above.
    const std::array<OleColor, 4> members = {RGB(255, 255, 255), RGB(0, 150, 0), RGB(0, 0, 0),
                                             RGB(255, 255, 255)};
    EXPECT_EQ(Members(csd->LEDIT1), members);
    EXPECT_EQ(Members(csd->LEDIT2), members);
}

// The project form is made before its kind becomes active, and the dialog opened after that paints
// its panes.
TEST_F(ColourSettings, ProjectWindowPanesTakeTheColoursWhenItOpenedTheDialog) {
    FormORCSCO& project = FormInstance<FormORCSCO>::Get();
    Module1().ActiveEditorKind = "ORCSCO";
    const auto csdMembers = Members(csd->LEDIT1);
    FormImpostazioni& f = Open();
    Pick(f.picBackColor, RGB(0, 40, 0));
    Pick(f.picSelectionFore, RGB(0, 0, 90));
    for (LeditControl* pane : {project.LEDIT1, project.LEDIT2}) {
        EXPECT_EQ(pane->BackColor(), RGB(0, 40, 0));
        EXPECT_EQ(pane->ForeColorSelected(), RGB(0, 0, 90));
    }
    // The CSD panes keep their colours, both after the picks and after Default.
    EXPECT_EQ(Members(csd->LEDIT1), csdMembers);
    QTest::mouseClick(f.Command4, Qt::LeftButton);
    test::Pump();
    EXPECT_EQ(project.LEDIT2->BackColor(), RGB(255, 255, 255));
    EXPECT_EQ(project.LEDIT2->ForeColor(), RGB(0, 150, 0));
    EXPECT_EQ(Members(csd->LEDIT1), csdMembers);
}

TEST_F(ColourSettings, EscKeepsThePickedColourInUseAndStoresNone) {
    FormImpostazioni& f = Open();
    Pick(f.picBackColor, RGB(250, 250, 200));
    // The dialog must be the active window for the Esc key click to reach it.
    QApplication::setActiveWindow(&f);
    QTest::keyClick(&f, Qt::Key_Escape);
    test::Pump();
    EXPECT_FALSE(FormInstance<FormImpostazioni>::Exists());
    EXPECT_EQ(Module1().BackgroundColor, RGB(250, 250, 200));
    EXPECT_EQ(csd->LEDIT1->BackColor(), RGB(250, 250, 200));
    // Esc leaves the colour in use but writes nothing to the stored colour settings.
    EXPECT_FALSE(
        Registry::ReadString(RegRoot::CurrentUser, "Software\\Zolvane\\Colors\\", "colorBackground")
            .has_value());
    // The next showing starts from the colours in use.
    EXPECT_EQ(Open().picBackColor->BackColor(), RGB(250, 250, 200));
}
