// Twips, the unit window geometry is described in: 15 twips per device-independent pixel.
#pragma once

#include <cmath>

namespace zs {

constexpr int kTwipsPerPixel = 15;

// Twips to pixels, rounded to the nearest pixel.
inline int TwipsToPx(double twips) {
    return static_cast<int>(std::lround(twips / kTwipsPerPixel));
}
inline int PxToTwips(int px) {
    return px * kTwipsPerPixel;
}

}  // namespace zs
