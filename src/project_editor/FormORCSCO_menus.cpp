// The project window's menu bar and the editors' context menu, each item connected to its
// handler by the table row that makes it.
#include <QKeySequence>
#include <QMenu>

#include "project_editor/FormORCSCO.h"

namespace zs {

// The table is static, so the returned span never dangles. Each row holds the action's object
// name, its caption with an & accelerator, and its handler. menuWindow_Click and BuildMenus look
// up these same names.
std::span<const MenuItem> FormORCSCO::PanelMenuItems() {
    static constexpr MenuItem items[] = {
        {"menuWindowLineNumbers", "&Line Numbers", Calls<&FormORCSCO::ToggleLineNumbers>},
        {"menuWindowBarraBook", "&Bookmarks", Calls<&FormORCSCO::menuWindowBarraBook_Click>},
        {"menuWindowHelp", "&OnLine Help", Calls<&FormORCSCO::ToggleOpcodeBar>},
        {"menuWindowToolbar", "Main &Toolbar", Calls<&FormORCSCO::ToggleToolbar>},
        {"menuWindowAllTools", "Hide/Show &All Tools", Calls<&FormORCSCO::ToggleAllPanels>},
        {"menuWindowRestore", "&Restore All Tools", Calls<&FormORCSCO::ShowAllPanels>},
        {"menuWindowInstrument", "&Instrument Search",
         Calls<&FormORCSCO::menuWindowInstrument_Click>}};
    return items;
}

// The actions are kept in actions_, where Action(name) finds them later. Every Key or setCheckable
// call by name must therefore come after the Items call that creates that action.
void FormORCSCO::BuildMenus() {
    MenuBar = NewMenuBar(this);

    MenuTables menus(actions_, MenuBar);

    QMenu* file = menus.Menu(nullptr, "menuFile", "&File");
    // Rows with an empty name and caption carry no handler.
    menus.Items(
        file,
        {{"menuFileNuovoProgetto", "&New Project", Calls<&FormORCSCO::menuFileNuovoProgetto_Click>},
         {"menuFileApriProgetto", "&Open Project", Calls<&FormORCSCO::menuFileApriProgetto_Click>},
         {"menuFileSalvaProgetto", "&Save Project",
          Calls<&FormORCSCO::menuFileSalvaProgetto_Click>},
         {"menuFileSalvaProgettoNome", "Save Project &As ...",
          Calls<&FormORCSCO::menuFileSalvaProgettoNome_Click>},
         {"", ""},
         {"menuFileNuovaOrchestra", "New Orchestra",
          Calls<&FormORCSCO::menuFileNuovaOrchestra_Click>},
         {"menuFileApriOrchestra", "Open Ochestra",
          Calls<&FormORCSCO::menuFileApriOrchestra_Click>},
         {"menuFileSalvaOrchestra", "Save Orchestra",
          Calls<&FormORCSCO::menuFileSalvaOrchestra_Click>},
         {"menuFileSalvaOrchestraNome", "Save Orchestra As ...",
          Calls<&FormORCSCO::menuFileSalvaOrchestraNome_Click>},
         {"", ""},
         {"menuFileNuovaScore", "New Score", Calls<&FormORCSCO::menuFileNuovaScore_Click>},
         {"menuFileApriScore", "Open Score", Calls<&FormORCSCO::menuFileApriScore_Click>},
         {"menuFileSalvaScore", "Save Score", Calls<&FormORCSCO::menuFileSalvaScore_Click>},
         {"menuFileSalvaScoreNome", "Save Score As ...",
          Calls<&FormORCSCO::menuFileSalvaScoreNome_Click>},
         {"", ""},
         {"menuFileImportaCSD", "Import CSD to ORC/SCO",
          Calls<&FormORCSCO::menuFileImportaCSD_Click>},
         {"menuFileConvertToCSD", "Export ORC/SCO to CSD",
          Calls<&FormORCSCO::menuFileConvertToCSD_Click>},
         {"", ""},
         {"menuFileMargineStampa", "Print &Margins Setup",
          Calls<&FormORCSCO::menuFileMargineStampa_Click>},
         {"menuFileStampaProgetto", "&Print Project",
          Calls<&FormORCSCO::menuFileStampaProgetto_Click>},
         {"menuFileStampaOrchestra", "Print Orchestra",
          Calls<&FormORCSCO::menuFileStampaOrchestra_Click>},
         {"menuFileStampaScore", "Print Score", Calls<&FormORCSCO::menuFileStampaScore_Click>},
         {"", ""}});
    // The rows added by FileMenuEnd come after the table above, and it is given menuLastFile.
    menus.FileMenuEnd<FormORCSCO>(file, menuLastFile);
    // The shortcuts are attached by name, so they must follow the Items call above.
    menus.Key("menuFileNuovoProgetto", QKeySequence(Qt::CTRL | Qt::Key_N));
    menus.Key("menuFileApriProgetto", QKeySequence(Qt::CTRL | Qt::Key_O));
    menus.Key("menuFileSalvaProgetto", QKeySequence(Qt::CTRL | Qt::Key_S));
    menus.Key("menuFileStampaProgetto", QKeySequence(Qt::CTRL | Qt::Key_P));

    // The load replaces the Edit captions by their words and key texts.
    menus.Items(menus.Menu(nullptr, "menuModifica", "&Edit"), kEditMenuItems<FormORCSCO>);

    // menuFontSize_Click maps an entry's index to a size of index + 6, so entry 0 is size 6.
    // ApplyEditorFontSize checks entry EditorFontSize - 6.
    menus.FontMenu<FormORCSCO>(menuFontSize, "Dimensioni");

    QMenu* view = menus.Menu(nullptr, "menuVisualizza", "&View");
    menus.Items(view, {{"menuVisualizzaOrizzontale", "Arrange windows &horizontally",
                        Calls<&FormORCSCO::menuVisualizzaOrizzontale_Click>},
                       {"menuVisualizzaVerticale", "Arrange windows &vertically",
                        Calls<&FormORCSCO::menuVisualizzaVerticale_Click>},
                       {"menuVisualizzaOrchestra", "&Orchestra view",
                        Calls<&FormORCSCO::menuVisualizzaOrchestra_Click>},
                       {"menuVisualizzaScore", "&Score view",
                        Calls<&FormORCSCO::menuVisualizzaScore_Click>},
                       {"", ""},
                       {"menuVisualizzaReset", "&Reset windows to normal position",
                        Calls<&FormORCSCO::menuVisualizzaReset_Click>}});
    // F5 to F8 choose the four layouts and F9 resets. The splitter tooltips name F9 to match.
    const std::pair<const char*, Qt::Key> viewKeys[] = {{"menuVisualizzaOrizzontale", Qt::Key_F5},
                                                        {"menuVisualizzaVerticale", Qt::Key_F6},
                                                        {"menuVisualizzaOrchestra", Qt::Key_F7},
                                                        {"menuVisualizzaScore", Qt::Key_F8},
                                                        {"menuVisualizzaReset", Qt::Key_F9}};
    for (const auto& [name, k] : viewKeys) menus.Key(name, QKeySequence(k));
    // F9 stays uncheckable because reset is not a layout. RunLayout marks only the other four.
    for (const auto& [name, k] : viewKeys)
        if (k != Qt::Key_F9) Action(QLatin1String(name))->setCheckable(true);

    QMenu* header = menus.Menu(nullptr, "menuHeader", "&Header");
    menus.OrchestraHeaderItems<FormORCSCO>(header);

    QMenu* tools = menus.Menu(nullptr, "menuStrumenti", "&Tools");
    menus.Items(tools, {{"menuCSound", "&CSound", Calls<&FormORCSCO::RunCsound>},
                        {"menuToolsWinsound", "W&insound", Calls<&FormORCSCO::RunWinsound>},
                        {"menuCSoundAV", "CSoundA&V", Calls<&FormORCSCO::RunCSoundAV>},
                        {"", ""},
                        {"menuAnalisi", "CSound &Analysis", Calls<&FormORCSCO::menuAnalisi_Click>},
                        {"menuCommandLine", "Command &Line", Calls<&FormORCSCO::OpenCommandPrompt>},
                        {"", ""}});
    // The shared bookmark rows are appended to the same Tools menu after its own rows.
    // ToolsMenuKeys then runs once both sets exist.
    menus.Items(tools, kBookmarkMenuItems<FormORCSCO>);
    menus.ToolsMenuKeys();

    // The load appends the Ctrl+digit texts; the menu's opening sets the check marks.
    QMenu* window = menus.Menu(nullptr, "menuWindow", "&Window");
    // The panel rows come first and the window-half rows after them.
    menus.Items(window, PanelMenuItems());
    menus.Items(window, kWindowHalfMenuItems<FormORCSCO>);
    // These five match the five marks menuWindow_Click sets. "All Tools" and "Restore" stay plain
    // commands.
    for (const char* name : {"menuWindowLineNumbers", "menuWindowBarraBook", "menuWindowHelp",
                             "menuWindowToolbar", "menuWindowInstrument"})
        Action(QLatin1String(name))->setCheckable(true);
    connect(window, &QMenu::aboutToShow, this, &FormORCSCO::menuWindow_Click);

    menus.Items(menus.Menu(nullptr, "menuInfo", "&Info"), kInfoMenuItems<FormORCSCO>);

    // The editors' context menu: never in the menu bar.
    menuPopup = menus.ContextMenu<FormORCSCO>();
    menus.Items(menuPopup, {{"", ""},
                            {"menuPopupOpcodeHelp", "Opcode Help",
                             Calls<&FormORCSCO::menuPopupOpcodeHelp_Click>}});
}

}  // namespace zs
