// Settings both editor windows apply to each of their panes, the wheel routine that scrolls
// one, and the focus a window opens with.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace zs {

class LeditControl;

// Background, comment (fore) and selection colours from the shared colour set.
void ApplyPaneColours(LeditControl& pane);

// Scrolls the first of the panes that has the keyboard focus by WheelScrollLines: wParam > 0
// (wheel turned away from the user) up, < 0 down; 0, or no focused pane, scrolls nothing.
void ScrollFocusedPane(std::initializer_list<LeditControl*> panes, int32_t wParam);

// Scrolls a pane by one wheel notch of WheelScrollLines lines: wParam > 0 (away from the
// user) up, < 0 down, 0 not at all. The focus stays where it is.
void ScrollByWheel(LeditControl& pane, int wParam);

// Makes the pane the one its window gives the keyboard focus: at once when the window is
// active, else when it is shown and activated. Each editor window calls it on its main pane
// at the end of its load, so it opens ready for typing (after loading and after a hand-over).
void FocusMainPane(LeditControl& pane);

}  // namespace zs
