// The one matcher every tool chooses palette entries with: among the entries
// it allows, the one nearest a colour by squared RGB distance or by
// perceived colour, ties to the lowest or the highest index; bounded from
// an origin colour, with the entry nearest the origin as the fallback. A
// tool builds one for its palette and its flags and asks it, passing it on
// to whoever matches; the fast searches are inside.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>

#include "base/palette.h"
#include "match/nearest_color.h"

enum class Measure { kRgb, kPerceived };
enum class Ties { kLowestIndex, kHighestIndex };

struct MatchRule {
  Measure measure = Measure::kRgb;
  Ties ties = Ties::kLowestIndex;
  // A bounded match takes an entry only when its distance from the target
  // is below this factor times the target's distance from the origin
  // (squared RGB distances, or perceived measures).
  int32_t boundFactor = 2;
};

// A colour to match. Components lie within -1024..1024; the tools' targets
// are 0..255, but a ramp's first levels can pass 255.
struct Rgb {
  int32_t red, green, blue;
};

// Where bounded matches measure from, and the allowed entry nearest it:
// their answer when no entry lies within the bound.
struct MatchOrigin {
  Rgb rgb;
  LabColor lab;
  int nearest;
};

class Matcher {
 public:
  // Only the measure of the rule is prepared: an RGB matcher converts
  // nothing to OKLab. The entries allowed are taken as given: a tool that
  // must not choose past its palette's count leaves those out itself.
  Matcher(const Palette& palette, const std::array<bool, 256>& allowed, MatchRule rule);

  // The entries allowed.
  int Count() const { return sums_->count; }
  const MatchRule& Rule() const { return rule_; }

  // The allowed entry nearest the target, none when no entry is allowed.
  int Nearest(Rgb target, int none) const;
  // The same for a colour of fractional components within 0..255 (a blend
  // of colours); near, an allowed entry near the target (or -1), narrows
  // the search.
  int NearestFraction(double red, double green, double blue, int none, int near = -1) const;

  // The origin's colour and its nearest allowed entry (0 when none is).
  MatchOrigin From(Rgb origin) const;
  // The allowed entry nearest the target when it lies within the bound from
  // the origin, else the origin's nearest. near, an allowed entry near the
  // target (the answer for a colour beside it), narrows the search; -1 for
  // none.
  int NearestWithin(Rgb target, const MatchOrigin& origin, int near = -1) const;

 private:
  // An entry as the searches number it, and back: with ties to the highest
  // index the palette is searched numbered backwards (see matcher.cpp).
  int Inside(int entry) const {
    return rule_.ties == Ties::kHighestIndex && entry >= 0 ? 255 - entry : entry;
  }
  // An entry a search found (or -1 for none) as the palette numbers it.
  int Answer(int found, int fallback) const { return found < 0 ? fallback : Inside(found); }
  int NearestFractionRgb(double red, double green, double blue, int none) const;
  // A target in OKLab: components within 0..255 are looked up, others
  // worked out.
  static LabColor LabOf(Rgb target);

  MatchRule rule_;
  // Large, so kept off the stack: a matcher may be made on a thread's or
  // the page's small one.
  std::unique_ptr<SumOrder> sums_;
  std::unique_ptr<LabOrder> lab_;  // only for the perceived measure
};

// The questions a table asks for every entry are made inline: a call of
// their own costs the editor's recomputation a quarter of its time.

inline LabColor Matcher::LabOf(Rgb target) {
  auto within = [](int32_t x) { return x >= 0 && x <= 255; };
  if (within(target.red) && within(target.green) && within(target.blue))
    return ToLab(target.red, target.green, target.blue);
  return ToLabOfFraction(target.red, target.green, target.blue);
}

inline int Matcher::NearestFraction(double red, double green, double blue, int none,
                                    int near) const {
  if (!lab_) return NearestFractionRgb(red, green, blue, none);
  return Answer(
      NearestLabEntry(*lab_, ToLabOfFraction(red, green, blue), HUGE_VAL, -1, Inside(near)), none);
}

inline int Matcher::NearestWithin(Rgb target, const MatchOrigin& origin, int near) const {
  if (Count() == 0) return origin.nearest;
  int found;
  if (lab_) {
    const LabColor lab = LabOf(target);
    found = NearestLabEntry(*lab_, lab, rule_.boundFactor * LabMeasure(lab, origin.lab), -1,
                            Inside(near));
  } else {
    const Rgb& o = origin.rgb;
    const int32_t bound = BoundFrom(rule_.boundFactor, target.red, target.green, target.blue,
                                    o.red, o.green, o.blue);
    found = near >= 0 ? NearestEntryNear(*sums_, target.red, target.green, target.blue,
                                         Inside(near), bound, -1)
                      : NearestEntryInRange(sums_->slots, target.red, target.green, target.blue, 0,
                                            Count() - 1, bound, -1);
  }
  return Answer(found, origin.nearest);
}
