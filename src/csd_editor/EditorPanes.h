// Settings both editor windows apply to each of their panes, and the wheel routine that
// scrolls the focused one.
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

}  // namespace zs
