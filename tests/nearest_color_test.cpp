// The searches under the matcher where it does not reach them: empty
// bounds, and the colours of fractional components.
#include <gtest/gtest.h>

#include "match/nearest_color.h"

namespace {

TEST(NearestColorSearch, BlackTargetsAndEmptyBoundsGiveTheFallback) {
  uint8_t palette[768] = {};  // all black: every entry is at distance 0 from black
  MatchPalette columns = PrepareMatchPalette(palette);
  EXPECT_EQ(NearestEntryInRange(columns, 0, 0, 0, 0, 255, BoundFromBlack(2, 0, 0, 0), 77), 77);
  // distance 1 < bound 2
  EXPECT_EQ(NearestEntryInRange(columns, 1, 0, 0, 10, 20, BoundFromBlack(2, 1, 0, 0), 77), 10);
}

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

}  // namespace
