// The project window's menu bar and the editors' context menu, and the connection of the
// window's menu items and editor events to their handlers.
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include "editing/LineNumberGutter.h"
#include "platform/LeditControl.h"
#include "project_editor/FormORCSCO.h"

namespace zs {

void FormORCSCO::BuildMenus() {
    MenuBar = new QMenuBar(this);
    MenuBar->setObjectName(QStringLiteral("MenuBar"));
    // The menu bar stays in the window (no desktop-wide menu), so the layout below it holds.
    MenuBar->setNativeMenuBar(false);

    MenuTables menus(actions_, MenuBar);

    QMenu* file = menus.Menu(nullptr, "menuFile", "&File");
    menus.Items(file, {{"menuFileNuovoProgetto", "&New Project"},
                       {"menuFileApriProgetto", "&Open Project"},
                       {"menuFileSalvaProgetto", "&Save Project"},
                       {"menuFileSalvaProgettoNome", "Save Project &As ..."},
                       {"", ""},
                       {"menuFileNuovaOrchestra", "New Orchestra"},
                       {"menuFileApriOrchestra", "Open Ochestra"},
                       {"menuFileSalvaOrchestra", "Save Orchestra"},
                       {"menuFileSalvaOrchestraNome", "Save Orchestra As ..."},
                       {"", ""},
                       {"menuFileNuovaScore", "New Score"},
                       {"menuFileApriScore", "Open Score"},
                       {"menuFileSalvaScore", "Save Score"},
                       {"menuFileSalvaScoreNome", "Save Score As ..."},
                       {"", ""},
                       {"menuFileImportaCSD", "Import CSD to ORC/SCO"},
                       {"menuFileConvertToCSD", "Export ORC/SCO to CSD"},
                       {"", ""},
                       {"menuFileMargineStampa", "Print &Margins Setup"},
                       {"menuFileStampaProgetto", "&Print Project"},
                       {"menuFileStampaOrchestra", "Print Orchestra"},
                       {"menuFileStampaScore", "Print Score"},
                       {"", ""}});
    menus.FileMenuEnd(file, menuLastFile);
    menus.Key("menuFileNuovoProgetto", QKeySequence(Qt::CTRL | Qt::Key_N));
    menus.Key("menuFileApriProgetto", QKeySequence(Qt::CTRL | Qt::Key_O));
    menus.Key("menuFileSalvaProgetto", QKeySequence(Qt::CTRL | Qt::Key_S));
    menus.Key("menuFileStampaProgetto", QKeySequence(Qt::CTRL | Qt::Key_P));

    // The load replaces the Edit captions by their words and key texts.
    menus.Items(menus.Menu(nullptr, "menuModifica", "&Edit"), kEditMenuItems);

    menus.FontMenu(menuFontSize, "Dimensioni");
    connect(menuFontSize[0], &QAction::triggered, this, [this] { menuFontSize_Click(0); });

    QMenu* view = menus.Menu(nullptr, "menuVisualizza", "&View");
    menus.Items(view, {{"menuVisualizzaOrizzontale", "Arrange windows &horizontally"},
                       {"menuVisualizzaVerticale", "Arrange windows &vertically"},
                       {"menuVisualizzaOrchestra", "&Orchestra view"},
                       {"menuVisualizzaScore", "&Score view"},
                       {"", ""},
                       {"menuVisualizzaReset", "&Reset windows to normal position"}});
    const std::pair<const char*, Qt::Key> viewKeys[] = {{"menuVisualizzaOrizzontale", Qt::Key_F5},
                                                        {"menuVisualizzaVerticale", Qt::Key_F6},
                                                        {"menuVisualizzaOrchestra", Qt::Key_F7},
                                                        {"menuVisualizzaScore", Qt::Key_F8},
                                                        {"menuVisualizzaReset", Qt::Key_F9}};
    for (const auto& [name, k] : viewKeys) menus.Key(name, QKeySequence(k));
    for (const auto& [name, k] : viewKeys)
        if (k != Qt::Key_F9) Action(QLatin1String(name))->setCheckable(true);

    QMenu* header = menus.Menu(nullptr, "menuHeader", "&Header");
    menus.OrchestraHeaderItems(header);

    QMenu* tools = menus.Menu(nullptr, "menuStrumenti", "&Tools");
    menus.Items(tools, {{"menuCSound", "&CSound"},
                        {"menuToolsWinsound", "W&insound"},
                        {"menuCSoundAV", "CSoundA&V"},
                        {"", ""},
                        {"menuAnalisi", "CSound &Analysis"},
                        {"menuCommandLine", "Command &Line"},
                        {"", ""}});
    menus.Items(tools, kBookmarkMenuItems);
    menus.ToolsMenuKeys();

    // The load appends the Ctrl+digit texts; the menu's opening sets the check marks.
    menus.Items(menus.Menu(nullptr, "menuWindow", "&Window"),
                {{"menuWindowLineNumbers", "&Line Numbers"},
                 {"menuWindowBarraBook", "&Bookmarks"},
                 {"menuWindowHelp", "&OnLine Help"},
                 {"menuWindowToolbar", "Main &Toolbar"},
                 {"menuWindowAllTools", "Hide/Show &All Tools"},
                 {"menuWindowRestore", "&Restore All Tools"},
                 {"menuWindowInstrument", "&Instrument Search"},
                 {"", ""},
                 {"menuWindowUp", "Window &Up"},
                 {"menuWindowDown", "Window &Down"},
                 {"menuWindowLeft", "Window L&eft"},
                 {"menuWindowRight", "Window R&ight"}});
    for (const char* name : {"menuWindowLineNumbers", "menuWindowBarraBook", "menuWindowHelp",
                             "menuWindowToolbar", "menuWindowInstrument"})
        Action(QLatin1String(name))->setCheckable(true);

    menus.Items(menus.Menu(nullptr, "menuInfo", "&Info"), kInfoMenuItems);

    // The editors' context menu: never in the menu bar.
    menuPopup = menus.ContextMenu(this);
    menus.Items(menuPopup, {{"", ""}, {"menuPopupOpcodeHelp", "Opcode Help"}});
}

void FormORCSCO::ConnectWindowCommands() {
    connect(Timer1, &QTimer::timeout, this, &FormORCSCO::Timer1_Timer);
    // Colouring, opcode hint and the wheel of both editors and gutters.
    LEDIT1->SetControlHighlight(
        [this](int code, int value, const QString& text, OleColor& bk, OleColor& fore,
               int& response) { LEDIT1_ControlHighlight(code, value, text, bk, fore, response); });
    LEDIT2->SetControlHighlight(
        [this](int code, int value, const QString& text, OleColor& bk, OleColor& fore,
               int& response) { LEDIT2_ControlHighlight(code, value, text, bk, fore, response); });
    connect(LEDIT1, &LeditControl::Change, this, &FormORCSCO::LEDIT1_Change);
    connect(LEDIT1, &LeditControl::Wheel, this, [this](int d) { WheelORCSCO(d, LEDIT1); });
    connect(LEDIT2, &LeditControl::Wheel, this, [this](int d) { WheelORCSCO(d, LEDIT2); });
    connect(PicNumeri1, &LineNumberGutter::Wheel, this, [this](int d) { WheelORCSCO(d, LEDIT1); });
    connect(PicNumeri2, &LineNumberGutter::Wheel, this, [this](int d) { WheelORCSCO(d, LEDIT2); });
    if (QAction* exit = Action(QStringLiteral("menuFileEsci")))
        connect(exit, &QAction::triggered, this, &FormORCSCO::menuFileEsci_Click);
}

void FormORCSCO::ConnectMenuCommands() {
    auto on = [this](const char* name, auto handler) {
        if (QAction* a = Action(QLatin1String(name)))
            connect(a, &QAction::triggered, this, handler);
    };
    on("menuFileImportaCSD", &FormORCSCO::menuFileImportaCSD_Click);
    on("menuFileConvertToCSD", &FormORCSCO::menuFileConvertToCSD_Click);
    on("menuFileMargineStampa", &FormORCSCO::menuFileMargineStampa_Click);
    on("menuFileStampaProgetto", &FormORCSCO::menuFileStampaProgetto_Click);
    on("menuFileStampaOrchestra", &FormORCSCO::menuFileStampaOrchestra_Click);
    on("menuFileStampaScore", &FormORCSCO::menuFileStampaScore_Click);
    on("menuFilePreferenze", &FormORCSCO::menuFilePreferenze_Click);
    on("menuModificaTrova", &FormORCSCO::menuModificaTrova_Click);
    on("menuModificaSostituisci", &FormORCSCO::menuModificaSostituisci_Click);
    on("menuModificaTrovaRiga", &FormORCSCO::menuModificaTrovaRiga_Click);
    on("menuCSound", &FormORCSCO::RunCsound);
    on("menuToolsWinsound", &FormORCSCO::RunWinsound);
    on("menuCSoundAV", &FormORCSCO::RunCSoundAV);
    on("menuAnalisi", &FormORCSCO::menuAnalisi_Click);
    on("menuCommandLine", &FormORCSCO::OpenCommandPrompt);
    on("menuInfoCsoundHelp", &FormORCSCO::menuInfoCsoundHelp_Click);
    on("menuInfoCSoundAVHelp", &FormORCSCO::menuInfoCSoundAVHelp_Click);
    on("menuInfoZolvaneHelp", &FormORCSCO::menuInfoZolvaneHelp_Click);
    on("menuInfoAbout", &FormORCSCO::menuInfoAbout_Click);
}

}  // namespace zs
