// The project window's three toolbars and the click handlers of every toolbar.
#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <initializer_list>
#include <utility>

#include "analysis/AnalysisWindows.h"
#include "app/Module1.h"
#include "editing/CsoundHelp.h"
#include "editing/InstrumentNavigation.h"
#include "editing/ToolbarIcons.h"
#include "platform/LeditControl.h"
#include "platform/SystemPrograms.h"
#include "project_editor/FormORCSCO.h"
#include "text_tools/SearchLaunch.h"

namespace zs {

namespace {
// A toolbar's buttons in order: key and tooltip, an empty key for a separator.
struct Button {
    const char* key;
    const char* tip;
};
}  // namespace

void FormORCSCO::BuildToolbars() {
    // Each button reports its key to its toolbar's click handler.
    auto fill = [this](QToolBar* toolbar, std::initializer_list<Button> buttons,
                       void (FormORCSCO::*click)(const QString&)) {
        for (const Button& b : buttons) {
            if (!*b.key) {
                toolbar->addSeparator();
                continue;
            }
            const QString key = QLatin1String(b.key);
            auto* action = new QAction(ToolbarIcon(key), QLatin1String(b.tip), toolbar);
            action->setObjectName(key);
            action->setToolTip(QLatin1String(b.tip));
            toolbar->addAction(action);
            // Both side toolbars carry "buttonBookmarks"; the look-up by name finds the first.
            if (!Action(key)) actions_.Insert(key, action);
            connect(action, &QAction::triggered, this, [this, click, key] { (this->*click)(key); });
        }
    };
    // The arrow of a drop-down button opens its items; each reports its own key.
    auto dropDown = [this](const QString& key, std::initializer_list<Button> items) {
        QAction* button = Action(key);
        auto* menu = new QMenu(Toolbar1);
        menu->setObjectName(key + QStringLiteral("Menu"));
        for (const Button& item : items) {
            const QString itemKey = QLatin1String(item.key);
            QAction* entry = menu->addAction(QLatin1String(item.tip));
            entry->setObjectName(itemKey);
            actions_.Insert(itemKey, entry);
            connect(entry, &QAction::triggered, this,
                    [this, itemKey] { Toolbar1_ButtonMenuClick(itemKey); });
        }
        button->setMenu(menu);
        if (auto* tool = qobject_cast<QToolButton*>(Toolbar1->widgetForAction(button)))
            tool->setPopupMode(QToolButton::MenuButtonPopup);
    };

    fill(Toolbar1,
         {{"", ""},
          {"buttonNuovoProgetto", "New Project"},
          {"buttonApriProgetto", "Open Project"},
          {"buttonSalvaProgetto", "Save Project"},
          {"buttonSalvaProgettoNome", "Save Project As ..."},
          {"", ""},
          {"buttonDefaultDir", "Restore Your Default Directory"},
          {"", ""},
          {"buttonUndo", "Undo"},
          {"buttonRedo", "Redo"},
          {"", ""},
          {"buttonCarattereMeno", "Decrease character size"},
          {"buttonCaratterePiu", "Increase character size"},
          {"", ""},
          {"buttonOrizzontale", "Arrange windows horizontally"},
          {"buttonVerticale", "Arrange windows vertically"},
          {"buttonOrchestra", "Orchestra view"},
          {"buttonScore", "Score view"},
          {"buttonWindowRefresh", "Reset windows to normal position"},
          {"", ""},
          {"buttonCsound", "CSound Console Compiler (F3)"},
          {"buttonWinsound", "Winsound Compiler"},
          {"buttonDirectCsound", "CSoundAV (F4)"},
          {"buttonAnalisi", "Csound Analysis"},
          {"", ""},
          {"buttonCommand", "Command Line"},
          {"buttonCalculator", "Calculator"},
          {"", ""},
          {"buttonHelp", "CSound Help"},
          {"buttonOpcodeHelp", "CSound Help Index"},
          {"buttonDirectHelp", "CSoundAV Help"}},
         &FormORCSCO::Toolbar1_ButtonClick);
    // The layout buttons stay pressed while their layout is in force.
    for (const char* key :
         {"buttonOrizzontale", "buttonVerticale", "buttonOrchestra", "buttonScore"})
        Action(QLatin1String(key))->setCheckable(true);
    dropDown(QStringLiteral("buttonAnalisi"), {{"buttonHetro", "HETRO"},
                                               {"buttonLPAnal", "LPANAL"},
                                               {"buttonPVAnal", "PVANAL"},
                                               {"buttonPVLook", "PVLOOK"},
                                               {"buttonCVAnal", "CVANAL"},
                                               {"buttonDNoise", "DNOISE"},
                                               {"buttonSndInfo", "SNDINFO"}});
    dropDown(QStringLiteral("buttonDirectHelp"), {{"buttonDirectHtml", "CSoundAV Html Help"}});

    fill(Toolbar2,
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
         &FormORCSCO::Toolbar2_ButtonClick);
    fill(Toolbar3,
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
         &FormORCSCO::Toolbar3_ButtonClick);
}

// ---- Toolbar click handlers ---------------------------------------------------------------------

namespace {
// Runs the command of the first entry whose key matches; a key that matches none does nothing.
void Dispatch(const QString& key,
              std::initializer_list<std::pair<const char*, std::function<void()>>> commands) {
    for (const auto& [name, command] : commands) {
        if (key == QLatin1String(name)) {
            command();
            return;
        }
    }
}
}  // namespace

void FormORCSCO::Toolbar1_ButtonClick(const QString& key) {
    // A command that belongs to a menu item runs as if the item were chosen.
    auto item = [this](const char* name) {
        return [this, name] {
            if (QAction* a = Action(QLatin1String(name))) a->trigger();
        };
    };
    Dispatch(key, {
                      {"buttonNuovoProgetto", [this] { menuFileNuovoProgetto_Click(); }},
                      {"buttonApriProgetto", [this] { menuFileApriProgetto_Click(); }},
                      {"buttonSalvaProgetto", [this] { menuFileSalvaProgetto_Click(); }},
                      {"buttonSalvaProgettoNome", [this] { menuFileSalvaProgettoNome_Click(); }},
                      {"buttonDefaultDir",
                       [this] { CommonDialog1.InitDir = Module1().DefaultDirectory; }},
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

void FormORCSCO::Toolbar1_ButtonMenuClick(const QString& key) {
    auto analysis = [this](AnalysisWindow which) {
        return [this, which] { ShowAnalysisWindow(which, this); };
    };
    Dispatch(key, {
                      {"buttonHetro", analysis(AnalysisWindow::Hetro)},
                      {"buttonLPAnal", analysis(AnalysisWindow::LPAnal)},
                      {"buttonPVAnal", analysis(AnalysisWindow::PVAnal)},
                      {"buttonPVLook", analysis(AnalysisWindow::PVLook)},
                      {"buttonCVAnal", analysis(AnalysisWindow::CVAnal)},
                      {"buttonDNoise", analysis(AnalysisWindow::DNoise)},
                      {"buttonSndInfo", analysis(AnalysisWindow::SndInfo)},
                      {"buttonDirectHtml", [] { ShowCSoundAVHtmlHelp(); }},
                  });
}

void FormORCSCO::Toolbar2_ButtonClick(const QString& key) {
    // The find buttons work on this toolbar's editor, wherever the focus is.
    auto search = [this](SearchDialog dialog) {
        return [this, dialog] {
            LaunchSearchDialog(dialog, LEDIT1, QStringLiteral("ORCHESTRA"), this);
        };
    };
    Dispatch(key, {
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
    auto search = [this](SearchDialog dialog) {
        return
            [this, dialog] { LaunchSearchDialog(dialog, LEDIT2, QStringLiteral("SCORE"), this); };
    };
    Dispatch(key, {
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

void FormORCSCO::Toolbar_INSTR_ButtonClick(int index) {
    NavigateInstruments(*LEDIT1, index);
}

void FormORCSCO::Toolbar_INSTR_2_ButtonClick(int index) {
    if (index == 1) GoToInstrNumber();
}

}  // namespace zs
