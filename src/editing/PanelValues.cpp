// Reading and writing the editor windows' panel values.
#include "editing/PanelValues.h"

#include "app/Module1.h"
#include "app/modRegistry.h"

namespace zs {

namespace {
const QString kWindowKey = QStringLiteral("Software\\Zolvane\\Window\\");
const QString kHide = QStringLiteral("HIDE");

// Only exactly "HIDE" reads as hidden; a missing value falls back to the empty default and reads
// as shown.
bool StoredAsHidden(const QString& name) {
    return GetRegString(HKEY_CURRENT_USER, kWindowKey, name, QString()) == kHide;
}

void Store(const QString& name, bool shown) {
    // A shown panel writes an empty text, and a hidden one writes "HIDE".
    SetRegString(HKEY_CURRENT_USER, kWindowKey, name, shown ? QString() : kHide);
}
}  // namespace

StoredPanels ReadStoredPanels() {
    StoredPanels stored;
    // When the layout is not remembered the defaults apply, with every panel shown.
    if (Module1().RememberLayout != QLatin1String("YES")) return stored;
    stored.lineNumbersHidden = StoredAsHidden(QStringLiteral("LineNumbers"));
    stored.bookBarHidden = StoredAsHidden(QStringLiteral("BookBar"));
    stored.onLineHelpHidden = StoredAsHidden(QStringLiteral("OnLineHelp"));
    stored.toolbarHidden = StoredAsHidden(QStringLiteral("Toolbar"));
    return stored;
}

void StorePanelValues(bool withBookBar) {
    const SharedState& m = Module1();
    // Writes regardless of RememberLayout.
    Store(QStringLiteral("LineNumbers"), m.LineNumbersVisible);
    // Without the BookBar its stored value is left untouched.
    if (withBookBar) Store(QStringLiteral("BookBar"), m.BookBarVisible);
    Store(QStringLiteral("OnLineHelp"), m.OnLineHelpVisible);
    Store(QStringLiteral("Toolbar"), m.ToolbarVisible);
}

}  // namespace zs
