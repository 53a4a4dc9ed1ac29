// Placement of the editor windows and their controls: the placement handed from one editor
// window to the next (stored before a hand-over, applied at load), a control placed in twips,
// and the window moved to a half of the work area.
#pragma once

#include "app/Module1.h"
#include "editing/TwipsLayout.h"
#include "platform/windows/Form.h"

namespace zs {

// Maximised, or the four numbers in twips; a maximised window keeps the last stored numbers.
void StoreWindowPlacement(const Form& window, WindowPlacementT& placement);
void ApplyWindowPlacement(Form& window, const WindowPlacementT& placement);

// Puts a control at a place in twips (whole pixels); a negative size leaves it where it is.
void PlaceControl(QWidget* control, const TwRect& place);
// Where a control stands, in twips.
TwRect ControlRect(const QWidget* control);

// Moves the window's outer frame onto a half of its screen's work area (WorkAreaRect is
// refreshed first); a maximised window is made normal first.
void SnapWindowHalf(Form& window, WindowHalf half);

}  // namespace zs
