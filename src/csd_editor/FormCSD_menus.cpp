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

    auto addMenu = [this](QMenu* parent, const QString& name, const QString& caption) {
        return actions_.AddMenu(MenuBar, parent, name, caption);
    };
    auto key = [this](const QString& name, const QKeySequence& sequence) {
        actions_.SetShortcut(name, sequence);
    };

    QMenu* file = addMenu(nullptr, QStringLiteral("menuFile"), QStringLiteral("&File"));
    AddAction(file, QStringLiteral("menuFileNuovaOrchestra"), QStringLiteral("&New File"));
    AddAction(file, QStringLiteral("menuFileApriOrchestra"), QStringLiteral("&Open File"));
    AddAction(file, QStringLiteral("menuFileSalvaOrchestra"), QStringLiteral("&Save File"));
    AddAction(file, QStringLiteral("menuFileSalvaOrchestraNome"),
              QStringLiteral("Save File &As ..."));
    file->addSeparator();
    AddAction(file, QStringLiteral("menuFileImportaORCSCO"),
              QStringLiteral("Import ORC/SCO to CSD"));
    AddAction(file, QStringLiteral("menuFileConvertToORCSCO"),
              QStringLiteral("Export CSD to ORC/SCO"));
    file->addSeparator();
    AddAction(file, QStringLiteral("menuFileMargineStampa"),
              QStringLiteral("Print &Margins Setup"));
    AddAction(file, QStringLiteral("menuFileStampaOrchestra"), QStringLiteral("&Print Document"));
    file->addSeparator();
    AddAction(file, QStringLiteral("menuFileProprieta"), QStringLiteral("File Prope&rties"));
    file->addSeparator();
    AddAction(file, QStringLiteral("menuFilePreferenze"), QStringLiteral("Se&ttings"));
    file->addSeparator();
    for (int i = 0; i < 4; ++i)
        menuLastFile[i] =
            AddAction(file, QStringLiteral("menuLastFile(%1)").arg(i), QStringLiteral("..."));
    file->addSeparator();
    AddAction(file, QStringLiteral("menuFileEsci"), QStringLiteral("E&xit"));
    key(QStringLiteral("menuFileNuovaOrchestra"), QKeySequence(Qt::CTRL | Qt::Key_N));
    key(QStringLiteral("menuFileApriOrchestra"), QKeySequence(Qt::CTRL | Qt::Key_O));
    key(QStringLiteral("menuFileSalvaOrchestra"), QKeySequence(Qt::CTRL | Qt::Key_S));
    key(QStringLiteral("menuFileStampaOrchestra"), QKeySequence(Qt::CTRL | Qt::Key_P));

    QMenu* edit = addMenu(nullptr, QStringLiteral("menuModifica"), QStringLiteral("&Edit"));
    AddAction(edit, QStringLiteral("menuModificaUndo"), QStringLiteral("&Undo"));
    AddAction(edit, QStringLiteral("menuModificaRedo"), QStringLiteral("&Redo"));
    edit->addSeparator();
    AddAction(edit, QStringLiteral("menuModificaTaglia"), QStringLiteral("Cu&t"));
    AddAction(edit, QStringLiteral("menuModificaCopia"), QStringLiteral("&Copy"));
    AddAction(edit, QStringLiteral("menuModificaIncolla"), QStringLiteral("&Paste"));
    edit->addSeparator();
    AddAction(edit, QStringLiteral("menuModificaTrova"), QStringLiteral("&Find"));
    AddAction(edit, QStringLiteral("menuModificaSostituisci"), QStringLiteral("F&ind and Replace"));
    AddAction(edit, QStringLiteral("menuModificaTrovaRiga"), QStringLiteral("Find &Line number"));
    edit->addSeparator();
    AddAction(edit, QStringLiteral("menuModificaSelezionaTutto"), QStringLiteral("Select &All"));

    QMenu* font = addMenu(nullptr, QStringLiteral("menuFont"), QStringLiteral("F&ont"));
    AddAction(font, QStringLiteral("menuFormatoTipocarattere"), QStringLiteral("Select &Font"));
    QMenu* sizes = addMenu(font, QStringLiteral("menuFontSizeTitolo"), QStringLiteral("&Size"));
    // Item 0 is made here; the load handler adds the other sizes.
    menuFontSize[0] =
        AddAction(sizes, QStringLiteral("menuFontSize(0)"), QStringLiteral("Dimensione"));
    menuFontSize[0]->setCheckable(true);
    font->addSeparator();
    AddAction(font, QStringLiteral("menuLista"), QStringLiteral("&Reset Default Font"));

    QMenu* header = addMenu(nullptr, QStringLiteral("menuHeader"), QStringLiteral("&Header"));
    AddAction(header, QStringLiteral("menu22050Mono"), QStringLiteral("&1)  22050 Hz - Mono"));
    AddAction(header, QStringLiteral("menu22050Stereo"), QStringLiteral("&2)  22050 Hz - Stereo"));
    AddAction(header, QStringLiteral("menu22050Quadri"), QStringLiteral("&3)  22050 Hz - Quadri"));
    header->addSeparator();
    AddAction(header, QStringLiteral("menu44100Mono"), QStringLiteral("&4)  44100 Hz - Mono"));
    AddAction(header, QStringLiteral("menu44100Stereo"), QStringLiteral("&5)  44100 Hz - Stereo"));
    AddAction(header, QStringLiteral("menu44100Quadri"), QStringLiteral("&6)  44100 Hz - Quadri"));
    header->addSeparator();
    AddAction(header, QStringLiteral("menu48000Mono"), QStringLiteral("&7)  48000 Hz - Mono"));
    AddAction(header, QStringLiteral("menu48000Stereo"), QStringLiteral("&8)  48000 Hz - Stereo"));
    AddAction(header, QStringLiteral("menu48000Quadri"), QStringLiteral("&9)  48000 Hz - Quadri"));
    header->addSeparator();
    AddAction(header, QStringLiteral("menuTemplateCSD"), QStringLiteral("&CSD Template"));

    QMenu* tools = addMenu(nullptr, QStringLiteral("menuStrumenti"), QStringLiteral("&Tools"));
    AddAction(tools, QStringLiteral("menuCSound"), QStringLiteral("&CSound"));
    AddAction(tools, QStringLiteral("menuToolsWinsound"), QStringLiteral("W&insound"));
    AddAction(tools, QStringLiteral("menuCSoundAV"), QStringLiteral("CSoundA&V"));
    tools->addSeparator();
    QMenu* analysis =
        addMenu(tools, QStringLiteral("menuAnalisi"), QStringLiteral("CSound &Analysis"));
    AddAction(analysis, QStringLiteral("menuHetro"), QStringLiteral("Hetro"));
    AddAction(analysis, QStringLiteral("menuLPAnal"), QStringLiteral("LPAnal"));
    AddAction(analysis, QStringLiteral("menuPVAnal"), QStringLiteral("PVAnal"));
    AddAction(analysis, QStringLiteral("menuPVLook"), QStringLiteral("PVLook"));
    AddAction(analysis, QStringLiteral("menuCVAnal"), QStringLiteral("CVAnal"));
    AddAction(analysis, QStringLiteral("menuDNoise"), QStringLiteral("DNoise"));
    AddAction(analysis, QStringLiteral("menuSndInfo"), QStringLiteral("SndInfo"));
    AddAction(tools, QStringLiteral("menuCommandLine"), QStringLiteral("Command &Line"));
    tools->addSeparator();
    AddAction(tools, QStringLiteral("menuPlayer"), QStringLiteral("&Wave Player"));
    tools->addSeparator();
    AddAction(tools, QStringLiteral("menuToolsBookmark"), QStringLiteral("Insert &Bookmark"));
    AddAction(tools, QStringLiteral("menuToolsRemoveBookmark"), QStringLiteral("Remove B&ookmark"));
    AddAction(tools, QStringLiteral("menuToolsRemoveAllBookmark"),
              QStringLiteral("&Remove All Bookmarks"));
    key(QStringLiteral("menuCSound"), QKeySequence(Qt::Key_F3));
    key(QStringLiteral("menuCSoundAV"), QKeySequence(Qt::Key_F4));
    key(QStringLiteral("menuToolsBookmark"), QKeySequence(Qt::CTRL | Qt::Key_B));

    QMenu* window = addMenu(nullptr, QStringLiteral("menuWindow"), QStringLiteral("&Window"));
    for (const auto& [name, caption] :
         {std::pair{QStringLiteral("menuWindowLineNumbers"), QStringLiteral("&Line numbers")},
          std::pair{QStringLiteral("menuWindowBarraBook"), QStringLiteral("&Bookmarks")},
          std::pair{QStringLiteral("menuWindowHelp"), QStringLiteral("&On-Line Help")},
          std::pair{QStringLiteral("menuWindowToolbar"), QStringLiteral("&Toolbar")}})
        AddAction(window, name, caption)->setCheckable(true);
    AddAction(window, QStringLiteral("menuWindowAllTools"), QStringLiteral("Hide/Show &All tools"));
    AddAction(window, QStringLiteral("menuWindowRestore"), QStringLiteral("&Restore all tools"));
    window->addSeparator();
    AddAction(window, QStringLiteral("menuWindowUp"), QStringLiteral("Window &Up"));
    AddAction(window, QStringLiteral("menuWindowDown"), QStringLiteral("Window &Down"));
    AddAction(window, QStringLiteral("menuWindowLeft"), QStringLiteral("Window L&eft"));
    AddAction(window, QStringLiteral("menuWindowRight"), QStringLiteral("Window R&ight"));

    QMenu* info = addMenu(nullptr, QStringLiteral("menuInfo"), QStringLiteral("&Info"));
    AddAction(info, QStringLiteral("menuInfoZolvaneHelp"), QStringLiteral("&Zolvane Help"));
    AddAction(info, QStringLiteral("menuInfoCsoundHelp"), QStringLiteral("CSound &Help"));
    AddAction(info, QStringLiteral("menuInfoCSoundAVHelp"), QStringLiteral("CSoundA&V Help"));
    info->addSeparator();
    AddAction(info, QStringLiteral("menuInfoAbout"), QStringLiteral("&About"));

    // The panes' context menu: never in the menu bar.
    menuPopup = new QMenu(QStringLiteral("Popup"), this);
    menuPopup->setObjectName(QStringLiteral("menuPopup"));
    actions_.Insert(QStringLiteral("menuPopup"), menuPopup->menuAction());
    AddAction(menuPopup, QStringLiteral("menuPopupTaglia"), QStringLiteral("Cut"));
    AddAction(menuPopup, QStringLiteral("menuPopupCopia"), QStringLiteral("Copy"));
    AddAction(menuPopup, QStringLiteral("menuPopupIncolla"), QStringLiteral("Paste"));
    menuPopup->addSeparator();
    AddAction(menuPopup, QStringLiteral("menuPopupUndo"), QStringLiteral("Undo"));
    AddAction(menuPopup, QStringLiteral("menuPopupRedo"), QStringLiteral("Redo"));
    menuPopup->addSeparator();
    AddAction(menuPopup, QStringLiteral("menuPopupSelezionaTutto"), QStringLiteral("Select All"));
    menuPopup->addSeparator();
    AddAction(menuPopup, QStringLiteral("menuPopupBookmark"), QStringLiteral("Insert Bookmark"));
    AddAction(menuPopup, QStringLiteral("menuPopupRemoveBookmark"),
              QStringLiteral("Remove Bookmark"));
    AddAction(menuPopup, QStringLiteral("menuPopupRemoveAllBookmarks"),
              QStringLiteral("Remove All Bookmarks"));
    menuPopup->addSeparator();
    AddAction(menuPopup, QStringLiteral("menuPopupDefinition"), QStringLiteral("Go to definition"));
    AddAction(menuPopup, QStringLiteral("menuPopupReference"), QStringLiteral("Go to reference"));
    AddAction(menuPopup, QStringLiteral("menuPopupLastPosition"),
              QStringLiteral("Go to last position"))
        ->setVisible(false);
    menuPopup->addSeparator();
    AddAction(menuPopup, QStringLiteral("menuPopupOpcodeHelp"), QStringLiteral("Opcode Help"));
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
