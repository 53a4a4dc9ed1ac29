// The named menus, menu items and toolbar actions of an editor window, found again by name;
// menus filled from tables, the tables of the menus both editor windows have, real shortcuts,
// key texts after a caption, the font-size and recent-file items both editor windows fill, and
// the Ctrl+digit keys of their Window menus.
#pragma once

#include <QMap>
#include <QString>
#include <Qt>
#include <array>
#include <functional>
#include <initializer_list>
#include <span>

class QAction;
class QKeySequence;
class QMenu;
class QMenuBar;
class QWidget;

namespace zs {

// The font-size items and the recent-file items of an editor window's menus.
using FontSizeItems = std::array<QAction*, 15>;
using RecentFileItems = std::array<QAction*, 4>;

// One row of a menu table: an item's name and caption; an empty name makes a separator.
struct MenuItem {
    const char* name;
    const char* caption;
};

class WindowActions {
  public:
    explicit WindowActions(QWidget* window) : window_(window) {}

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

// Fills a window's menu bar from tables: menus by name and caption, rows of items (an empty name
// makes a separator) and real shortcuts, all found again by name through the window's actions.
class MenuTables {
  public:
    MenuTables(WindowActions& actions, QMenuBar* bar) : actions_(actions), bar_(bar) {}
    // A menu of the menu bar (parent null) or a submenu.
    QMenu* Menu(QMenu* parent, const char* name, const char* caption);
    // Adds the rows of a table to a menu, in order.
    void Items(QMenu* menu, std::span<const MenuItem> items);
    void Items(QMenu* menu, std::initializer_list<MenuItem> items) {
        Items(menu, std::span<const MenuItem>(items.begin(), items.size()));
    }
    void Key(const char* name, const QKeySequence& sequence);

    // What both editor windows' menus have alike. The end of the File menu: Properties,
    // Settings, the recent-file items ("..." until the load shows the stored entries) and Exit.
    void FileMenuEnd(QMenu* file, RecentFileItems& items);
    // The Font menu: the face chooser, the Size submenu with its item 0 (the load adds the
    // other sizes) and the default face.
    void FontMenu(FontSizeItems& sizes, const char* firstSizeCaption);
    // The context menu of the editor panes (never in the menu bar) with the rows both windows
    // have; each window adds the rest.
    QMenu* ContextMenu(QWidget* window);
    // The orchestra headers of the Header menu, by threes between separators.
    void OrchestraHeaderItems(QMenu* header);
    // The shortcuts of the Tools items: F3 runs Csound, F4 CSoundAV, Ctrl+B inserts a bookmark.
    void ToolsMenuKeys();

  private:
    WindowActions& actions_;
    QMenuBar* bar_;
};

// The Edit menu of both editor windows (their loads add the key texts).
inline constexpr MenuItem kEditMenuItems[] = {{"menuModificaUndo", "&Undo"},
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
                                              {"menuModificaSelezionaTutto", "Select &All"}};
// The Tools menu's bookmark items of both editor windows.
inline constexpr MenuItem kBookmarkMenuItems[] = {
    {"menuToolsBookmark", "Insert &Bookmark"},
    {"menuToolsRemoveBookmark", "Remove B&ookmark"},
    {"menuToolsRemoveAllBookmark", "&Remove All Bookmarks"}};
// The Info menu of both editor windows.
inline constexpr MenuItem kInfoMenuItems[] = {{"menuInfoZolvaneHelp", "&Zolvane Help"},
                                              {"menuInfoCsoundHelp", "CSound &Help"},
                                              {"menuInfoCSoundAVHelp", "CSoundA&V Help"},
                                              {"", ""},
                                              {"menuInfoAbout", "&About"}};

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

}  // namespace zs
