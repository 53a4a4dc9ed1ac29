// Small controls of the project window: the splitter grips, and the title by which a floating
// panel is dragged inside the window.
#pragma once

#include <QPoint>
#include <QWidget>

namespace zs {

// A grip of 15 x 13 pixels: a dark-blue frame round a white field with two dark-blue
// triangles, pointing up and down (horizontal splitter) or left and right (vertical), with
// the matching sizing pointer. Reports every press and every mouse move, also while a button
// pressed on it is held outside it, with the cursor's screen position.
class SplitterGrip : public QWidget {
    Q_OBJECT
  public:
    SplitterGrip(Qt::Orientation orientation, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {15, 13}; }

  signals:
    void MouseDown(const QPoint& cursor);
    void MouseMove(Qt::MouseButtons buttons, const QPoint& cursor);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    Qt::Orientation orientation_;
};

// Makes `handle` the title of `panel`: moving the mouse over it with the left button alone
// held moves the panel with the mouse, kept inside its parent. Other buttons do nothing.
void MakePanelDragHandle(QWidget* handle, QWidget* panel);

}  // namespace zs
