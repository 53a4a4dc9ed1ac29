// The unified-file editor window: the menu bar and the context menu, each item connected to its
// handler by the table row that makes it.
#include <QKeySequence>
#include <QMenu>

#include "analysis/AnalysisWindows.h"
#include "csd_editor/FormCSD.h"

namespace zs {

namespace {
// The command of an analysis item: its window, owned by this one.
template <AnalysisWindow kind>
void ShowsAnalysis(QWidget& window) {
    // One instance per window kind gives each table row a plain function to call; the editor is
    // passed as the analysis window's owner.
    ShowAnalysisWindow(kind, &window);
}
}  // namespace

// A static table, so the returned span stays valid after this returns. The names of its first four
// rows are the ones BuildMenus makes checkable and menuWindow_Click checks.
std::span<const MenuItem> FormCSD::PanelMenuItems() {
    static constexpr MenuItem items[] = {
        {"menuWindowLineNumbers", "&Line numbers", Calls<&FormCSD::ToggleLineNumbers>},
        {"menuWindowBarraBook", "&Bookmarks", Calls<&FormCSD::ToggleExplorerPanel>},
        {"menuWindowHelp", "&On-Line Help", Calls<&FormCSD::ToggleOpcodeBar>},
        {"menuWindowToolbar", "&Toolbar", Calls<&FormCSD::ToggleToolbar>},
        {"menuWindowAllTools", "Hide/Show &All tools", Calls<&FormCSD::ToggleAllPanels>},
        {"menuWindowRestore", "&Restore all tools", Calls<&FormCSD::ShowAllPanels>}};
    return items;
}

// The menu bar is made first. Each row records its action in actions_, which Action and the Key
// calls look up by name, so a lookup works only after its row is added.
void FormCSD::BuildMenus() {
    MenuBar = NewMenuBar(this);

    MenuTables menus(actions_, MenuBar);

    QMenu* file = menus.Menu(nullptr, "menuFile", "&File");
    menus.Items(
        file,
        {{"menuFileNuovaOrchestra", "&New File", Calls<&FormCSD::menuFileNuovaOrchestra_Click>},
         {"menuFileApriOrchestra", "&Open File", Calls<&FormCSD::menuFileApriOrchestra_Click>},
         {"menuFileSalvaOrchestra", "&Save File", Calls<&FormCSD::menuFileSalvaOrchestra_Click>},
         {"menuFileSalvaOrchestraNome", "Save File &As ...",
          Calls<&FormCSD::menuFileSalvaOrchestraNome_Click>},
         {"", ""},
         {"menuFileImportaORCSCO", "Import ORC/SCO to CSD",
          Calls<&FormCSD::menuFileImportaORCSCO_Click>},
         {"menuFileConvertToORCSCO", "Export CSD to ORC/SCO",
          Calls<&FormCSD::menuFileConvertToORCSCO_Click>},
         {"", ""},
         {"menuFileMargineStampa", "Print &Margins Setup",
          Calls<&FormCSD::menuFileMargineStampa_Click>},
         {"menuFileStampaOrchestra", "&Print Document",
          Calls<&FormCSD::menuFileStampaOrchestra_Click>},
         {"", ""}});
    // The file menu ends with the recent-file entries kept in menuLastFile.
    menus.FileMenuEnd<FormCSD>(file, menuLastFile);
    // Shortcuts are attached by action name, after the rows that make those actions.
    menus.Key("menuFileNuovaOrchestra", QKeySequence(Qt::CTRL | Qt::Key_N));
    menus.Key("menuFileApriOrchestra", QKeySequence(Qt::CTRL | Qt::Key_O));
    menus.Key("menuFileSalvaOrchestra", QKeySequence(Qt::CTRL | Qt::Key_S));
    menus.Key("menuFileStampaOrchestra", QKeySequence(Qt::CTRL | Qt::Key_P));

    menus.Items(menus.Menu(nullptr, "menuModifica", "&Edit"), kEditMenuItems<FormCSD>);

    // The size items go into menuFontSize; menuFontSize_Click turns an item's index into a size by
    // adding 6.
    menus.FontMenu<FormCSD>(menuFontSize, "Dimensione");

    QMenu* header = menus.Menu(nullptr, "menuHeader", "&Header");
    menus.OrchestraHeaderItems<FormCSD>(header);
    menus.Items(header, {{"", ""},
                         {"menuTemplateCSD", "&CSD Template", Calls<&FormCSD::InsertCsdTemplate>}});

    QMenu* tools = menus.Menu(nullptr, "menuStrumenti", "&Tools");
    menus.Items(tools, {{"menuCSound", "&CSound", Calls<&FormCSD::RunCsound>},
                        {"menuToolsWinsound", "W&insound", Calls<&FormCSD::RunWinsound>},
                        {"menuCSoundAV", "CSoundA&V", Calls<&FormCSD::RunCSoundAV>},
                        {"", ""}});
    menus.Items(menus.Menu(tools, "menuAnalisi", "CSound &Analysis"),
                {{"menuHetro", "Hetro", ShowsAnalysis<AnalysisWindow::Hetro>},
                 {"menuLPAnal", "LPAnal", ShowsAnalysis<AnalysisWindow::LPAnal>},
                 {"menuPVAnal", "PVAnal", ShowsAnalysis<AnalysisWindow::PVAnal>},
                 {"menuPVLook", "PVLook", ShowsAnalysis<AnalysisWindow::PVLook>},
                 {"menuCVAnal", "CVAnal", ShowsAnalysis<AnalysisWindow::CVAnal>},
                 {"menuDNoise", "DNoise", ShowsAnalysis<AnalysisWindow::DNoise>},
                 {"menuSndInfo", "SndInfo", ShowsAnalysis<AnalysisWindow::SndInfo>}});
    menus.Items(tools, {{"menuCommandLine", "Command &Line", Calls<&FormCSD::OpenCommandPrompt>},
                        {"", ""},
                        {"menuPlayer", "&Wave Player", Calls<&FormCSD::ShowPlayer>},
                        {"", ""}});
    menus.Items(tools, kBookmarkMenuItems<FormCSD>);
    menus.ToolsMenuKeys();

    // The load appends the Ctrl+digit texts; the menu's opening sets the check marks.
    QMenu* window = menus.Menu(nullptr, "menuWindow", "&Window");
    menus.Items(window, PanelMenuItems());
    menus.Items(window, kWindowHalfMenuItems<FormCSD>);
    // These lookups are dereferenced without a check, so the names must match rows made by
    // PanelMenuItems above.
    for (const char* name :
         {"menuWindowLineNumbers", "menuWindowBarraBook", "menuWindowHelp", "menuWindowToolbar"})
        Action(QLatin1String(name))->setCheckable(true);
    // Check marks are refreshed every time the menu opens, not when a flag changes.
    connect(window, &QMenu::aboutToShow, this, &FormCSD::menuWindow_Click);

    menus.Items(menus.Menu(nullptr, "menuInfo", "&Info"), kInfoMenuItems<FormCSD>);

    // The panes' context menu: never in the menu bar.
    menuPopup = menus.ContextMenu<FormCSD>();
    // The first row has no command and is hidden just below.
    menus.Items(menuPopup, {{"menuPopupLastPosition", "Go to last position"},
                            {"", ""},
                            {"menuPopupOpcodeHelp", "Opcode Help",
                             Calls<&FormCSD::menuPopupOpcodeHelp_Click>}});
    // Dereferenced without a check; it relies on the row added just above.
    Action(QStringLiteral("menuPopupLastPosition"))->setVisible(false);
}

}  // namespace zs
