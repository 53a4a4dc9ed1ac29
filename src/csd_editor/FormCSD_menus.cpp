// The unified-file editor window: menu bar and context menu, and the connection of the window's
// menu items and pane events to their handlers.
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include "analysis/AnalysisWindows.h"
#include "csd_editor/FormCSD.h"
#include "editing/LineNumberGutter.h"
#include "platform/LeditControl.h"

namespace zs {

QAction* FormCSD::AddAction(QMenu* menu, const QString& name, const QString& caption) {
    return actions_.AddAction(menu, name, caption);
}

void FormCSD::BuildMenus() {
    MenuBar = new QMenuBar(this);
    MenuBar->setObjectName(QStringLiteral("MenuBar"));
    // The menu bar stays in the window (no desktop-wide menu), so the layout below it holds.
    MenuBar->setNativeMenuBar(false);

    MenuTables menus(actions_, MenuBar);

    QMenu* file = menus.Menu(nullptr, "menuFile", "&File");
    menus.Items(file, {{"menuFileNuovaOrchestra", "&New File"},
                       {"menuFileApriOrchestra", "&Open File"},
                       {"menuFileSalvaOrchestra", "&Save File"},
                       {"menuFileSalvaOrchestraNome", "Save File &As ..."},
                       {"", ""},
                       {"menuFileImportaORCSCO", "Import ORC/SCO to CSD"},
                       {"menuFileConvertToORCSCO", "Export CSD to ORC/SCO"},
                       {"", ""},
                       {"menuFileMargineStampa", "Print &Margins Setup"},
                       {"menuFileStampaOrchestra", "&Print Document"},
                       {"", ""}});
    menus.FileMenuEnd(file, menuLastFile);
    menus.Key("menuFileNuovaOrchestra", QKeySequence(Qt::CTRL | Qt::Key_N));
    menus.Key("menuFileApriOrchestra", QKeySequence(Qt::CTRL | Qt::Key_O));
    menus.Key("menuFileSalvaOrchestra", QKeySequence(Qt::CTRL | Qt::Key_S));
    menus.Key("menuFileStampaOrchestra", QKeySequence(Qt::CTRL | Qt::Key_P));

    menus.Items(menus.Menu(nullptr, "menuModifica", "&Edit"), kEditMenuItems);

    menus.FontMenu(menuFontSize, "Dimensione");

    QMenu* header = menus.Menu(nullptr, "menuHeader", "&Header");
    menus.OrchestraHeaderItems(header);
    menus.Items(header, {{"", ""}, {"menuTemplateCSD", "&CSD Template"}});

    QMenu* tools = menus.Menu(nullptr, "menuStrumenti", "&Tools");
    menus.Items(tools, {{"menuCSound", "&CSound"},
                        {"menuToolsWinsound", "W&insound"},
                        {"menuCSoundAV", "CSoundA&V"},
                        {"", ""}});
    menus.Items(menus.Menu(tools, "menuAnalisi", "CSound &Analysis"), {{"menuHetro", "Hetro"},
                                                                       {"menuLPAnal", "LPAnal"},
                                                                       {"menuPVAnal", "PVAnal"},
                                                                       {"menuPVLook", "PVLook"},
                                                                       {"menuCVAnal", "CVAnal"},
                                                                       {"menuDNoise", "DNoise"},
                                                                       {"menuSndInfo", "SndInfo"}});
    menus.Items(
        tools,
        {{"menuCommandLine", "Command &Line"}, {"", ""}, {"menuPlayer", "&Wave Player"}, {"", ""}});
    menus.Items(tools, kBookmarkMenuItems);
    menus.ToolsMenuKeys();

    // The load appends the Ctrl+digit texts; the menu's opening sets the check marks.
    menus.Items(menus.Menu(nullptr, "menuWindow", "&Window"),
                {{"menuWindowLineNumbers", "&Line numbers"},
                 {"menuWindowBarraBook", "&Bookmarks"},
                 {"menuWindowHelp", "&On-Line Help"},
                 {"menuWindowToolbar", "&Toolbar"},
                 {"menuWindowAllTools", "Hide/Show &All tools"},
                 {"menuWindowRestore", "&Restore all tools"},
                 {"", ""},
                 {"menuWindowUp", "Window &Up"},
                 {"menuWindowDown", "Window &Down"},
                 {"menuWindowLeft", "Window L&eft"},
                 {"menuWindowRight", "Window R&ight"}});
    for (const char* name :
         {"menuWindowLineNumbers", "menuWindowBarraBook", "menuWindowHelp", "menuWindowToolbar"})
        Action(QLatin1String(name))->setCheckable(true);

    menus.Items(menus.Menu(nullptr, "menuInfo", "&Info"), kInfoMenuItems);

    // The panes' context menu: never in the menu bar.
    menuPopup = menus.ContextMenu(this);
    menus.Items(menuPopup, {{"menuPopupLastPosition", "Go to last position"},
                            {"", ""},
                            {"menuPopupOpcodeHelp", "Opcode Help"}});
    Action(QStringLiteral("menuPopupLastPosition"))->setVisible(false);
}

void FormCSD::ConnectWindowCommands() {
    auto on = [this](const QString& name, auto handler) {
        if (QAction* a = Action(name)) connect(a, &QAction::triggered, this, handler);
    };
    // Panes: colouring, opcode hint, gutters and the wheel.
    LEDIT1->SetControlHighlight(
        [this](int code, int value, const QString& text, OleColor& bk, OleColor& fore,
               int& response) { HighlightWord(code, value, text, bk, fore, response); });
    LEDIT2->SetControlHighlight(
        [this](int code, int value, const QString& text, OleColor& bk, OleColor& fore,
               int& response) { HighlightWord(code, value, text, bk, fore, response); });
    // The hint follows the pane typed in, never the pane a copy between the panes changed.
    connect(LEDIT1, &LeditControl::Change, this, [this] {
        if (!CopyingBetweenPanes) ShowOpcodeHint(LEDIT1);
    });
    connect(LEDIT2, &LeditControl::Change, this, [this] {
        if (!CopyingBetweenPanes) ShowOpcodeHint(LEDIT2);
    });
    connect(LEDIT1, &LeditControl::VertScroll, this, &FormCSD::DrawLineNumbers);
    connect(LEDIT2, &LeditControl::VertScroll, this, &FormCSD::DrawLineNumbers2);
    connect(LEDIT1, &LeditControl::TextAreaResized, this, &FormCSD::DrawLineNumbers);
    connect(LEDIT2, &LeditControl::TextAreaResized, this, &FormCSD::DrawLineNumbers2);
    connect(LEDIT1, &LeditControl::Wheel, this, [this](int d) { Wheel(d, LEDIT1); });
    connect(LEDIT2, &LeditControl::Wheel, this, [this](int d) { Wheel(d, LEDIT2); });
    connect(PicNumeri, &LineNumberGutter::Wheel, this, [this](int d) { Wheel(d, LEDIT1); });
    connect(PicNumeri2, &LineNumberGutter::Wheel, this, [this](int d) { Wheel(d, LEDIT2); });
    connect(PicNumeri, &LineNumberGutter::MouseDown, this, &FormCSD::PicNumeri_MouseDown);
    connect(PicNumeri2, &LineNumberGutter::MouseDown, this, &FormCSD::PicNumeri2_MouseDown);

    on(QStringLiteral("menuFilePreferenze"), &FormCSD::menuFilePreferenze_Click);
    // Font commands.
    connect(menuFontSize[0], &QAction::triggered, this, [this] { menuFontSize_Click(0); });
    on(QStringLiteral("menuFormatoTipocarattere"), &FormCSD::menuFormatoTipocarattere_Click);
    on(QStringLiteral("menuLista"), &FormCSD::menuLista_Click);

    // Panels and window halves.
    if (auto* window = findChild<QMenu*>(QStringLiteral("menuWindow")))
        connect(window, &QMenu::aboutToShow, this, &FormCSD::menuWindow_Click);
    on(QStringLiteral("menuWindowLineNumbers"), &FormCSD::ToggleLineNumbers);
    on(QStringLiteral("menuWindowBarraBook"), &FormCSD::ToggleExplorerPanel);
    on(QStringLiteral("menuWindowHelp"), &FormCSD::ToggleOpcodeBar);
    on(QStringLiteral("menuWindowToolbar"), &FormCSD::ToggleToolbar);
    on(QStringLiteral("menuWindowAllTools"), &FormCSD::ToggleAllPanels);
    on(QStringLiteral("menuWindowRestore"), &FormCSD::ShowAllPanels);
    on(QStringLiteral("menuWindowUp"), [this] { SnapWindowHalf(WindowHalf::Up); });
    on(QStringLiteral("menuWindowDown"), [this] { SnapWindowHalf(WindowHalf::Down); });
    on(QStringLiteral("menuWindowLeft"), [this] { SnapWindowHalf(WindowHalf::Left); });
    on(QStringLiteral("menuWindowRight"), [this] { SnapWindowHalf(WindowHalf::Right); });

    // Edit commands, from the Edit menu and the context menu.
    const std::pair<const char*, void (FormCSD::*)()> edits[] = {
        {"menuModificaUndo", &FormCSD::menuModificaUndo_Click},
        {"menuPopupUndo", &FormCSD::menuModificaUndo_Click},
        {"menuModificaRedo", &FormCSD::menuModificaRedo_Click},
        {"menuPopupRedo", &FormCSD::menuModificaRedo_Click},
        {"menuModificaTaglia", &FormCSD::menuModificaTaglia_Click},
        {"menuPopupTaglia", &FormCSD::menuModificaTaglia_Click},
        {"menuModificaCopia", &FormCSD::menuModificaCopia_Click},
        {"menuPopupCopia", &FormCSD::menuModificaCopia_Click},
        {"menuModificaIncolla", &FormCSD::menuModificaIncolla_Click},
        {"menuPopupIncolla", &FormCSD::menuModificaIncolla_Click},
        {"menuModificaSelezionaTutto", &FormCSD::menuModificaSelezionaTutto_Click},
        {"menuPopupSelezionaTutto", &FormCSD::menuModificaSelezionaTutto_Click},
    };
    for (const auto& [name, handler] : edits) on(QLatin1String(name), handler);

    // Runs.
    on(QStringLiteral("menuCSound"), &FormCSD::RunCsound);
    on(QStringLiteral("menuToolsWinsound"), &FormCSD::RunWinsound);
    on(QStringLiteral("menuCSoundAV"), &FormCSD::RunCSoundAV);

    // Analysis windows from the Tools menu.
    const std::pair<const char*, AnalysisWindow> analysis[] = {
        {"menuHetro", AnalysisWindow::Hetro},    {"menuLPAnal", AnalysisWindow::LPAnal},
        {"menuPVAnal", AnalysisWindow::PVAnal},  {"menuPVLook", AnalysisWindow::PVLook},
        {"menuCVAnal", AnalysisWindow::CVAnal},  {"menuDNoise", AnalysisWindow::DNoise},
        {"menuSndInfo", AnalysisWindow::SndInfo}};
    for (const auto& [name, which] : analysis)
        on(QLatin1String(name), [this, kind = which] { ShowAnalysisWindow(kind, this); });
    on(QStringLiteral("menuCommandLine"), &FormCSD::OpenCommandPrompt);

    // Every toolbar button and drop-down entry goes through the toolbar's handlers by its key.
    for (QAction* button : Toolbar1->actions()) {
        if (button->isSeparator()) continue;
        connect(button, &QAction::triggered, this,
                [this, key = button->objectName()] { Toolbar1_ButtonClick(key); });
        if (QMenu* entries = button->menu())
            for (QAction* entry : entries->actions())
                connect(entry, &QAction::triggered, this,
                        [this, key = entry->objectName()] { Toolbar1_ButtonMenuClick(key); });
    }
}

}  // namespace zs
