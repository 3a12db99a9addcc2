// The fast nearest-colour searches against the plain loop that keeps an
// entry only when it is strictly nearer than the best so far: the same answer
// on many random palettes, ranges and targets, ties and exact matches
// included, and whichever eligible entry the narrowed search starts from.
#include <gtest/gtest.h>

#include <random>

#include "lumbrel/lumbrel.h"
#include "tests/plain_tables.h"

namespace lumbrel {
namespace {

// A random palette of the round; every fourth has only 4 levels a
// component, so equal distances are common.
void FillRandomPalette(std::mt19937& random, int round, uint8_t* palette) {
  const int levels = round % 4 == 0 ? 4 : 256;
  for (int i = 0; i < 768; i++) {
    palette[i] = static_cast<uint8_t>(static_cast<int>(random() % levels) * (255 / (levels - 1)));
  }
}

TEST(NearestColorSearch, AgreesWithThePlainLoop) {
  std::mt19937 random(1234);
  auto below = [&](int n) { return static_cast<int>(random() % n); };
  uint8_t palette[768];
  for (int round = 0; round < 400; round++) {
    FillRandomPalette(random, round, palette);
    if (round % 5 == 0) palette[3 * below(256)] = palette[3 * below(256) + 1] = 0;
    MatchPalette columns = PrepareMatchPalette(palette);
    for (int query = 0; query < 100; query++) {
      int low = below(256);
      int high = low + below(256 - low);
      SumOrder order = OrderBySum(palette, EntriesFromTo(low, high));
      int fallback = below(256);
      int32_t target[3];
      for (auto& t : target) t = below(8) == 0 ? 0 : below(8) == 0 ? 256 + below(769) : below(256);
      if (query % 10 == 0) {  // an entry's own colour, an exact match
        int entry = below(256);
        for (int k = 0; k < 3; k++) target[k] = palette[3 * entry + k];
      }
      int plain =
          PlainNearestInRange(target[0], target[1], target[2], palette, low, high, fallback);
      ASSERT_EQ(NearestInRange(target[0], target[1], target[2], columns, low, high, fallback),
                plain)
          << "round " << round << " target " << target[0] << "," << target[1] << "," << target[2]
          << " range " << low << ".." << high;
      int32_t bound = 2 * (target[0] * target[0] + target[1] * target[1] + target[2] * target[2]);
      int near = low + below(high - low + 1);
      ASSERT_EQ(NearestEntryNear(order, target[0], target[1], target[2], near, bound, fallback),
                plain)
          << "round " << round << " near " << near;
    }
  }
}

// By perceived colour, targets within 0..255 and the bound from an origin.
TEST(NearestColorSearch, PerceivedAgreesWithThePlainLoop) {
  std::mt19937 random(5678);
  auto below = [&](int n) { return static_cast<int>(random() % n); };
  uint8_t palette[768];
  for (int round = 0; round < 100; round++) {
    FillRandomPalette(random, round, palette);
    for (int query = 0; query < 50; query++) {
      int low = below(256);
      int high = low + below(256 - low);
      LabOrder lab = OrderByLightness(palette, EntriesFromTo(low, high));
      int fallback = below(256);
      PlainColor target, origin;
      for (auto& t : target) t = below(256);
      for (auto& o : origin) o = query % 3 == 0 ? 0 : below(256);
      if (query % 10 == 0) {  // an entry's own colour, an exact match
        int entry = below(256);
        for (int k = 0; k < 3; k++) target[k] = palette[3 * entry + k];
      }
      LabColor labTarget = ToLab(target[0], target[1], target[2]);
      double bound = 2 * LabMeasure(labTarget, ToLab(origin[0], origin[1], origin[2]));
      int near = query % 2 == 0 ? -1 : low + below(high - low + 1);
      ASSERT_EQ(NearestLabEntry(lab, labTarget, bound, fallback, near),
                PlainPerceivedNearest(target[0], target[1], target[2], palette, low, high, fallback,
                                      origin))
          << "round " << round << " target " << target[0] << "," << target[1] << "," << target[2]
          << " range " << low << ".." << high << " near " << near;
    }
  }
}

TEST(NearestColorSearch, BlackTargetsAndEmptyBoundsGiveTheFallback) {
  uint8_t palette[768] = {};  // all black: every entry is at distance 0 from black
  MatchPalette columns = PrepareMatchPalette(palette);
  EXPECT_EQ(NearestInRange(0, 0, 0, columns, 0, 255, 77), 77);
  EXPECT_EQ(NearestInRange(1, 0, 0, columns, 10, 20, 77), 10);  // distance 1 < bound 2
}

}  // namespace
// A colour of whole components is the same colour taken as fractions, and
// a fraction lies between its whole neighbours in lightness.
TEST(NearestColorSearch, FractionsConvertAsWholeComponentsDo) {
  for (int c = 0; c < 256; c += 5) {
    const LabColor whole = ToLab(c, 255 - c, c / 2);
    const LabColor fraction = ToLabOfFraction(c, 255 - c, c / 2);
    EXPECT_EQ(whole.halfLightness, fraction.halfLightness) << c;
    EXPECT_EQ(whole.a, fraction.a) << c;
    EXPECT_EQ(whole.b, fraction.b) << c;
  }
  EXPECT_LT(ToLab(100, 100, 100).halfLightness, ToLabOfFraction(100.5, 100.5, 100.5).halfLightness);
  EXPECT_LT(ToLabOfFraction(100.5, 100.5, 100.5).halfLightness, ToLab(101, 101, 101).halfLightness);
}

}  // namespace lumbrel
