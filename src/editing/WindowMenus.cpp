// Named menus and items of the editor windows.
#include "editing/WindowMenus.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

#include "app/Module1.h"
#include "editing/CsdSnippets.h"
#include "editing/RecentFileCaption.h"
#include "editing/RecentFiles.h"
#include "editing/ToolbarIcons.h"
#include "platform/text/TextRules.h"

namespace zs {

QMenu* WindowActions::AddMenu(QMenuBar* bar, QMenu* parent, const QString& name,
                              const QString& caption) {
    // The menu goes under parent when one is given and onto the bar otherwise; the name is looked
    // up again through the menu action, which replaces any earlier entry of that name.
    QMenu* menu = parent ? parent->addMenu(caption) : bar->addMenu(caption);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    actions_.insert(name, menu->menuAction());
    return menu;
}

QAction* WindowActions::AddAction(QMenu* menu, const QString& name, const QString& caption) {
    auto* action = new QAction(caption, menu);
    action->setObjectName(name);
    menu->addAction(action);
    actions_.insert(name, action);
    return action;
}

void WindowActions::SetShortcut(const QString& name, const QKeySequence& sequence) {
    QAction* a = Action(name);
    // An unknown name is skipped silently, so a shortcut must be set after its item has been
    // added.
    if (!a) return;
    a->setShortcut(sequence);
    a->setShortcutContext(Qt::WindowShortcut);
    // A menu item's shortcut works wherever the focus is in this window.
    window_->addAction(a);
}

void WindowActions::AppendKeyText(const QString& name, const QString& keys) {
    // Qt menus show the text after a tab as the key column: "&Undo" with "Ctrl+Z" becomes
    // "&Undo\tCtrl+Z". A second call appends a second key text.
    if (QAction* a = Action(name)) a->setText(a->text() + QLatin1Char('\t') + keys);
}

QMenuBar* NewMenuBar(QWidget* window) {
    auto* bar = new QMenuBar(window);
    bar->setObjectName(QStringLiteral("MenuBar"));
    // The menu bar stays in the window (no desktop-wide menu), so the layout below it holds.
    bar->setNativeMenuBar(false);
    return bar;
}

QMenu* MenuTables::Menu(QMenu* parent, const char* name, const char* caption) {
    return actions_.AddMenu(bar_, parent, QLatin1String(name), QLatin1String(caption));
}

void MenuTables::Items(QMenu* menu, std::span<const MenuItem> items) {
    for (const MenuItem& item : items) Item(menu, item);
}

QAction* MenuTables::Item(QMenu* menu, const MenuItem& item) {
    // An empty name (first byte zero) makes a separator that is not recorded by name; the name
    // must not be null, because it is read here.
    if (!*item.name) return menu->addSeparator();
    QAction* action =
        actions_.AddAction(menu, QLatin1String(item.name), QString::fromUtf8(item.caption));
    // A row without a command gets no connection. The window is the connection's context, so the
    // connection ends when the window is destroyed.
    if (item.command)
        QObject::connect(
            action, &QAction::triggered, actions_.Window(),
            [window = actions_.Window(), command = item.command] { command(*window); });
    return action;
}

void MenuTables::Key(const char* name, const QKeySequence& sequence) {
    actions_.SetShortcut(QLatin1String(name), sequence);
}

void MenuTables::RecentItems(QMenu* file, RecentFileItems& items,
                             const std::function<void(int)>& chosen) {
    for (int i = 0; i < int(items.size()); ++i) {
        // The items are named menuLastFile(0) to menuLastFile(3) after their slots and show "..."
        // until ShowRecentFileCaptions writes the stored entries.
        items[i] = actions_.AddAction(file, QStringLiteral("menuLastFile(%1)").arg(i),
                                      QStringLiteral("..."));
        QObject::connect(items[i], &QAction::triggered, actions_.Window(),
                         [chosen, i] { chosen(i); });
    }
}

QMenu* MenuTables::NewContextMenu() {
    // The menu is parented to the window rather than the bar, so it is recorded through Insert
    // instead of AddMenu.
    auto* menu = new QMenu(QStringLiteral("Popup"), actions_.Window());
    menu->setObjectName(QStringLiteral("menuPopup"));
    actions_.Insert(QStringLiteral("menuPopup"), menu->menuAction());
    return menu;
}

void MenuTables::HeaderItems(QMenu* header, const std::function<void(int)>& chosen) {
    for (int i = 0; i < int(kOrchestraHeaderItems.size()); ++i) {
        // A separator goes before every third item after the first: with nine rows, items 0–2, a
        // separator, 3–5, a separator, then 6–8.
        if (i > 0 && i % 3 == 0) header->addSeparator();
        QAction* item =
            Item(header, {kOrchestraHeaderItems[i].name, kOrchestraHeaderItems[i].caption});
        QObject::connect(item, &QAction::triggered, actions_.Window(), [chosen, i] { chosen(i); });
    }
}

void MenuTables::ToolsMenuKeys() {
    // These items must already be in the menus, because SetShortcut ignores names it cannot find.
    Key("menuCSound", QKeySequence(Qt::Key_F3));
    Key("menuCSoundAV", QKeySequence(Qt::Key_F4));
    Key("menuToolsBookmark", QKeySequence(Qt::CTRL | Qt::Key_B));
}

void FillToolbar(WindowActions& actions, QToolBar* toolbar, std::span<const ToolbarButton> buttons,
                 const std::function<void(const QString&)>& click) {
    for (const ToolbarButton& b : buttons) {
        if (!*b.key) {
            toolbar->addSeparator();
            continue;
        }
        const QString key = QLatin1String(b.key);
        auto* action = new QAction(ToolbarIcon(key), QLatin1String(b.tip), toolbar);
        action->setObjectName(key);
        action->setToolTip(QLatin1String(b.tip));
        toolbar->addAction(action);
        // Only the first action of a key is recorded, so the same key on a later toolbar is not
        // found by name, though its button still reports the key when pressed.
        if (!actions.Action(key)) actions.Insert(key, action);
        QObject::connect(action, &QAction::triggered, actions.Window(),
                         [click, key] { click(key); });
    }
}

namespace {
// Gives the toolbar's button of that key a drop-down menu that its arrow opens.
void AddDropDown(WindowActions& actions, QToolBar* toolbar, const QString& key,
                 std::initializer_list<ToolbarButton> entries,
                 const std::function<void(const QString&)>& click) {
    QAction* button = actions.Action(key);
    // The button must already be on the toolbar, so FillToolbar runs first; an unknown key adds no
    // menu.
    if (!button) return;
    auto* menu = new QMenu(toolbar);
    menu->setObjectName(key + QStringLiteral("Menu"));
    for (const ToolbarButton& entry : entries) {
        const QString entryKey = QLatin1String(entry.key);
        QAction* action = actions.AddAction(menu, entryKey, QLatin1String(entry.tip));
        QObject::connect(action, &QAction::triggered, actions.Window(),
                         [click, entryKey] { click(entryKey); });
    }
    button->setMenu(menu);
    // MenuButtonPopup keeps the button's own click, which still triggers its action, and opens the
    // menu from a separate arrow; if the action's widget is not a QToolButton, the default popup
    // mode stays.
    if (auto* tool = qobject_cast<QToolButton*>(toolbar->widgetForAction(button)))
        tool->setPopupMode(QToolButton::MenuButtonPopup);
}
}  // namespace

void AddMainToolbarDropDowns(WindowActions& actions, QToolBar* toolbar,
                             const std::function<void(const QString&)>& click) {
    AddDropDown(actions, toolbar, QStringLiteral("buttonAnalisi"),
                {{"buttonHetro", "HETRO"},
                 {"buttonLPAnal", "LPANAL"},
                 {"buttonPVAnal", "PVANAL"},
                 {"buttonPVLook", "PVLOOK"},
                 {"buttonCVAnal", "CVANAL"},
                 {"buttonDNoise", "DNOISE"},
                 {"buttonSndInfo", "SNDINFO"}},
                click);
    AddDropDown(actions, toolbar, QStringLiteral("buttonDirectHelp"),
                {{"buttonDirectHtml", "CSoundAV Html Help"}}, click);
}

void FillFontSizeMenu(WindowActions& actions, FontSizeItems& items,
                      const std::function<void(int)>& chosen) {
    // This works only after FontMenu has made item 0. The other items go into item 0's parent, the
    // Size submenu, because AddAction parents each action to its menu.
    if (!items[0]) return;
    items[0]->setText(QStringLiteral("6"));
    auto* menu = qobject_cast<QMenu*>(items[0]->parent());
    for (int i = 1; i < int(items.size()); ++i) {
        // Slots already filled are skipped, so a second call adds nothing; index i is captioned i
        // + 6, so item 14 reads "20".
        if (items[i] || !menu) continue;
        items[i] = actions.AddAction(menu, QStringLiteral("menuFontSize(%1)").arg(i),
                                     QString::number(i + 6));
        items[i]->setCheckable(true);
        QObject::connect(items[i], &QAction::triggered, items[i], [chosen, i] { chosen(i); });
    }
}

void CheckFontSize(FontSizeItems& items, int index) {
    for (QAction* item : items)
        if (item) item->setChecked(false);
    if (index >= 0 && index < int(items.size()) && items[index]) items[index]->setChecked(true);
}

void ShowRecentFileCaptions(RecentFileItems& items) {
    SharedState& m = Module1();
    const auto entries = ReadRecentFiles();
    for (int i = 0; i < kRecentFileCount; ++i) {
        // RecentFileList is used from slot 1, one above the item index: entry 0 goes to
        // RecentFileList[1] and shows on items[0]. An entry that trims to empty is stored empty,
        // and its item keeps its caption.
        m.RecentFileList[i + 1] = TrimBlanks(entries[i]);
        if (m.RecentFileList[i + 1].isEmpty()) continue;
        m.RecentFileList[i + 1] = RecentFileCaption(m.RecentFileList[i + 1]);
        if (items[i]) items[i]->setText(TrimBlanks(m.RecentFileList[i + 1]));
    }
}

void RunKeyedCommand(const QString& key, KeyedCommands commands) {
    // The scan runs the first match and returns, so a later entry with the same key never runs.
    for (const auto& [name, command] : commands) {
        if (key == QLatin1String(name)) {
            command();
            return;
        }
    }
}

int PanelShortcutDigit(int keyCode, Qt::KeyboardModifiers shift) {
    if (shift & Qt::KeypadModifier) return 0;
    const Qt::KeyboardModifiers held =
        shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Exactly Ctrl must be held: Ctrl+3 gives 3, while Ctrl+Shift+3 holds Ctrl and Shift and gives
    // 0.
    if (held != Qt::ControlModifier) return 0;
    if (keyCode < Qt::Key_1 || keyCode > Qt::Key_9) return 0;
    // Qt's digit key codes are consecutive, so Key_7 - Key_0 is 7; Key_0 itself was excluded
    // above.
    return keyCode - Qt::Key_0;
}

void RunPanelShortcut(QWidget& window, std::span<const MenuItem> panelItems, int keyCode,
                      Qt::KeyboardModifiers shift) {
    const int digit = PanelShortcutDigit(keyCode, shift);
    // Digit 0 (no panel key) or a digit past the table does nothing; digit 2 runs row 1. A row
    // without a command does nothing either.
    if (digit < 1 || digit > int(panelItems.size())) return;
    if (const MenuCommand command = panelItems[digit - 1].command) command(window);
}

void AppendPanelKeyTexts(WindowActions& actions, std::span<const MenuItem> panelItems) {
    // Captions are numbered by row position, the same way RunPanelShortcut counts; a row whose
    // name finds no action gets no text but still takes its digit.
    for (int i = 0; i < int(panelItems.size()); ++i)
        actions.AppendKeyText(QLatin1String(panelItems[i].name),
                              QStringLiteral("CTRL+%1").arg(i + 1));
}

}  // namespace zs
