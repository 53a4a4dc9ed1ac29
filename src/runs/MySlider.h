// The program's own horizontal slider: a grey strip with a draggable knob that maps a pixel
// position to a value between 0 and a maximum and tells its container what the mouse did.
#pragma once

#include <QWidget>
#include <cstdint>

class QLabel;

namespace zs {

class MySlider : public QWidget {
    Q_OBJECT
  public:
    explicit MySlider(QWidget* parent = nullptr);

    int32_t Value() const { return value_; }
    // Clamps to 0 .. Max and moves the knob; raises no event.
    void SetValue(int32_t NewValue);
    int32_t Max() const { return max_; }
    // Neither moves the knob nor re-clamps the value.
    void SetMax(int32_t NewMax) { max_ = NewMax; }
    int32_t Min() const { return min_; }
    void SetMin(int32_t NewMin) { min_ = NewMin; }

    // Geometry as the control keeps it, in pixels.
    int TrackWidth() const { return trackWidth_; }
    float KnobLeft() const { return knobLeft_; }
    QLabel* Image1() const { return image1_; }

  signals:
    // A mouse move while the knob is held with the left button alone.
    void Scroll();
    // A press on the strip outside the knob (the knob has jumped there).
    void Click();
    // A press on the knob.
    void MouseDown();
    // A release of a button pressed on the knob.
    void MouseUp();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void PlaceKnob();

    int32_t value_ = 0;
    int32_t max_ = 0;
    int32_t min_ = 0;
    int trackWidth_ = 0;
    int grabOffset_ = 0;
    float knobLeft_ = 40;  // where the knob stands until a value or a press moves it
    QLabel* image1_ = nullptr;
};

}  // namespace zs
