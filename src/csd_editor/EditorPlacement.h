// Placement handed from one editor window to the next: stored before a hand-over, applied
// at load.
#pragma once

#include "app/Module1.h"
#include "platform/Form.h"

namespace zs {

// Maximised, or the four numbers in twips; a maximised window keeps the last stored numbers.
void StoreWindowPlacement(const Form& window, WindowPlacementT& placement);
void ApplyWindowPlacement(Form& window, const WindowPlacementT& placement);

}  // namespace zs
