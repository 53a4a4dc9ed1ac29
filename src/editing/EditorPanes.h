// Settings and behaviours both editor windows give their panes: colours, what the settings
// dialog applies, the plain editor face and the size steps, the wheel routine that scrolls a pane,
// the focus a window opens with, the caret of a context menu, and text inserted at the caret.
#pragma once

#include <QString>
#include <cstdint>
#include <initializer_list>
#include <optional>

namespace zs {

class LeditControl;

// Background, comment (fore) and selection colours from the shared colour set.
void ApplyPaneColours(LeditControl& pane);

// A colour that is a pane's own member (the other colours of the set are read by the colouring
// as each word is drawn).
enum class PaneColour { None, BackColor, ForeColor, BackColorSelected, ForeColorSelected };

// What the settings dialog gives the panes of the editor window that opened it; each part is
// applied only where it is set.
struct PaneSettings {
    std::optional<int> tabWidth;
    std::optional<bool> autoIndent;
    bool colourSet = false;                // the pane colours of the shared set (ApplyPaneColours)
    PaneColour colour = PaneColour::None;  // one member and its colour, as just picked
    int32_t colourValue = 0;
};

// Applies the settings to the pane in the order above, then repaints it.
void ApplyPaneSettings(LeditControl& pane, const PaneSettings& settings);

// Scrolls a pane by one wheel notch of WheelScrollLines lines: wParam > 0 (away from the
// user) up, < 0 down, 0 not at all. The focus stays where it is.
void ScrollByWheel(LeditControl& pane, int wParam);

// Makes the pane the one its window gives the keyboard focus: at once when the window is
// active, else when it is shown and activated. Each editor window calls it on its main pane
// at the end of its load, so it opens ready for typing (after loading and after a hand-over).
void FocusMainPane(LeditControl& pane);

// The face given, with bold, underline, italic and strikethrough off.
void ApplyPlainFace(LeditControl& pane, const QString& face);

// The editor size after a step of the size buttons (+1 or -1): the stepped size when it does
// not pass the bound stepped towards (20 up, 6 down; `apply` true); otherwise that bound, with
// `apply` false (nothing else changes).
int StepFontSize(int size, int step, bool& apply);

// A right click at (x, y) twips: inside the selection it stays, anywhere else the caret moves
// to the clicked point, as a left click there would.
void PlaceCaretForMenu(LeditControl& pane, int xTwips, int yTwips);

// Replaces the selection (or inserts at the caret) by text in the document's own line ends;
// the caret ends after it.
void InsertAtCaret(LeditControl& pane, const QString& text);

}  // namespace zs
