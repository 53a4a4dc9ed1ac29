// Slider strip, knob picture and cursor, and the mouse rules of the knob and the strip.
#include "runs/MySlider.h"

#include <QBitmap>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "platform/windows/Twips.h"
#include "runs/PlayerRules.h"

namespace zs {
namespace {
// The slider's fixed height, converted to pixels with TwipsToPx wherever it is applied.
constexpr int kHeightTwips = 215;

// A 14 x 12 grey knob, light in the middle and darker towards both sides, with four grips.
QPixmap KnobPicture() {
    QPixmap pixmap(14, 12);
    QPainter p(&pixmap);
    QLinearGradient shade(0, 0, 14, 0);
    shade.setColorAt(0.0, QColor(110, 110, 110));
    shade.setColorAt(0.5, QColor(236, 236, 236));
    shade.setColorAt(1.0, QColor(110, 110, 110));
    p.fillRect(pixmap.rect(), shade);
    p.setPen(QColor(64, 64, 64));
    // The grips fall on columns 3, 5, 7 and 9, from row 3 to row 8.
    for (int x : {4, 6, 8, 10}) p.drawLine(x - 1, 3, x - 1, 8);
    p.setPen(QColor(80, 80, 80));
    // With a 1-pixel pen, a 13 x 11 rectangle covers the outermost pixels of the 14 x 12 picture.
    p.drawRect(0, 0, 13, 11);
    return pixmap;
}

// A 32 x 32 monochrome pointing hand, hot spot at the tip of the finger (13, 9).
QCursor HandCursor() {
    QBitmap shape(32, 32);
    QBitmap mask(32, 32);
    // Both bitmaps start clear, so every pixel outside the hand is transparent.
    shape.fill(Qt::color0);
    mask.fill(Qt::color0);
    const QPolygon hand({{12, 9},
                         {15, 9},
                         {15, 16},
                         {18, 16},
                         {18, 17},
                         {21, 17},
                         {21, 18},
                         {24, 18},
                         {24, 26},
                         {22, 30},
                         {13, 30},
                         {9, 24},
                         {8, 20},
                         {10, 19},
                         {12, 21},
                         {12, 9}});
    {
        // Where the mask is set and the shape is not, the cursor is white. Filling the mask with a
        // 2-pixel outline gives a white hand whose black outline, drawn below, stays inside the
        // opaque area.
        QPainter m(&mask);
        m.setPen(QPen(Qt::color1, 2));
        m.setBrush(Qt::color1);
        m.drawPolygon(hand);
    }
    {
        QPainter s(&shape);
        s.setPen(QPen(Qt::color1, 1));
        s.setBrush(Qt::NoBrush);
        s.drawPolygon(hand);
        // Two short lines mark the gaps between the fingers.
        s.drawLine(18, 17, 18, 21);
        s.drawLine(21, 18, 21, 21);
    }
    return QCursor(shape, mask, 13, 9);
}
}  // namespace

MySlider::MySlider(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(pal);
    setFixedHeight(TwipsToPx(kHeightTwips));
    image1_ = new QLabel(this);
    image1_->setObjectName(QStringLiteral("Image1"));
    image1_->setPixmap(KnobPicture());
    image1_->setFixedSize(14, 12);
    image1_->setCursor(HandCursor());
    // Mouse events on the knob come to eventFilter here. Because it returns true, a press on the
    // knob never also reaches mousePressEvent as a strip click.
    image1_->installEventFilter(this);
    PlaceKnob();
}

void MySlider::PlaceKnob() {
    // The knob edge is kept as a float and rounded to the nearest pixel only when it is placed.
    image1_->move(static_cast<int>(std::lround(knobLeft_)), 0);
}

void MySlider::SetValue(int32_t NewValue) {
    // The value is clamped before the knob is placed. Example: width 216, max 100, value 150 →
    // value 100, knob at 100 * 200 / 100 = 200.
    value_ = SliderClampValue(NewValue, max_);
    knobLeft_ = SliderKnobForValue(value_, max_, trackWidth_, knobLeft_);
    PlaceKnob();
}

void MySlider::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A layout that changes the height is undone. The new width becomes the track, but the knob
    // moves only on the next SetValue or press.
    if (height() != TwipsToPx(kHeightTwips)) resize(width(), TwipsToPx(kHeightTwips));
    trackWidth_ = width();
}

void MySlider::mousePressEvent(QMouseEvent* event) {
    // A press on the strip: the knob's left edge jumps to the press point.
    knobLeft_ = SliderClampKnob(static_cast<float>(event->position().x()), trackWidth_);
    // Example: width 216, max 100, a press at x 250 → knob clamped to 200 → value 200 * 100 / 200
    // = 100.
    value_ = SliderValueForKnob(knobLeft_, max_, trackWidth_, value_);
    PlaceKnob();
    event->accept();
    emit Click();
}

bool MySlider::eventFilter(QObject* watched, QEvent* event) {
    if (watched != image1_) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // The offset uses global positions, so the same point of the knob stays under the
            // cursor. Example: knob at 40, press at global x 540 → offset 500; a move to 560 puts
            // the knob at 60.
            grabOffset_ = static_cast<int>(std::rint(mouse->globalPosition().x() - knobLeft_));
            emit MouseDown();
            return true;
        }
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // A move with no button, or with any button other than the left alone, is consumed and
            // does not move the knob.
            if (mouse->buttons() != Qt::LeftButton) return true;
            knobLeft_ = SliderClampKnob(
                static_cast<float>(mouse->globalPosition().x() - grabOffset_), trackWidth_);
            value_ = SliderValueForKnob(knobLeft_, max_, trackWidth_, value_);
            PlaceKnob();
            emit Scroll();
            return true;
        }
        case QEvent::MouseButtonRelease:
            emit MouseUp();
            return true;
        default:
            return QWidget::eventFilter(watched, event);
    }
}

}  // namespace zs
