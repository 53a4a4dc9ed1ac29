// Placement hand-over between the editor windows.
#include "csd_editor/EditorPlacement.h"

namespace zs {

void StoreWindowPlacement(const Form& window, WindowPlacementT& placement) {
    // A maximised window sets only the flag, so the four numbers from the last non-maximised store
    // remain.
    if (window.IsMaximized()) {
        placement.Maximized = true;
        return;
    }
    placement.Left = window.LeftTw();
    placement.Top = window.TopTw();
    placement.Width = window.WidthTw();
    placement.Height = window.HeightTw();
    placement.Maximized = false;
}

void ApplyWindowPlacement(Form& window, const WindowPlacementT& placement) {
    // A maximised placement ignores the four numbers.
    if (placement.Maximized)
        window.SetMaximized();
    else
        window.MoveTw(placement.Left, placement.Top, placement.Width, placement.Height);
}

}  // namespace zs
