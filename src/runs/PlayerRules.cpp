// Time text and slider arithmetic of the wave player.
#include "runs/PlayerRules.h"

#include <cmath>

namespace zs {

QString UnplayableReason(const WavInfo& info) {
    switch (info.fault) {
        case WavFault::NotWave:
            return QStringLiteral("It is not a WAV file.");
        case WavFault::Incomplete:
            return QStringLiteral("Its WAV header has no format or no sound data.");
        case WavFault::UnsupportedFormat:
            return QStringLiteral("Its sample format (format tag %1, %2 bits) cannot be played.")
                .arg(info.formatTag)
                .arg(info.bitsPerSample);
        case WavFault::UnsupportedLayout:
            return QStringLiteral("Its %1 channels at %2 Hz cannot be played.")
                .arg(info.channels)
                .arg(info.sampleRate);
        case WavFault::Unreadable:
        case WavFault::None:
            break;
    }
    // Unreadable, None and any value the switch does not name all give the generic line.
    return QStringLiteral("It cannot be read.");
}

// Integer division truncates: 999 ms gives "00:00", and 61500 ms gives 61 s, which is "01:01".
QString PlayTimeText(int32_t milliseconds) {
    const int32_t seconds = milliseconds / 1000;
    const int32_t minutes = seconds / 60;
    return QStringLiteral("%1:%2")
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

float SliderKnobForValue(int32_t value, int32_t max, int trackWidth, float currentKnob) {
    // A max of 0 would divide by zero, so the knob keeps its current edge.
    if (max == 0) return currentKnob;
    const double travel = trackWidth - kSliderKnobAllowance;
    // Example: width 216, so travel is 200; a value of 25 of 100 gives 25 * 200 / 100 = 50.
    return static_cast<float>(static_cast<double>(value) * travel / max);
}

int32_t SliderClampValue(int32_t value, int32_t max) {
    if (value < 0) value = 0;
    if (value > max) value = max;
    return value;
}

float SliderClampKnob(float left, int trackWidth) {
    const float end = static_cast<float>(trackWidth - kSliderKnobAllowance);
    if (left < 0) left = 0;
    if (left > end) left = end;
    return left;
}

int32_t SliderValueForKnob(float left, int32_t max, int trackWidth, int32_t currentValue) {
    const int travel = trackWidth - kSliderKnobAllowance;
    if (travel == 0) return currentValue;
    // rint rounds half to even under the default rounding mode. Example: left 1, max 1, travel 2 →
    // 0.5 → 0; left 50, max 100, travel 200 → 25.
    const double v = std::rint(static_cast<double>(left) * max / travel);
    // The negated test also catches NaN, which fails both comparisons.
    if (!(v >= INT32_MIN && v <= INT32_MAX)) return currentValue;
    return static_cast<int32_t>(v);
}

}  // namespace zs
