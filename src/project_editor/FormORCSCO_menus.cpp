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

namespace {
// A menu's items in order: name and caption, or an empty name for a separator.
struct Item {
    const char* name;
    const char* caption;
};
}  // namespace

void FormORCSCO::BuildMenus() {
    MenuBar = new QMenuBar(this);
    MenuBar->setObjectName(QStringLiteral("MenuBar"));
    // The menu bar stays in the window (no desktop-wide menu), so the layout below it holds.
    MenuBar->setNativeMenuBar(false);

    auto fill = [this](QMenu* menu, std::initializer_list<Item> items) {
        for (const Item& item : items) {
            if (!*item.name)
                menu->addSeparator();
            else
                AddAction(menu, QLatin1String(item.name), QString::fromUtf8(item.caption));
        }
    };
    auto addMenu = [this](QMenu* parent, const char* name, const char* caption) {
        return actions_.AddMenu(MenuBar, parent, QLatin1String(name), QLatin1String(caption));
    };
    auto key = [this](const char* name, const QKeySequence& sequence) {
        actions_.SetShortcut(QLatin1String(name), sequence);
    };

    QMenu* file = addMenu(nullptr, "menuFile", "&File");
    fill(file, {{"menuFileNuovoProgetto", "&New Project"},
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
                {"", ""},
                {"menuFileProprieta", "File Prope&rties"},
                {"", ""},
                {"menuFilePreferenze", "Se&ttings"},
                {"", ""}});
    for (int i = 0; i < int(menuLastFile.size()); ++i)
        menuLastFile[i] =
            AddAction(file, QStringLiteral("menuLastFile(%1)").arg(i), QStringLiteral("..."));
    file->addSeparator();
    fill(file, {{"menuFileEsci", "E&xit"}});
    key("menuFileNuovoProgetto", QKeySequence(Qt::CTRL | Qt::Key_N));
    key("menuFileApriProgetto", QKeySequence(Qt::CTRL | Qt::Key_O));
    key("menuFileSalvaProgetto", QKeySequence(Qt::CTRL | Qt::Key_S));
    key("menuFileStampaProgetto", QKeySequence(Qt::CTRL | Qt::Key_P));

    // The load replaces the Edit captions by their words and key texts.
    fill(addMenu(nullptr, "menuModifica", "&Edit"),
         {{"menuModificaUndo", "&Undo"},
          {"menuModificaRedo", "&Redo"},
          {"", ""},
          {"menuModificaTaglia", "Cu&t"},
          {"menuModificaCopia", "&Copy"},
          {"menuModificaIncolla", "&Paste"},
          {"", ""},
          {"menuModificaTrova", "&Find"},
          {"menuModificaSostituisci", "F&ind and Replace"},
          {"menuModificaTrovaRiga", "Find &Line number"},
          {"", ""},
          {"menuModificaSelezionaTutto", "Select &All"}});

    QMenu* font = addMenu(nullptr, "menuFont", "F&ont");
    fill(font, {{"menuFormatoTipocarattere", "Select &Font"}});
    QMenu* sizes = addMenu(font, "menuFontSizeTitolo", "&Size");
    // Item 0 is made here; the load adds the other sizes.
    menuFontSize[0] =
        AddAction(sizes, QStringLiteral("menuFontSize(0)"), QStringLiteral("Dimensioni"));
    menuFontSize[0]->setCheckable(true);
    connect(menuFontSize[0], &QAction::triggered, this, [this] { menuFontSize_Click(0); });
    fill(font, {{"", ""}, {"menuLista", "&Reset Default Font"}});

    QMenu* view = addMenu(nullptr, "menuVisualizza", "&View");
    fill(view, {{"menuVisualizzaOrizzontale", "Arrange windows &horizontally"},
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
    for (const auto& [name, k] : viewKeys) key(name, QKeySequence(k));
    for (const auto& [name, k] : viewKeys)
        if (k != Qt::Key_F9) Action(QLatin1String(name))->setCheckable(true);

    fill(addMenu(nullptr, "menuHeader", "&Header"),
         {{"menu22050Mono", "&1)  22050 Hz - Mono"},
          {"menu22050Stereo", "&2)  22050 Hz - Stereo"},
          {"menu22050Quadri", "&3)  22050 Hz - Quadri"},
          {"", ""},
          {"menu44100Mono", "&4)  44100 Hz - Mono"},
          {"menu44100Stereo", "&5)  44100 Hz - Stereo"},
          {"menu44100Quadri", "&6)  44100 Hz - Quadri"},
          {"", ""},
          {"menu48000Mono", "&7)  48000 Hz - Mono"},
          {"menu48000Stereo", "&8)  48000 Hz - Stereo"},
          {"menu48000Quadri", "&9)  48000 Hz - Quadri"}});

    fill(addMenu(nullptr, "menuStrumenti", "&Tools"),
         {{"menuCSound", "&CSound"},
          {"menuToolsWinsound", "W&insound"},
          {"menuCSoundAV", "CSoundA&V"},
          {"", ""},
          {"menuAnalisi", "CSound &Analysis"},
          {"menuCommandLine", "Command &Line"},
          {"", ""},
          {"menuToolsBookmark", "Insert &Bookmark"},
          {"menuToolsRemoveBookmark", "Remove B&ookmark"},
          {"menuToolsRemoveAllBookmark", "&Remove All Bookmarks"}});
    key("menuCSound", QKeySequence(Qt::Key_F3));
    key("menuCSoundAV", QKeySequence(Qt::Key_F4));
    key("menuToolsBookmark", QKeySequence(Qt::CTRL | Qt::Key_B));

    // The load appends the Ctrl+digit texts; the menu's opening sets the check marks.
    fill(addMenu(nullptr, "menuWindow", "&Window"), {{"menuWindowLineNumbers", "&Line Numbers"},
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

    fill(addMenu(nullptr, "menuInfo", "&Info"), {{"menuInfoZolvaneHelp", "&Zolvane Help"},
                                                 {"menuInfoCsoundHelp", "CSound &Help"},
                                                 {"menuInfoCSoundAVHelp", "CSoundA&V Help"},
                                                 {"", ""},
                                                 {"menuInfoAbout", "&About"}});

    // The editors' context menu: never in the menu bar.
    menuPopup = new QMenu(QStringLiteral("Popup"), this);
    menuPopup->setObjectName(QStringLiteral("menuPopup"));
    actions_.Insert(QStringLiteral("menuPopup"), menuPopup->menuAction());
    fill(menuPopup, {{"menuPopupTaglia", "Cut"},
                     {"menuPopupCopia", "Copy"},
                     {"menuPopupIncolla", "Paste"},
                     {"", ""},
                     {"menuPopupUndo", "Undo"},
                     {"menuPopupRedo", "Redo"},
                     {"", ""},
                     {"menuPopupSelezionaTutto", "Select All"},
                     {"", ""},
                     {"menuPopupBookmark", "Insert Bookmark"},
                     {"menuPopupRemoveBookmark", "Remove Bookmark"},
                     {"menuPopupRemoveAllBookmarks", "Remove All Bookmarks"},
                     {"", ""},
                     {"menuPopupDefinition", "Go to definition"},
                     {"menuPopupReference", "Go to reference"},
                     {"", ""},
                     {"menuPopupOpcodeHelp", "Opcode Help"}});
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
