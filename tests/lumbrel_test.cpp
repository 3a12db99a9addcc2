// lumbrel in-process: the command line, the matching, the shade levels and
// tint tables on small palettes built to show each rule, and what the
// screen shows when the run waits for its key.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <sstream>

#include "formats/lbm_write.h"
#include "formats/picture_read.h"
#include "lumbrel/lumbrel.h"
#include "lib/entry_flags.h"
#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "tests/harness.h"
#include "tests/lumbrel_texts.h"
#include "tests/plain_tables.h"

namespace lumbrel {
namespace {

// The run ends with a key wait that reads the terminal when standard input
// is one; from /dev/null it never blocks.
[[maybe_unused]] const bool kStdinFromNull = [] {
  int null = open("/dev/null", O_RDONLY);
  dup2(null, STDIN_FILENO);
  close(null);
  return true;
}();

// Writable copies of the arguments, after the program's name.
struct Argv {
  std::vector<std::string> strings;
  std::vector<char*> pointers;
  explicit Argv(const std::vector<std::string>& arguments) : strings(arguments) {
    strings.insert(strings.begin(), "lumbrel");
    for (auto& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
  }
  int argc() const { return static_cast<int>(strings.size()); }
};

std::string Joined(const std::vector<std::string>& arguments) {
  std::string joined;
  for (const auto& a : arguments) joined += "[" + a + "]";
  return joined;
}

// ---------------------------------------------------------------------------
// The command line

struct Parsed {
  std::optional<LumbrelSettings> settings;
  std::string output;
};

Parsed Parse(const std::vector<std::string>& arguments) {
  Argv argv(arguments);
  Parsed parsed;
  Outcome outcome =
      RunCatchingExit([&] { parsed.settings = ParseArguments(argv.argc(), argv.pointers.data()); });
  EXPECT_FALSE(outcome.exited) << Joined(arguments);
  parsed.output = outcome.output;
  return parsed;
}

// Every field the command line sets, on one line for readable differences.
std::string Options(const LumbrelSettings& s) {
  std::ostringstream out;
  out << "low " << s.lowColor << " high " << s.highColor << " intensity " << s.doIntensity
      << " saturation " << s.doSaturation << " R" << s.makeRed << " G" << s.makeGreen << " B"
      << s.makeBlue << " Y" << s.makeGray << " X" << s.makeInverseGray << " custom " << s.customRed
      << "," << s.customGreen << "," << s.customBlue << " " << s.makeCustom << " fade " << s.fade.color[0]
      << s.fade.given[0] << "," << s.fade.color[1] << s.fade.given[1] << "," << s.fade.color[2]
      << s.fade.given[2]
      << " levels " << s.numLevels << " name " << s.pictureName << " kept";
  for (int e = 0; e < 256; e++) {
    if (s.kept[e]) out << " " << e;
  }
  out << " excluded";
  for (int e = 0; e < 256; e++) {
    if (s.excluded[e]) out << " " << e;
  }
  return out.str();
}

using Change = std::function<void(LumbrelSettings&)>;

TEST(LumbrelParse, ArgumentListsAndTheSettingsTheyGive) {
  struct Case {
    std::vector<std::string> arguments;
    Change change;  // from the defaults with 4 levels and "pic.lbm"
  };
  auto mark = [](std::array<bool, 256>& entries, int first, int last) {
    for (int e = first; e <= last; e++) entries[e] = true;
  };
  const std::string zeros18(18, '0');
  const std::string zeros17(17, '0');
  const Case cases[] = {
      {{"4", "pic.lbm"}, [](auto&) {}},
      {{"-SRY", "4", "pic.lbm"},
       [](auto& s) { s.doIntensity = false, s.makeRed = true, s.makeGray = true; }},
      {{"-sry", "4", "pic.lbm"},
       [](auto& s) { s.doIntensity = false, s.makeRed = true, s.makeGray = true; }},
      {{"-I", "-g", "-B", "-x", "4", "pic.lbm"},
       [](auto& s) {
         s.doSaturation = false, s.makeGreen = true, s.makeBlue = true, s.makeInverseGray = true;
       }},
      {{"-SI", "4", "pic.lbm"}, [](auto& s) { s.doIntensity = false, s.doSaturation = false; }},
      // A number ends the argument: the "S" after it is never read.
      {{"-L5S", "4", "pic.lbm"}, [](auto& s) { s.lowColor = 5; }},
      {{"-l7", "-H200", "4", "pic.lbm"}, [](auto& s) { s.lowColor = 7, s.highColor = 200; }},
      {{"-L3", "-L9", "4", "pic.lbm"}, [](auto& s) { s.lowColor = 9; }},
      // The scan resumes 21 characters after the letter: a flag there is read,
      // one character earlier it is still part of the number's room.
      {{"-L" + zeros18 + "05R", "4", "pic.lbm"}, [](auto& s) { s.lowColor = 5, s.makeRed = true; }},
      {{"-L" + zeros18 + "5R", "4", "pic.lbm"}, [](auto& s) { s.lowColor = 5; }},
      // A letter with nothing after it is ignored.
      {{"-SH", "4", "pic.lbm"}, [](auto& s) { s.doIntensity = false; }},
      // "C" without a number is skipped and the next letter is a flag.
      {{"-CR", "4", "pic.lbm"}, [](auto& s) { s.makeRed = true; }},
      {{"-CX", "4", "pic.lbm"}, [](auto& s) { s.makeInverseGray = true; }},
      {{"-C", "4", "pic.lbm"}, [](auto&) {}},
      {{"-CR10", "-cg20", "-CB30", "4", "pic.lbm"},
       [](auto& s) {
         s.customRed = 10, s.customGreen = 20, s.customBlue = 30, s.makeCustom = true;
       }},
      {{"-CR1X", "-CG-2", "-CB0", "4", "pic.lbm"},
       [](auto& s) { s.customRed = 1, s.customGreen = -2, s.customBlue = 0, s.makeCustom = true; }},
      // -1 is "not given": three of them are no custom table and no error.
      {{"-CR-1", "-CG-1", "-CB-1", "4", "pic.lbm"}, [](auto&) {}},
      {{"-R", "-R", "4", "pic.lbm"}, [](auto& s) { s.makeRed = true; }},
      {{"-", "4", "pic.lbm"}, [](auto&) {}},
      {{"4", "pic.lbm", "-S", "other.lbm"}, [](auto&) {}},
      {{"64", "pic.lbm"}, [](auto& s) { s.numLevels = 64; }},
      {{"0", "Pic.LBM"}, [](auto& s) { s.numLevels = 0, s.pictureName = "Pic.LBM"; }},
      {{" -3", "pic.lbm"}, [](auto& s) { s.numLevels = -3; }},  // counts as 0 in the run
      {{"+007", "pic.lbm"}, [](auto& s) { s.numLevels = 7; }},
      // A number may have blanks and a sign before it, anything after it.
      {{"-L 5", "-H+9X", "4", "pic.lbm"}, [](auto& s) { s.lowColor = 5, s.highColor = 9; }},
      {{"-L-2147483648", "4", "pic.lbm"}, [](auto& s) { s.lowColor = INT32_MIN; }},
      // A lone letter is ignored, so is "L" with nothing more.
      {{"-L", "4", "pic.lbm"}, [](auto&) {}},
      {{"-Q", "4", "pic.lbm"}, [](auto& s) { s.perceived = true; }},
      {{"-sqR", "4", "pic.lbm"},
       [](auto& s) { s.doIntensity = false, s.perceived = true, s.makeRed = true; }},
      // The fade colour: three terms read like the custom ones, any order.
      {{"-FR10", "-fg20", "-FB30", "4", "pic.lbm"},
       [](auto& s) {
         s.fade.color = {10, 20, 30}, s.fade.given = {true, true, true};
       }},
      {{"-FB3", "-FR1X", "-FG+2", "4", "pic.lbm"},
       [](auto& s) {
         s.fade.color = {1, 2, 3}, s.fade.given = {true, true, true};
       }},
      {{"-FR0", "-FG0", "-FB0S", "4", "pic.lbm"},
       [](auto& s) {
         s.fade.given = {true, true, true};
       }},
      // Terms out of range are read; the run refuses them.
      {{"-FR-1", "-FG256", "-FB0", "4", "pic.lbm"},
       [](auto& s) {
         s.fade.color = {-1, 256, 0}, s.fade.given = {true, true, true};
       }},
      {{"-FR" + zeros17 + "05R", "-FG0", "-FB0", "4", "pic.lbm"},
       [](auto& s) {
         s.fade.color = {5, 0, 0}, s.fade.given = {true, true, true}, s.makeRed = true;
       }},
      {{"-FR" + zeros17 + "5R", "-FG0", "-FB0", "4", "pic.lbm"},
       [](auto& s) {
         s.fade.color = {5, 0, 0}, s.fade.given = {true, true, true};
       }},
      {{"-K224-255", "4", "pic.lbm"}, [&](auto& s) { mark(s.kept, 224, 255); }},
      {{"-k7", "-K0-2", "-e255", "-E3-3", "4", "pic.lbm"},
       [&](auto& s) {
         mark(s.kept, 0, 2), mark(s.kept, 7, 7), mark(s.excluded, 3, 3), mark(s.excluded, 255, 255);
       }},
      // The entries run to the end of the argument; letters may come before.
      {{"-SQE010-12", "4", "pic.lbm"},
       [&](auto& s) { s.doIntensity = false, s.perceived = true, mark(s.excluded, 10, 12); }},
      {{"-L5K9", "4", "pic.lbm"}, [](auto& s) { s.lowColor = 5; }},  // the number ends it
  };
  for (const auto& c : cases) {
    LumbrelSettings expected;
    expected.numLevels = 4;
    expected.pictureName = "pic.lbm";
    c.change(expected);
    Parsed parsed = Parse(c.arguments);
    EXPECT_TRUE(parsed.settings) << Joined(c.arguments);
    EXPECT_EQ(parsed.output, "") << Joined(c.arguments);
    if (parsed.settings) {
      EXPECT_EQ(Options(*parsed.settings), Options(expected)) << Joined(c.arguments);
    }
  }
}

TEST(LumbrelParse, FailingListsPrintTheUsageOrTheLevelMessage) {
  struct Case {
    std::vector<std::string> arguments;
    std::string output;
  };
  const Case cases[] = {
      {{}, kUsage},
      {{"-S5", "4", "pic.lbm"}, kUsage},  // a digit where a flag letter belongs
      {{"-S-", "4", "pic.lbm"}, kUsage},
      {{"-5", "pic.lbm"}, kUsage},  // a flag argument, not a number of levels
      {{"-R"}, kUsage},
      {{"4"}, kUsage},
      {{"-S", "4"}, kUsage},
      {{"-CR5", "-CG5", "4", "pic.lbm"}, kUsage},
      {{"-CR-1", "-CG5", "-CB5", "4", "pic.lbm"}, kUsage},
      {{"-CR10CG20CB30", "4", "pic.lbm"}, kUsage},  // the first number ends the argument
      {{"65"}, kUsage},                             // too few arguments comes first
      {{"65", "pic.lbm"}, kLevelMessage},
      {{"-R", "1000", "pic.lbm"}, kLevelMessage},
      // A count is a decimal number and nothing else; beyond 32 bits it is
      // too many levels.
      {{"l6", "pic.lbm"}, kUsage},
      {{"abc", "pic.lbm"}, kUsage},
      {{"", "pic.lbm"}, kUsage},
      {{"0x10", "pic.lbm"}, kUsage},
      {{"12abc", "pic.lbm"}, kUsage},
      {{"4 ", "pic.lbm"}, kUsage},
      {{"4294967297", "pic.lbm"}, kLevelMessage},
      {{"2147483648", "pic.lbm"}, kLevelMessage},
      {{" -4294967297", "pic.lbm"}, kLevelMessage},
      // A flag number needs a digit and must fit in 32 bits.
      {{"-Habc", "4", "pic.lbm"}, kUsage},
      {{"-LS", "4", "pic.lbm"}, kUsage},
      {{"-L-", "4", "pic.lbm"}, kUsage},
      {{"-L4294967296", "4", "pic.lbm"}, kUsage},
      {{"-H2147483648", "4", "pic.lbm"}, kUsage},
      {{"-CRX", "-CG1", "-CB1", "4", "pic.lbm"}, kUsage},
      {{"-CR1", "-CG1", "-CB99999999999", "4", "pic.lbm"}, kUsage},
      // An "F" needs a term letter and a number; all three terms or none.
      {{"-F", "4", "pic.lbm"}, kUsage},
      {{"-FX", "4", "pic.lbm"}, kUsage},
      {{"-FS", "4", "pic.lbm"}, kUsage},
      {{"-FR", "4", "pic.lbm"}, kUsage},
      {{"-SF", "4", "pic.lbm"}, kUsage},
      {{"-FRX", "-FG1", "-FB1", "4", "pic.lbm"}, kUsage},
      {{"-FR1", "-FG1", "-FB4294967296", "4", "pic.lbm"}, kUsage},
      {{"-FR1", "-FG1", "4", "pic.lbm"}, kUsage},
      {{"-FB1", "4", "pic.lbm"}, kUsage},
      {{"-FR1", "-FR2", "-FG3", "4", "pic.lbm"}, kUsage},
      {{"-FR0FG0", "-FB0", "4", "pic.lbm"}, kUsage},  // the first number ends the argument
  };
  for (const auto& c : cases) {
    Parsed parsed = Parse(c.arguments);
    EXPECT_FALSE(parsed.settings) << Joined(c.arguments);
    EXPECT_EQ(parsed.output, c.output) << Joined(c.arguments);
  }
}

// ---------------------------------------------------------------------------
// Matching and tables

using Rgb = std::array<uint8_t, 3>;

Rgb Grey(int value) {
  uint8_t v = static_cast<uint8_t>(value);
  return {v, v, v};
}

// The colours at indices 0, 1, ..., and rest everywhere after them.
Palette PaletteOf(const std::vector<std::pair<int, Rgb>>& placed, Rgb rest) {
  Palette palette;
  for (int i = 0; i < 256; i++) std::copy(rest.begin(), rest.end(), palette.colors.begin() + 3 * i);
  for (const auto& [index, color] : placed)
    std::copy(color.begin(), color.end(), palette.colors.begin() + 3 * index);
  return palette;
}

Palette PaletteInOrder(const std::vector<Rgb>& colors, Rgb rest) {
  std::vector<std::pair<int, Rgb>> placed;
  for (size_t i = 0; i < colors.size(); i++) placed.push_back({static_cast<int>(i), colors[i]});
  return PaletteOf(placed, rest);
}

int IndexOf(const Palette& palette, Rgb color) {
  for (int i = 0; i < 256; i++) {
    if (std::equal(color.begin(), color.end(), palette.Color(i))) return i;
  }
  ADD_FAILURE() << "no entry " << int{color[0]} << "," << int{color[1]} << "," << int{color[2]};
  return -1;
}

// Components from a few levels, so that equal distances and duplicate
// colours are common, and a few black entries.
Palette RandomPalette(unsigned seed) {
  std::mt19937 random(seed);
  Palette palette;
  for (auto& component : palette.colors) component = static_cast<uint8_t>(random() % 6 * 51);
  for (int k = 0; k < 4; k++) {
    int i = static_cast<int>(random() % 256);
    palette.colors[3 * i] = palette.colors[3 * i + 1] = palette.colors[3 * i + 2] = 0;
  }
  return palette;
}

std::vector<uint8_t> Bytes256(const uint8_t* table) { return {table, table + 256}; }

// The entry nearest black is the answer for a target that finds nothing
// within its bound, as black itself does: here the inverted gray of entry
// 255, which is white.
TEST(LumbrelMatching, DarkestIsTheSmallestSumOfSquaresLowestIndexFirst) {
  const Palette palette = PaletteOf({{1, {3, 0, 0}},
                                     {2, {0, 3, 0}},
                                     {3, {0, 0, 3}},
                                     {4, {2, 2, 2}},
                                     {5, {5, 0, 0}},
                                     {6, {3, 3, 0}}},
                                    {255, 255, 255});
  struct Case {
    int low, high, darkest;
  };
  const Case cases[] = {
      {0, 255, 1},   // 1, 2 and 3 are equally dark
      {2, 4, 2},     //
      {5, 6, 6},     // 3,3,0 is darker than 5,0,0 by squares, not by sum
      {0, 0, 0},     // a white entry alone is still the darkest of its range
      {10, 200, 10}  // all white: the first one
  };
  LumbrelSettings settings;
  settings.makeInverseGray = true;
  for (const auto& c : cases) {
    const TintTables tables = BuildTintTables(settings, palette, EntriesFromTo(c.low, c.high));
    EXPECT_EQ(tables.inverseGrayMap[255], c.darkest) << c.low << ".." << c.high;
  }
}

// lumbrel's rule through the matcher: an entry only below twice the
// target's squared distance from black, ties to the lowest index.
TEST(LumbrelMatching, NearestWithinTheBoundLowestIndexOnTies) {
  const Palette palette = PaletteOf({{0, {0, 0, 0}},
                                     {1, {90, 100, 100}},
                                     {2, {110, 100, 100}},
                                     {3, {100, 100, 100}},
                                     {4, {100, 100, 100}},
                                     {5, {10, 10, 10}},
                                     {6, {10, 10, 9}}},
                                    {255, 255, 255});
  struct Case {
    Rgb target;
    int low, high, expected;
  };
  // In place of the entry nearest black, one that no search gives.
  const int fallback = 77;
  const Case cases[] = {
      {{100, 100, 100}, 0, 255, 3},  // the first of two exact entries
      {{100, 100, 100}, 4, 255, 4},  // the range starts past the first
      {{100, 100, 100}, 0, 2, 1},    // 1 and 2 at the same distance
      {{100, 100, 100}, 2, 2, 2},
      {{0, 0, 0}, 0, 255, fallback},        // a black target finds nothing, not even black
      {{10, 0, 0}, 5, 5, fallback},         // distance 200 is the bound itself: not below it
      {{10, 0, 0}, 6, 6, 6},                // distance 181
      {{10, 0, 0}, 0, 255, 0},              // black is nearest to a dark red
      {{100, 100, 100}, 7, 255, fallback},  // white lies beyond the bound
  };
  for (const auto& c : cases) {
    const Matcher match(palette, EntriesFromTo(c.low, c.high), TableRule(false));
    MatchOrigin black = match.From({0, 0, 0});
    black.nearest = fallback;
    EXPECT_EQ(match.NearestWithin({c.target[0], c.target[1], c.target[2]}, black), c.expected)
        << int{c.target[0]} << "," << int{c.target[1]} << "," << int{c.target[2]} << " in " << c.low
        << ".." << c.high;
  }
}

// Every target with entries one above and one below, so that a step that
// is off by one picks a neighbour instead.
void AddWithNeighbours(std::vector<Rgb>& colors, const std::function<Rgb(int)>& color,
                       std::initializer_list<int> values) {
  for (int value : values) {
    for (int d : {-1, 0, 1}) colors.push_back(color(value + d));
  }
}

TEST(LumbrelShadeLevels, FourLevelsOfAGreyAndOfBlack) {
  std::vector<Rgb> colors = {{255, 0, 255}, Grey(100), Grey(0), Grey(0)};
  AddWithNeighbours(colors, Grey, {75, 50, 25, 139, 178, 216, 64, 128, 191});
  const Palette palette = PaletteInOrder(colors, {255, 0, 255});
  LumbrelSettings settings;
  settings.numLevels = 4;
  const auto levels = BuildShadeLevels(settings, palette, EntriesFromTo(0, 255));
  auto grey = [&](int value) { return IndexOf(palette, Grey(value)); };
  // Levels 0 to 3 toward white (palest first), 4 to 7 toward black; a grey
  // of 100 steps to 139, 178, 216 and to 75, 50, 25; black becomes the grey
  // ramp 64, 128, 191 toward white and stays the darkest entry (2, not 3).
  const int forGrey[8] = {grey(216), grey(178), grey(139), 1, 1, grey(75), grey(50), grey(25)};
  const int forBlack[8] = {grey(191), grey(128), grey(64), 2, 2, 2, 2, 2};
  for (int level = 0; level < 8; level++) {
    EXPECT_EQ(levels->level[level][1], forGrey[level]) << "level " << level;
    EXPECT_EQ(levels->level[level][2], forBlack[level]) << "level " << level;
    EXPECT_EQ(levels->level[level][3], forBlack[level]) << "level " << level;
  }
}

TEST(LumbrelShadeLevels, OneLevelMatchesEachColorInTheRange) {
  const Palette palette = PaletteOf({{0, {0, 0, 0}},
                                     {5, {40, 40, 40}},
                                     {9, {200, 0, 200}},
                                     {10, {200, 200, 200}},
                                     {11, {40, 40, 40}},
                                     {12, {40, 40, 40}},
                                     {13, {100, 0, 0}},
                                     {15, {0, 60, 0}},
                                     {20, {0, 200, 0}},
                                     {21, {0, 201, 0}},
                                     {30, {105, 0, 0}},
                                     {31, {0, 0, 30}}},
                                    {250, 250, 250});
  LumbrelSettings settings;
  settings.numLevels = 1;
  const auto levels = BuildShadeLevels(settings, palette, EntriesFromTo(10, 20));
  // Inside the range an entry goes to the first entry of its own colour;
  // outside it to the nearest inside within the bound, else to the darkest
  // entry of the range, 15.
  const std::pair<int, int> expected[] = {{0, 15},  {5, 11},  {9, 10},  {10, 10},
                                          {11, 11}, {12, 11}, {13, 13}, {15, 15},
                                          {20, 20}, {21, 20}, {30, 13}, {31, 15}};
  for (int level = 0; level < 2; level++) {
    for (auto [color, index] : expected) {
      EXPECT_EQ(levels->level[level][color], index) << "level " << level << " colour " << color;
    }
  }
}

// The levels match by the measure the settings name: by RGB distance a grey
// of 128 is nearest a bluish grey (1024 against 1452), by perceived colour
// the lighter grey, which differs in lightness alone. The first step of
// either ramp is the colour itself, here the grey of 128, which is not
// choosable.
TEST(LumbrelShadeLevels, TheLevelsMatchByTheMeasureOfTheSettings) {
  const Palette palette =
      PaletteOf({{0, Grey(128)}, {1, {128, 128, 160}}, {2, {150, 150, 150}}}, {0, 0, 0});
  for (bool perceived : {false, true}) {
    LumbrelSettings settings;
    settings.numLevels = 1;
    settings.perceived = perceived;
    const auto levels = BuildShadeLevels(settings, palette, EntriesFromTo(1, 255));
    for (int level = 0; level < 2; level++) {
      EXPECT_EQ(levels->level[level][0], perceived ? 2 : 1)
          << "perceived " << perceived << " level " << level;
    }
  }
}

// Toward a fade colour each component moves a quarter of the way per step
// of four, rounded to the nearest (a half up): 101, 98, 7 toward 200, 10, 50
// is (303 + 200) / 4 = 125.75, (294 + 10) / 4 = 76, (21 + 50) / 4 = 17.75
// at step 1; 602 / 4 = 150.5, 216 / 4 = 54, 114 / 4 = 28.5 at step 2; and
// 701 / 4 = 175.25, 128 / 4 = 32, 157 / 4 = 39.25 at step 3. The palette
// holds each of those colours exactly, out of order, and beside them the
// colours that rounding down or up would give.
TEST(LumbrelShadeLevels, FadeLevelsStepTowardTheFadeColour) {
  const Palette palette = PaletteOf({{1, {101, 98, 7}},
                                     {2, {175, 32, 39}},
                                     {3, {126, 76, 18}},
                                     {4, {151, 54, 29}},
                                     {5, {125, 76, 17}},
                                     {6, {150, 54, 28}},
                                     {7, {176, 32, 40}}},
                                    {0, 0, 0});
  LumbrelSettings settings;
  settings.numLevels = 4;
  settings.fade.color = {200, 10, 50};
  settings.fade.given = {true, true, true};
  const auto levels = BuildShadeLevels(settings, palette, EntriesFromTo(0, 255));
  const int expected[4] = {1, 3, 4, 2};
  for (int step = 0; step < 4; step++)
    EXPECT_EQ(levels->level[4 + step][1], expected[step]) << "step " << step;
}

TEST(LumbrelShadeLevels, ARangeOfOneEntryIsEveryByte) {
  const Palette palette = RandomPalette(7);
  LumbrelSettings settings;
  settings.numLevels = 3;
  settings.makeRed = settings.makeGreen = settings.makeBlue = settings.makeGray =
      settings.makeInverseGray = settings.makeCustom = true;
  settings.customRed = settings.customGreen = settings.customBlue = 256;
  const std::array<bool, 256> choosable = EntriesFromTo(42, 42);
  const auto levels = BuildShadeLevels(settings, palette, choosable);
  const TintTables tints = BuildTintTables(settings, palette, choosable);
  const std::vector<uint8_t> all42(256, 42);
  for (int level = 0; level < 6; level++)
    EXPECT_EQ(Bytes256(levels->level[level]), all42) << "level " << level;
  for (const uint8_t* table : {tints.redMap, tints.greenMap, tints.blueMap, tints.grayMap,
                               tints.inverseGrayMap, tints.customMap})
    EXPECT_EQ(Bytes256(table), all42);
}

// Colours built apart in slices of any size fill their columns with the
// bytes the whole build gives them, whatever the settings; the rows beyond
// the run's levels stay 0.
TEST(LumbrelShadeLevels, SlicesOfColoursAreTheWholeBuildsColumns) {
  const Palette palette = RandomPalette(11);
  LumbrelSettings plain, perceived, faded, oneRamp;
  plain.numLevels = perceived.numLevels = faded.numLevels = 32;
  oneRamp.numLevels = 64;
  perceived.perceived = true;
  perceived.kept[7] = perceived.kept[200] = true;
  faded.fade.color = {200, 10, 50};
  faded.fade.given = {true, true, true};
  oneRamp.doSaturation = false;
  const std::vector<std::pair<int, int>> slices = {{0, 50}, {51, 101}, {102, 152},
                                                   {153, 203}, {204, 255}};
  for (const LumbrelSettings* settings : {&plain, &perceived, &faded, &oneRamp}) {
    const std::array<bool, 256> choosable = EntriesFromTo(3, 240);
    const auto whole = BuildShadeLevels(*settings, palette, choosable);
    ShadeLevels sliced;
    for (auto [first, last] : slices) ShadeColors(*settings, palette, choosable, first, last, sliced);
    for (int level = 0; level < 2 * kMaxLevels; level++) {
      EXPECT_EQ(Bytes256(sliced.level[level]), Bytes256(whole->level[level]))
          << "levels " << settings->numLevels << " level " << level;
    }
  }
}

TEST(LumbrelTintTables, Luminance) {
  EXPECT_EQ(TintLuminance(255, 255, 255), 0.99609375f);
  EXPECT_EQ(TintLuminance(128, 128, 128), 0.5f);
  EXPECT_EQ(TintLuminance(0, 0, 0), 0.0f);
}

// White, red, blue, grey and black, with every target their tables need
// and that target's neighbours.
Palette TintPalette() {
  std::vector<Rgb> colors = {Grey(255), {255, 0, 0}, {0, 0, 255}, Grey(128), Grey(0)};
  auto red = [](int v) { return Rgb{static_cast<uint8_t>(v), 0, 0}; };
  auto blue = [](int v) { return Rgb{0, 0, static_cast<uint8_t>(v)}; };
  AddWithNeighbours(colors, red, {253, 75, 127, 41, 2});
  AddWithNeighbours(colors, blue, {28});
  AddWithNeighbours(colors, Grey, {179, 126});  // 126 to 128 around the grey of 127
  colors.push_back(Grey(254));
  return PaletteInOrder(colors, {255, 0, 255});
}

TEST(LumbrelTintTables, WorkedValuesOfTheTargets) {
  const Palette p = TintPalette();
  LumbrelSettings settings;
  settings.makeRed = settings.makeBlue = settings.makeGray = settings.makeInverseGray = true;
  const TintTables tints = BuildTintTables(settings, p, EntriesFromTo(0, 255));
  const int white = 0, red = 1, blue = 2, grey = 3, black = 4, darkest = 4;
  struct Case {
    const char* table;
    const uint8_t* map;
    int color;
    int expected;
  };
  const Case cases[] = {
      {"red", tints.redMap, white, IndexOf(p, {254, 0, 0})},
      {"red", tints.redMap, red, IndexOf(p, {75, 0, 0})},
      {"red", tints.redMap, grey, IndexOf(p, {127, 0, 0})},
      {"red", tints.redMap, black, darkest},
      {"blue", tints.blueMap, blue, IndexOf(p, {0, 0, 28})},
      {"blue", tints.blueMap, black, darkest},
      {"gray", tints.grayMap, grey, IndexOf(p, Grey(127))},
      {"gray", tints.grayMap, black, darkest},
      {"inverted gray", tints.inverseGrayMap, white, darkest},  // w = 0
      {"inverted gray", tints.inverseGrayMap, red, IndexOf(p, Grey(179))},
      {"inverted gray", tints.inverseGrayMap, grey, IndexOf(p, Grey(127))},
      {"inverted gray", tints.inverseGrayMap, black, white},  // w = 255
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.map[c.color], c.expected) << c.table << " of colour " << c.color;
  }
}

TEST(LumbrelTintTables, CustomTermsWrapToTheirLowEightBits) {
  struct Case {
    int32_t red, green, blue;
    Rgb targetForWhite;
  };
  const Case cases[] = {
      {300, 0, 0, {41, 0, 0}},   // 297 wraps to 41
      {-256, 0, 0, {2, 0, 0}},   // -254 wraps to 2
      {256, 0, 0, {254, 0, 0}},  // a factor of 1
  };
  for (const auto& c : cases) {
    const Palette palette = TintPalette();
    LumbrelSettings settings;
    settings.makeCustom = true;
    settings.customRed = c.red, settings.customGreen = c.green, settings.customBlue = c.blue;
    const TintTables tints = BuildTintTables(settings, palette, EntriesFromTo(0, 255));
    EXPECT_EQ(tints.customMap[0], IndexOf(palette, c.targetForWhite)) << c.red;
  }
}

TEST(LumbrelTintTables, CustomTermsOf256AreTheGrayAndRedTables) {
  for (unsigned seed : {1u, 2u, 3u}) {
    for (bool gray : {true, false}) {
      LumbrelSettings settings;
      settings.makeRed = settings.makeGray = settings.makeCustom = true;
      settings.customRed = 256;
      settings.customGreen = settings.customBlue = gray ? 256 : 0;
      const TintTables tints =
          BuildTintTables(settings, RandomPalette(seed), EntriesFromTo(3, 250));
      EXPECT_EQ(Bytes256(tints.customMap), Bytes256(gray ? tints.grayMap : tints.redMap))
          << "seed " << seed << (gray ? " gray" : " red");
    }
  }
}

// ---------------------------------------------------------------------------
// Kept and excluded entries

// -L, -H, -K and -E in the settings, and the entries the run may then
// choose.
std::array<bool, 256> ChooseAs(LumbrelSettings* settings, int low, int high,
                               const std::vector<int>& kept, const std::vector<int>& excluded) {
  settings->lowColor = low;
  settings->highColor = high;
  for (int e : kept) settings->kept[e] = true;
  for (int e : excluded) settings->excluded[e] = true;
  return ChoosableEntries(low, high, settings->kept, settings->excluded, "p.lbm", 256);
}

// No byte of the table names a kept or excluded entry, or one outside the
// range, but for a kept entry's own column, which holds itself.
std::string FirstUnchoosable(const uint8_t* table, const LumbrelSettings& settings,
                             const std::array<bool, 256>& choosable) {
  for (int c = 0; c < 256; c++) {
    const bool own = settings.kept[c] && table[c] == c;
    if (!own && !choosable[table[c]]) {
      return "colour " + std::to_string(c) + " takes " + std::to_string(table[c]);
    }
  }
  return "";
}

// Black and a grey of 100 with the greys its four steps toward black reach
// (75, 50, 25), a grey of 76 beside 75 and a second black.
TEST(LumbrelKeptAndExcluded, WorkedLevelsOnASmallPalette) {
  const Palette palette = PaletteInOrder(
      {Grey(0), Grey(100), Grey(75), Grey(76), Grey(0), Grey(50), Grey(25)}, {255, 0, 255});
  struct Case {
    const char* flags;
    int low, high;
    std::vector<int> kept, excluded;
    bool perceived;
    int color;
    std::array<int, 4> towardBlack;  // steps 0 to 3
  };
  const Case cases[] = {
      {"", 0, 255, {}, {}, false, 1, {1, 2, 5, 6}},
      {"", 0, 255, {}, {}, false, 0, {0, 0, 0, 0}},
      // A kept entry is no longer chosen for another colour: 75 goes to 76.
      {"-K2", 0, 255, {2}, {}, false, 1, {1, 3, 5, 6}},
      {"-Q -K2", 0, 255, {2}, {}, true, 1, {1, 3, 5, 6}},
      // The darkest entry excluded: black falls back to the other black,
      // then, both excluded, to the grey of 25.
      {"-E0", 0, 255, {}, {0}, false, 0, {4, 4, 4, 4}},
      {"-E0 -E4", 0, 255, {}, {0, 4}, false, 0, {6, 6, 6, 6}},
      {"-E0 -E4", 0, 255, {}, {0, 4}, false, 1, {1, 2, 5, 6}},
      // Kept entries outside -L..-H still show themselves.
      {"-L1 -H3 -K0 -K5", 1, 3, {0, 5}, {}, false, 0, {0, 0, 0, 0}},
      {"-L1 -H3 -K0 -K5", 1, 3, {0, 5}, {}, false, 5, {5, 5, 5, 5}},
      {"-L1 -H3 -K0 -K5", 1, 3, {0, 5}, {}, false, 1, {1, 2, 2, 2}},
      {"-Q -E2", 0, 255, {}, {2}, true, 1, {1, 3, 5, 6}},
      {"-Q -E2 -E5", 0, 255, {}, {2, 5}, true, 1, {1, 3, 3, 6}},  // 76 is nearer 50 in lightness
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.flags) + " colour " + std::to_string(c.color));
    LumbrelSettings settings;
    settings.numLevels = 4;
    settings.perceived = c.perceived;
    const std::array<bool, 256> choosable = ChooseAs(&settings, c.low, c.high, c.kept, c.excluded);
    const auto levels = BuildShadeLevels(settings, palette, choosable);
    for (int step = 0; step < 4; step++) {
      EXPECT_EQ(levels->level[4 + step][c.color], c.towardBlack[step]) << "step " << step;
    }
    for (int level = 0; level < 8; level++) {
      EXPECT_EQ(FirstUnchoosable(levels->level[level], settings, choosable), "")
          << "level " << level;
      for (int e : c.kept) EXPECT_EQ(levels->level[level][e], e) << "level " << level;
    }
  }
}

// The gray of magenta (104) is nearest the grey of 100; with that one kept
// it goes to the grey of 76, and a kept magenta shows itself.
TEST(LumbrelKeptAndExcluded, ATintTableKeepsItsKeptEntries) {
  const Palette palette = PaletteInOrder({Grey(0), Grey(100), Grey(76)}, {255, 0, 255});
  LumbrelSettings settings;
  settings.makeGray = true;
  EXPECT_EQ(BuildTintTables(settings, palette, EntriesFromTo(0, 255)).grayMap[8], 1);
  const std::array<bool, 256> choosable = ChooseAs(&settings, 0, 255, {1, 7}, {});
  const TintTables tints = BuildTintTables(settings, palette, choosable);
  EXPECT_EQ(tints.grayMap[8], 2);
  EXPECT_EQ(tints.grayMap[7], 7);
  EXPECT_EQ(tints.grayMap[1], 1);
  EXPECT_EQ(FirstUnchoosable(tints.grayMap, settings, choosable), "");
}

// Random palettes full of ties and blacks, random ranges and random kept
// and excluded entries: every level and tint table as the plain loop
// gives it, by either measure, toward black or a fade colour.
TEST(LumbrelKeptAndExcluded, TablesAgreeWithThePlainLoop) {
  std::mt19937 random(24);
  for (int round = 0; round < 12; round++) {
    const Palette palette = RandomPalette(100 + round);
    LumbrelSettings settings;
    settings.numLevels = 4;
    settings.perceived = round % 3 == 0;
    if (round % 4 == 1) settings.fade.color = {0, 0, 200};
    settings.makeRed = settings.makeGreen = settings.makeBlue = settings.makeGray =
        settings.makeInverseGray = settings.makeCustom = true;
    settings.customRed = 300, settings.customGreen = 200, settings.customBlue = 100;
    const int low = static_cast<int>(random() % 40);
    const int high = 255 - static_cast<int>(random() % 40);
    PlainMarks marks;
    std::vector<int> kept, excluded;
    for (int e = 0; e < 256; e++) {
      const unsigned roll = random() % 8;
      if (roll == 0) kept.push_back(e), marks.kept[e] = true;
      if (roll == 1) excluded.push_back(e), marks.excluded[e] = true;
    }
    const std::array<bool, 256> choosable = ChooseAs(&settings, low, high, kept, excluded);
    const auto levels = BuildShadeLevels(settings, palette, choosable);
    const TintTables tables = BuildTintTables(settings, palette, choosable);
    SCOPED_TRACE("round " + std::to_string(round));
    const uint8_t* p = palette.colors.data();
    EXPECT_EQ(
        std::vector<uint8_t>(levels->level[0], levels->level[8]),
        PlainColormap(p, 4, low, high, true, true, settings.fade.color, settings.perceived, marks));
    std::vector<uint8_t> tints;
    for (const uint8_t* table : {tables.redMap, tables.greenMap, tables.blueMap, tables.grayMap,
                                 tables.inverseGrayMap, tables.customMap})
      tints.insert(tints.end(), table, table + 256);
    const PlainTints all = {true, true, true, true, true, true, 300, 200, 100, settings.perceived,
                            marks};
    EXPECT_EQ(tints, PlainAltmap(p, low, high, all));
  }
}

// ---------------------------------------------------------------------------
// The screen at the key wait

struct Picture {
  int width;
  int height;
  std::vector<uint8_t> pixels;
  Palette palette;
};

Picture MakePicture(int width, int height) {
  Picture picture{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height),
                  RandomPalette(11)};
  for (int y = 0; y < height; y++) {
    for (int x = 0; x < width; x++)
      picture.pixels[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(x * 7 + y * 3);
  }
  return picture;
}

enum Tint { kRed, kGreen, kBlue, kGray, kInverseGray, kCustom };

// Lines first to first + count - 1 show one tint table.
struct Band {
  Tint tint;
  int first;
  int count;
};

struct ScreenCase {
  std::vector<std::string> flags;
  std::string levels;
  int n;
  int low, high;
  int firstLevelLine, lastLevelLine;  // lines showing the levels of the same number
  // Tint tables, custom with the terms 300, -40, 128.
  std::vector<Band> bands;
  int width = 320, height = 200;
};

std::vector<uint8_t> ExpectedScreen(const ScreenCase& c, const Picture& picture) {
  std::vector<uint8_t> screen(kScreenBytes, 0);
  for (int y = 0; y < std::min(picture.height, kScreenHeight); y++) {
    for (int x = 0; x < std::min(picture.width, kScreenWidth); x++)
      screen[y * kScreenWidth + x] = picture.pixels[static_cast<size_t>(y) * picture.width + x];
  }
  auto draw = [&](const uint8_t* table, int line) {
    std::copy(table, table + 256, screen.begin() + line * kScreenWidth);
  };
  const auto levels = PlainColormap(picture.palette.colors.data(), c.n, c.low, c.high, true, true);
  for (int line = c.firstLevelLine; line <= c.lastLevelLine; line++)
    draw(levels.data() + 256 * line, line);
  for (const Band& band : c.bands) {
    PlainTints one{band.tint == kRed,
                   band.tint == kGreen,
                   band.tint == kBlue,
                   band.tint == kGray,
                   band.tint == kInverseGray,
                   band.tint == kCustom,
                   300,
                   -40,
                   128};
    const auto table = PlainAltmap(picture.palette.colors.data(), c.low, c.high, one);
    for (int k = 0; k < band.count; k++) draw(table.data(), band.first + k);
  }
  return screen;
}

std::string FirstDifference(const uint8_t* shown, const std::vector<uint8_t>& expected) {
  for (int i = 0; i < kScreenBytes; i++) {
    if (shown[i] != expected[i]) {
      return "line " + std::to_string(i / kScreenWidth) + " column " +
             std::to_string(i % kScreenWidth) + ": " + std::to_string(shown[i]) + " instead of " +
             std::to_string(expected[i]);
    }
  }
  return "";
}

// Runs in a scratch directory, where the tables are written.
class LumbrelScreen : public testing::Test {
 protected:
  void SetUp() override {
    saved_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path);
  }
  void TearDown() override { std::filesystem::current_path(saved_); }

  Outcome Run(const std::vector<std::string>& arguments) {
    ForgetShownFrame();
    Argv argv(arguments);
    return RunCatchingExit([&] { PlatformExit(LumbrelMain(argv.argc(), argv.pointers.data())); });
  }

  TempDir dir_;
  std::filesystem::path saved_;
};

TEST_F(LumbrelScreen, LevelsAndTintTablesOverThePicture) {
  const ScreenCase cases[] = {
      {{}, "4", 4, 0, 255, 0, 7, {}},
      {{"-S"}, "4", 4, 0, 255, 0, 3, {}},
      {{"-I"}, "4", 4, 0, 255, 4, 7, {}},
      {{"-SI", "-Y"}, "5", 5, 0, 255, 0, -1, {{kGray, 10, 16}}},
      {{"-RG"}, "3", 3, 0, 255, 0, 5, {{kRed, 6, 16}, {kGreen, 22, 16}}},
      {{"-L16", "-H200", "-B"}, "6", 6, 16, 200, 0, 11, {{kBlue, 12, 16}}},
      {{"-RGBYX", "-CR300", "-CG-40", "-CB128"},
       "64",
       64,
       0,
       255,
       0,
       127,
       {{kRed, 128, 16},
        {kGreen, 144, 16},
        {kBlue, 160, 16},
        {kGray, 176, 16},
        {kInverseGray, 192, 7},
        {kCustom, 199, 1}}},
      {{"-RGBY", "-CR300", "-CG-40", "-CB128"},
       "64",
       64,
       0,
       255,
       0,
       127,
       {{kRed, 128, 16}, {kGreen, 144, 16}, {kBlue, 160, 16}, {kGray, 176, 16}, {kCustom, 192, 8}}},
      // Starting on line 184 the inverted gray table stops above line 199,
      // the custom table fills its 16 lines to the bottom.
      {{"-RGBYX", "-CR300", "-CG-40", "-CB128"},
       "60",
       60,
       0,
       255,
       0,
       119,
       {{kRed, 120, 16},
        {kGreen, 136, 16},
        {kBlue, 152, 16},
        {kGray, 168, 16},
        {kInverseGray, 184, 15},
        {kCustom, 199, 1}}},
      {{"-RGBY", "-CR300", "-CG-40", "-CB128"},
       "60",
       60,
       0,
       255,
       0,
       119,
       {{kRed, 120, 16},
        {kGreen, 136, 16},
        {kBlue, 152, 16},
        {kGray, 168, 16},
        {kCustom, 184, 16}}},
      {{"-X"}, "64", 64, 0, 255, 0, 127, {{kInverseGray, 128, 16}}},
      {{"-R"}, "0", 0, 0, 255, 0, -1, {{kRed, 0, 16}}},
      {{"-R"}, " -3", 0, 0, 255, 0, -1, {{kRed, 0, 16}}},  // fewer than 0 levels are none
      // Pictures of other sizes sit at the top left, cut or padded with 0.
      {{"-R"}, "2", 2, 0, 255, 0, 3, {{kRed, 4, 16}}, 100, 30},
      {{"-R"}, "2", 2, 0, 255, 0, 3, {{kRed, 4, 16}}, 400, 250},
  };
  for (const auto& c : cases) {
    Picture picture = MakePicture(c.width, c.height);
    WriteLbm("p.lbm", picture.pixels.data(), c.width, c.height, picture.palette.colors.data());
    std::vector<std::string> arguments = c.flags;
    arguments.push_back(c.levels);
    arguments.push_back("p.lbm");
    SCOPED_TRACE(Joined(arguments) + " on " + std::to_string(c.width) + "x" +
                 std::to_string(c.height));
    Outcome outcome = Run(arguments);
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.output, "");
    EXPECT_EQ(WindowTitle(), "lumbrel - press a key to close");
    EXPECT_EQ(CurrentVideoMode(), kTextMode);
    ShownFrame frame;
    ASSERT_TRUE(LastShownFrame(&frame));
    EXPECT_EQ(FirstDifference(frame.pixels, ExpectedScreen(c, picture)), "");
    for (int i = 0; i < kDacBytes; i++)
      ASSERT_EQ(frame.dac[i], picture.palette.colors[i] >> 2) << i;
  }
}

// A palette alone shows as a picture of its swatches would: 16 x 16 of them,
// 20 x 12 pixels each, colour row * 16 + column, over the top 320 x 192.
TEST_F(LumbrelScreen, APaletteAloneShowsAsItsSwatches) {
  Picture swatches = MakePicture(320, 192);
  PictureOrPalette palette;
  GiveSwatchesToPalette(&palette);
  swatches.pixels = palette.pixels;
  WriteLbm("p.lbm", swatches.pixels.data(), 320, 192, swatches.palette.colors.data());
  WriteFileBytes("p.pal",
                 std::string(swatches.palette.colors.begin(), swatches.palette.colors.end()));
  ShownFrame frames[2];
  for (int run = 0; run < 2; run++) {
    const char* input = run ? "p.pal" : "p.lbm";
    Outcome outcome = Run({"-RX", "20", input});
    EXPECT_EQ(outcome.status, 0) << input;
    ASSERT_TRUE(LastShownFrame(&frames[run])) << input;
  }
  EXPECT_EQ(
      FirstDifference(frames[1].pixels,
                      std::vector<uint8_t>(frames[0].pixels, frames[0].pixels + kScreenBytes)),
      "");
  EXPECT_EQ(std::vector<uint8_t>(frames[1].dac, frames[1].dac + kDacBytes),
            std::vector<uint8_t>(frames[0].dac, frames[0].dac + kDacBytes));
}

}  // namespace
}  // namespace lumbrel
