// Opening a search dialog on an editor pane, as both editor windows do it: an empty pane is
// refused, otherwise the dialog's target is set and the dialog shown beside the window.
#pragma once

#include <QString>

#include "editing/SearchDialogs.h"

class QWidget;

namespace zs {

class LeditControl;

// An empty pane: "No Document loaded!" (information) and the focus back in the pane.
// Otherwise FindTarget, ReplaceTarget or GoToLineTarget := target, and formTrova,
// FormSostituisci or FormTrovaRiga is shown modeless, owned by owner (an open one comes to
// the front).
void LaunchSearchDialog(SearchDialog dialog, LeditControl* pane, const QString& target,
                        QWidget* owner);

}  // namespace zs
