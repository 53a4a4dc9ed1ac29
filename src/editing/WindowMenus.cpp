// Named menus and items of the editor windows.
#include "editing/WindowMenus.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include "app/Module1.h"
#include "editing/CsdSnippets.h"
#include "editing/RecentFileCaption.h"
#include "editing/RecentFiles.h"
#include "platform/TextRules.h"

namespace zs {

namespace {
// The context menu of both editor windows up to the searches of definition and reference; each
// window adds the rest.
constexpr MenuItem kContextMenuItems[] = {{"menuPopupTaglia", "Cut"},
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
                                          {"menuPopupReference", "Go to reference"}};
}  // namespace

QMenu* WindowActions::AddMenu(QMenuBar* bar, QMenu* parent, const QString& name,
                              const QString& caption) {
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
    if (!a) return;
    a->setShortcut(sequence);
    a->setShortcutContext(Qt::WindowShortcut);
    // A menu item's shortcut works wherever the focus is in this window.
    window_->addAction(a);
}

void WindowActions::AppendKeyText(const QString& name, const QString& keys) {
    if (QAction* a = Action(name)) a->setText(a->text() + QLatin1Char('\t') + keys);
}

QMenu* MenuTables::Menu(QMenu* parent, const char* name, const char* caption) {
    return actions_.AddMenu(bar_, parent, QLatin1String(name), QLatin1String(caption));
}

void MenuTables::Items(QMenu* menu, std::span<const MenuItem> items) {
    for (const MenuItem& item : items) {
        if (!*item.name)
            menu->addSeparator();
        else
            actions_.AddAction(menu, QLatin1String(item.name), QString::fromUtf8(item.caption));
    }
}

void MenuTables::Key(const char* name, const QKeySequence& sequence) {
    actions_.SetShortcut(QLatin1String(name), sequence);
}

void MenuTables::FileMenuEnd(QMenu* file, RecentFileItems& items) {
    Items(file, {{"menuFileProprieta", "File Prope&rties"},
                 {"", ""},
                 {"menuFilePreferenze", "Se&ttings"},
                 {"", ""}});
    for (int i = 0; i < int(items.size()); ++i)
        items[i] = actions_.AddAction(file, QStringLiteral("menuLastFile(%1)").arg(i),
                                      QStringLiteral("..."));
    file->addSeparator();
    Items(file, {{"menuFileEsci", "E&xit"}});
}

void MenuTables::FontMenu(FontSizeItems& sizes, const char* firstSizeCaption) {
    QMenu* font = Menu(nullptr, "menuFont", "F&ont");
    Items(font, {{"menuFormatoTipocarattere", "Select &Font"}});
    sizes[0] =
        actions_.AddAction(Menu(font, "menuFontSizeTitolo", "&Size"),
                           QStringLiteral("menuFontSize(0)"), QLatin1String(firstSizeCaption));
    sizes[0]->setCheckable(true);
    Items(font, {{"", ""}, {"menuLista", "&Reset Default Font"}});
}

QMenu* MenuTables::ContextMenu(QWidget* window) {
    auto* menu = new QMenu(QStringLiteral("Popup"), window);
    menu->setObjectName(QStringLiteral("menuPopup"));
    actions_.Insert(QStringLiteral("menuPopup"), menu->menuAction());
    Items(menu, kContextMenuItems);
    return menu;
}

void MenuTables::OrchestraHeaderItems(QMenu* header) {
    for (std::size_t i = 0; i < kOrchestraHeaderItems.size(); ++i) {
        if (i > 0 && i % 3 == 0) header->addSeparator();
        Items(header, {{kOrchestraHeaderItems[i].name, kOrchestraHeaderItems[i].caption}});
    }
}

void MenuTables::ToolsMenuKeys() {
    Key("menuCSound", QKeySequence(Qt::Key_F3));
    Key("menuCSoundAV", QKeySequence(Qt::Key_F4));
    Key("menuToolsBookmark", QKeySequence(Qt::CTRL | Qt::Key_B));
}

void FillFontSizeMenu(WindowActions& actions, FontSizeItems& items,
                      const std::function<void(int)>& chosen) {
    if (!items[0]) return;
    items[0]->setText(QStringLiteral("6"));
    auto* menu = qobject_cast<QMenu*>(items[0]->parent());
    for (int i = 1; i < int(items.size()); ++i) {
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
        m.RecentFileList[i + 1] = TrimBlanks(entries[i]);
        if (m.RecentFileList[i + 1].isEmpty()) continue;
        m.RecentFileList[i + 1] = RecentFileCaption(m.RecentFileList[i + 1]);
        if (items[i]) items[i]->setText(TrimBlanks(m.RecentFileList[i + 1]));
    }
}

int PanelShortcutDigit(int keyCode, Qt::KeyboardModifiers shift) {
    if (shift & Qt::KeypadModifier) return 0;
    const Qt::KeyboardModifiers held =
        shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (held != Qt::ControlModifier) return 0;
    if (keyCode < Qt::Key_1 || keyCode > Qt::Key_9) return 0;
    return keyCode - Qt::Key_0;
}

}  // namespace zs
