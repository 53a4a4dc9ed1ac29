// Pure rules of the wave player: the time text, why a file cannot be played, and the slider's
// knob and value arithmetic.
#pragma once

#include <QString>
#include <cstdint>

#include "platform/sound/WavReader.h"

namespace zs {

// The line of the player's message that says why a file cannot be played.
QString UnplayableReason(const WavInfo& info);

// Milliseconds as "mm:ss": whole minutes and the seconds within the minute, each at least two
// digits ("00:00", "01:01", "100:00").
QString PlayTimeText(int32_t milliseconds);

// The slider's knob picture leaves this many pixels of the track unused at its right end.
constexpr int kSliderKnobAllowance = 16;

// Knob left edge for a value already within range; a maximum of 0 keeps the current edge.
float SliderKnobForValue(int32_t value, int32_t max, int trackWidth, float currentKnob);
// A value set from outside, kept within 0 .. max (0 first, then max).
int32_t SliderClampValue(int32_t value, int32_t max);
// A knob edge kept within 0 .. trackWidth - 16 (0 first, then the right end).
float SliderClampKnob(float left, int trackWidth);
// The value a knob edge stands for, rounded half to even; a travel of 0 keeps the current
// value.
int32_t SliderValueForKnob(float left, int32_t max, int trackWidth, int32_t currentValue);

}  // namespace zs
