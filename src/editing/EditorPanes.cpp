// Pane settings shared by the editor windows.
#include "editing/EditorPanes.h"

#include "app/Module1.h"
#include "platform/editor/LeditControl.h"
#include "platform/windows/Twips.h"

namespace zs {

void ApplyPaneColours(LeditControl& pane) {
    const SharedState& m = Module1();
    pane.SetBackColor(m.BackgroundColor);
    pane.SetForeColor(m.RemindersColor);
    pane.SetBackColorSelected(m.SelectionBackColor);
    pane.SetForeColorSelected(m.SelectionForeColor);
}

void ApplyPaneSettings(LeditControl& pane, const PaneSettings& settings) {
    // Each optional part is applied only when present. The shared set goes on before the single
    // picked colour, so that colour wins for its member.
    if (settings.tabWidth) pane.SetTabStopSize(*settings.tabWidth);
    if (settings.autoIndent) pane.SetAutoIndent(*settings.autoIndent);
    if (settings.colourSet) ApplyPaneColours(pane);
    switch (settings.colour) {
        case PaneColour::BackColor:
            pane.SetBackColor(settings.colourValue);
            break;
        case PaneColour::ForeColor:
            pane.SetForeColor(settings.colourValue);
            break;
        case PaneColour::BackColorSelected:
            pane.SetBackColorSelected(settings.colourValue);
            break;
        case PaneColour::ForeColorSelected:
            pane.SetForeColorSelected(settings.colourValue);
            break;
        case PaneColour::None:
            break;
    }
    // One repaint after all parts, whichever of them were set.
    pane.Redraw();
}

void ScrollByWheel(LeditControl& pane, int wParam) {
    if (wParam == 0) return;
    const int lines = Module1().WheelScrollLines;
    pane.SetFirstVisibleLine(pane.FirstVisibleLine() + (wParam >= 1 ? -lines : lines));
}

void FocusMainPane(LeditControl& pane) {
    pane.SetFocus();
}

void ApplyPlainFace(LeditControl& pane, const QString& face) {
    pane.SetFontName(face);
    pane.SetFontBold(false);
    pane.SetFontUnderline(false);
    pane.SetFontItalic(false);
    pane.SetFontStrikethru(false);
}

int StepFontSize(int size, int step, bool& apply) {
    // Size 20 stepped +1 gives 21, so apply is false and 20 comes back. Size 6 stepped -1 gives 5,
    // so apply is false and 6 comes back. Size 25 stepped -1 gives 24 with apply true.
    const int stepped = size + step;
    // Only the bound stepped towards counts: a size beyond the other bound comes back by one.
    apply = step > 0 ? stepped <= 20 : stepped >= 6;
    if (apply) return stepped;
    return step > 0 ? 20 : 6;
}

void PlaceCaretForMenu(LeditControl& pane, int xTwips, int yTwips) {
    // With no selection the caret always moves to the click.
    bool placeCaret = pane.SelLength() == 0;
    if (!placeCaret) {
        pane.GetSelection();
        const int clickX = TwipsToPx(xTwips);
        const int clickY = TwipsToPx(yTwips);
        const int line = clickY / pane.UnitsVertical() + pane.FirstVisibleLine();
        int startX = 0, startY = 0, endX = 0, endY = 0;
        pane.GetLocation(pane.StartLine, pane.StartPos, startX, startY);
        pane.GetLocation(pane.EndLine, pane.EndPos, endX, endY);
        // The click is outside when its line lies before or after the selection's lines, or when
        // it falls left of the start on the start line or right of the end on the end line.
        placeCaret = line < pane.StartLine || line > pane.EndLine ||
                     (line == pane.StartLine && clickX < startX) ||
                     (line == pane.EndLine && clickX > endX);
    }
    if (placeCaret) pane.PlaceCaretAt(xTwips, yTwips);
}

void InsertAtCaret(LeditControl& pane, const QString& text) {
    // The selected text is removed first, so the insertion takes its place.
    if (!pane.SelText().isEmpty()) pane.SetSelText(QString());
    pane.InsertText(text);
}

}  // namespace zs
