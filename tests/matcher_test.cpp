// The matcher against the plain loop that visits the allowed entries in the
// order of the tie rule and keeps one only when it is strictly nearer than
// the best so far: the same answer for every setting (measure, ties, bound
// factor, with and without a near entry), on random palettes where equal
// distances are common, random allowed sets, exact matches and targets
// past 255.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "match/matcher.h"
#include "tests/plain_tables.h"

namespace {

double PlainDistance(Measure measure, const double* target, const uint8_t* color) {
  if (measure == Measure::kPerceived) {
    return PlainMeasure(PlainOklabOf(target[0], target[1], target[2]),
                        PlainOklabOf(color[0], color[1], color[2]));
  }
  double d = 0;
  for (int k = 0; k < 3; k++) d += (target[k] - color[k]) * (target[k] - color[k]);
  return d;
}

// The first allowed entry in the tie rule's order strictly nearer than
// bound, else fallback.
int PlainMatch(const Palette& palette, const std::array<bool, 256>& allowed, MatchRule rule,
               const double* target, double bound, int fallback) {
  int result = fallback;
  for (int n = 0; n < 256; n++) {
    const int i = rule.ties == Ties::kLowestIndex ? n : 255 - n;
    if (!allowed[i]) continue;
    const double d = PlainDistance(rule.measure, target, palette.Color(i));
    if (d < bound) result = i, bound = d;
  }
  return result;
}

struct Setting {
  Measure measure;
  Ties ties;
  int32_t boundFactor;
};

constexpr Setting kSettings[] = {
    {Measure::kRgb, Ties::kLowestIndex, 2},       {Measure::kRgb, Ties::kLowestIndex, 4},
    {Measure::kRgb, Ties::kHighestIndex, 2},      {Measure::kPerceived, Ties::kLowestIndex, 2},
    {Measure::kPerceived, Ties::kLowestIndex, 4}, {Measure::kPerceived, Ties::kHighestIndex, 2},
};

TEST(Matcher, AgreesWithThePlainLoopInEverySetting) {
  for (const Setting& setting : kSettings) {
    const MatchRule rule{setting.measure, setting.ties, setting.boundFactor};
    const int rounds = setting.measure == Measure::kRgb ? 200 : 40;
    std::mt19937 random(1234);
    auto below = [&](int n) { return static_cast<int>(random() % n); };
    for (int round = 0; round < rounds; round++) {
      // Every other palette has 4 levels a component: ties everywhere.
      Palette palette;
      const int levels = round % 2 == 0 ? 4 : 256;
      for (uint8_t& term : palette.colors) term = static_cast<uint8_t>(below(levels) * (255 / (levels - 1)));
      std::array<bool, 256> allowed{};
      const int kind = round % 4;
      for (int i = 0; i < 256; i++) allowed[i] = kind == 0 || (kind == 1 ? i >= 100 : below(3) != 0);
      if (round % 8 == 3) allowed.fill(false), allowed[below(256)] = true;  // one entry alone
      const Matcher matcher(palette, allowed, rule);
      int someAllowed = 0;
      while (!allowed[someAllowed]) someAllowed++;
      for (int query = 0; query < 40; query++) {
        Rgb target{below(256), below(256), below(256)};
        if (query % 8 == 0) target = {256 + below(769), 0, 256 + below(769)};
        if (query % 5 == 0) {  // an entry's own colour, an exact match
          const uint8_t* c = palette.Color(below(256));
          target = {c[0], c[1], c[2]};
        }
        const Rgb originColor = query % 3 == 0 ? Rgb{0, 0, 0} : Rgb{below(256), below(256), below(256)};
        const double t[3] = {double(target.red), double(target.green), double(target.blue)};
        const double o[3] = {double(originColor.red), double(originColor.green), double(originColor.blue)};
        const MatchOrigin origin = matcher.From(originColor);
        const int nearOrigin = PlainMatch(palette, allowed, rule, o, HUGE_VAL, 0);
        ASSERT_EQ(origin.nearest, nearOrigin) << "round " << round;
        ASSERT_EQ(matcher.Nearest(target, -1), PlainMatch(palette, allowed, rule, t, HUGE_VAL, -1))
            << "round " << round << " query " << query;

        const uint8_t originBytes[3] = {static_cast<uint8_t>(originColor.red),
                                        static_cast<uint8_t>(originColor.green),
                                        static_cast<uint8_t>(originColor.blue)};
        const double bound = rule.boundFactor * PlainDistance(rule.measure, t, originBytes);
        const int plain = PlainMatch(palette, allowed, rule, t, bound, nearOrigin);
        ASSERT_EQ(matcher.NearestWithin(target, origin), plain)
            << "round " << round << " query " << query << " target " << target.red << ","
            << target.green << "," << target.blue;
        int near = below(256);
        while (!allowed[near]) near = (near + 1) % 256;
        ASSERT_EQ(matcher.NearestWithin(target, origin, near), plain)
            << "round " << round << " query " << query << " near " << near;

        // A blend's colour, halfway between two entries.
        const uint8_t *x = palette.Color(below(256)), *y = palette.Color(below(256));
        const double blend[3] = {(x[0] + y[0]) / 2.0, (x[1] + y[1]) / 2.0, (x[2] + y[2]) / 2.0};
        const int plainBlend = PlainMatch(palette, allowed, rule, blend, HUGE_VAL, -1);
        ASSERT_EQ(matcher.NearestFraction(blend[0], blend[1], blend[2], -1), plainBlend);
        ASSERT_EQ(matcher.NearestFraction(blend[0], blend[1], blend[2], -1, someAllowed), plainBlend);
      }
    }
  }
}

// With nothing allowed every question has its "none"; a target at the
// origin is within no bound.
TEST(Matcher, NothingAllowedAndTargetsAtTheOrigin) {
  Palette palette;
  for (int i = 0; i < 256; i++) palette.colors[3 * i] = static_cast<uint8_t>(i);
  for (const Setting& setting : kSettings) {
    const MatchRule rule{setting.measure, setting.ties, setting.boundFactor};
    const Matcher none(palette, {}, rule);
    EXPECT_EQ(none.Count(), 0);
    EXPECT_EQ(none.Nearest({10, 0, 0}, 77), 77);
    EXPECT_EQ(none.NearestFraction(10, 0, 0, 77), 77);
    EXPECT_EQ(none.From({10, 0, 0}).nearest, 0);
    EXPECT_EQ(none.NearestWithin({300, 300, 300}, none.From({0, 0, 0})), 0);

    std::array<bool, 256> all;
    all.fill(true);
    const Matcher every(palette, all, rule);
    const MatchOrigin black = every.From({0, 0, 0});
    EXPECT_EQ(black.nearest, 0);
    EXPECT_EQ(every.NearestWithin({0, 0, 0}, black), 0);
    EXPECT_EQ(every.NearestWithin({0, 0, 0}, black, 5), 0);
    EXPECT_EQ(every.NearestWithin({40, 0, 0}, black), 40);
  }
}

// Ties between two entries of one colour go the rule's way, in every search.
TEST(Matcher, TiesGoTheRulesWay) {
  Palette palette;
  for (int i : {3, 9}) palette.colors[3 * i] = palette.colors[3 * i + 1] = 100;
  std::array<bool, 256> allowed{};
  allowed[3] = allowed[9] = true;
  for (const Setting& setting : kSettings) {
    const MatchRule rule{setting.measure, setting.ties, setting.boundFactor};
    const Matcher matcher(palette, allowed, rule);
    const int tie = setting.ties == Ties::kLowestIndex ? 3 : 9;
    EXPECT_EQ(matcher.Nearest({100, 100, 0}, -1), tie);
    EXPECT_EQ(matcher.Nearest({0, 0, 0}, -1), tie);
    EXPECT_EQ(matcher.NearestFraction(100.5, 99.5, 0, -1), tie);
    EXPECT_EQ(matcher.NearestWithin({101, 101, 0}, matcher.From({0, 0, 0})), tie);
    EXPECT_EQ(matcher.NearestWithin({101, 101, 0}, matcher.From({0, 0, 0}), 12 - tie), tie);
  }
}

}  // namespace
