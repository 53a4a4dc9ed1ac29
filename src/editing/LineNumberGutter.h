// Line-number gutter beside an editor pane: the numbers of the rows the pane shows, drawn
// right-aligned one per row a small gap before the text; its width for the windows' layouts; a
// click reports its place, the wheel its notches.
#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QWidget>

#include "platform/windows/WheelNotches.h"

namespace zs {

class LeditControl;

// The numbers of the rows that fit in a pane heightPx high with rows unitsVertical high,
// from firstLine on, each followed by CR LF ("" when the row height is 0). A partly visible
// last row is numbered when the row count, rounded half to even, reaches it.
QString GutterNumbersText(int firstLine, int heightPx, int unitsVertical);

// The line of a gutter click clickYPx pixels below the gutter's top (0 when the row height
// is 0, as no row can be told).
int GutterClickLine(int clickYPx, int unitsVertical, int firstVisibleLine);

// The gap in pixels between a gutter's numbers and the pane's text, for the gutter's font.
int GutterGapPx(const QFont& font);

// The largest line number the gutter beside the pane can show: its text's last line, or the
// last row of the pane when the text is shorter than the pane.
qint64 LargestGutterNumber(const LeditControl& pane);

// The width in pixels of a gutter for numbers of that many digits: the digits in the gutter's
// font and the gap before the text.
int GutterWidthPx(const QFont& font, int digits);

// The width in twips both windows' layouts give their gutters: GutterWidthPx for as many digits
// as the largest number any of the panes can show has (at least six). A whole number of pixels.
double GutterWidthTw(const QFont& font, const QList<const LeditControl*>& panes);

class LineNumberGutter : public QWidget {
    Q_OBJECT
  public:
    explicit LineNumberGutter(QWidget* parent = nullptr);

    // Clears the gutter, then draws text (lines split at CR LF), each line right-aligned in
    // its own row of rowHeightPx pixels (the font's line height when 0), the gap short of the
    // right edge; nothing is drawn below areaHeightPx (the whole height when negative).
    void DrawText(const QString& text, int rowHeightPx = 0, int areaHeightPx = -1);
    void ClearDrawing();
    QString DrawnText() const { return text_; }

    void SetFontFace(const QString& name, double pointSize);
    QFont Font() const { return font(); }

  signals:
    // Mouse buttons 1 left, 2 right, 4 middle; shift 1 Shift, 2 Ctrl, 4 Alt; x, y in twips.
    void MouseDown(int button, int shift, int x, int y);
    // Whole wheel notches: +120 away from the user, -120 towards.
    void Wheel(int delta);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    QString text_;
    int rowHeight_ = 0;
    int areaHeight_ = -1;
    WheelNotches wheelNotches_;
};

// Draws the numbers of the rows a pane shows above its horizontal scroll bar into its gutter, in
// the pane's font (nothing while LineNumbersVisible is off).
void PaintLineNumbers(LeditControl& pane, LineNumberGutter& gutter);

// A gutter click yTwips below the gutter's top selects the whole line beside it (without its
// line end) and gives the pane the focus.
void SelectGutterLine(LeditControl& pane, int yTwips);

// The gutter's pointer: an arrow pointing up and to the right, hot spot at its tip.
QCursor GutterCursor();

}  // namespace zs
