// An index range's ramp as the engines that read translation text step it:
// from value c at entry a to value d at entry b, the step (d - c) / (b - a)
// in double precision added once an entry (repeated addition, never a
// multiplication), each entry the running value rounded, halves away from
// zero.
#pragma once

namespace rampel {

class IndexRamp {
 public:
  // a below b.
  IndexRamp(int a, int b, int c, int d)
      : value_(c), step_(static_cast<double>(d - c) / static_cast<double>(b - a)) {}

  // The value of the next entry, the first at a. After b - a steps the
  // running value lies within 10^-11 of d, so entry b always gets d.
  int Next() {
    // std::round, faster: the running value never falls below -10^-11
    // (c and d are 0 or more), and its part past the whole number is
    // exact, so a half is seen as a half.
    const int whole = static_cast<int>(value_);
    const int value = value_ - whole >= 0.5 ? whole + 1 : whole;
    value_ += step_;
    return value;
  }

 private:
  double value_;
  double step_;
};

}  // namespace rampel
