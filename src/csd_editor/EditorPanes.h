// Settings both editor windows apply to each of their panes.
#pragma once

namespace zs {

class LeditControl;

// Background, comment (fore) and selection colours from the shared colour set.
void ApplyPaneColours(LeditControl& pane);

}  // namespace zs
