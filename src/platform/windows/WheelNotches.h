// Sums wheel deltas (high-resolution ones included) into whole notches of 120.
#pragma once

namespace zs {

class WheelNotches {
  public:
    // Adds a delta and returns the whole notches it completes, signed by direction; a turn
    // the other way starts a fresh count.
    int Add(int delta) {
        if (delta == 0) return 0;
        if ((delta > 0) != (rest_ > 0)) rest_ = 0;
        rest_ += delta;
        const int notches = rest_ / 120;
        rest_ -= notches * 120;
        return notches;
    }

  private:
    int rest_ = 0;
};

}  // namespace zs
