// The editor's colour model: the conversions and their losses, the worked
// ramps of one colour, the four ramp choices, the levels of a colour in any
// order, the nearest allowed entry, and a sweep of both recomputations
// against the plain transcription.
#include "tintor/color_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <tuple>
#include <vector>

#include "tests/plain_shades.h"
#include "tests/plain_tables.h"
#include "tintor/editor_state.h"

namespace tintor {
namespace {

std::tuple<int, int, int> Tie(Rgb c) { return {c.red, c.green, c.blue}; }
std::tuple<int, int, int> Tie(PlainRgb c) { return {c[0], c[1], c[2]}; }

// ---------------------------------------------------------------- HSV

TEST(Hsv, PureHuesGoThereAndBackExactly) {
  const struct {
    Rgb rgb;
    double hue;
  } cases[] = {{{255, 0, 0}, 0},     {{255, 255, 0}, 60}, {{0, 255, 0}, 120},
               {{0, 255, 255}, 180}, {{0, 0, 255}, 240},  {{255, 0, 255}, 300}};
  for (const auto& c : cases) {
    HsvColor hsv = RgbToHsv(c.rgb);
    EXPECT_EQ(hsv.hue, c.hue);
    EXPECT_EQ(hsv.saturation, 1.0);
    EXPECT_EQ(hsv.value, 1.0);
    Rgb back = {-9, -9, -9};
    EXPECT_EQ(HsvToRgb(hsv, &back), 0);
    EXPECT_EQ(Tie(back), Tie(c.rgb)) << c.hue;
  }
}

TEST(Hsv, SharedMaximumGoesToRedThenGreen) {
  EXPECT_EQ(RgbToHsv({200, 200, 100}).hue, 60.0);   // red: (g - b) / d = 1
  EXPECT_EQ(RgbToHsv({100, 200, 200}).hue, 180.0);  // green: 2 + (b - r) / d = 3
}

TEST(Hsv, GreyHasNoHue) {
  for (int v : {0, 1, 128, 255}) {
    HsvColor hsv = RgbToHsv({v, v, v});
    EXPECT_EQ(hsv.hue, -1.0);
    EXPECT_EQ(hsv.saturation, 0.0);
  }
}

TEST(Hsv, Hue360IsHue0) {
  Rgb at0, at360;
  ASSERT_EQ(HsvToRgb({0.0, 0.5, 0.8}, &at0), 0);
  ASSERT_EQ(HsvToRgb({360.0, 0.5, 0.8}, &at360), 0);
  EXPECT_EQ(Tie(at360), Tie(at0));
}

TEST(Hsv, NoSaturationWithAHueGivesNoColor) {
  Rgb rgb = {1, 2, 3};
  EXPECT_EQ(HsvToRgb({120.0, 0.0, 0.5}, &rgb), -1);
  EXPECT_EQ(Tie(rgb), std::make_tuple(1, 2, 3));
}

// 1/255 is not exact: these values come back one lower as the largest
// component or a grey, every other value unchanged.
TEST(Hsv, RoundTripLosesOnlyTheListedValues) {
  const int lossy[] = {33, 37,  41,  45,  49,  53,  57,  61,  66,  74,  82,  90,
                       98, 106, 114, 122, 132, 148, 164, 180, 196, 212, 228, 244};
  for (int v = 0; v <= 255; v++) {
    int expected = std::find(std::begin(lossy), std::end(lossy), v) != std::end(lossy) ? v - 1 : v;
    for (Rgb rgb : {Rgb{v, v, v}, Rgb{v, v / 2, v / 5}, Rgb{v / 3, v, 0}, Rgb{0, v / 4, v}}) {
      Rgb back;
      ASSERT_EQ(HsvToRgb(RgbToHsv(rgb), &back), 0);
      EXPECT_EQ(std::max({back.red, back.green, back.blue}), expected)
          << rgb.red << "," << rgb.green << "," << rgb.blue;
    }
  }
}

// ---------------------------------------------------------------- ramps

// The ramps are read from the editor's globals; each test sets its own.
struct Ramps {
  Ramps(int levelCount, int saturation, int intensity) {
    editor.levelCount = levelCount;
    editor.doSaturation = saturation;
    editor.doIntensity = intensity;
  }
  ~Ramps() {
    editor.levelCount = 0;
    editor.doSaturation = editor.doIntensity = 1;
  }
};

const Rgb kOrange = {200, 100, 50};

TEST(Ramps, WorkedColorWithBothRampsOf32Levels) {
  Ramps ramps(32, 1, 1);
  const struct {
    int level;
    Rgb hsv, rgb;
  } rows[] = {
      {0, {255, 254, 254}, {255, 255, 255}}, {1, {255, 244, 239}, {252, 245, 242}},
      {8, {255, 172, 131}, {228, 178, 153}}, {15, {215, 107, 53}, {203, 110, 63}},
      {16, {200, 100, 50}, {200, 100, 50}},  {17, {200, 91, 37}, {188, 94, 47}},
      {24, {131, 43, 0}, {100, 50, 25}},     {31, {16, 5, 0}, {13, 6, 3}},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(Tie(ShadeTargetHsv(kOrange, row.level)), Tie(row.hsv)) << row.level;
    EXPECT_EQ(Tie(ShadeTargetRgb(kOrange, row.level)), Tie(row.rgb)) << row.level;
  }
}

TEST(Ramps, GreyWithBothRampsOf32Levels) {
  Ramps ramps(32, 1, 1);
  const struct {
    int level, hsv, rgb;
  } rows[] = {{0, 255, 255}, {8, 191, 192}, {16, 128, 128}, {24, 64, 64}, {31, 8, 8}};
  for (const auto& row : rows) {
    EXPECT_EQ(Tie(ShadeTargetHsv({128, 128, 128}, row.level)),
              std::make_tuple(row.hsv, row.hsv, row.hsv))
        << row.level;
    EXPECT_EQ(Tie(ShadeTargetRgb({128, 128, 128}, row.level)),
              std::make_tuple(row.rgb, row.rgb, row.rgb))
        << row.level;
  }
}

// With 16 levels of one ramp a level takes the steps and divisions of a
// level of the worked table: -S alone level l as its level l, -I (with or
// without -S) level l as its level 16 + l.
TEST(Ramps, EachChoiceOfRampsMatchesTheWorkedSteps) {
  const struct {
    int saturation, intensity, level;
    Rgb hsv, rgb;
  } rows[] = {
      {1, 0, 0, {255, 254, 254}, {255, 255, 255}}, {1, 0, 8, {255, 172, 131}, {228, 178, 153}},
      {1, 0, 15, {215, 107, 53}, {203, 110, 63}},  {0, 1, 0, {200, 100, 50}, {200, 100, 50}},
      {0, 1, 1, {200, 91, 37}, {188, 94, 47}},     {0, 1, 8, {131, 43, 0}, {100, 50, 25}},
      {0, 0, 0, {200, 100, 50}, {200, 100, 50}},   {0, 0, 15, {16, 5, 0}, {13, 6, 3}},
  };
  for (const auto& row : rows) {
    Ramps ramps(16, row.saturation, row.intensity);
    EXPECT_EQ(Tie(ShadeTargetHsv(kOrange, row.level)), Tie(row.hsv))
        << row.saturation << row.intensity << " level " << row.level;
    EXPECT_EQ(Tie(ShadeTargetRgb(kOrange, row.level)), Tie(row.rgb))
        << row.saturation << row.intensity << " level " << row.level;
  }
}

// An odd count gives the black half one level more: the RGB ramp starts it
// brighter than the colour, the HSV path ends it in black.
TEST(Ramps, OddCountOfFiveLevels) {
  Ramps ramps(5, 1, 1);
  EXPECT_EQ(Tie(ShadeTargetRgb(kOrange, 2)), std::make_tuple(300, 150, 75));
  EXPECT_EQ(Tie(ShadeTargetHsv(kOrange, 2)), Tie(kOrange));
  EXPECT_EQ(Tie(ShadeTargetHsv(kOrange, 4)), std::make_tuple(0, 0, 0));
}

TEST(Ramps, OneLevelWithBothRampsIsTheColorItself) {
  Ramps ramps(1, 1, 1);
  EXPECT_EQ(Tie(ShadeTargetHsv(kOrange, 0)), Tie(kOrange));
  EXPECT_EQ(Tie(ShadeTargetRgb(kOrange, 0)), Tie(kOrange));
}

// A fade colour for one test, and -Q.
struct Fade {
  explicit Fade(std::array<int32_t, 3> color, bool perceived = false) {
    editor.fade = color;
    editor.perceived = perceived;
  }
  ~Fade() {
    editor.fade = {0, 0, 0};
    editor.perceived = false;
  }
};

const std::array<int32_t, 3> kFog = {100, 100, 110};
const std::array<int32_t, 3> kDeepWater = {0, 40, 80};

// Toward black each level adds its steps times the fade colour's term; toward
// white, and on the HSV path, the fade colour plays no part.
TEST(Ramps, TheRgbRampsTowardBlackLeadToTheFadeColour) {
  const struct {
    std::array<int32_t, 3> fade;
    int levels, saturation, intensity, level;
    Rgb rgb;
  } rows[] = {
      {kFog, 32, 1, 1, 16, {200, 100, 50}},       {kFog, 32, 1, 1, 17, {194, 100, 54}},
      {kFog, 32, 1, 1, 24, {150, 100, 80}},       {kFog, 32, 1, 1, 31, {106, 100, 106}},
      {kDeepWater, 32, 1, 1, 17, {188, 96, 52}},  {kDeepWater, 32, 1, 1, 24, {100, 70, 65}},
      {kDeepWater, 32, 1, 1, 31, {13, 44, 78}},   {kFog, 32, 0, 1, 0, {200, 100, 50}},
      {kFog, 32, 0, 1, 1, {197, 100, 52}},        {kFog, 32, 0, 1, 16, {150, 100, 80}},
      {kFog, 32, 0, 1, 31, {103, 100, 108}},      {kDeepWater, 32, 0, 1, 31, {6, 42, 79}},
      {kDeepWater, 32, 1, 1, 8, {228, 178, 153}}, {kFog, 16, 1, 0, 8, {228, 178, 153}},
      {kFog, 5, 1, 1, 2, {300, 150, 75}},         {kFog, 5, 1, 1, 4, {200, 150, 135}},
  };
  for (const auto& row : rows) {
    Ramps ramps(row.levels, row.saturation, row.intensity);
    Fade fade(row.fade);
    EXPECT_EQ(Tie(ShadeTargetRgb(kOrange, row.level)), Tie(row.rgb))
        << row.fade[2] << ", " << row.levels << " levels, -S/-I " << row.saturation << row.intensity
        << ", level " << row.level;
  }
  Ramps ramps(32, 1, 1);
  Fade fade(kFog);
  EXPECT_EQ(Tie(ShadeTargetHsv(kOrange, 24)), std::make_tuple(131, 43, 0));
}

// The levels of one colour share its path: asked for in any order, each
// level is where the path from the start puts it.
TEST(Ramps, TheLevelsOfAColorInAnyOrder) {
  std::mt19937 random(7);
  for (int levelCount : {3, 17, 128}) {
    for (int flags = 0; flags < 4; flags++) {
      Ramps ramps(levelCount, flags & 1, flags >> 1);
      PlainRamps plain = {levelCount, (flags & 1) != 0, (flags >> 1) != 0};
      std::vector<int> levels;
      for (int level = 0; level < levelCount; level++) levels.push_back(level);
      for (int order = 0; order < 3; order++) {
        if (order == 1) std::reverse(levels.begin(), levels.end());
        if (order == 2) std::shuffle(levels.begin(), levels.end(), random);
        for (Rgb color :
             {kOrange, Rgb{128, 128, 128}, Rgb{0, 0, 0}, Rgb{255, 255, 255}, Rgb{12, 250, 3}}) {
          for (int level : levels) {
            ASSERT_EQ(
                Tie(ShadeTargetHsv(color, level)),
                Tie(PlainShadeTarget({color.red, color.green, color.blue}, plain, level, true)))
                << levelCount << " levels, flags " << flags << ", order " << order << ", level "
                << level << ", red " << color.red;
          }
        }
      }
    }
  }
}

TEST(Ramps, BlackTowardWhiteIsAGreyRamp) {
  Ramps ramps(32, 1, 1);
  for (auto shade : {ShadeTargetHsv, ShadeTargetRgb}) {
    EXPECT_EQ(Tie(shade({0, 0, 0}, 0)), std::make_tuple(255, 255, 255));
    Rgb middle = shade({0, 0, 0}, 8);
    EXPECT_EQ(middle.red, middle.green);
    EXPECT_EQ(middle.red, middle.blue);
    EXPECT_NEAR(middle.red, 128, 1);
    EXPECT_EQ(Tie(shade({0, 0, 0}, 20)), std::make_tuple(0, 0, 0));
  }
}

// The best-match panel's ramp written out: toward white over the first half,
// toward black over the second, the colour itself for a single level.
int32_t PlainTwoSidedRamp(int32_t x, int levelCount, int level) {
  const int half = levelCount / 2;
  if (half == 0) return x;
  if (half > level) return x + ((255 - x) * (half - level) + half / 2) / half;
  return ((levelCount - level) * x + levelCount / 4) / half;
}

// Every count of levels, each under one of the four choices of ramps in turn.
TEST(Ramps, BothRampsWhateverTheFlagsMatchTheTwoSidedRamp) {
  for (int n = 1; n <= 128; n++) {
    Ramps ramps(n, n % 2, n / 2 % 2);
    for (int level = 0; level < n; level++) {
      for (int x = 0; x < 256; x++) {
        Rgb target = BothRampsTargetRgb({x, 255 - x, x / 2}, level);
        ASSERT_EQ(Tie(target), std::make_tuple(PlainTwoSidedRamp(x, n, level),
                                               PlainTwoSidedRamp(255 - x, n, level),
                                               PlainTwoSidedRamp(x / 2, n, level)))
            << n << " levels, level " << level << ", x " << x;
      }
    }
  }
}

// ---------------------------------------------------------------- matching

// A palette and usable flags installed in the editor for one test.
struct Palette {
  uint8_t* usable;
  explicit Palette(std::initializer_list<std::pair<int, Rgb>> entries) {
    editor.palette.colors.fill(0);
    for (auto [index, c] : entries) {
      editor.palette.colors[3 * index] = static_cast<uint8_t>(c.red);
      editor.palette.colors[3 * index + 1] = static_cast<uint8_t>(c.green);
      editor.palette.colors[3 * index + 2] = static_cast<uint8_t>(c.blue);
    }
    editor.usableColors.assign(256, 0);
    usable = editor.usableColors.data();
  }
  ~Palette() {
    editor.usableColors.clear();
    editor.palette.count = 256;
  }
};

// The allowed entry nearest a colour below four times its squared length,
// else the fallback: what the recomputation's matcher gives from black.
int NearestAllowedColor(int32_t red, int32_t green, int32_t blue, int fallback) {
  const ShadeMatch match = AllowedMatch();
  MatchOrigin black = match.black;
  black.nearest = fallback;
  return match.matcher.NearestWithin({red, green, blue}, black);
}

// The allowed entry nearest black, the fallback from black (0 when none is
// allowed).
int FindDarkestAllowed() { return AllowedMatch().black.nearest; }

TEST(Matching, NearestAmongTheAllowedEntries) {
  Palette p({{0, {0, 0, 0}},
             {3, {100, 100, 100}},
             {5, {100, 100, 104}},
             {7, {100, 100, 104}},
             {9, {100, 100, 96}},
             {10, {255, 255, 255}}});
  for (int i : {3, 5, 7, 9, 10}) p.usable[i] = 1;
  EXPECT_EQ(NearestAllowedColor(100, 100, 100, 77), 3);   // exact
  EXPECT_EQ(NearestAllowedColor(100, 100, 102, 77), 3);   // tie of 3 and 5: lower index
  EXPECT_EQ(NearestAllowedColor(100, 100, 103, 77), 5);   // tie of 5 and 7
  EXPECT_EQ(NearestAllowedColor(300, 300, 300, 77), 10);  // beyond 255
  EXPECT_EQ(NearestAllowedColor(0, 0, 0, 77), 77);        // black: the fallback
  EXPECT_EQ(NearestAllowedColor(1, 1, 1, 77), 77);        // none below 4 x 3
  p.usable[3] = 0;                                        // changed in place: seen at the next call
  EXPECT_EQ(NearestAllowedColor(100, 100, 100, 77), 5);
  editor.palette.colors[3 * 5 + 2] = 101;  // so is a changed palette
  EXPECT_EQ(NearestAllowedColor(100, 100, 103, 77), 7);
}

TEST(Matching, DarkestAllowedEntry) {
  Palette p({{2, {10, 0, 0}}, {4, {0, 10, 0}}, {6, {0, 0, 9}}, {8, {1, 1, 1}}});
  EXPECT_EQ(FindDarkestAllowed(), 0);  // none allowed
  p.usable[2] = p.usable[4] = 1;
  EXPECT_EQ(FindDarkestAllowed(), 2);  // a tie: the lower index
  p.usable[6] = 1;
  EXPECT_EQ(FindDarkestAllowed(), 6);
  p.usable[8] = 1;
  EXPECT_EQ(FindDarkestAllowed(), 8);
  p.usable[0] = 1;  // entry 0 is black
  EXPECT_EQ(FindDarkestAllowed(), 0);
}

// A palette of 10 colours: allowed entries past them (black padding, or
// what a file held there) are never chosen.
TEST(Matching, AShortPaletteAllowsOnlyItsColours) {
  Palette p({{1, {200, 0, 0}}, {2, {0, 0, 90}}, {12, {100, 100, 100}}});
  for (int i : {1, 2, 12, 20}) p.usable[i] = 1;
  EXPECT_EQ(NearestAllowedColor(100, 100, 100, 77), 12);
  EXPECT_EQ(FindDarkestAllowed(), 20);
  editor.palette.count = 10;
  EXPECT_EQ(NearestAllowedColor(100, 100, 100, 77), 2);
  EXPECT_EQ(FindDarkestAllowed(), 2);
  Ramps ramps(32, 1, 1);
  EXPECT_EQ(ComputeShadeRgb(AllowedMatch(), 31, 12),
            2);  // toward black: nearest the black padding would be
}

TEST(Matching, NothingAllowedGivesTheDarkestOfNothing) {
  Palette p({{1, {200, 100, 50}}});
  Ramps ramps(32, 1, 1);
  EXPECT_EQ(NearestAllowedColor(200, 100, 50, 42), 42);
  EXPECT_EQ(ComputeShade(AllowedMatch(), 16, 1), 0);
  EXPECT_EQ(ComputeShadeRgb(AllowedMatch(), 16, 1), 0);
}

// On the levels toward black G measures from the fade colour, entry 2 lying
// just at the bound; what it falls back on is the entry nearest the fade
// colour (3, the first of two), where H falls back on the darkest (1).
TEST(Matching, TowardBlackGMatchesFromTheFadeColourAndHFromBlack) {
  Palette p({{1, {30, 30, 30}},
             {2, {118, 100, 98}},
             {3, {90, 100, 118}},
             {4, {90, 100, 118}},
             {5, {200, 100, 50}}});
  for (int i : {1, 2, 3, 4}) p.usable[i] = 1;
  Ramps ramps(32, 1, 1);
  EXPECT_EQ(ComputeShadeRgb(AllowedMatch(), 31, 5),
            1);  // (13, 6, 3): none within 2 x its distance from black
  Fade fade(kFog);
  EXPECT_EQ(ComputeShadeRgb(AllowedMatch(), 31, 5),
            3);  // (106, 100, 106): 52 from the fog, entry 2 at 4 x 52
  EXPECT_EQ(ComputeShadeRgb(AllowedMatch(), 24, 5),
            2);  // (150, 100, 80): entry 2 at 1348, below 4 x 3400
  EXPECT_EQ(ComputeShade(AllowedMatch(), 31, 5),
            1);  // (16, 5, 0): entry 1 at 1721, not below 4 x 281
}

// Black one level toward white, (16, 16, 16) by G and (15, 15, 15) by H: no
// allowed entry lies within twice its distance from black, so both fall back
// on the darkest (1), though entry 2 lies within twice its distance from the
// fade colour.
TEST(Matching, TowardWhiteBothMatchFromBlack) {
  Palette p({{1, {0, 0, 70}}, {2, {16, 50, 60}}});
  p.usable[1] = p.usable[2] = 1;
  Ramps ramps(32, 1, 1);
  Fade fade(kDeepWater);
  EXPECT_EQ(ComputeShadeRgb(AllowedMatch(), 15, 0), 1);
  EXPECT_EQ(ComputeShade(AllowedMatch(), 15, 0), 1);
}

// By perceived colour a dark orange goes to a dark red-brown rather than the
// grey nearer in RGB, and the darkest entry is the one of least lightness.
TEST(Matching, PerceivedColourKeepsTheDarkLevelsSaturated) {
  Palette p({{1, {30, 30, 30}},
             {2, {30, 5, 0}},
             {3, {0, 0, 40}},
             {4, {25, 25, 25}},
             {5, {200, 100, 50}}});
  p.usable[1] = p.usable[2] = 1;
  Ramps ramps(32, 1, 1);
  EXPECT_EQ(ComputeShadeRgb(AllowedMatch(), 28, 5), 1);  // (50, 25, 13)
  Fade perceived({0, 0, 0}, true);
  EXPECT_EQ(ComputeShadeRgb(AllowedMatch(), 28, 5), 2);
  p.usable[1] = p.usable[2] = 0;
  p.usable[3] = p.usable[4] = 1;
  Ramps odd(5, 1, 1);
  EXPECT_EQ(ComputeShade(AllowedMatch(), 4, 5),
            4);  // black: nothing is nearer, so the nearest black
  editor.perceived = false;
  EXPECT_EQ(ComputeShade(AllowedMatch(), 4, 5), 3);
}

// Kept and excluded entries for one test.
struct Marks {
  Marks(std::initializer_list<int> kept, std::initializer_list<int> excluded) {
    for (int e : kept) editor.marks.kept[e] = true;
    for (int e : excluded) editor.marks.excluded[e] = true;
  }
  ~Marks() {
    editor.marks.kept = {};
    editor.marks.excluded = {};
  }
};

// Allowed or not, a kept or excluded entry is never chosen: not as the
// nearest, not as the darkest fallback, and not by perceived colour.
TEST(Matching, KeptAndExcludedEntriesAreNeverChosen) {
  Palette p({{1, {0, 0, 0}},
             {2, {10, 10, 10}},
             {3, {200, 100, 50}},
             {4, {198, 100, 50}},
             {5, {190, 100, 50}},
             {6, {30, 5, 0}},
             {7, {30, 30, 30}}});
  for (int i : {1, 2, 4, 5, 6, 7}) p.usable[i] = 1;
  Ramps ramps(32, 1, 1);
  EXPECT_EQ(ComputeShadeRgb(AllowedMatch(), 16, 3), 4);  // the colour itself: 4 is nearest
  EXPECT_EQ(ComputeShade(AllowedMatch(), 31, 1), 1);     // black: the darkest
  Marks marks({4}, {1});
  EXPECT_EQ(ComputeShadeRgb(AllowedMatch(), 16, 3), 5);
  EXPECT_EQ(ComputeShade(AllowedMatch(), 31, 1), 2);
  EXPECT_EQ(FindDarkestAllowed(), 2);
  Fade perceived({0, 0, 0}, true);
  EXPECT_EQ(ComputeShadeRgb(AllowedMatch(), 28, 3), 6);  // (50, 25, 13): the red-brown
  editor.marks.excluded[6] = true;
  EXPECT_EQ(ComputeShadeRgb(AllowedMatch(), 28, 3), 7);
  EXPECT_EQ(ComputeShade(AllowedMatch(), 31, 1), 2);  // black by perceived colour too
}

TEST(Matching, OneLevelFindsTheColorItself) {
  Palette p({{1, {10, 10, 10}}, {2, {200, 100, 50}}, {3, {201, 100, 50}}});
  p.usable[1] = p.usable[3] = 1;
  Ramps ramps(1, 1, 1);
  EXPECT_EQ(ComputeShade(AllowedMatch(), 0, 2), 3);
  EXPECT_EQ(ComputeShadeRgb(AllowedMatch(), 0, 2), 3);
}

// ---------------------------------------------------------------- sweep

// A palette with repeated colours, greys, black and white among them, and a
// scattered allowed set.
struct SweepPalette : Palette {
  SweepPalette() : Palette({}) {
    std::mt19937 random(99);
    for (int i = 0; i < 768; i++) editor.palette.colors[i] = static_cast<uint8_t>(random());
    for (int i = 0; i < 768; i += 7) editor.palette.colors[i] = editor.palette.colors[i + 3];
    for (int i = 0; i < 256; i += 9)
      std::memset(editor.palette.colors.data() + 3 * i, i == 0 ? 0 : i == 9 ? 255 : i, 3);
    for (int i = 0; i < 256; i++) usable[i] = random() % 3 != 0;
    usable[40] = 7;  // any non-zero flag allows
  }
};

// Every colour from the first, a step apart, at every level of the counts
// under the choices of ramps, by the HSV path and the RGB ramps when asked,
// against the plain transcription with the same fade colour and measure. By
// perceived colour two entries may trade places where their measures tie
// within rounding.
void Sweep(const SweepPalette& p, const std::vector<int>& levelCounts,
           const std::vector<int>& rampFlags, const std::vector<bool>& paths,
           std::array<int32_t, 3> fadeColor, bool perceived, int colorStep = 1) {
  Fade fade(fadeColor, perceived);
  const ShadeMatch match = AllowedMatch();
  for (int levelCount : levelCounts) {
    for (int flags : rampFlags) {
      Ramps ramps(levelCount, flags & 1, flags >> 1);
      PlainRamps plain = {levelCount, (flags & 1) != 0, (flags >> 1) != 0, fadeColor, perceived};
      for (int level = 0; level < levelCount; level++) {
        SCOPED_TRACE(testing::Message()
                     << "fade " << fadeColor[0] << "," << fadeColor[1] << "," << fadeColor[2]
                     << (perceived ? " -Q, " : ", ") << levelCount << " levels, -S/-I flags "
                     << flags << ", level " << level);
        for (int c = 0; c < 256; c += colorStep) {
          const uint8_t* source = editor.palette.Color(c);
          Rgb color = {source[0], source[1], source[2]};
          for (bool hsv : paths) {
            PlainRgb target =
                PlainShadeTarget({color.red, color.green, color.blue}, plain, level, hsv);
            ASSERT_EQ(Tie((hsv ? ShadeTargetHsv : ShadeTargetRgb)(color, level)), Tie(target))
                << "colour " << c << (hsv ? " by HSV" : " by RGB");
            editor.currentRgb = {-1, -1, -1};
            int entry = (hsv ? ComputeShade : ComputeShadeRgb)(match, level, c);
            int expected = PlainShade(editor.palette.colors.data(), p.usable, plain, level, c, hsv);
            if (entry != expected && perceived) {
              auto measure = [&](int e) {
                const uint8_t* q = editor.palette.Color(e);
                return PlainMeasure(PlainOklab(target[0], target[1], target[2]),
                                    PlainOklab(q[0], q[1], q[2]));
              };
              ASSERT_NEAR(measure(entry), measure(expected), 1e-12)
                  << "colour " << c << (hsv ? " by HSV" : " by RGB");
            } else {
              ASSERT_EQ(entry, expected) << "colour " << c << (hsv ? " by HSV" : " by RGB");
            }
            ASSERT_EQ(Tie(editor.currentRgb), Tie(color));
          }
        }
      }
    }
  }
}

const std::vector<int> kEveryChoiceOfRamps = {0, 1, 2, 3};

TEST(Recomputation, AgreesWithThePlainTranscription) {
  SweepPalette p;
  Sweep(p, {1, 2, 5, 17, 64}, kEveryChoiceOfRamps, {true, false}, {0, 0, 0}, false);
}

// The fade colour leads G's levels toward black and leaves H as it is.
TEST(Recomputation, TowardAFadeColourAgreesWithThePlainTranscription) {
  SweepPalette p;
  Sweep(p, {5, 32}, kEveryChoiceOfRamps, {true, false}, kFog, false);
  Sweep(p, {32}, kEveryChoiceOfRamps, {false}, kDeepWater, false);
}

TEST(Recomputation, ByPerceivedColourAgreesWithThePlainTranscription) {
  SweepPalette p;
  Sweep(p, {5, 17}, {2, 3}, {true, false}, {0, 0, 0}, true, 2);
  Sweep(p, {17}, {2, 3}, {false}, kFog, true, 3);
}

}  // namespace
}  // namespace tintor
