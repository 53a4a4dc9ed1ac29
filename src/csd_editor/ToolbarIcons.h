// Toolbar artwork of the editor windows, drawn in code: one small glyph per button key.
#pragma once

#include <QIcon>
#include <QString>

namespace zs {

// The icon of a toolbar button key ("buttonCsound", "buttonTrova", …); a plain tile for a
// key it does not know.
QIcon ToolbarIcon(const QString& key);

}  // namespace zs
