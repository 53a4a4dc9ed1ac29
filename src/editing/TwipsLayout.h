// Placement arithmetic both editor windows lay their controls out with, in twips: a control's
// place, placing it as the control reads it back, and the four window halves of the work area.
#pragma once

namespace zs {

// A control's place in twips; fractions are kept until a control rounds them.
struct TwRect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    bool operator==(const TwRect&) const = default;
};

// Places a control: a negative size keeps the old place; otherwise the control takes the place
// as it reads it back, rounded to whole device pixels of `pixel` twips (0 keeps fractions).
class TwipsPlacer {
  public:
    explicit TwipsPlacer(double pixel) : pixel_(pixel) {}
    void Place(TwRect& control, double left, double top, double width, double height) const;

  private:
    double Round(double v) const;
    double pixel_;
};

// The window halves of the work area, as outer frame rectangles in twips. The halves are
// measured from the screen's top-left corner, with the work area's right and bottom edges
// (pixels, exclusive) as the full width and height.
enum class WindowHalf { Up, Down, Left, Right };
TwRect WindowHalfRect(WindowHalf half, int workRightPx, int workBottomPx, double pixel = 15);

}  // namespace zs
