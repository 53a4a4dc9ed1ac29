// Named menus and items of the editor windows.
#include "editing/WindowMenus.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include "app/Module1.h"
#include "editing/RecentFileCaption.h"
#include "editing/RecentFiles.h"
#include "platform/TextRules.h"

namespace zs {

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
