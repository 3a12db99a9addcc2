// tintor as a whole process driven by scripts: painting and undo, arrows at
// the grid edges, drags, ranges, clears and inversions, recomputation under
// every ramp setting, saves with the backup, a signal with unsaved edits, a
// file of rampel's translations and a Build palette file opened as their
// levels. The
// saved colormap is checked byte for byte against edits and plain
// recomputations made here, and the sounds where they tell a fault apart.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "tests/harness.h"
#include "tests/engine_fixtures.h"
#include "tests/plain_shades.h"
#include "tests/plain_tables.h"
#include "tests/run_program.h"
#include "tests/sound_names.h"

namespace {

struct Point {
  int x, y;
};
Point View(int color) { return {1 + color, 60}; }
Point Level(int n) { return {5 + 7 * (n % 43), 136 + 7 * (n / 43)}; }
Point PaletteAt(int n) { return {5 + 7 * (n % 43), 160 + 7 * (n / 43)}; }
const Point kOutside = {300, 5};

std::string Move(Point p) {
  return "move " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
}
// Time for a command to end, its sounds included, before the next step.
const std::string kSettle = "wait 120\n";
std::string Click(Point p, const std::string& button = "left") {
  return Move(p) + "press " + button + "\nwait 20\nrelease " + button + "\n" + kSettle;
}
std::string Key(const std::string& key, int heldMs = 20) {
  return "down " + key + "\nwait " + std::to_string(heldMs) + "\nup " + key + "\n" + kSettle;
}
std::string Drag(const std::vector<Point>& path) {
  std::string script = Move(path[0]) + "press left\n";
  for (Point p : path) script += Move(p);
  return script + "release left\n" + kSettle;
}
const std::string kEnd = "down esc\n";

const std::string kStrace = "/usr/bin/strace";
bool StraceWorks() {
  return RunProgram(kStrace, {"-o", "/dev/null", "/bin/true"}, "/tmp").status == 0;
}

// Entry (level, colour) of the colormap a run starts from.
std::string Original(int levels) {
  std::string map(levels * 256, '\0');
  for (int i = 0; i < levels * 256; i++)
    map[i] = static_cast<char>((i % 256) * 5 + (i / 256) * 11 + 1);
  return map;
}

struct Entry {
  int level, color, value;
};
// Equal colormaps, or where they first differ and in how many entries.
testing::AssertionResult SameColormap(const std::string& saved, const std::string& expected) {
  if (saved == expected) return testing::AssertionSuccess();
  if (saved.size() != expected.size()) {
    return testing::AssertionFailure()
           << saved.size() << " bytes saved, " << expected.size() << " expected";
  }
  size_t first = 0, count = 0;
  for (size_t i = saved.size(); i-- > 0;) {
    if (saved[i] != expected[i]) first = i, count++;
  }
  return testing::AssertionFailure()
         << count << " entries differ, the first at level " << first / 256 << ", colour "
         << first % 256 << ": " << int{static_cast<uint8_t>(saved[first])} << " saved, "
         << int{static_cast<uint8_t>(expected[first])} << " expected";
}

std::string Painted(std::string map, const std::vector<Entry>& entries) {
  for (Entry e : entries) {
    EXPECT_NE(map[e.level * 256 + e.color], static_cast<char>(e.value)) << "a paint that shows";
    map[e.level * 256 + e.color] = static_cast<char>(e.value);
  }
  return map;
}

class TintorRun : public testing::Test {
 protected:
  TempDir dir;
  std::string palette = ReadFileBytes(SAMPLE_DIR "/sample.pal");
  std::string original;
  ProgramRun run;
  std::string errors;  // the run's standard error

  // Runs the editor on the sample palette and a colormap of that many
  // levels, named map.lmp in the current directory.
  void Run(const std::vector<std::string>& flags, int levels, const std::string& script) {
    std::vector<std::string> arguments = Prepare(flags, levels, script);
    run = RunProgram(TINTOR_BINARY, arguments, dir.path, STDOUT_FILENO, &errors);
    unsetenv("COLORMAP_KIT_SCRIPT");
    unsetenv("COLORMAP_KIT_TONES");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "Clean Exit\n");
  }
  // Writes the run's files and sets its environment; gives its arguments.
  std::vector<std::string> Prepare(const std::vector<std::string>& flags, int levels,
                                   const std::string& script) {
    original = Original(levels);
    WriteFileBytes(dir.File("pal"), palette);
    WriteFileBytes(dir.File("map.lmp"), original);
    WriteFileBytes(dir.File("script"), script);
    std::remove(dir.File("map.lmp.bak").c_str());
    std::remove(dir.File("map.lmp.save").c_str());
    std::vector<std::string> arguments = flags;
    arguments.insert(arguments.end(), {"pal", "map.lmp", FONT_FILE});
    setenv("COLORMAP_KIT_SCRIPT", dir.File("script").c_str(), 1);
    setenv("COLORMAP_KIT_TONES", dir.File("tones").c_str(), 1);
    return arguments;
  }
  std::string Saved() const { return ReadFileBytes(dir.File("map.lmp")); }
  std::string Sounds() const { return SoundNames(ParseToneLog(ReadFileBytes(dir.File("tones")))); }
  // The map with every entry of the colours at the levels recomputed.
  std::string Recomputed(std::string map, const std::set<int>& colors, const std::set<int>& levels,
                         const std::set<int>& allowed, PlainRamps ramps, bool hsv) const {
    uint8_t usable[256] = {};
    for (int n : allowed) usable[n] = 1;
    const auto* colors8 = reinterpret_cast<const uint8_t*>(palette.data());
    for (int k : colors) {
      for (int level : levels) {
        map[level * 256 + k] = static_cast<char>(PlainShade(colors8, usable, ramps, level, k, hsv));
      }
    }
    return map;
  }
};

std::set<int> Span(int first, int last) {
  std::set<int> span;
  for (int n = first; n <= last; n++) span.insert(n);
  return span;
}

std::string Repeated(const std::string& word, int times) {
  std::string words;
  for (int i = 0; i < times; i++) words += (i ? " " : "") + word;
  return words;
}

TEST_F(TintorRun, PaintUndoTwiceAndTwoSavesKeepingTheFirstBackup) {
  Run({}, 32,
      Click(View(3)) + Click(Level(5)) + Click(PaletteAt(77)) + Key("space") + Key("s") +
          Click(View(4)) + Click(Level(6)) + Click(PaletteAt(78)) + Key("space") + Key("u") +
          Key("u") + Click(PaletteAt(79)) + Key("space") + Key("s") + Click(PaletteAt(80)) +
          Key("space") + kEnd);
  EXPECT_TRUE(SameColormap(
      Saved(), Painted(original, {{5, 3, 77}, {6, 4, 79}})));  // the last paint is not saved
  EXPECT_TRUE(SameColormap(ReadFileBytes(dir.File("map.lmp.bak")), original));
  // The second U does nothing: no sound.
  EXPECT_EQ(Sounds(), Repeated("rise", 8) + " confirm " + Repeated("rise", 5));
}

// A map edited in tintor outlives two lumbrel runs with other flags in its
// folder: each run keeps the file it replaces, the older backups move back.
TEST_F(TintorRun, AnEditedMapOutlivesTwoLumbrelRunsInItsFolder) {
  WriteFileBytes(dir.File("pal"), palette);
  ASSERT_EQ(RunProgram(LUMBREL_BINARY, {"32", "pal"}, dir.path).status, 0);
  const std::string made = ReadFileBytes(dir.File("colormap.lmp"));
  WriteFileBytes(dir.File("script"), Click(View(3)) + Click(Level(5)) + Click(PaletteAt(200)) +
                                         Key("space") + Key("s") + kEnd);
  setenv("COLORMAP_KIT_SCRIPT", dir.File("script").c_str(), 1);
  run = RunProgram(TINTOR_BINARY, {"pal", "colormap.lmp", FONT_FILE}, dir.path);
  unsetenv("COLORMAP_KIT_SCRIPT");
  ASSERT_EQ(run.status, 0);
  const std::string edited = ReadFileBytes(dir.File("colormap.lmp"));
  ASSERT_TRUE(SameColormap(edited, Painted(made, {{5, 3, 200}})));
  ASSERT_EQ(RunProgram(LUMBREL_BINARY, {"-Q", "32", "pal"}, dir.path).status, 0);
  const std::string perceived = ReadFileBytes(dir.File("colormap.lmp"));
  ASSERT_EQ(RunProgram(LUMBREL_BINARY, {"32", "pal"}, dir.path).status, 0);
  EXPECT_TRUE(SameColormap(ReadFileBytes(dir.File("colormap.lmp")), made));
  EXPECT_TRUE(SameColormap(ReadFileBytes(dir.File("colormap.lmp.bak")), perceived));
  EXPECT_TRUE(SameColormap(ReadFileBytes(dir.File("colormap.lmp.bak.1")), edited));
  EXPECT_TRUE(SameColormap(ReadFileBytes(dir.File("colormap.lmp.bak.2")), made));
  EXPECT_EQ(FileNames(dir.path),
            (std::vector<std::string>{"colormap.lmp", "colormap.lmp.bak", "colormap.lmp.bak.1",
                                      "colormap.lmp.bak.2", "pal", "script"}));
}

// Esc keeps the edits not yet saved, in any mode (people press it to mean
// "cancel" in map mode or with a range open); with none it leaves nothing.
TEST_F(TintorRun, EscKeepsUnsavedEditsFromEveryModeAndLeavesNothingElse) {
  const std::string paint = Click(View(3)) + Click(Level(5)) + Click(PaletteAt(77)) + Key("space");
  const std::string range = Key("m") + Move(PaletteAt(3)) + Key("r");
  struct Case {
    const char* what;
    std::string steps;
    bool saved, unsaved;
  };
  const Case cases[] = {
      {"normal mode", paint, false, true},        {"map mode", paint + Key("m"), false, true},
      {"range open", paint + range, false, true}, {"saved", paint + Key("s"), true, false},
      {"undone", paint + Key("u"), false, false}, {"unedited, range open", range, false, false},
  };
  for (const Case& c : cases) {
    Run({}, 32, c.steps + kEnd);
    const std::string painted = Painted(original, {{5, 3, 77}});
    EXPECT_TRUE(SameColormap(Saved(), c.saved ? painted : original)) << c.what;
    if (c.unsaved) {
      EXPECT_TRUE(SameColormap(ReadFileBytes(dir.File("map.lmp.save")), painted)) << c.what;
      EXPECT_EQ(errors, "tintor: unsaved edits written to map.lmp.save\n") << c.what;
    } else {
      EXPECT_FALSE(FileExists(dir.File("map.lmp.save"))) << c.what;
      EXPECT_EQ(errors, "") << c.what;
    }
    for (const std::string& name : FileNames(dir.path)) EXPECT_NE(name[0], '.') << name;
  }
}

// Edits kept by earlier runs are named at start, so that they are found:
// the names the save makes, in their order, and no others.
TEST_F(TintorRun, TheSavesOfEarlierRunsAreNamedAtStart) {
  std::filesystem::create_directory(dir.File("maps"));
  for (const char* name : {"map.lmp.save.10", "map.lmp.save", "map.lmp.save.2", "map.lmp.save.02",
                           "map.lmp.save.x", "map.lmp.saved", "other.lmp.save", "map.lmp.bak"}) {
    WriteFileBytes(dir.File(std::string("maps/") + name), "edits");
  }
  std::vector<std::string> arguments = Prepare({}, 32, kEnd);
  std::filesystem::rename(dir.File("map.lmp"), dir.File("maps/map.lmp"));
  arguments[1] = "maps/map.lmp";
  run = RunProgram(TINTOR_BINARY, arguments, dir.path, STDOUT_FILENO, &errors);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(errors,
            "tintor: unsaved edits of earlier runs are kept in maps/map.lmp.save, "
            "maps/map.lmp.save.2, maps/map.lmp.save.10\n");
  // With none there, no word.
  Run({}, 32, kEnd);
  EXPECT_EQ(errors, "");
}

TEST_F(TintorRun, ArrowsStopAtTheGridEdgesAndAHeldArrowStepsEvery65Ms) {
  Run({}, 64,
      Click(View(1)) + Click(Level(2)) + Click(PaletteAt(212)) + Key("down") + Key("space") +
          Click(View(2)) + Click(PaletteAt(213)) + Key("grey-down") + Key("space") + Click(View(3)) +
          Click(Level(20)) + Key("down") + Key("space") + Click(View(4)) + Click(Level(21)) +
          Key("down") + Key("space") + Click(View(5)) + Click(PaletteAt(0)) + Key("right", 140) +
          Key("space") + Key("s") + kEnd);
  EXPECT_TRUE(SameColormap(Saved(), Painted(original, {{2, 1, 255},     // 212 goes down to 255
                                                       {2, 2, 213},     // 213 has nothing below
                                                       {63, 3, 213},    // level 20 goes down to 63
                                                       {21, 4, 213},    // 21 stays with 64 levels
                                                       {21, 5, 3}})));  // 140 ms held: three steps
}

TEST_F(TintorRun, ADragSelectsEveryCellInNormalModeAndTogglesEachEnteredInMapMode) {
  auto across = [](Point (*cell)(int), std::vector<int> cells) {
    std::vector<Point> path;
    for (int n : cells) {
      Point p = cell(n);
      path.push_back(p);
      path.push_back({p.x, p.y + 1});  // a second move within the cell
    }
    return path;
  };
  Run({}, 32,
      Click(View(7)) + Click(Level(3)) + Drag(across(PaletteAt, {10, 11, 12, 13, 14})) +
          Key("space") + Key("m") + Drag(across(PaletteAt, {20, 21, 22, 23, 24, 23})) +
          Drag(across(View, {30, 31, 32, 33})) + Move(Level(0)) + Key("i") + Key("g") + Key("s") +
          kEnd);
  std::string painted = Painted(original, {{3, 7, 14}});
  EXPECT_TRUE(SameColormap(Saved(), Recomputed(painted, {7, 30, 31, 32, 33}, Span(0, 31),
                                               {20, 21, 22, 24}, {32, true, true}, false)));
  EXPECT_EQ(Sounds(), Repeated("rise", 14) + " fall " + Repeated("rise", 4) + " tick confirm");
}

TEST_F(TintorRun, ARangeTogglesItsSpanAndIsRefusedInAnotherRegion) {
  Run({}, 32,
      Key("m") + Move(PaletteAt(25)) + Key("space") + Move(PaletteAt(20)) + Key("r") + Move(Level(2)) +
          Key("r") + Move(PaletteAt(30)) + Key("r") + Move(Level(2)) + Key("r") + Move(Level(4)) +
          Key("r") + Click(View(50), "right") + Click(View(52), "right") + Key("h") + Key("s") +
          kEnd);
  // 25 was set before the span over it: cleared.
  std::set<int> allowed = Span(20, 30);
  allowed.erase(25);
  EXPECT_TRUE(SameColormap(
      Saved(), Recomputed(original, {0, 50, 51, 52}, {2, 3, 4}, allowed, {32, true, true}, true)));
  EXPECT_EQ(Sounds(),
            "rise rise "                 // map mode, Space
            "rise tick confirm "         // opened; refused in the level grid
            "fall tick "                 // closed over the palette
            "rise tick fall tick "       // levels 2 to 4
            "rise fall tick fall tick "  // columns by the right button: the anchor lands yellow
            "confirm");
}

TEST_F(TintorRun, ClearAndInvertActOnTheRegionUnderThePointer) {
  Run({}, 21,
      Key("m") + Move(View(9)) + Key("i") + Key("c") + Click(View(9)) + Move(Level(0)) + Key("i") +
          Move(PaletteAt(0)) + Key("c") + Key("i") + Move(kOutside) + Key("c") + Key("i") + Key("g") +
          Key("s") + kEnd);
  EXPECT_TRUE(SameColormap(
      Saved(), Recomputed(original, {9}, Span(0, 20), Span(0, 255), {21, true, true}, false)));
  EXPECT_EQ(Sounds(), "rise tick fall rise tick fall tick fall confirm tick confirm confirm");
}

TEST_F(TintorRun, GAndHUnderEveryRampSetting) {
  struct Case {
    std::vector<std::string> flags;
    int levels;
    bool saturation, intensity;
    PlainRgb fade = {0, 0, 0};
    bool perceived = false;
  };
  const Case cases[] = {
      {{}, 21, true, true},
      {{"-S"}, 21, true, false},
      {{"-i"}, 21, false, true},
      {{"-S", "-I"}, 21, false, false},
      {{}, 1, true, true},
      {{}, 128, true, true},
      {{"-FR100", "-FG100", "-FB110"}, 21, true, true, {100, 100, 110}},
      {{"-I", "-FR0", "-FG40", "-FB80"}, 21, false, true, {0, 40, 80}},
      {{"-q"}, 21, true, true, {0, 0, 0}, true},
      {{"-FB110", "-Q", "-FR100", "-FG100", "-S"}, 21, true, false, {100, 100, 110}, true},
  };
  for (const Case& c : cases) {
    for (bool hsv : {false, true}) {
      Run(c.flags, c.levels,
          Key("m") + Click(View(17)) + Click(View(100)) + Click(View(255)) + Move(Level(0)) +
              Key("i") + Move(PaletteAt(0)) + Key("i") + Key(hsv ? "h" : "g") + Key("s") + kEnd);
      std::string what = std::to_string(c.levels) + (hsv ? " H" : " G");
      for (const auto& flag : c.flags) what += " " + flag;
      EXPECT_TRUE(SameColormap(
          Saved(), Recomputed(original, {0, 17, 100, 255}, Span(0, c.levels - 1), Span(0, 255),
                              {c.levels, c.saturation, c.intensity, c.fade, c.perceived}, hsv)))
          << what;
    }
  }
}

// Every level flagged on a 34-level colormap with ramps over 32: the first
// 32 get a 32-level colormap's ramps, the last two stay.
TEST_F(TintorRun, GAndHOverTheFirstLevelsOnly) {
  for (bool hsv : {false, true}) {
    Run({"-N32"}, 34,
        Key("m") + Click(View(17)) + Move(Level(0)) + Key("i") + Move(PaletteAt(0)) + Key("i") +
            Key(hsv ? "h" : "g") + Key("s") + kEnd);
    EXPECT_TRUE(SameColormap(
        Saved(), Recomputed(original, {0, 17}, Span(0, 31), Span(0, 255), {32, true, true}, hsv)))
        << hsv;
  }
}

// Every level flagged on a 34-level colormap with ramps over 32 toward a fog:
// the first 32 get a 32-level colormap's ramps, the last two stay.
TEST_F(TintorRun, GAndHTowardAFogOverTheFirstLevelsOnly) {
  for (bool hsv : {false, true}) {
    Run({"-N32", "-FR100", "-FG100", "-FB110"}, 34,
        Key("m") + Click(View(17)) + Move(Level(0)) + Key("i") + Move(PaletteAt(0)) + Key("i") +
            Key(hsv ? "h" : "g") + Key("s") + kEnd);
    EXPECT_TRUE(SameColormap(Saved(), Recomputed(original, {0, 17}, Span(0, 31), Span(0, 255),
                                                 {32, true, true, {100, 100, 110}}, hsv)))
        << hsv;
  }
}

// The measure a match goes by: squared RGB distance, or perceived colour.
double Measure(bool perceived, PlainRgb x, const uint8_t* e) {
  if (perceived) return PlainMeasure(PlainOklab(x[0], x[1], x[2]), PlainOklab(e[0], e[1], e[2]));
  return (x[0] - e[0]) * (x[0] - e[0]) + (x[1] - e[1]) * (x[1] - e[1]) +
         (x[2] - e[2]) * (x[2] - e[2]);
}

// lumbrel's map toward a fog made again by tintor with the same flags, G
// over every entry of a colormap of other bytes. Their levels toward black
// have the same targets; tintor takes an entry nearer than twice the
// target's distance from the fog where lumbrel takes one nearer than the
// square root of 2 times, and both fall back on the entry nearest the fog.
// So the bytes are lumbrel's but where lumbrel fell back and tintor found an
// entry between the two bounds. tintor's levels toward white are a step
// paler than lumbrel's (its palest is white): with both ramps only the
// black half is compared.
TEST_F(TintorRun, GOverEveryEntryGivesLumbrelsFogMapBack) {
  const PlainRgb fog = {100, 100, 110};
  struct Case {
    std::vector<std::string> flags;
    int levels, firstCompared;
    bool saturation, perceived;
  };
  const Case cases[] = {
      {{"-I", "-FR100", "-FG100", "-FB110"}, 32, 0, false, false},
      {{"-FR100", "-FG100", "-FB110"}, 64, 32, true, false},
      {{"-I", "-Q", "-FR100", "-FG100", "-FB110"}, 32, 0, false, true},
  };
  const auto* colors = reinterpret_cast<const uint8_t*>(palette.data());
  for (const Case& c : cases) {
    const std::string what = c.flags[0] + " " + c.flags[1];
    std::vector<std::string> arguments = c.flags;
    arguments.insert(arguments.end(), {"32", SAMPLE_DIR "/sample.lbm"});
    ASSERT_EQ(RunProgram(LUMBREL_BINARY, arguments, dir.path).status, 0) << what;
    const std::string made = ReadFileBytes(dir.File("colormap.lmp"));
    ASSERT_EQ(made.size(), static_cast<size_t>(c.levels) * 256) << what;
    Run(c.flags, c.levels,
        Key("m") + Move(View(9)) + Key("c") + Key("i") + Move(Level(0)) + Key("i") +
            Move(PaletteAt(0)) + Key("i") + Key("g") + Key("s") + kEnd);
    const std::string saved = Saved();
    const PlainRamps ramps = {c.levels, c.saturation, true, fog, c.perceived};
    int nearestFog = 0;
    for (int e = 1; e < 256; e++) {
      if (Measure(c.perceived, fog, colors + 3 * e) <
          Measure(c.perceived, fog, colors + 3 * nearestFog))
        nearestFog = e;
    }
    const uint8_t fogColor[3] = {100, 100, 110};
    int differing = 0;
    for (int level = c.firstCompared; level < c.levels; level++) {
      for (int k = 0; k < 256; k++) {
        const int ours = static_cast<uint8_t>(saved[level * 256 + k]);
        const int theirs = static_cast<uint8_t>(made[level * 256 + k]);
        if (ours == theirs) continue;
        differing++;
        const PlainRgb target = PlainShadeTarget(
            {colors[3 * k], colors[3 * k + 1], colors[3 * k + 2]}, ramps, level, false);
        const double reach = Measure(c.perceived, target, fogColor);
        const double found = Measure(c.perceived, target, colors + 3 * ours);
        const std::string where =
            what + ": level " + std::to_string(level) + ", colour " + std::to_string(k);
        EXPECT_EQ(theirs, nearestFog) << where;
        EXPECT_GE(found, 2 * reach) << where;
        EXPECT_LT(found, 4 * reach) << where;
      }
    }
    EXPECT_LT(differing, 256) << what;
  }
}

// Every colour flagged with the last 32 entries kept and entry 0 excluded:
// the kept columns stay as they were, and no other entry is given a kept or
// excluded one. With only such entries allowed, G is refused.
TEST_F(TintorRun, GAndHLeaveKeptColumnsAndChooseNoKeptOrExcludedEntry) {
  const std::string everything = Key("m") + Move(View(9)) + Key("c") + Key("i") + Move(Level(0)) +
                                 Key("i") + Move(PaletteAt(0)) + Key("i");
  for (bool hsv : {false, true}) {
    Run({"-K224-255", "-E0"}, 32, everything + Key(hsv ? "h" : "g") + Key("s") + kEnd);
    EXPECT_TRUE(SameColormap(Saved(), Recomputed(original, Span(0, 223), Span(0, 31),
                                                 Span(1, 223), {32, true, true}, hsv)))
        << hsv;
  }
  Run({"-K224-255", "-E0"}, 32,
      Key("m") + Move(Level(0)) + Key("i") + Move(PaletteAt(0)) + Key("space") + Move(PaletteAt(224)) +
          Key("r") + Move(PaletteAt(255)) + Key("r") + Key("g") + Key("s") + kEnd);
  EXPECT_TRUE(SameColormap(Saved(), original));
  EXPECT_EQ(Sounds(), "rise tick rise rise tick fall tick confirm");
}

TEST_F(TintorRun, TheRightButtonOnALevelInMapModeTogglesItAndPaints) {
  Run({}, 32,
      Click(View(6)) + Click(PaletteAt(77)) + Key("m") + Click(Level(5), "right") + Click(View(6)) +
          Click(View(8)) + Move(PaletteAt(0)) + Key("i") + Key("g") + Key("s") + kEnd);
  EXPECT_TRUE(SameColormap(Saved(), Recomputed(Painted(original, {{5, 6, 77}}), {8}, {5},
                                               Span(0, 255), {32, true, true}, false)));
  EXPECT_EQ(Sounds(), "rise rise rise rise rise fall rise tick confirm");
}

TEST_F(TintorRun, GAndHWithNoEntryAllowedAreRefusedAndKeepTheUndoStep) {
  Run({}, 32,
      Click(View(3)) + Click(Level(5)) + Click(PaletteAt(77)) + Key("space") + Key("m") +
          Move(Level(0)) + Key("i") + Key("g") + Key("h") + Key("u") + Key("s") + kEnd);
  EXPECT_TRUE(SameColormap(Saved(), original));  // nothing blanked, and U takes back the paint
  EXPECT_EQ(Sounds(), "rise rise rise rise rise tick confirm confirm confirm rise");
}

TEST_F(TintorRun, UndoAfterGGoesBackBeforeItsLastPass) {
  // G held long enough for several passes: each takes a new snapshot first.
  for (int heldMs : {20, 100}) {
    Run({}, 32,
        Click(View(3)) + Click(Level(5)) + Click(PaletteAt(77)) + Key("space") + Key("m") +
            Move(Level(5)) + Key("space") + Move(PaletteAt(0)) + Key("i") + Key("g", heldMs) +
            Key("u") + Key("s") + kEnd);
    std::string painted = Painted(original, {{5, 3, 77}});
    EXPECT_TRUE(SameColormap(Saved(), heldMs == 20 ? painted
                                                   : Recomputed(painted, {3}, {5}, Span(0, 255),
                                                                {32, true, true}, false)))
        << heldMs;
  }
}

// The run is stopped by strace as it opens a screen dump, after a paint (or
// none), and a signal ends it there, before the Esc that follows.
TEST_F(TintorRun, ASignalKeepsUnsavedEditsBesideTheColormapAndEndsTheRun) {
  if (!StraceWorks()) GTEST_SKIP() << kStrace << " cannot trace here; it sends the signal";
  const std::string screen = dir.File("screen.png");
  for (int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGPIPE}) {
    for (bool edited : {true, false}) {
      std::string what = std::string(strsignal(signal)) + (edited ? ", edited" : ", unedited");
      std::string edit = Click(View(3)) + Click(Level(5)) + Click(PaletteAt(77));
      if (edited) edit += Key("space");
      std::vector<std::string> traced = {
          "-f", "-o", "/dev/null", "-P", screen, "-e", "trace=openat", "-e",
          "inject=openat:signal=" + std::to_string(signal), TINTOR_BINARY};
      for (const std::string& argument : Prepare({}, 32, edit + "dump " + screen + "\n" + kEnd)) {
        traced.push_back(argument);
      }
      ProgramRun ended = RunProgram(kStrace, traced, dir.path, STDOUT_FILENO, &errors);
      unsetenv("COLORMAP_KIT_SCRIPT");
      unsetenv("COLORMAP_KIT_TONES");
      std::remove(screen.c_str());
      EXPECT_EQ(ended.status, 128 + signal) << what;
      EXPECT_EQ(ended.output, "") << what;  // no "Clean Exit"
      EXPECT_TRUE(SameColormap(Saved(), original)) << what;
      for (const std::string& name : FileNames(dir.path)) EXPECT_NE(name[0], '.') << what;
      if (edited) {
        EXPECT_TRUE(
            SameColormap(ReadFileBytes(dir.File("map.lmp.save")), Painted(original, {{5, 3, 77}})))
            << what;
        EXPECT_EQ(errors, "tintor: unsaved edits written to map.lmp.save\n") << what;
      } else {
        EXPECT_FALSE(FileExists(dir.File("map.lmp.save"))) << what;
        EXPECT_EQ(errors, "") << what;
      }
    }
  }
}

// A signal while S writes the new colormap: the temporary file that holds
// it goes, and the edits are kept as at any other moment.
TEST_F(TintorRun, ASignalDuringASaveLeavesNoTemporaryFile) {
  if (!StraceWorks()) {
    GTEST_SKIP() << kStrace << " cannot trace here; it stops the save at its rename";
  }
  std::vector<std::string> traced = {"-o", "/dev/null", "-e",
                                     // The first rename puts the backup in place; the second, the
                                     // save's, is not made, and SIGTERM comes instead.
                                     "inject=rename:error=EIO:signal=SIGTERM:when=2",
                                     TINTOR_BINARY};
  for (const std::string& argument : Prepare({}, 32,
                                             Click(View(3)) + Click(Level(5)) + Click(PaletteAt(77)) +
                                                 Key("space") + Key("s") + kEnd)) {
    traced.push_back(argument);
  }
  ProgramRun stopped = RunProgram(kStrace, traced, dir.path, STDOUT_FILENO, &errors);
  unsetenv("COLORMAP_KIT_SCRIPT");
  unsetenv("COLORMAP_KIT_TONES");
  EXPECT_EQ(stopped.status, 128 + SIGTERM);
  EXPECT_EQ(errors, "tintor: unsaved edits written to map.lmp.save\n");
  EXPECT_TRUE(SameColormap(Saved(), original));
  EXPECT_TRUE(SameColormap(ReadFileBytes(dir.File("map.lmp.bak")), original));
  EXPECT_TRUE(
      SameColormap(ReadFileBytes(dir.File("map.lmp.save")), Painted(original, {{5, 3, 77}})));
  for (const std::string& name : FileNames(dir.path)) EXPECT_NE(name[0], '.') << name;
}

// Two runs on one colormap end at once: the first is held (by strace)
// between writing its edits beside the colormap and putting them under a
// free name, while the second ends whole. Each of ".save" and ".save.1"
// holds the edits of the run that named it.
TEST_F(TintorRun, TwoRunsEndingAtOnceKeepEachTheirOwnEdits) {
  if (!StraceWorks()) GTEST_SKIP() << kStrace << " cannot trace here; it holds the first run";
  const std::string start = Click(View(3)) + Click(Level(5));
  // LeakSanitizer cannot look at a traced process as it ends.
  std::vector<std::string> held = {"-o", "/dev/null", "-E", "ASAN_OPTIONS=detect_leaks=0"};
  held.insert(held.end(), {"-e", "inject=link,linkat:delay_enter=2000000", TINTOR_BINARY});
  for (const std::string& argument :
       Prepare({}, 32, start + Click(PaletteAt(77)) + Key("space") + kEnd)) {
    held.push_back(argument);
  }
  pid_t first = StartProgram(kStrace, held, dir.path, dir.File("first.errors"));
  // Held once its edits are in a file of its own beside the colormap.
  auto written = [&] {
    for (const std::string& name : FileNames(dir.path)) {
      if (name.rfind(".map.lmp.save.", 0) == 0 && ReadFileBytes(dir.File(name)).size() == 8192) {
        return true;
      }
    }
    return false;
  };
  for (int tries = 0; tries < 3000 && !written(); tries++) usleep(10000);
  ASSERT_TRUE(written()) << "the first run never wrote its edits";
  WriteFileBytes(dir.File("second.script"), start + Click(PaletteAt(78)) + Key("space") + kEnd);
  setenv("COLORMAP_KIT_SCRIPT", dir.File("second.script").c_str(), 1);
  unsetenv("COLORMAP_KIT_TONES");
  ProgramRun second =
      RunProgram(TINTOR_BINARY, {"pal", "map.lmp", FONT_FILE}, dir.path, STDOUT_FILENO, &errors);
  unsetenv("COLORMAP_KIT_SCRIPT");
  EXPECT_EQ(second.status, 0);
  EXPECT_EQ(errors, "tintor: unsaved edits written to map.lmp.save\n");
  EXPECT_EQ(WaitForProgram(first), 0);
  EXPECT_EQ(ReadFileBytes(dir.File("first.errors")),
            "tintor: unsaved edits written to map.lmp.save.1\n");
  EXPECT_TRUE(
      SameColormap(ReadFileBytes(dir.File("map.lmp.save")), Painted(original, {{5, 3, 78}})));
  EXPECT_TRUE(
      SameColormap(ReadFileBytes(dir.File("map.lmp.save.1")), Painted(original, {{5, 3, 77}})));
  for (const std::string& name : FileNames(dir.path)) EXPECT_NE(name[0], '.') << name;
}

// A Build palette file edited in its shade rows, in each of its forms, and
// a 64-level colormap with its count byte: S writes a paint into the rows,
// keeping the file as it was beside it, and SIGTERM (as the run opens a
// screen dump) writes the next paint into the ".save" file. Every other
// byte of each file is the original's.
TEST_F(TintorRun, APaletteFileKeepsEveryByteButItsShadeRowsThroughEverySave) {
  if (!StraceWorks()) GTEST_SKIP() << kStrace << " cannot trace here; it sends the signal";
  struct Case {
    const char* what;
    PaletteFileParts file;
  };
  const Case cases[] = {
      {"32 shades", PaletteFile(32)},
      {"the older form", OldPaletteFile()},
      {"128 shades and an extension", PaletteFile(128, 2, 1)},
      {"64 levels and a count byte", {"", Original(64), "\x20"}},
  };
  const std::string screen = dir.File("screen.png");
  for (const Case& c : cases) {
    WriteFileBytes(dir.File("pal"), palette);
    WriteFileBytes(dir.File("map.dat"), c.file.Whole());
    WriteFileBytes(dir.File("script"), Click(View(3)) + Click(Level(5)) + Click(PaletteAt(77)) +
                                           Key("space") + Key("s") + Click(View(4)) +
                                           Click(Level(6)) + Click(PaletteAt(78)) + Key("space") +
                                           "dump " + screen + "\n" + kEnd);
    std::remove(dir.File("map.dat.bak").c_str());
    std::remove(dir.File("map.dat.save").c_str());
    setenv("COLORMAP_KIT_SCRIPT", dir.File("script").c_str(), 1);
    ProgramRun ended = RunProgram(kStrace,
                                  {"-f", "-o", "/dev/null", "-P", screen, "-e", "trace=openat",
                                   "-e", "inject=openat:signal=" + std::to_string(SIGTERM),
                                   TINTOR_BINARY, "pal", "map.dat", FONT_FILE},
                                  dir.path, STDOUT_FILENO, &errors);
    unsetenv("COLORMAP_KIT_SCRIPT");
    std::remove(screen.c_str());
    EXPECT_EQ(ended.status, 128 + SIGTERM) << c.what;
    EXPECT_EQ(errors, "tintor: unsaved edits written to map.dat.save\n") << c.what;
    auto painted = [&](const std::vector<Entry>& entries) {
      return c.file.head + Painted(c.file.shades, entries) + c.file.tail;
    };
    EXPECT_TRUE(SameColormap(ReadFileBytes(dir.File("map.dat.bak")), c.file.Whole())) << c.what;
    EXPECT_TRUE(SameColormap(ReadFileBytes(dir.File("map.dat")), painted({{5, 3, 77}}))) << c.what;
    EXPECT_TRUE(
        SameColormap(ReadFileBytes(dir.File("map.dat.save")), painted({{5, 3, 77}, {6, 4, 78}})))
        << c.what;
  }
}

}  // namespace

// rampel's file of three translations is a colormap of three levels: one
// entry of the last painted and saved, the rest as rampel wrote them.
TEST_F(TintorRun, OpensAFileOfTranslationsAsItsLevels) {
  WriteFileBytes(dir.File("pal"), palette);
  ASSERT_EQ(RunProgram(RAMPEL_BINARY, {"pal", "112:127=96:111", "0:15=[255,0,0]:[0,0,0]",
                                       "16:31=#[0,255,0]"},
                       dir.path)
                .status,
            0);
  const std::string made = ReadFileBytes(dir.File("remap.lmp"));
  ASSERT_EQ(made.size(), 768u);
  WriteFileBytes(dir.File("script"), Click(View(3)) + Click(Level(2)) + Click(PaletteAt(200)) +
                                         Key("space") + Key("s") + kEnd);
  setenv("COLORMAP_KIT_SCRIPT", dir.File("script").c_str(), 1);
  run = RunProgram(TINTOR_BINARY, {"pal", "remap.lmp", FONT_FILE}, dir.path);
  unsetenv("COLORMAP_KIT_SCRIPT");
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(SameColormap(ReadFileBytes(dir.File("remap.lmp")), Painted(made, {{2, 3, 200}})));
}
