// The matcher. Its searches give the first entry at the smallest distance,
// so ties to the highest index are ties to the lowest of the entries
// numbered backwards: a matcher that breaks them so keeps the palette under
// the index 255 - i and turns every answer back.
#include "match/matcher.h"

#include <cmath>

Matcher::Matcher(const Palette& palette, const std::array<bool, 256>& allowed, MatchRule rule)
    : rule_(rule) {
  uint8_t colors[kPaletteBytes];
  std::array<bool, 256> entries;
  for (int i = 0; i < 256; i++) {
    const int k = rule.ties == Ties::kHighestIndex ? 255 - i : i;
    entries[k] = allowed[i];
    for (int c = 0; c < 3; c++) colors[3 * k + c] = palette.Color(i)[c];
  }
  sums_ = std::make_unique<SumOrder>(OrderBySum(colors, entries));
  if (rule.measure == Measure::kPerceived)
    lab_ = std::make_unique<LabOrder>(OrderByLightness(colors, entries));
}

int Matcher::Nearest(Rgb target, int none) const {
  if (Count() == 0) return none;
  if (lab_) return Answer(NearestLabEntry(*lab_, LabOf(target), -1), none);
  return Answer(
      NearestEntry(sums_->slots, target.red, target.green, target.blue, 0, Count() - 1, -1), none);
}

// The first slot at the smallest distance, slots in any order.
int Matcher::NearestFractionRgb(double red, double green, double blue, int none) const {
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
