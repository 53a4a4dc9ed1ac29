// The unified-file editor window's toolbars: the main toolbar with its drop-down entries, and
// the click handlers of every toolbar.
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include "analysis/AnalysisWindows.h"
#include "csd_editor/FormCSD.h"
#include "editing/InstrumentNavigation.h"
#include "editing/ToolbarIcons.h"
#include "platform/LeditControl.h"
#include "platform/SystemPrograms.h"

namespace zs {

void FormCSD::BuildToolbar() {
    Toolbar1 = new QToolBar(ClientArea);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setFloatable(false);
    Toolbar1->setIconSize(QSize(20, 20));

    auto button = [this](const QString& name, const QString& tip) {
        auto* action = new QAction(ToolbarIcon(name), tip, Toolbar1);
        action->setObjectName(name);
        action->setToolTip(tip);
        Toolbar1->addAction(action);
        actions_.Insert(name, action);
        return action;
    };
    // A button whose arrow opens its drop-down entries; the button itself has its own command.
    auto dropDown = [this](QAction* action,
                           std::initializer_list<std::pair<QString, QString>> entries) {
        auto* menu = new QMenu(Toolbar1);
        menu->setObjectName(action->objectName() + QStringLiteral("Menu"));
        for (const auto& [text, name] : entries) AddAction(menu, name, text);
        action->setMenu(menu);
        if (auto* tool = qobject_cast<QToolButton*>(Toolbar1->widgetForAction(action)))
            tool->setPopupMode(QToolButton::MenuButtonPopup);
    };

    button(QStringLiteral("buttonNuovoProgetto"), QStringLiteral("New Project"));
    button(QStringLiteral("buttonApriProgetto"), QStringLiteral("Open Project"));
    button(QStringLiteral("buttonSalvaProgetto"), QStringLiteral("Save Project"));
    button(QStringLiteral("buttonSalvaProgettoNome"), QStringLiteral("Save Project As ..."));
    Toolbar1->addSeparator();
    button(QStringLiteral("buttonDefaultDir"), QStringLiteral("Restore Your Default Directory"));
    Toolbar1->addSeparator();
    button(QStringLiteral("buttonUndo"), QStringLiteral("Undo"));
    button(QStringLiteral("buttonRedo"), QStringLiteral("Redo"));
    Toolbar1->addSeparator();
    button(QStringLiteral("buttonCarattereMeno"), QStringLiteral("Decrease character size"));
    button(QStringLiteral("buttonCaratterePiu"), QStringLiteral("Increase character size"));
    button(QStringLiteral("buttonSplit"), QStringLiteral("Split CSD Window"))->setCheckable(true);
    Toolbar1->addSeparator();
    button(QStringLiteral("buttonTrova"), QStringLiteral("Find"));
    button(QStringLiteral("buttonSostituisci"), QStringLiteral("Find and Replace"));
    button(QStringLiteral("buttonTrovaRiga"), QStringLiteral("Find Line number"));
    Toolbar1->addSeparator();
    button(QStringLiteral("buttonCsound"), QStringLiteral("CSound Console Compiler (F3)"));
    button(QStringLiteral("buttonWinsound"), QStringLiteral("Winsound Compiler"));
    button(QStringLiteral("buttonDirectCsound"), QStringLiteral("CSoundAV (F4)"));
    dropDown(button(QStringLiteral("buttonAnalisi"), QStringLiteral("Csound Analysis")),
             {{QStringLiteral("HETRO"), QStringLiteral("buttonHetro")},
              {QStringLiteral("LPANAL"), QStringLiteral("buttonLPAnal")},
              {QStringLiteral("PVANAL"), QStringLiteral("buttonPVAnal")},
              {QStringLiteral("PVLOOK"), QStringLiteral("buttonPVLook")},
              {QStringLiteral("CVANAL"), QStringLiteral("buttonCVAnal")},
              {QStringLiteral("DNOISE"), QStringLiteral("buttonDNoise")},
              {QStringLiteral("SNDINFO"), QStringLiteral("buttonSndInfo")}});
    button(QStringLiteral("buttonPlayer"), QStringLiteral("Wave Player"));
    Toolbar1->addSeparator();
    button(QStringLiteral("buttonCommand"), QStringLiteral("Command Line"));
    button(QStringLiteral("buttonCalculator"), QStringLiteral("Calculator"));
    Toolbar1->addSeparator();
    button(QStringLiteral("buttonHelp"), QStringLiteral("CSound Help"));
    button(QStringLiteral("buttonOpcodeHelp"), QStringLiteral("CSound Help Index"));
    dropDown(button(QStringLiteral("buttonDirectHelp"), QStringLiteral("CSoundAV Help")),
             {{QStringLiteral("CSoundAV Html Help"), QStringLiteral("buttonDirectHtml")}});
    button(QStringLiteral("buttonFlagsHelp"), QStringLiteral("CSound Flags Help"));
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
