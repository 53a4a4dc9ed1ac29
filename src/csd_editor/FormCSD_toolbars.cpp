// The unified-file editor window's toolbars: the main toolbar with its drop-down entries, the
// connection of every toolbar's buttons, and the click handlers of every toolbar.
#include <QToolBar>

#include "analysis/AnalysisWindows.h"
#include "csd_editor/FormCSD.h"
#include "editing/InstrumentNavigation.h"
#include "editing/PanelControls.h"
#include "platform/editor/LeditControl.h"
#include "platform/processes/SystemPrograms.h"

namespace zs {

// Builds the main toolbar as a fixed bar in the client area: the buttons come from the shared
// tables and the lists given here, and every button and drop-down entry is wired, by its key, to
// one of the two handlers below.
void FormCSD::BuildToolbar() {
    Toolbar1 = new QToolBar(ClientArea);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setFloatable(false);
    Toolbar1->setIconSize(QSize(20, 20));

    // Each button and drop-down entry reports its key to the toolbar's click handlers.
    const auto click = [this](const QString& key) { Toolbar1_ButtonClick(key); };
    FillToolbar(actions_, Toolbar1, kMainToolbarDocumentButtons, click);
    FillToolbar(actions_, Toolbar1,
                {{"buttonSplit", "Split CSD Window"},
                 {"", ""},
                 {"buttonTrova", "Find"},
                 {"buttonSostituisci", "Find and Replace"},
                 {"buttonTrovaRiga", "Find Line number"},
                 {"", ""}},
                click);
    FillToolbar(actions_, Toolbar1, kMainToolbarRunButtons, click);
    FillToolbar(actions_, Toolbar1, {{"buttonPlayer", "Wave Player"}}, click);
    FillToolbar(actions_, Toolbar1, kMainToolbarProgramButtons, click);
    FillToolbar(actions_, Toolbar1, {{"buttonFlagsHelp", "CSound Flags Help"}}, click);
    // SplitView splits the view when this button is checked and unsplits it otherwise, so it must
    // be checkable; Action finds it only because FillToolbar above has made it.
    Action(QStringLiteral("buttonSplit"))->setCheckable(true);
    // Drop-down entries go to their own handler, not to Toolbar1_ButtonClick.
    AddMainToolbarDropDowns(actions_, Toolbar1,
                            [this](const QString& key) { Toolbar1_ButtonMenuClick(key); });
}

// The instrument toolbars report a button index rather than a key: one toolbar's clicks go to
// Toolbar_INSTR_ButtonClick, the other's to Toolbar2_ButtonClick.
void FormCSD::ConnectInstrumentButtons() {
    ConnectInstrumentToolbars(
        {ImageINSTR, Toolbar_INSTR, Label1, TextInstr, Toolbar2}, this,
        [this](int index) { Toolbar_INSTR_ButtonClick(index); },
        [this](int index) { Toolbar2_ButtonClick(index); });
}

// ---- Toolbar click handlers ---------------------------------------------------------------------

void FormCSD::Toolbar1_ButtonClick(const QString& key) {
    // Each key is paired with the command it runs, mostly the matching menu command, so a button
    // and its menu entry behave alike; "buttonDirectCsound" starts CSoundAV, and "buttonSplit"
    // leaves the choice between split and unsplit to SplitView.
    RunKeyedCommand(
        key, {
                 {"buttonAnalisi", [this] { ShowAnalysisWindow(AnalysisWindow::Launcher, this); }},
                 {"buttonNuovoProgetto", [this] { menuFileNuovaOrchestra_Click(); }},
                 {"buttonApriProgetto", [this] { menuFileApriOrchestra_Click(); }},
                 {"buttonSalvaProgetto", [this] { menuFileSalvaOrchestra_Click(); }},
                 {"buttonSalvaProgettoNome", [this] { menuFileSalvaOrchestraNome_Click(); }},
                 {"buttonDefaultDir", [this] { buttonDefaultDir_Click(); }},
                 {"buttonPlayer", [this] { ShowPlayer(); }},
                 {"buttonCarattereMeno", [this] { buttonCarattereMeno_Click(); }},
                 {"buttonCaratterePiu", [this] { buttonCaratterePiu_Click(); }},
                 {"buttonTrova", [this] { menuModificaTrova_Click(); }},
                 {"buttonSostituisci", [this] { menuModificaSostituisci_Click(); }},
                 {"buttonTrovaRiga", [this] { menuModificaTrovaRiga_Click(); }},
                 {"buttonUndo", [this] { menuModificaUndo_Click(); }},
                 {"buttonRedo", [this] { menuModificaRedo_Click(); }},
                 {"buttonCsound", [this] { RunCsound(); }},
                 {"buttonWinsound", [this] { RunWinsound(); }},
                 {"buttonDirectCsound", [this] { RunCSoundAV(); }},
                 {"buttonHelp", [this] { buttonHelp_Click(); }},
                 {"buttonOpcodeHelp", [this] { buttonOpcodeHelp_Click(); }},
                 {"buttonDirectHelp", [this] { buttonDirectHelp_Click(); }},
                 {"buttonFlagsHelp", [this] { buttonFlagsHelp_Click(); }},
                 // Not waited for; a calculator that cannot be started is not reported.
                 {"buttonCalculator", [] { StartCalculator(); }},
                 {"buttonCommand", [this] { OpenCommandPrompt(); }},
                 {"buttonSplit", [this] { SplitView(); }},
             });
}

// A key that names an analysis window opens that window, "buttonDirectHtml" opens the CSoundAV
// HTML help, and any other key does nothing.
void FormCSD::Toolbar1_ButtonMenuClick(const QString& key) {
    if (const auto which = AnalysisWindowOfButton(key))
        ShowAnalysisWindow(*which, this);
    else if (key == QLatin1String("buttonDirectHtml"))
        buttonDirectHtml_Click();
}

// Navigation always works on the main pane, even while the view is split and the second pane is
// shown.
void FormCSD::Toolbar_INSTR_ButtonClick(int index) {
    NavigateInstruments(*LEDIT1, index);
}

// Only index 1 has a command (go to an instrument by number); any other index does nothing.
void FormCSD::Toolbar2_ButtonClick(int index) {
    if (index == 1) GoToInstrNumber();
}

}  // namespace zs
