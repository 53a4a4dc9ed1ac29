// Toolbar artwork of the editor windows, drawn in code: one small glyph per button key.
#pragma once

#include <QIcon>
#include <QString>

class QToolBar;

namespace zs {

// The icon of a toolbar button key ("buttonCsound", "buttonTrova", …); a plain tile for a
// key it does not know.
QIcon ToolbarIcon(const QString& key);

// Makes the icons of a toolbar that the layout places itself as large as fits, so every
// button shows at the size the bar was given and none is left behind an overflow arrow.
void FitToolbarButtons(QToolBar& bar);

}  // namespace zs
