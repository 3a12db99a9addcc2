// The matcher. Its searches give the first entry at the smallest distance,
// so ties to the highest index are ties to the lowest of the entries
// numbered backwards: a matcher that breaks them so keeps the palette under
// the index 255 - i and turns every answer back.
#include "match/matcher.h"

#include <cmath>

namespace {

int Inside(const MatchRule& rule, int entry) {
  return rule.ties == Ties::kHighestIndex && entry >= 0 ? 255 - entry : entry;
}

// Components within 0..255 are looked up; others are worked out.
LabColor LabOf(Rgb target) {
  auto within = [](int32_t x) { return x >= 0 && x <= 255; };
  if (within(target.red) && within(target.green) && within(target.blue))
    return ToLab(target.red, target.green, target.blue);
  return ToLabOfFraction(target.red, target.green, target.blue);
}

}  // namespace

Matcher::Matcher(const Palette& palette, const std::array<bool, 256>& allowed, MatchRule rule)
    : rule_(rule) {
  uint8_t colors[kPaletteBytes];
  std::array<bool, 256> entries;
  for (int i = 0; i < 256; i++) {
    const int k = Inside(rule, i);
    entries[k] = allowed[i];
    for (int c = 0; c < 3; c++) colors[3 * k + c] = palette.Color(i)[c];
  }
  sums_ = std::make_unique<SumOrder>(OrderBySum(colors, entries));
  if (rule.measure == Measure::kPerceived)
    lab_ = std::make_unique<LabOrder>(OrderByLightness(colors, entries));
}

int Matcher::Answer(int found, int fallback) const {
  return found < 0 ? fallback : Inside(rule_, found);
}

int Matcher::Nearest(Rgb target, int none) const {
  if (Count() == 0) return none;
  if (lab_) return Answer(NearestLabEntry(*lab_, LabOf(target), -1), none);
  return Answer(
      NearestEntry(sums_->slots, target.red, target.green, target.blue, 0, Count() - 1, -1), none);
}

int Matcher::NearestFraction(double red, double green, double blue, int none, int near) const {
  if (lab_) {
    return Answer(NearestLabEntry(*lab_, ToLabOfFraction(red, green, blue), HUGE_VAL, -1,
                                  Inside(rule_, near)),
                  none);
  }
  const MatchPalette& slots = sums_->slots;
  double best = HUGE_VAL;
  int where = -1;
  for (int s = 0; s < Count(); s++) {
    const double dr = red - slots.red[s], dg = green - slots.green[s], db = blue - slots.blue[s];
    const double d = dr * dr + dg * dg + db * db;
    if (d < best || (d == best && slots.entry[s] < where)) best = d, where = slots.entry[s];
  }
  return Answer(where, none);
}

MatchOrigin Matcher::From(Rgb origin) const {
  MatchOrigin from{origin, {}, 0};
  if (lab_) from.lab = LabOf(origin);
  from.nearest = Nearest(origin, 0);
  return from;
}

int Matcher::NearestWithin(Rgb target, const MatchOrigin& origin, int near) const {
  if (Count() == 0) return origin.nearest;
  int found;
  if (lab_) {
    const LabColor lab = LabOf(target);
    found = NearestLabEntry(*lab_, lab, rule_.boundFactor * LabMeasure(lab, origin.lab), -1,
                            Inside(rule_, near));
  } else {
    const Rgb& o = origin.rgb;
    const int32_t bound = BoundFrom(rule_.boundFactor, target.red, target.green, target.blue,
                                    o.red, o.green, o.blue);
    found = near >= 0 ? NearestEntryNear(*sums_, target.red, target.green, target.blue,
                                         Inside(rule_, near), bound, -1)
                      : NearestEntryInRange(sums_->slots, target.red, target.green, target.blue, 0,
                                            Count() - 1, bound, -1);
  }
  return Answer(found, origin.nearest);
}
