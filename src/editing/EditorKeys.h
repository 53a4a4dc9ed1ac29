// Keys both editor windows' panes handle the same way: the search keys and the help file the
// help keys need.
#pragma once

#include <QString>
#include <optional>

#include "editing/SearchDialogs.h"

class QWidget;

namespace zs {

class CommonDialog;
class LeditControl;

// The dialog a key opens: find, find and replace or go to line for F, H or G with Ctrl,
// Ctrl+Shift, Alt+Shift, Ctrl+Alt or Ctrl+Alt+Shift (shift: 1 Shift, 2 Ctrl, 4 Alt, summed);
// none for any other key.
std::optional<SearchDialog> SearchKeyDialog(int keyCode, int shift);

// Whether the Csound help file is set; when it is not, the help keys' message is shown.
bool HelpFileSetForKeys();

// The keys every pane handles alike: F2 opens the Csound help's contents, Ctrl+Alt+Z redoes
// (the key is consumed). False for any other key.
bool HandleCommonPaneKey(LeditControl& pane, int& keyCode, int shift, CommonDialog& dialog,
                         QWidget* owner);

}  // namespace zs
