// Line-number gutter: the row numbers text, its drawing, clicks and wheel notches.
#include "editing/LineNumberGutter.h"

#include <QCursor>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "app/Module1.h"
#include "platform/editor/LeditControl.h"
#include "platform/text/TextRules.h"
#include "platform/windows/Twips.h"

namespace zs {
namespace {

// The number of the last row a gutter numbers (rows of unitsVertical pixels, not 0).
double LastRowNumber(int firstLine, int heightPx, int unitsVertical) {
    // Row count as a double, then rounded: firstLine 10, heightPx 100, unitsVertical 16 gives 10 +
    // 6.25 - 1 = 15.25, which rounds to 15, so rows 10 to 15 are numbered.
    return RoundHalfEven(firstLine + static_cast<double>(heightPx) / unitsVertical - 1);
}

}  // namespace

QString GutterNumbersText(int firstLine, int heightPx, int unitsVertical) {
    // Without this check a positive height divided by zero would give an infinite end, and the
    // loop below would never stop.
    if (unitsVertical == 0) return QString();
    const double end = LastRowNumber(firstLine, heightPx, unitsVertical);
    QString text;
    // The end is a whole double after rounding, so the comparison takes each row up to and
    // including it. An end below firstLine yields an empty text.
    for (qint64 i = firstLine; i <= end; ++i) {
        text += QString::number(i);
        text += QStringLiteral("\r\n");
    }
    return text;
}

int GutterClickLine(int clickYPx, int unitsVertical, int firstVisibleLine) {
    if (unitsVertical == 0) return 0;
    // floor on a double keeps clicks above the top negative: y -5 with rows of 16 gives
    // floor(-0.3125) = -1, where integer division would give 0. y 40 gives row 2 past the first
    // visible line.
    return static_cast<int>(std::floor(static_cast<double>(clickYPx) / unitsVertical)) +
           firstVisibleLine;
}

int GutterGapPx(const QFont& font) {
    // Half the width of a '0', but never under 3 pixels: a 9-pixel digit gives 4, and a 5-pixel
    // digit gives 2, raised to 3.
    return std::max(3, QFontMetrics(font).horizontalAdvance(QLatin1Char('0')) / 2);
}

qint64 LargestGutterNumber(const LeditControl& pane) {
    const double lastRow =
        LastRowNumber(pane.FirstVisibleLine(), pane.TextAreaHeight(), pane.UnitsVertical());
    // lastRow is already a whole number, so the cast drops nothing. A pane scrolled past its
    // text's end still sizes the gutter for the rows it shows.
    return std::max<qint64>(pane.LineCount(), static_cast<qint64>(lastRow));
}

int GutterWidthPx(const QFont& font, int digits) {
    // Sized by a run of zeros: six digits of an 8-pixel '0' plus a 4-pixel gap gives 52.
    return QFontMetrics(font).horizontalAdvance(QString(digits, QLatin1Char('0'))) +
           GutterGapPx(font);
}

double GutterWidthTw(const QFont& font, const QList<const LeditControl*>& panes) {
    qint64 largest = 0;
    for (const LeditControl* pane : panes)
        if (pane) largest = std::max(largest, LargestGutterNumber(*pane));
    // Null panes are skipped. A largest number of 1234567 needs 7 digits, while anything up to
    // 999999 still gets 6.
    const int digits = std::max<int>(6, QString::number(largest).size());
    return PxToTwips(GutterWidthPx(font, digits));
}

LineNumberGutter::LineNumberGutter(QWidget* parent) : QWidget(parent) {
    // The background fill is what erases old numbers, since paintEvent draws nothing for an empty
    // text.
    setAutoFillBackground(true);
    setCursor(GutterCursor());
}

void LineNumberGutter::DrawText(const QString& text, int rowHeightPx, int areaHeightPx) {
    text_ = text;
    rowHeight_ = rowHeightPx;
    areaHeight_ = areaHeightPx;
    // Only stores the values and queues a repaint; the drawing itself happens in paintEvent.
    update();
}

void LineNumberGutter::ClearDrawing() {
    text_.clear();
    update();
}

void LineNumberGutter::SetFontFace(const QString& name, double pointSize) {
    QFont f = font();
    // An empty name or a non-positive size keeps the current family or size.
    if (!name.isEmpty()) f.setFamily(name);
    if (pointSize > 0) f.setPointSizeF(pointSize);
    // The style flags are cleared so the numbers stay plain whatever font is passed in.
    f.setBold(false);
    f.setItalic(false);
    f.setUnderline(false);
    f.setStrikeOut(false);
    setFont(f);
}

void LineNumberGutter::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (text_.isEmpty()) return;
    QPainter painter(this);
    painter.setFont(font());
    const QFontMetrics metrics(font());
    // Rows of rowHeight_ pixels keep the numbers level with the pane's lines; the font height is
    // used only when no row height was given.
    const int row = rowHeight_ > 0 ? rowHeight_ : metrics.height();
    // Nothing beside the pane's horizontal scroll bar.
    const int bottom = areaHeight_ >= 0 ? std::min(areaHeight_, height()) : height();
    // The clip cuts a partly visible last row at the bottom instead of letting it spill below.
    painter.setClipRect(0, 0, width(), bottom);
    const int right = width() - GutterGapPx(font());
    QStringList lines = text_.split(QStringLiteral("\r\n"));
    // A text ending in CR LF splits with an empty last item: "1\r\n2\r\n" gives "1", "2", "", and
    // the "" is dropped.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    int y = 0;
    for (const QString& line : lines) {
        // Rows starting at or below the bottom could not show, so the loop stops there.
        if (y >= bottom) break;
        painter.drawText(QRect(0, y, right, row), Qt::AlignRight | Qt::AlignVCenter, line);
        y += row;
    }
}

void LineNumberGutter::mousePressEvent(QMouseEvent* event) {
    int button = 0;
    switch (event->button()) {
        case Qt::LeftButton:
            button = 1;
            break;
        case Qt::RightButton:
            button = 2;
            break;
        case Qt::MiddleButton:
            button = 4;
            break;
        default:
            break;
    }
    const Qt::KeyboardModifiers m = event->modifiers();
    // The bits combine, so Ctrl with Alt gives 6.
    const int shift = (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
                      (m & Qt::AltModifier ? 4 : 0);
    const QPoint p = event->position().toPoint();
    emit MouseDown(button, shift, PxToTwips(p.x()), PxToTwips(p.y()));
    // Accepted so the press does not also reach the parent widget.
    event->accept();
}

void LineNumberGutter::wheelEvent(QWheelEvent* event) {
    // The gutter never scrolls by itself: whole notches go to the window.
    event->accept();
    // The count that wheelNotches_ reports for this delta sets the signals: 2 emits Wheel(120)
    // twice, -1 emits Wheel(-120) once, and 0 emits nothing.
    const int notches = wheelNotches_.Add(event->angleDelta().y());
    for (int i = 0; i < notches; ++i) emit Wheel(120);
    for (int i = 0; i > notches; --i) emit Wheel(-120);
}

void PaintLineNumbers(LeditControl& pane, LineNumberGutter& gutter) {
    SharedState& m = Module1();
    // While hidden the gutter and the shared text keep whatever they held.
    if (!m.LineNumbersVisible) return;
    m.GutterText.clear();
    // The rows the pane shows above its horizontal scroll bar.
    const int height = pane.TextAreaHeight();
    const int first = pane.FirstVisibleLine();
    // The font is set before drawing, so rows are measured and drawn in the pane's face and size.
    gutter.SetFontFace(pane.FontName(), pane.FontSize());
    gutter.ClearDrawing();
    const int rowHeight = pane.UnitsVertical();
    // The same text is kept in the shared state and handed to the gutter.
    m.GutterText = GutterNumbersText(first, height, rowHeight);
    gutter.DrawText(m.GutterText, rowHeight, height);
}

void SelectGutterLine(LeditControl& pane, int yTwips) {
    // The click arrives in twips and is turned into pixels, because row heights are in pixels.
    const int line =
        GutterClickLine(TwipsToPx(yTwips), pane.UnitsVertical(), pane.FirstVisibleLine());
    pane.StartLine = line;
    pane.EndLine = line;
    pane.StartPos = 0;
    // A line too long for the end position keeps the end position it had.
    const int length = pane.GetLineLength(line);
    if (length <= 32767) pane.EndPos = length;
    // Applied only after all four selection fields are set.
    pane.SetSelection();
    pane.SetFocus();
}

QCursor GutterCursor() {
    // Made once and kept for the program's life (a pixmap must not outlive the application).
    static const QCursor* cursor = [] {
        // A transparent fill leaves only the polygon visible.
        QPixmap pixmap(32, 32);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        // Antialiasing is off, so the cursor's edges stay hard pixels.
        painter.setRenderHint(QPainter::Antialiasing, false);
        // The standard arrow mirrored left to right: tip at (12, 0).
        const QPolygon arrow({{12, 0}, {12, 16}, {8, 12}, {5, 18}, {3, 17}, {6, 11}, {1, 11}});
        // White outline with a black fill, as a cursor's arrow is drawn.
        painter.setPen(Qt::white);
        painter.setBrush(Qt::black);
        painter.drawPolygon(arrow);
        painter.end();
        // The hot spot (12, 0) is the polygon's tip.
        return new QCursor(pixmap, 12, 0);
    }();
    return *cursor;
}

}  // namespace zs
