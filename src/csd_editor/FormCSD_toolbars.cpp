// The unified-file editor window's toolbars: the main toolbar with its drop-down entries, the
// connection of every toolbar's buttons, and the click handlers of every toolbar.
#include <QToolBar>

#include "analysis/AnalysisWindows.h"
#include "csd_editor/FormCSD.h"
#include "editing/InstrumentNavigation.h"
#include "editing/PanelControls.h"
#include "platform/LeditControl.h"
#include "platform/SystemPrograms.h"

namespace zs {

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
    Action(QStringLiteral("buttonSplit"))->setCheckable(true);
    AddMainToolbarDropDowns(actions_, Toolbar1,
                            [this](const QString& key) { Toolbar1_ButtonMenuClick(key); });
}

void FormCSD::ConnectInstrumentButtons() {
    ConnectInstrumentToolbars(
        {ImageINSTR, Toolbar_INSTR, Label1, TextInstr, Toolbar2}, this,
        [this](int index) { Toolbar_INSTR_ButtonClick(index); },
        [this](int index) { Toolbar2_ButtonClick(index); });
}

// ---- Toolbar click handlers ---------------------------------------------------------------------

namespace {

struct KeyedCommand {
    const char* key;
    void (*command)(FormCSD&);
};

void ShowAnalysis(FormCSD& f, AnalysisWindow which) {
    ShowAnalysisWindow(which, &f);
}

// What each button of the main toolbar does.
const KeyedCommand kToolbarButtons[] = {
    {"buttonAnalisi", [](FormCSD& f) { ShowAnalysis(f, AnalysisWindow::Launcher); }},
    {"buttonNuovoProgetto", [](FormCSD& f) { f.menuFileNuovaOrchestra_Click(); }},
    {"buttonApriProgetto", [](FormCSD& f) { f.menuFileApriOrchestra_Click(); }},
    {"buttonSalvaProgetto", [](FormCSD& f) { f.menuFileSalvaOrchestra_Click(); }},
    {"buttonSalvaProgettoNome", [](FormCSD& f) { f.menuFileSalvaOrchestraNome_Click(); }},
    {"buttonDefaultDir", [](FormCSD& f) { f.buttonDefaultDir_Click(); }},
    {"buttonPlayer", [](FormCSD& f) { f.ShowPlayer(); }},
    {"buttonCarattereMeno", [](FormCSD& f) { f.buttonCarattereMeno_Click(); }},
    {"buttonCaratterePiu", [](FormCSD& f) { f.buttonCaratterePiu_Click(); }},
    {"buttonTrova", [](FormCSD& f) { f.menuModificaTrova_Click(); }},
    {"buttonSostituisci", [](FormCSD& f) { f.menuModificaSostituisci_Click(); }},
    {"buttonTrovaRiga", [](FormCSD& f) { f.menuModificaTrovaRiga_Click(); }},
    {"buttonUndo", [](FormCSD& f) { f.menuModificaUndo_Click(); }},
    {"buttonRedo", [](FormCSD& f) { f.menuModificaRedo_Click(); }},
    {"buttonCsound", [](FormCSD& f) { f.RunCsound(); }},
    {"buttonWinsound", [](FormCSD& f) { f.RunWinsound(); }},
    {"buttonDirectCsound", [](FormCSD& f) { f.RunCSoundAV(); }},
    {"buttonHelp", [](FormCSD& f) { f.buttonHelp_Click(); }},
    {"buttonOpcodeHelp", [](FormCSD& f) { f.buttonOpcodeHelp_Click(); }},
    {"buttonDirectHelp", [](FormCSD& f) { f.buttonDirectHelp_Click(); }},
    {"buttonFlagsHelp", [](FormCSD& f) { f.buttonFlagsHelp_Click(); }},
    // Not waited for; a calculator that cannot be started is not reported.
    {"buttonCalculator", [](FormCSD&) { StartCalculator(); }},
    {"buttonCommand", [](FormCSD& f) { f.OpenCommandPrompt(); }},
    {"buttonSplit", [](FormCSD& f) { f.SplitView(); }},
};

// What each entry of the toolbar's drop-down menus does.
const KeyedCommand kToolbarMenuEntries[] = {
    {"buttonHetro", [](FormCSD& f) { ShowAnalysis(f, AnalysisWindow::Hetro); }},
    {"buttonLPAnal", [](FormCSD& f) { ShowAnalysis(f, AnalysisWindow::LPAnal); }},
    {"buttonPVAnal", [](FormCSD& f) { ShowAnalysis(f, AnalysisWindow::PVAnal); }},
    {"buttonPVLook", [](FormCSD& f) { ShowAnalysis(f, AnalysisWindow::PVLook); }},
    {"buttonCVAnal", [](FormCSD& f) { ShowAnalysis(f, AnalysisWindow::CVAnal); }},
    {"buttonDNoise", [](FormCSD& f) { ShowAnalysis(f, AnalysisWindow::DNoise); }},
    {"buttonSndInfo", [](FormCSD& f) { ShowAnalysis(f, AnalysisWindow::SndInfo); }},
    {"buttonDirectHtml", [](FormCSD& f) { f.buttonDirectHtml_Click(); }},
};

template <std::size_t N>
void RunKeyed(const KeyedCommand (&table)[N], FormCSD& form, const QString& key) {
    for (const KeyedCommand& entry : table)
        if (key == QLatin1String(entry.key)) {
            entry.command(form);
            return;
        }
}

}  // namespace

void FormCSD::Toolbar1_ButtonClick(const QString& key) {
    RunKeyed(kToolbarButtons, *this, key);
}

void FormCSD::Toolbar1_ButtonMenuClick(const QString& key) {
    RunKeyed(kToolbarMenuEntries, *this, key);
}

void FormCSD::Toolbar_INSTR_ButtonClick(int index) {
    NavigateInstruments(*LEDIT1, index);
}

void FormCSD::Toolbar2_ButtonClick(int index) {
    if (index == 1) GoToInstrNumber();
}

}  // namespace zs
