// The named menus, menu items and toolbar actions of an editor window, found again by name;
// menus and toolbars filled from tables whose rows connect their items to the window's
// handlers, the tables of the menus both editor windows have, real shortcuts, key texts after
// a caption, the font-size and recent-file items both editor windows fill, and the Ctrl+digit
// keys of their Window menus.
#pragma once

#include <QAction>
#include <QMap>
#include <QString>
#include <Qt>
#include <array>
#include <functional>
#include <initializer_list>
#include <span>
#include <utility>

#include "editing/TwipsLayout.h"

class QKeySequence;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

namespace zs {

// The font-size items and the recent-file items of an editor window's menus.
using FontSizeItems = std::array<QAction*, 15>;
using RecentFileItems = std::array<QAction*, 4>;

// What a menu item runs when it is chosen: a handler of the window that holds the menu.
using MenuCommand = void (*)(QWidget& window);

// One row of a menu table: an item's name, its caption and the command the item runs; an empty
// name makes a separator, a row without a command an item that runs nothing.
struct MenuItem {
    const char* name;
    const char* caption;
    MenuCommand command = nullptr;
};

// The window class a handler belongs to.
template <class Handler>
struct HandlerWindow;
template <class Result, class Window, class... Arguments>
struct HandlerWindow<Result (Window::*)(Arguments...)> {
    using type = Window;
};

// The command that calls a handler of the window, with fixed arguments if it takes any (what
// it returns is not used): Calls<&FormCSD::menuFileEsci_Click>,
// Calls<&FormCSD::SnapWindowHalf, WindowHalf::Up>.
template <auto Handler, auto... Arguments>
void Calls(QWidget& window) {
    using Window = typename HandlerWindow<decltype(Handler)>::type;
    (static_cast<Window&>(window).*Handler)(Arguments...);
}

class WindowActions {
  public:
    explicit WindowActions(QWidget* window) : window_(window) {}

    // The window whose items these are.
    QWidget* Window() const { return window_; }

    // The item of that name (null when there is none).
    QAction* Action(const QString& name) const { return actions_.value(name, nullptr); }
    void Insert(const QString& name, QAction* action) { actions_.insert(name, action); }

    // A menu of the menu bar (parent null) or a submenu; its menu action carries the name too.
    QMenu* AddMenu(QMenuBar* bar, QMenu* parent, const QString& name, const QString& caption);
    QAction* AddAction(QMenu* menu, const QString& name, const QString& caption);
    // A real shortcut of the item, working wherever the focus is in the window.
    void SetShortcut(const QString& name, const QKeySequence& sequence);
    // Appends a tab and a key text to the item's caption (a hint: the key is served elsewhere).
    void AppendKeyText(const QString& name, const QString& keys);

  private:
    QWidget* window_;
    QMap<QString, QAction*> actions_;
};

// The tables of the menus both editor windows have, each row with the handler of the same name
// in either window (W).
// The Edit menu (the windows' loads add the key texts).
template <class W>
inline constexpr MenuItem kEditMenuItems[] = {
    {"menuModificaUndo", "&Undo", Calls<&W::menuModificaUndo_Click>},
    {"menuModificaRedo", "&Redo", Calls<&W::menuModificaRedo_Click>},
    {"", ""},
    {"menuModificaTaglia", "Cu&t", Calls<&W::menuModificaTaglia_Click>},
    {"menuModificaCopia", "&Copy", Calls<&W::menuModificaCopia_Click>},
    {"menuModificaIncolla", "&Paste", Calls<&W::menuModificaIncolla_Click>},
    {"", ""},
    {"menuModificaTrova", "&Find", Calls<&W::menuModificaTrova_Click>},
    {"menuModificaSostituisci", "F&ind and Replace", Calls<&W::menuModificaSostituisci_Click>},
    {"menuModificaTrovaRiga", "Find &Line number", Calls<&W::menuModificaTrovaRiga_Click>},
    {"", ""},
    {"menuModificaSelezionaTutto", "Select &All", Calls<&W::menuModificaSelezionaTutto_Click>}};
// The Tools menu's bookmark items.
template <class W>
inline constexpr MenuItem kBookmarkMenuItems[] = {
    {"menuToolsBookmark", "Insert &Bookmark", Calls<&W::menuPopupBookmark_Click>},
    {"menuToolsRemoveBookmark", "Remove B&ookmark", Calls<&W::menuPopupRemoveBookmark_Click>},
    {"menuToolsRemoveAllBookmark", "&Remove All Bookmarks",
     Calls<&W::menuPopupRemoveAllBookmarks_Click>}};
// The Info menu.
template <class W>
inline constexpr MenuItem kInfoMenuItems[] = {
    {"menuInfoZolvaneHelp", "&Zolvane Help", Calls<&W::menuInfoZolvaneHelp_Click>},
    {"menuInfoCsoundHelp", "CSound &Help", Calls<&W::menuInfoCsoundHelp_Click>},
    {"menuInfoCSoundAVHelp", "CSoundA&V Help", Calls<&W::menuInfoCSoundAVHelp_Click>},
    {"", ""},
    {"menuInfoAbout", "&About", Calls<&W::menuInfoAbout_Click>}};
// The Window menu's window-half items, after a separator.
template <class W>
inline constexpr MenuItem kWindowHalfMenuItems[] = {
    {"", ""},
    {"menuWindowUp", "Window &Up", Calls<&W::SnapWindowHalf, WindowHalf::Up>},
    {"menuWindowDown", "Window &Down", Calls<&W::SnapWindowHalf, WindowHalf::Down>},
    {"menuWindowLeft", "Window L&eft", Calls<&W::SnapWindowHalf, WindowHalf::Left>},
    {"menuWindowRight", "Window R&ight", Calls<&W::SnapWindowHalf, WindowHalf::Right>}};
// The panes' context menu up to the searches of definition and reference; each window adds the
// rest.
template <class W>
inline constexpr MenuItem kContextMenuItems[] = {
    {"menuPopupTaglia", "Cut", Calls<&W::menuModificaTaglia_Click>},
    {"menuPopupCopia", "Copy", Calls<&W::menuModificaCopia_Click>},
    {"menuPopupIncolla", "Paste", Calls<&W::menuModificaIncolla_Click>},
    {"", ""},
    {"menuPopupUndo", "Undo", Calls<&W::menuModificaUndo_Click>},
    {"menuPopupRedo", "Redo", Calls<&W::menuModificaRedo_Click>},
    {"", ""},
    {"menuPopupSelezionaTutto", "Select All", Calls<&W::menuModificaSelezionaTutto_Click>},
    {"", ""},
    {"menuPopupBookmark", "Insert Bookmark", Calls<&W::menuPopupBookmark_Click>},
    {"menuPopupRemoveBookmark", "Remove Bookmark", Calls<&W::menuPopupRemoveBookmark_Click>},
    {"menuPopupRemoveAllBookmarks", "Remove All Bookmarks",
     Calls<&W::menuPopupRemoveAllBookmarks_Click>},
    {"", ""},
    {"menuPopupDefinition", "Go to definition", Calls<&W::menuPopupDefinition_Click>},
    {"menuPopupReference", "Go to reference", Calls<&W::menuPopupReference_Click>}};

// An editor window's menu bar ("MenuBar"), kept in the window.
QMenuBar* NewMenuBar(QWidget* window);

// Fills a window's menu bar from tables: menus by name and caption, rows of items (an empty name
// makes a separator) each connected to its command, and real shortcuts, all found again by name
// through the window's actions.
class MenuTables {
  public:
    MenuTables(WindowActions& actions, QMenuBar* bar) : actions_(actions), bar_(bar) {}
    // A menu of the menu bar (parent null) or a submenu.
    QMenu* Menu(QMenu* parent, const char* name, const char* caption);
    // Adds the rows of a table to a menu, in order; choosing an item runs its command.
    void Items(QMenu* menu, std::span<const MenuItem> items);
    void Items(QMenu* menu, std::initializer_list<MenuItem> items) {
        Items(menu, std::span<const MenuItem>(items.begin(), items.size()));
    }
    void Key(const char* name, const QKeySequence& sequence);

    // What both editor windows' menus have alike, connected to the handlers of the same name in
    // either window (W). The end of the File menu: Properties, Settings, the recent-file items
    // ("..." until the load shows the stored entries) and Exit.
    template <class W>
    void FileMenuEnd(QMenu* file, RecentFileItems& items) {
        Items(file, {{"menuFileProprieta", "File Prope&rties", Calls<&W::menuFileProprieta_Click>},
                     {"", ""},
                     {"menuFilePreferenze", "Se&ttings", Calls<&W::menuFilePreferenze_Click>},
                     {"", ""}});
        auto* window = static_cast<W*>(actions_.Window());
        RecentItems(file, items, [window](int index) { window->menuLastFile_Click(index); });
        Items(file, {{"", ""}, {"menuFileEsci", "E&xit", Calls<&W::menuFileEsci_Click>}});
    }
    // The Font menu: the face chooser, the Size submenu with its item 0 (the load adds the
    // other sizes) and the default face.
    template <class W>
    void FontMenu(FontSizeItems& sizes, const char* firstSizeCaption) {
        QMenu* font = Menu(nullptr, "menuFont", "F&ont");
        Items(font, {{"menuFormatoTipocarattere", "Select &Font",
                      Calls<&W::menuFormatoTipocarattere_Click>}});
        sizes[0] = Item(Menu(font, "menuFontSizeTitolo", "&Size"),
                        {"menuFontSize(0)", firstSizeCaption, Calls<&W::menuFontSize_Click, 0>});
        sizes[0]->setCheckable(true);
        Items(font, {{"", ""}, {"menuLista", "&Reset Default Font", Calls<&W::menuLista_Click>}});
    }
    // The context menu of the editor panes (never in the menu bar) with the rows both windows
    // have; each window adds the rest.
    template <class W>
    QMenu* ContextMenu() {
        QMenu* menu = NewContextMenu();
        Items(menu, kContextMenuItems<W>);
        return menu;
    }
    // The orchestra headers of the Header menu, by threes between separators.
    template <class W>
    void OrchestraHeaderItems(QMenu* header) {
        auto* window = static_cast<W*>(actions_.Window());
        HeaderItems(header, [window](int index) { window->InsertOrchestraHeader(index); });
    }
    // The shortcuts of the Tools items: F3 runs Csound, F4 CSoundAV, Ctrl+B inserts a bookmark.
    void ToolsMenuKeys();

  private:
    // One row added to a menu; its item.
    QAction* Item(QMenu* menu, const MenuItem& item);
    // The four recent-file items, each reporting its index (0 to 3) when chosen.
    void RecentItems(QMenu* file, RecentFileItems& items, const std::function<void(int)>& chosen);
    // The context menu, empty.
    QMenu* NewContextMenu();
    // The orchestra headers, each reporting its index (0 to 8) when chosen.
    void HeaderItems(QMenu* header, const std::function<void(int)>& chosen);

    WindowActions& actions_;
    QMenuBar* bar_;
};

// One button of a toolbar table: its key (the action's name) and its tooltip, or, in a
// drop-down table, its caption; an empty key makes a separator.
struct ToolbarButton {
    const char* key;
    const char* tip;
};

// Adds the buttons of a table to a toolbar, each with its icon and found again by its key (a
// key that two toolbars share finds the first); a pressed button reports its key to click.
void FillToolbar(WindowActions& actions, QToolBar* toolbar, std::span<const ToolbarButton> buttons,
                 const std::function<void(const QString&)>& click);
inline void FillToolbar(WindowActions& actions, QToolBar* toolbar,
                        std::initializer_list<ToolbarButton> buttons,
                        const std::function<void(const QString&)>& click) {
    FillToolbar(actions, toolbar, std::span<const ToolbarButton>(buttons.begin(), buttons.size()),
                click);
}

// A toolbar click handler's table: the command of the first entry whose key matches the pressed
// button's key runs; a key that matches none does nothing.
using KeyedCommands = std::initializer_list<std::pair<const char*, std::function<void()>>>;
void RunKeyedCommand(const QString& key, KeyedCommands commands);

// The buttons both editor windows' main toolbars have, in their order: the document commands,
// the default folder, undo and redo, and the character size;
inline constexpr ToolbarButton kMainToolbarDocumentButtons[] = {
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
    {"buttonCaratterePiu", "Increase character size"}};
// the runs and the analysis windows;
inline constexpr ToolbarButton kMainToolbarRunButtons[] = {
    {"buttonCsound", "CSound Console Compiler (F3)"},
    {"buttonWinsound", "Winsound Compiler"},
    {"buttonDirectCsound", "CSoundAV (F4)"},
    {"buttonAnalisi", "Csound Analysis"}};
// the other programs and the help.
inline constexpr ToolbarButton kMainToolbarProgramButtons[] = {
    {"", ""},
    {"buttonCommand", "Command Line"},
    {"buttonCalculator", "Calculator"},
    {"", ""},
    {"buttonHelp", "CSound Help"},
    {"buttonOpcodeHelp", "CSound Help Index"},
    {"buttonDirectHelp", "CSoundAV Help"}};
// The drop-down menus of the main toolbar's analysis and CSoundAV help buttons; a chosen entry
// reports its key to click.
void AddMainToolbarDropDowns(WindowActions& actions, QToolBar* toolbar,
                             const std::function<void(const QString&)>& click);

// The font sizes 6 to 20: item 0 (made with the menu) gets "6", items 1 to 14 are added after
// it as "7" to "20"; each reports its index when chosen.
void FillFontSizeMenu(WindowActions& actions, FontSizeItems& items,
                      const std::function<void(int)>& chosen);
// Checks the item of that index alone; an index outside 0 to 14 leaves every item unchecked.
void CheckFontSize(FontSizeItems& items, int index);

// The four recent-file items: the stored entries become their captions in RecentFileList and
// on the items; an empty entry leaves its item as it is ("...").
void ShowRecentFileCaptions(RecentFileItems& items);

// The digit 1 to 9 of a panel key: Ctrl alone with a digit of the main keyboard (not the
// keypad); 0 for any other key or shift state.
int PanelShortcutDigit(int keyCode, Qt::KeyboardModifiers shift);

// The panel items of an editor window (the first items of its Window menu, in order) answer
// Ctrl+1, Ctrl+2 and so on: a key runs the item of its digit (the key still reaches the focused
// control), and each item's caption shows its key.
void RunPanelShortcut(QWidget& window, std::span<const MenuItem> panelItems, int keyCode,
                      Qt::KeyboardModifiers shift);
void AppendPanelKeyTexts(WindowActions& actions, std::span<const MenuItem> panelItems);

}  // namespace zs
