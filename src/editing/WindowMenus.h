// The named menus, menu items and toolbar actions of an editor window, found again by name;
// real shortcuts, key texts after a caption, the font-size and recent-file items both editor
// windows fill, and the Ctrl+digit keys of their Window menus.
#pragma once

#include <QMap>
#include <QString>
#include <Qt>
#include <array>
#include <functional>

class QAction;
class QKeySequence;
class QMenu;
class QMenuBar;
class QWidget;

namespace zs {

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

// The font sizes 6 to 20: item 0 (made with the menu) gets "6", items 1 to 14 are added after
// it as "7" to "20"; each reports its index when chosen.
using FontSizeItems = std::array<QAction*, 15>;
void FillFontSizeMenu(WindowActions& actions, FontSizeItems& items,
                      const std::function<void(int)>& chosen);
// Checks the item of that index alone; an index outside 0 to 14 leaves every item unchecked.
void CheckFontSize(FontSizeItems& items, int index);

// The four recent-file items: the stored entries become their captions in RecentFileList and
// on the items; an empty entry leaves its item as it is ("...").
using RecentFileItems = std::array<QAction*, 4>;
void ShowRecentFileCaptions(RecentFileItems& items);

// The digit 1 to 9 of a panel key: Ctrl alone with a digit of the main keyboard (not the
// keypad); 0 for any other key or shift state.
int PanelShortcutDigit(int keyCode, Qt::KeyboardModifiers shift);

}  // namespace zs
