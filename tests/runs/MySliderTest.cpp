// The slider control's geometry and mouse rules, and the player's time text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <functional>

#include "TestSupport.h"
#include "runs/MySlider.h"
#include "runs/PlayerRules.h"

using namespace zs;

namespace {
// A slider 369 pixels wide (a travel of 353) in a shown window, recording its events.
struct SliderRig {
    // The slider is created with the window as its parent, so destroying the rig's window also
    // deletes the slider. The window must be declared first because the slider's initializer takes
    // its address.
    QWidget window;
    MySlider* slider = new MySlider(&window);
    QStringList events;
    // The height asked for is 50, but the slider keeps its own height of 14; only the width of 369
    // matters for the arithmetic. Each connection appends one word per signal, so the order of
    // emissions can be compared as a list.
    SliderRig() {
        window.resize(400, 60);
        slider->move(10, 10);
        slider->resize(369, 50);
        window.show();
        QObject::connect(slider, &MySlider::Scroll, [this] { events << "scroll"; });
        QObject::connect(slider, &MySlider::Click, [this] { events << "click"; });
        QObject::connect(slider, &MySlider::MouseDown, [this] { events << "down"; });
        QObject::connect(slider, &MySlider::MouseUp, [this] { events << "up"; });
    }
    // Sends a mouse event at slider x to the knob (as the knob's grab delivers it).
    void Knob(QEvent::Type type, int x, Qt::MouseButton button, Qt::MouseButtons held) {
        // The point is mapped from the slider to global coordinates and then into the knob's own
        // coordinates. The event's local position is therefore relative to the knob, while its
        // global position is still slider point x.
        const QPoint global = slider->mapToGlobal(QPoint(x, 5));
        QMouseEvent e(type, slider->Image1()->mapFromGlobal(global), global, button, held,
                      Qt::NoModifier);
        QApplication::sendEvent(slider->Image1(), &e);
    }
    // Unlike Knob, the event goes to the slider itself, with x already in slider coordinates.
    void Strip(QEvent::Type type, int x, Qt::MouseButton button, Qt::MouseButtons held) {
        const QPoint local(x, 5);
        QMouseEvent e(type, local, slider->mapToGlobal(local), button, held, Qt::NoModifier);
        QApplication::sendEvent(slider, &e);
    }
    // This is the knob widget's integer position, which the mouse cases compare with the rounded
    // float KnobLeft.
    int KnobX() const { return slider->Image1()->x(); }
};
}  // namespace

// Milliseconds are cut to whole seconds, not rounded, so 999 gives 00:00. Minutes go past 59
// without an hour field, so 6000000 ms is 100 minutes.
TEST(PlayerRules, TimeText) {
    const std::pair<int, const char*> cases[] = {
        {0, "00:00"},     {999, "00:00"},    {1000, "00:01"},    {59999, "00:59"},
        {61000, "01:01"}, {205000, "03:25"}, {3599999, "59:59"}, {6000000, "100:00"},
    };
    for (const auto& [ms, text] : cases) EXPECT_EQ(PlayTimeText(ms), text) << ms;
}

// The travel is the width less 16, so 369 gives 353. A knob at 100 maps to 100 * 600 / 353 =
// 169.97, shown as 170. Value 300 maps back to 300 * 353 / 600 = 176.5. The fourth argument is
// what comes back when there is nothing to divide by.
TEST(PlayerRules, SliderArithmetic) {
    // Worked example: travel 353, maximum 600.
    EXPECT_EQ(SliderValueForKnob(100, 600, 369, 0), 170);
    EXPECT_FLOAT_EQ(SliderKnobForValue(300, 600, 369, 0), 176.5f);
    // Halves go to the even neighbour; no travel keeps the value; no maximum keeps the knob.
    EXPECT_EQ(SliderValueForKnob(1, 1, 18, 9), 0);
    EXPECT_EQ(SliderValueForKnob(3, 1, 18, 9), 2);
    // Width 16 leaves a travel of 0, so the fourth argument, 9, is returned.
    EXPECT_EQ(SliderValueForKnob(5, 600, 16, 9), 9);
    EXPECT_FLOAT_EQ(SliderKnobForValue(0, 0, 369, 40), 40);
    // Clamps: 0 first, then the upper end.
    EXPECT_EQ(SliderClampValue(-5, 600), 0);
    EXPECT_EQ(SliderClampValue(700, 600), 600);
    // With a negative maximum, 3 is first raised to 0 and then lowered to -5, so the upper end
    // wins.
    EXPECT_EQ(SliderClampValue(3, -5), -5);
    EXPECT_FLOAT_EQ(SliderClampKnob(-3, 369), 0);
    // The knob's range runs from 0 to the travel of 353, not to the full width.
    EXPECT_FLOAT_EQ(SliderClampKnob(400, 369), 353);
}

TEST(MySlider, PropertiesAndGeometry) {
    SliderRig r;
    MySlider& s = *r.slider;
    EXPECT_EQ(s.Value(), 0);
    EXPECT_EQ(s.Max(), 0);
    EXPECT_EQ(s.Min(), 0);
    EXPECT_EQ(s.height(), 14);  // 215 twips, whatever the container asked for
    EXPECT_EQ(s.TrackWidth(), 369);
    EXPECT_EQ(r.KnobX(), 40);

    s.SetValue(5);  // before any maximum
    // The value is clamped to the maximum of 0. The knob stays at its starting 40 because a zero
    // maximum keeps the knob where it is.
    EXPECT_EQ(s.Value(), 0);
    EXPECT_EQ(r.KnobX(), 40);

    s.SetMax(600);
    struct Case {
        int set;
        int value;
        float knob;
    };
    // Each case sets a value and expects it clamped to 0..600, with the knob at value * 353 / 600.
    // So 700 ends at 600 with the knob at 353, and -5 ends at 0 with the knob at 0.
    const Case cases[] = {{300, 300, 176.5f}, {700, 600, 353}, {-5, 0, 0}, {600, 600, 353}};
    for (const Case& c : cases) {
        s.SetValue(c.set);
        EXPECT_EQ(s.Value(), c.value) << c.set;
        EXPECT_FLOAT_EQ(s.KnobLeft(), c.knob) << c.set;
    }
    s.SetMax(100);  // neither re-clamps nor moves
    // Value 600 now exceeds the maximum of 100 and stays so until the next SetValue.
    EXPECT_EQ(s.Value(), 600);
    EXPECT_FLOAT_EQ(s.KnobLeft(), 353);
    s.SetMin(7);
    EXPECT_EQ(s.Min(), 7);
    EXPECT_EQ(s.Value(), 600);

    s.resize(200, 40);  // the knob stays; the track follows
    EXPECT_EQ(s.height(), 14);
    EXPECT_EQ(s.TrackWidth(), 200);
    EXPECT_FLOAT_EQ(s.KnobLeft(), 353);
    // None of the setters or the resize emitted Scroll, Click, MouseDown or MouseUp.
    EXPECT_TRUE(r.events.isEmpty());
}

// Each case starts a fresh rig at maximum 600 and acts with mouse events. It then checks the
// signals in order, the knob, the value and the knob widget's position.
TEST(MySlider, MouseRules) {
    using T = QEvent::Type;
    const auto L = Qt::LeftButton;
    const auto R = Qt::RightButton;
    struct Case {
        const char* name;
        int startValue;  // with maximum 600
        std::function<void(SliderRig&)> act;
        QStringList events;
        float knob;
        int value;
    };
    const Case cases[] = {
        {"drag the knob",
         0,
         [&](SliderRig& r) {
             // The press at knob x 5 sets the grab point. The moves to 55 and 105 shift the knob
             // by 50 and then 100 from 0, so it ends at 100 and the value is 170, as in the worked
             // example, with one Scroll per move.
             r.Knob(T::MouseButtonPress, 5, L, L);
             r.Knob(T::MouseMove, 55, Qt::NoButton, L);
             r.Knob(T::MouseMove, 105, Qt::NoButton, L);
             r.Knob(T::MouseButtonRelease, 105, L, Qt::NoButton);
         },
         {"down", "scroll", "scroll", "up"},
         100,
         170},
        {"drag beyond the right end",
         0,
         [&](SliderRig& r) {
             r.Knob(T::MouseButtonPress, 5, L, L);
             // The knob would reach 1995 but is clamped at the travel of 353, which gives the
             // maximum value of 600.
             r.Knob(T::MouseMove, 2000, Qt::NoButton, L);
             r.Knob(T::MouseButtonRelease, 2000, L, Qt::NoButton);
         },
         {"down", "scroll", "up"},
         353,
         600},
        {"drag beyond the left end",
         600,
         [&](SliderRig& r) {
             // At value 600 the knob sits at 353, so slider x 358 is 5 pixels into it.
             r.Knob(T::MouseButtonPress, 358, L, L);
             r.Knob(T::MouseMove, -500, Qt::NoButton, L);
             r.Knob(T::MouseMove, -501, Qt::NoButton, L);  // no move, still a Scroll
             r.Knob(T::MouseButtonRelease, -500, L, Qt::NoButton);
         },
         {"down", "scroll", "scroll", "up"},
         0,
         0},
        {"press and release without a move",
         0,
         [&](SliderRig& r) {
             r.Knob(T::MouseButtonPress, 5, L, L);
             // Without a move no Scroll is sent; the press and release alone give down and up.
             r.Knob(T::MouseButtonRelease, 5, L, Qt::NoButton);
         },
         {"down", "up"},
         0,
         0},
        {"drag with the right button",
         0,
         [&](SliderRig& r) {
             // Only the left button drags. The right button still gives down and up, but its move
             // leaves the knob at 0.
             r.Knob(T::MouseButtonPress, 5, R, R);
             r.Knob(T::MouseMove, 105, Qt::NoButton, R);
             r.Knob(T::MouseButtonRelease, 105, R, Qt::NoButton);
         },
         {"down", "up"},
         0,
         0},
        {"drag with both buttons",
         0,
         [&](SliderRig& r) {
             r.Knob(T::MouseButtonPress, 5, L, L);
             // The second press also emits down. With both buttons held the move does not drag,
             // and each release emits up.
             r.Knob(T::MouseButtonPress, 5, R, L | R);
             r.Knob(T::MouseMove, 105, Qt::NoButton, L | R);
             r.Knob(T::MouseButtonRelease, 105, R, L);
             r.Knob(T::MouseButtonRelease, 105, L, Qt::NoButton);
         },
         {"down", "down", "up", "up"},
         0,
         0},
        {"press on the strip near its right end",
         0,
         [&](SliderRig& r) {
             // A strip press puts the knob's left edge at the press x, clamped to 353, and emits
             // only Click, with no down, and its release emits no up. The right-button case at x
             // 200 moves the knob too, giving 200 * 600 / 353 = 339.94, shown as 340.
             r.Strip(T::MouseButtonPress, 365, L, L);
             r.Strip(T::MouseMove, 100, Qt::NoButton, L);  // moves nothing
             r.Strip(T::MouseButtonRelease, 100, L, Qt::NoButton);
         },
         {"click"},
         353,
         600},
        {"press on the strip with the right button",
         0,
         [&](SliderRig& r) { r.Strip(T::MouseButtonPress, 200, R, R); },
         {"click"},
         200,
         340},
    };
    for (const Case& c : cases) {
        SliderRig r;
        r.slider->SetMax(600);
        r.slider->SetValue(c.startValue);
        c.act(r);
        EXPECT_EQ(r.events, c.events) << c.name;
        EXPECT_FLOAT_EQ(r.slider->KnobLeft(), c.knob) << c.name;
        EXPECT_EQ(r.slider->Value(), c.value) << c.name;
        // The knob widget's integer x must equal the float knob position rounded by qRound.
        EXPECT_EQ(r.KnobX(), qRound(c.knob)) << c.name;
    }
}
