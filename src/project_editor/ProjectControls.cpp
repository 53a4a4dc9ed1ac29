// Splitter grips and floating-panel drag handles of the project window.
#include "project_editor/ProjectControls.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPolygon>
#include <algorithm>

namespace zs {

SplitterGrip::SplitterGrip(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), orientation_(orientation) {
    // Mouse tracking makes moves arrive even with no button held; the MouseMove receiver tells a
    // drag from a hover by the buttons it is given.
    setMouseTracking(true);
    // A horizontal splitter is dragged up and down, so it takes the vertical sizing cursor, and
    // the reverse for a vertical one.
    setCursor(orientation == Qt::Horizontal ? Qt::SizeVerCursor : Qt::SizeHorCursor);
    resize(sizeHint());
}

void SplitterGrip::paintEvent(QPaintEvent* event) {
    (void)event;
    QPainter p(this);
    const QColor blue(0, 0, 128);
    p.fillRect(rect(), Qt::white);
    p.setPen(blue);
    // Shrinking the rectangle by one pixel keeps the frame's right and bottom lines inside the
    // widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setBrush(blue);
    // With the default 15 x 13 size, cx = 7 and cy = 6. The up triangle then has its tip at (7,2)
    // and its base on y = 5 from x 4 to 10; the down triangle has its tip at (7,10) and its base
    // on y = 7.
    const int w = width(), h = height(), cx = w / 2, cy = h / 2;
    if (orientation_ == Qt::Horizontal) {
        p.drawPolygon(QPolygon({{cx, 2}, {cx - 3, cy - 1}, {cx + 3, cy - 1}}));
        p.drawPolygon(QPolygon({{cx, h - 3}, {cx - 3, cy + 1}, {cx + 3, cy + 1}}));
    } else {
        p.drawPolygon(QPolygon({{2, cy}, {cx - 1, cy - 3}, {cx - 1, cy + 3}}));
        p.drawPolygon(QPolygon({{w - 3, cy}, {cx + 1, cy - 3}, {cx + 1, cy + 3}}));
    }
}

void SplitterGrip::mousePressEvent(QMouseEvent* event) {
    // The grip keeps the mouse while the button is held: later moves come here too.
    event->accept();
    // Screen coordinates stay comparable between press and moves even though the grip itself moves
    // during the drag.
    emit MouseDown(event->globalPosition().toPoint());
}

void SplitterGrip::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    emit MouseMove(event->buttons(), event->globalPosition().toPoint());
}

namespace {

class PanelDrag : public QObject {
  public:
    // The filter is parented to the handle, so it is deleted with it. panel_ is a QPointer, so it
    // reads null once the panel is gone, and every event is then passed through.
    PanelDrag(QWidget* handle, QWidget* panel) : QObject(handle), panel_(panel) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        (void)watched;
        if (!panel_) return false;
        switch (event->type()) {
            case QEvent::MouseButtonPress: {
                auto* e = static_cast<QMouseEvent*>(event);
                // Only the offset matters: a later move puts the panel at its press position plus
                // the cursor's travel. Returning false lets the handle still see the press.
                grab_ = e->globalPosition().toPoint() - panel_->pos();
                return false;
            }
            case QEvent::MouseMove: {
                auto* e = static_cast<QMouseEvent*>(event);
                // The left button must be held alone; left plus right, for example, does not drag.
                if (e->buttons() != Qt::LeftButton) return false;
                QPoint to = e->globalPosition().toPoint() - grab_;
                if (QWidget* parent = panel_->parentWidget()) {
                    // The upper bound is floored at 0, so a panel wider than its parent pins to 0
                    // and the clamp never gets a high below its low. Example: parent 400, panel
                    // 150 gives x in 0..250.
                    to.setX(std::clamp(to.x(), 0, std::max(0, parent->width() - panel_->width())));
                    to.setY(
                        std::clamp(to.y(), 0, std::max(0, parent->height() - panel_->height())));
                }
                panel_->move(to);
                // Returning true consumes the move, so the handle does not also process it.
                return true;
            }
            default:
                return false;
        }
    }

  private:
    QPointer<QWidget> panel_;
    QPoint grab_;
};

}  // namespace

void MakePanelDragHandle(QWidget* handle, QWidget* panel) {
    handle->installEventFilter(new PanelDrag(handle, panel));
    handle->setCursor(Qt::SizeAllCursor);
}

}  // namespace zs
