// rampel in-process: the five forms worked on a palette of eight colours
// (reversed ranges, one entry, the end the colourised and tinted forms
// leave out, the repeated addition of the index ramp, the single precision
// of the tint), the refusals of a text not well formed, the remap onto a
// short palette, and the usage text.
#include "rampel/rampel.h"

#include <gtest/gtest.h>

#include "base/fatal_error.h"
#include "tests/harness.h"

namespace rampel {
namespace {

// Eight colours: black, white, two reds, two greens, two blues.
Palette EightColours() {
  Palette palette;
  const uint8_t colours[] = {0, 0, 0,   255, 255, 255, 255, 0, 0, 128, 0, 0,
                             0, 255, 0, 0,   128, 0,   0,   0, 255, 0, 0, 128};
  std::copy(std::begin(colours), std::end(colours), palette.colors.begin());
  palette.count = 8;
  return palette;
}

// Entries low to high of the palette.
Matcher MatcherOf(const Palette& palette, int low, int high, Measure measure = Measure::kRgb) {
  std::array<bool, 256> allowed{};
  for (int i = low; i <= high; i++) allowed[i] = true;
  return Matcher(palette, allowed, {measure, Ties::kLowestIndex});
}

// The table's first entries; the rest must be the identity.
std::vector<int> Made(const std::string& text, const Palette& palette, const Matcher& matcher,
                      size_t shown) {
  const std::array<uint8_t, 256> table = MakeTable(ParseTranslation(text.c_str()), palette, matcher);
  for (size_t i = shown; i < 256; i++) EXPECT_EQ(table[i], i) << text;
  return std::vector<int>(table.begin(), table.begin() + shown);
}

TEST(RampelForms, EachFormGivesTheEnginesTable) {
  const Palette eight = EightColours();
  const Matcher matcher = MatcherOf(eight, 1, 7);
  struct Case {
    std::string text;
    std::vector<int> entries;  // 0 to 7
  };
  const Case cases[] = {
      {"0:7=0:3", {0, 0, 1, 1, 2, 2, 3, 3}},
      {"7:0=0:3", {3, 3, 2, 2, 1, 1, 0, 0}},  // reversed: both ends swapped
      {"2:2=6:0", {0, 1, 6, 3, 4, 5, 6, 7}},  // one entry: c
      // Repeated addition: the fourth value is 2.4999999999999996, not 2.5.
      {"0:6=2:3", {2, 2, 2, 2, 3, 3, 3, 7}},
      {"1:5=[255,0,0]:[0,0,0]", {0, 2, 3, 3, 3, 3, 6, 7}},
      {"5:1=[0,0,0]:[255,0,0]", {0, 2, 3, 3, 3, 3, 6, 7}},
      {"3:3=[0,255,0]:[1,1,1]", {0, 1, 2, 4, 4, 5, 6, 7}},
      // Truncated: 127.5 is [127,...], nearer entry 3 than entry 2.
      {"0:2=[255,0,0]:[0,0,0]", {2, 3, 3, 3, 4, 5, 6, 7}},
      {"2:3=%[0,0,0]:[1,1,1]", {0, 1, 3, 3, 4, 5, 6, 7}},
      {"1:1=%[0,0,0]:[0,0,1]", {0, 6, 2, 3, 4, 5, 6, 7}},  // white's intensity is 255.996
      {"1:1=%[0,0,0]:[0,0,9]", {0, 6, 2, 3, 4, 5, 6, 7}},  // clamped to 2.0, then to 255
      {"1:1=%[1,0,0]:[-3,0,0]", {0, 3, 2, 3, 4, 5, 6, 7}},  // 255 - 255.996: 0
      {"1:3=#[0,0,255]", {0, 6, 7, 3, 4, 5, 6, 7}},       // entry 3 left out
      {"3:1=#[0,0,255]", {0, 6, 7, 3, 4, 5, 6, 7}},
      {"2:2=#[0,0,255]", {0, 1, 2, 3, 4, 5, 6, 7}},  // a = b: nothing
      {"2:4=@50[0,0,255]", {0, 1, 3, 7, 4, 5, 6, 7}},
      {"2:3=@0[0,0,255],4:5=@100[0,0,255]", {0, 1, 2, 3, 6, 5, 6, 7}},
      // Later ranges overwrite earlier ones.
      {"0:7=0:0,3:4=5:5", {0, 0, 0, 5, 5, 0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(Made(c.text, eight, matcher, 8), c.entries) << c.text;

  // Sixteen entries onto eight give two each.
  std::vector<int> twice;
  for (int i = 0; i < 16; i++) twice.push_back(i / 2);
  EXPECT_EQ(Made("0:15=0:7", eight, matcher, 16), twice);
  EXPECT_EQ(Made("112:127=96:111", eight, matcher, 128)[120], 104);
}

// Every operation of the tint in floats: 24 x 0.99 + 124 x 0.01 is 25 in
// single precision, 24.999999999999996 in double.
TEST(RampelForms, TheTintIsInSinglePrecision) {
  Palette palette;
  for (int e = 1; e <= 2; e++) {
    for (int c = 0; c < 3; c++) palette.colors[3 * e + c] = static_cast<uint8_t>(23 + e);
  }
  palette.count = 3;
  const Matcher matcher = MatcherOf(palette, 1, 2);
  EXPECT_EQ(Made("1:2=@1[124,124,124]", palette, matcher, 3), (std::vector<int>{0, 2, 2}));
}

struct Refusal {
  std::string text;
  std::string message;
};

TEST(RampelForms, ATextNotWellFormedIsRefusedNamingItAndWhatWasExpected) {
  const Refusal cases[] = {
      {"112:127=96:", "112:127=96:: expected a number after ':'"},
      {"", "An empty translation: give one or more ranges, such as 112:127=96:111"},
      {"x", "x: expected a number at the start"},
      {"112", "112: expected ':' after 112"},
      {"112-127=96:111", "112-127=96:111: expected ':' after 112"},
      {"112:127", "112:127: expected '=' after 127"},
      {"112:127=", "112:127=: expected a number, '[', '%', '#' or '@' after '='"},
      {"112:127=96:111x", "112:127=96:111x: expected ',' or the end after 111"},
      {"112:127=96:111,", "112:127=96:111,: expected a number after ','"},
      {"1:2=3:4, 5:6=7:8", "1:2=3:4, 5:6=7:8: expected a number after ',' (a translation holds "
                           "no spaces)"},
      {"256:1=1:1", "256:1=1:1: entry 256 is outside 0 to 255"},
      {"1:0000300=1:1", "1:0000300=1:1: entry 0000300 is outside 0 to 255"},
      {"1:99999999999=1:1", "1:99999999999=1:1: entry 99999999999 is outside 0 to 255"},
      {"1:2=3:256", "1:2=3:256: entry 256 is outside 0 to 255"},
      {"1:2=[1,2]:[3,4,5]", "1:2=[1,2]:[3,4,5]: expected ',' after 2"},
      {"1:2=[1,2,3,4]:[3,4,5]", "1:2=[1,2,3,4]:[3,4,5]: expected ']' after 3"},
      {"1:2=[1,2,300]:[3,4,5]", "1:2=[1,2,300]:[3,4,5]: colour term 300 is outside 0 to 255"},
      {"1:2=[1,2,3]", "1:2=[1,2,3]: expected ':' after ']'"},
      {"1:2=[1,2,3]:", "1:2=[1,2,3]:: expected '[' after ':'"},
      {"1:2=[-1,2,3]:[1,2,3]", "1:2=[-1,2,3]:[1,2,3]: expected a number after '['"},
      {"1:2=%[0.5,1,1]:[1,1.,1]", "1:2=%[0.5,1,1]:[1,1.,1]: expected a digit after '.'"},
      {"1:2=%[0.5,x,1]:[1,1,1]", "1:2=%[0.5,x,1]:[1,1,1]: expected a number after ','"},
      {"1:2=%0.5", "1:2=%0.5: expected '[' after '%'"},
      {"1:2=#", "1:2=#: expected '[' after '#'"},
      {"1:2=@[1,2,3]", "1:2=@[1,2,3]: expected a number after '@'"},
      {"1:2=@101[1,2,3]", "1:2=@101[1,2,3]: percentage 101 is outside 0 to 100"},
      {"1:2=@50", "1:2=@50: expected '[' after 50"},
  };
  for (const Refusal& c : cases) {
    const Outcome outcome = RunCatchingExit([&] { ParseTranslation(c.text.c_str()); });
    EXPECT_TRUE(outcome.exited) << c.text;
    EXPECT_EQ(outcome.status, 1) << c.text;
    EXPECT_EQ(outcome.output, c.message + "\n");
  }
}

// A short palette chooses only its own colours: entry 0 of the old palette,
// black, goes to the new palette's black, wherever it is.
TEST(RampelRemap, EachEntryGoesToTheNearestOfTheNewPalette) {
  const Palette eight = EightColours();
  Palette three;
  const uint8_t colours[] = {250, 250, 250, 0, 0, 0, 200, 0, 0};
  std::copy(std::begin(colours), std::end(colours), three.colors.begin());
  three.count = 3;
  const std::array<uint8_t, 256> table = RemapTable(eight, MatcherOf(three, 0, 2));
  EXPECT_EQ(std::vector<int>(table.begin(), table.begin() + 9),
            (std::vector<int>{1, 0, 2, 2, 1, 1, 1, 1, 1}));
  for (int i = 8; i < 256; i++) EXPECT_EQ(table[i], 1) << i;  // padding: black
}

}  // namespace
}  // namespace rampel
