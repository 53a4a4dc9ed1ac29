// Pane settings shared by the editor windows.
#include "csd_editor/EditorPanes.h"

#include "app/Module1.h"
#include "platform/LeditControl.h"

namespace zs {

// The colours are read from the shared state at each call, so a pane shows changed colours only
// after this is called again. The fore colour is RemindersColor.
void ApplyPaneColours(LeditControl& pane) {
    const SharedState& m = Module1();
    pane.SetBackColor(m.BackgroundColor);
    pane.SetForeColor(m.RemindersColor);
    pane.SetBackColorSelected(m.SelectionBackColor);
    pane.SetForeColorSelected(m.SelectionForeColor);
}

void ScrollFocusedPane(std::initializer_list<LeditControl*> panes, int32_t wParam) {
    for (LeditControl* pane : panes) {
        // Null, hidden and unfocused panes are skipped, and only the first focused pane scrolls.
        if (!pane || pane->isHidden() || !pane->HasFocus()) continue;
        ScrollByWheel(*pane, wParam);
        return;
    }
}

void ScrollByWheel(LeditControl& pane, int wParam) {
    if (wParam == 0) return;
    const int lines = Module1().WheelScrollLines;
    pane.SetFirstVisibleLine(pane.FirstVisibleLine() + (wParam >= 1 ? -lines : lines));
}

void FocusMainPane(LeditControl& pane) {
    pane.SetFocus();
}

}  // namespace zs
