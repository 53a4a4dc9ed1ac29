// The search dialogs an editor command or key opens, named on their own so that the rules
// choosing one include nothing of the dialogs (which find their target window's panes).
#pragma once

namespace zs {

enum class SearchDialog { Find, Replace, GoToLine };

}  // namespace zs
