// The project window's three toolbars, the connection of every toolbar's buttons, and the click
// handlers of every toolbar.
#include <QAction>
#include <QToolBar>

#include "analysis/AnalysisWindows.h"
#include "app/Module1.h"
#include "editing/CsoundHelp.h"
#include "editing/InstrumentNavigation.h"
#include "editing/PanelControls.h"
#include "platform/editor/LeditControl.h"
#include "platform/processes/SystemPrograms.h"
#include "project_editor/FormORCSCO.h"
#include "text_tools/SearchLaunch.h"

namespace zs {

// Each toolbar's lambda sends a click to that toolbar's own handler, so a key is looked up only in
// the table of the toolbar it came from. The keys given here are the ones those handlers compare
// against, and the fills run in the order the buttons are listed.
void FormORCSCO::BuildToolbars() {
    // Each button reports its key to its toolbar's click handler; both side toolbars carry
    // "buttonBookmarks", and the look-up by name finds the first.
    const auto click1 = [this](const QString& key) { Toolbar1_ButtonClick(key); };
    const auto click2 = [this](const QString& key) { Toolbar2_ButtonClick(key); };
    const auto click3 = [this](const QString& key) { Toolbar3_ButtonClick(key); };

    Toolbar1->addSeparator();
    // The shared lists supply the document, run and program buttons. Their keys must have an entry
    // in Toolbar1_ButtonClick for a click to run a command.
    FillToolbar(actions_, Toolbar1, kMainToolbarDocumentButtons, click1);
    // The window-layout group. Each of these keys goes to a menuVisualizza handler in
    // Toolbar1_ButtonClick.
    FillToolbar(actions_, Toolbar1,
                {{"", ""},
                 {"buttonOrizzontale", "Arrange windows horizontally"},
                 {"buttonVerticale", "Arrange windows vertically"},
                 {"buttonOrchestra", "Orchestra view"},
                 {"buttonScore", "Score view"},
                 {"buttonWindowRefresh", "Reset windows to normal position"},
                 {"", ""}},
                click1);
    FillToolbar(actions_, Toolbar1, kMainToolbarRunButtons, click1);
    FillToolbar(actions_, Toolbar1, kMainToolbarProgramButtons, click1);
    // The layout buttons stay pressed while their layout is in force.
    for (const char* key :
         {"buttonOrizzontale", "buttonVerticale", "buttonOrchestra", "buttonScore"})
        Action(QLatin1String(key))->setCheckable(true);
    // Drop-down entries of the main toolbar go to their own handler, Toolbar1_ButtonMenuClick, not
    // to Toolbar1_ButtonClick.
    AddMainToolbarDropDowns(actions_, Toolbar1,
                            [this](const QString& key) { Toolbar1_ButtonMenuClick(key); });

    // Orchestra commands, handled by Toolbar2_ButtonClick. "buttonInstrument" appears on this
    // toolbar only.
    FillToolbar(actions_, Toolbar2,
                {{"buttonNuovaOrchestra", "New Orchestra"},
                 {"buttonApriOrchestra", "Open Orchestra"},
                 {"buttonSalvaOrchestra", "Save Orchestra"},
                 {"buttonSalvaOrchestraNome", "Save Orchestra As ..."},
                 {"", ""},
                 {"buttonPrintOrchestra", "Print Orchestra"},
                 {"", ""},
                 {"buttonTrovaOrchestra", "Find text"},
                 {"buttonSostituisciOrchestra", "Find and Replace"},
                 {"buttonTrovaRigaOrchestra", "Find line number"},
                 {"", ""},
                 {"buttonBookmarks", "Show/Hide Bookmarks"},
                 {"buttonInstrument", "Show/Hide Instrument Search"}},
                click2);
    // The score toolbar mirrors the orchestra one, without the instrument-search button.
    FillToolbar(actions_, Toolbar3,
                {{"buttonNuovaScore", "New Score"},
                 {"buttonApriScore", "Open Score"},
                 {"buttonSalvaScore", "Save Score"},
                 {"buttonSalvaScoreNome", "Save Score As ..."},
                 {"", ""},
                 {"buttonPrintScore", "Print Score"},
                 {"", ""},
                 {"buttonTrovaScore", "Find"},
                 {"buttonSostituisciScore", "Find and Replace"},
                 {"buttonTrovaRigaScore", "Find line number"},
                 {"", ""},
                 {"buttonBookmarks", "Show/Hide Bookmarks"}},
                click3);
}

// The first instrument toolbar's button index goes to NavigateInstruments on the orchestra editor.
// The second's goes to Toolbar_INSTR_2_ButtonClick, which acts only on index 1.
void FormORCSCO::ConnectInstrumentButtons() {
    ConnectInstrumentToolbars(
        InstrumentSearch, this, [this](int index) { Toolbar_INSTR_ButtonClick(index); },
        [this](int index) { Toolbar_INSTR_2_ButtonClick(index); });
}

// ---- Toolbar click handlers ---------------------------------------------------------------------

void FormORCSCO::Toolbar1_ButtonClick(const QString& key) {
    // A command that belongs to a menu item runs as if the item were chosen.
    auto item = [this](const char* name) {
        // The name is a string literal with static storage, so the captured pointer stays valid.
        // When no action has that name, the click does nothing.
        return [this, name] {
            if (QAction* a = Action(QLatin1String(name))) a->trigger();
        };
    };
    // For "buttonDefaultDir", the entry only stores Module1().DefaultDirectory in
    // CommonDialog1.InitDir; it opens nothing.
    RunKeyedCommand(
        key,
        {
            {"buttonNuovoProgetto", [this] { menuFileNuovoProgetto_Click(); }},
            {"buttonApriProgetto", [this] { menuFileApriProgetto_Click(); }},
            {"buttonSalvaProgetto", [this] { menuFileSalvaProgetto_Click(); }},
            {"buttonSalvaProgettoNome", [this] { menuFileSalvaProgettoNome_Click(); }},
            {"buttonDefaultDir", [this] { CommonDialog1.InitDir = Module1().DefaultDirectory; }},
            {"buttonUndo", item("menuModificaUndo")},
            {"buttonRedo", item("menuModificaRedo")},
            {"buttonCarattereMeno", [this] { buttonCarattereMeno_Click(); }},
            {"buttonCaratterePiu", [this] { buttonCaratterePiu_Click(); }},
            {"buttonOrizzontale", [this] { menuVisualizzaOrizzontale_Click(); }},
            {"buttonVerticale", [this] { menuVisualizzaVerticale_Click(); }},
            {"buttonOrchestra", [this] { menuVisualizzaOrchestra_Click(); }},
            {"buttonScore", [this] { menuVisualizzaScore_Click(); }},
            {"buttonWindowRefresh", [this] { menuVisualizzaReset_Click(); }},
            {"buttonCsound", [this] { RunCsound(); }},
            {"buttonWinsound", [this] { RunWinsound(); }},
            {"buttonDirectCsound", [this] { RunCSoundAV(); }},
            {"buttonAnalisi", [this] { menuAnalisi_Click(); }},
            {"buttonCommand", [this] { OpenCommandPrompt(); }},
            {"buttonCalculator", [] { StartCalculator(); }},
            {"buttonHelp", [this] { menuInfoCsoundHelp_Click(); }},
            {"buttonOpcodeHelp", [this] { ShowCsoundHelpIndex(CommonDialog1, this); }},
            {"buttonDirectHelp", [this] { menuInfoCSoundAVHelp_Click(); }},
        });
}

// A drop-down key that names an analysis window shows that window. Apart from that, only
// "buttonDirectHtml" does anything; any other key is ignored.
void FormORCSCO::Toolbar1_ButtonMenuClick(const QString& key) {
    if (const auto which = AnalysisWindowOfButton(key))
        ShowAnalysisWindow(*which, this);
    else if (key == QLatin1String("buttonDirectHtml"))
        ShowCSoundAVHtmlHelp();
}

void FormORCSCO::Toolbar2_ButtonClick(const QString& key) {
    // The find buttons work on this toolbar's editor, wherever the focus is.
    auto search = [this](SearchDialog dialog) {
        // The dialog kind is captured by value, so each entry keeps the kind it was built with.
        return [this, dialog] {
            LaunchSearchDialog(dialog, LEDIT1, QStringLiteral("ORCHESTRA"), this);
        };
    };
    // "buttonBookmarks" runs menuWindowBarraBook_Click here and in Toolbar3_ButtonClick alike, so
    // it does not matter which toolbar's button the name look-up finds.
    RunKeyedCommand(
        key, {
                 {"buttonNuovaOrchestra", [this] { menuFileNuovaOrchestra_Click(); }},
                 {"buttonApriOrchestra", [this] { menuFileApriOrchestra_Click(); }},
                 {"buttonSalvaOrchestra", [this] { menuFileSalvaOrchestra_Click(); }},
                 {"buttonSalvaOrchestraNome", [this] { menuFileSalvaOrchestraNome_Click(); }},
                 {"buttonPrintOrchestra", [this] { menuFileStampaOrchestra_Click(); }},
                 {"buttonTrovaOrchestra", search(SearchDialog::Find)},
                 {"buttonSostituisciOrchestra", search(SearchDialog::Replace)},
                 {"buttonTrovaRigaOrchestra", search(SearchDialog::GoToLine)},
                 {"buttonBookmarks", [this] { menuWindowBarraBook_Click(); }},
                 {"buttonInstrument", [this] { menuWindowInstrument_Click(); }},
             });
}

void FormORCSCO::Toolbar3_ButtonClick(const QString& key) {
    // Same dialogs as the orchestra toolbar, but always on the score editor, LEDIT2, with the name
    // "SCORE".
    auto search = [this](SearchDialog dialog) {
        return
            [this, dialog] { LaunchSearchDialog(dialog, LEDIT2, QStringLiteral("SCORE"), this); };
    };
    RunKeyedCommand(key, {
                             {"buttonNuovaScore", [this] { menuFileNuovaScore_Click(); }},
                             {"buttonApriScore", [this] { menuFileApriScore_Click(); }},
                             {"buttonSalvaScore", [this] { menuFileSalvaScore_Click(); }},
                             {"buttonSalvaScoreNome", [this] { menuFileSalvaScoreNome_Click(); }},
                             {"buttonPrintScore", [this] { menuFileStampaScore_Click(); }},
                             {"buttonTrovaScore", search(SearchDialog::Find)},
                             {"buttonSostituisciScore", search(SearchDialog::Replace)},
                             {"buttonTrovaRigaScore", search(SearchDialog::GoToLine)},
                             {"buttonBookmarks", [this] { menuWindowBarraBook_Click(); }},
                         });
}

// The index is passed on unchanged, and navigation always acts on the orchestra editor, LEDIT1.
void FormORCSCO::Toolbar_INSTR_ButtonClick(int index) {
    NavigateInstruments(*LEDIT1, index);
}

void FormORCSCO::Toolbar_INSTR_2_ButtonClick(int index) {
    // Only index 1 has a command; any other index is ignored.
    if (index == 1) GoToInstrNumber();
}

}  // namespace zs
