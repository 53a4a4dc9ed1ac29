// Saving a pane's text with its failure reported.
#include "csd_editor/DocumentSave.h"

#include "app/Module1.h"
#include "platform/LeditControl.h"
#include "platform/MsgBox.h"

namespace zs {

bool IsUnnamed(const QString& path) {
    return path.isEmpty() || path == kUntitled || path == QLatin1String("[Untitled.CSD]");
}

bool SavePaneText(LeditControl& pane, const QString& path, const QString& title) {
    if (pane.SaveToFile(path)) return true;
    MsgBox(QStringLiteral("Cannot save the file!\r\n") + path, 48, title);
    return false;
}

}  // namespace zs
