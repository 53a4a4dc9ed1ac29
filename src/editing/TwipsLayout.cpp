// Placement arithmetic in twips.
#include "editing/TwipsLayout.h"

#include <cmath>

#include "platform/text/TextRules.h"

namespace zs {

void TwipsPlacer::Place(TwRect& control, double left, double top, double width,
                        double height) const {
    // A negative width or height leaves the control where it was; a zero size is still placed.
    if (width < 0 || height < 0) return;
    control = {Round(left), Round(top), Round(width), Round(height)};
}

double TwipsPlacer::Round(double v) const {
    if (pixel_ <= 0) return v;
    // Snaps to the nearest whole pixel: with pixel 15, 100 twips is 100/15 ≈ 6.67, which rounds to
    // 7 and gives 105.
    return std::round(v / pixel_) * pixel_;
}

TwRect WindowHalfRect(WindowHalf half, int workRightPx, int workBottomPx, double pixel) {
    const double w = RoundHalfEven(workRightPx * pixel);
    const double h = RoundHalfEven(workBottomPx * pixel);
    switch (half) {
        case WindowHalf::Up:
            // h / 2 is not rounded again: an odd h such as 16215 gives halves of 8107.5 twips.
            return {0, 0, w, h / 2};
        case WindowHalf::Down:
            return {0, h / 2, w, h / 2};
        case WindowHalf::Left:
            return {0, 0, w / 2, h};
        case WindowHalf::Right:
            return {w / 2, 0, w / 2, h};
    }
    return {};
}

}  // namespace zs
