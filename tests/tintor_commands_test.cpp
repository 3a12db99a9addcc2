// The editor's key commands in-process, on a colormap in memory: the arrows
// at the grid edges with their pause, Tab and V, a save that fails, and Esc
// while G recomputes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tintor/cells.h"
#include "tintor/editor_state.h"
#include "tintor/keyboard.h"
#include "tintor/main_loop.h"
#include "platform/headless/headless.h"
#include "tests/tintor_fixture.h"
#include "tests/harness.h"
#include "tests/plain_shades.h"

namespace tintor {
namespace {

using Commands = EditorOnScreen;

TEST_F(Commands, ArrowsMoveWithinTheGridsAndPause) {
  struct Case {
    Region region;
    int from, key, levels;
    bool map;
    int to;
    std::string sounds;
  };
  const Case cases[] = {
      {kPalette, 212, kKeyDown, 64, false, 255, "rise"},
      {kPalette, 213, kKeyDown, 64, false, 213, "rise"},  // no cell below: the same cell again
      {kPalette, 214, kKeyDown, 64, false, 214, "rise"},
      {kPalette, 43, kKeyUp, 64, false, 0, "rise"},
      {kPalette, 42, kKeyUp, 64, false, 42, "rise"},
      {kPalette, 254, kKeyRight, 64, false, 255, "rise"},
      {kPalette, 255, kKeyRight, 64, false, 255, "rise"},
      {kPalette, 0, kKeyLeft, 64, false, 0, "rise"},
      {kPalette, 44, kKeyLeft, 64, false, 43, "rise"},
      {kLevels, 20, kKeyDown, 64, false, 63, "rise"},
      {kLevels, 21, kKeyDown, 64, false, 21, "rise"},  // 21 is not below 64 - 43
      {kLevels, 62, kKeyRight, 64, false, 63, "rise"},
      {kLevels, 63, kKeyRight, 64, false, 63, "rise"},
      {kLevels, 44, kKeyUp, 64, false, 1, "rise"},
      {kLevels, 84, kKeyDown, 128, false, 127, "rise"},
      {kLevels, 85, kKeyDown, 128, false, 85, "rise"},
      {kView, 9, kKeyUp, 64, false, 9, "confirm rise"},  // refused, then the column again
      {kView, 9, kKeyDown, 64, false, 9, "confirm rise"},
      {kView, 255, kKeyRight, 64, false, 255, "rise"},
      {kView, 10, kKeyLeft, 64, false, 9, "rise"},
      {kOutside, 0, kKeyLeft, 64, false, -1, "confirm confirm"},
      {kOutside, 0, kKeyRight, 64, false, -1, "confirm confirm confirm"},
      {kPalette, 212, kKeyDown, 64, true, 255, "tick"},  // map mode: the cursor alone moves
      {kView, 9, kKeyUp, 64, true, 9, "confirm tick"},
  };
  for (const Case& c : cases) {
    Use(c.levels);
    editor.cursor[0] = editor.cursor[1] = editor.cursor[2] = 0;
    editor.mapMode = c.map;
    PointAtCell(c.region, c.from);
    TakeToneLog();
    uint64_t before = VirtualMilliseconds();
    editor.keyDown[c.key] = 1;
    PollKeys();
    editor.keyDown[c.key] = 0;
    std::string what = std::to_string(static_cast<int>(c.region)) + "/" + std::to_string(c.from) +
                       "/" + std::to_string(c.key) + (c.map ? " map" : "");
    if (c.region != kOutside) {
      EXPECT_EQ(CursorIn(c.region), c.to) << what;
      EXPECT_EQ(ActivateCellUnderPointer(), c.to) << what;  // the pointer follows
    }
    std::string sounds = Sounds();
    EXPECT_EQ(sounds, c.sounds) << what;
    int confirms = 0;
    for (size_t at = 0; (at = sounds.find("confirm", at)) != std::string::npos; at++) confirms++;
    int ticks = sounds.find("tick") != std::string::npos ? 90 : 0;
    EXPECT_EQ(VirtualMilliseconds() - before, 65u + 33 * confirms + ticks) << what;
    EXPECT_EQ(std::count(usable.begin(), usable.end(), 1), 0) << what;
  }
}

// A key held for one pass: the script lets it go at the command's wait.
void PressOnce(int key, const std::string& name) {
  SetHeadlessScript("up " + name + "\n");
  editor.keyDown[key] = 1;
  PollKeys();
  ClearHeadlessScript();
}

TEST_F(Commands, TabPutsThePointerOnTheNextGridsCurrentCell) {
  editor.cursor[0] = 40;
  editor.cursor[1] = 5;
  editor.cursor[2] = 90;
  struct Step {
    int x, y;
  };
  PointAt(300, 5);  // outside the grids: on to the view
  for (Step at : {Step{41, 5}, {40, 136}, {33, 174}, {41, 1}}) {  // row 1 from outside the view
    PressOnce(kKeyTab, "tab");
    EXPECT_EQ(pointerX, at.x);
    EXPECT_EQ(pointerY, at.y);
  }
  EXPECT_EQ(Sounds(), "");
}

TEST_F(Commands, VShowsTheFlagsOfEveryRegionInEitherMode) {
  columnFlags[3] = levelFlags[4] = usable[5] = 1;
  PointAt(300, 5);
  PressOnce(kKeyV, "v");
  HidePointer();
  EXPECT_EQ(At(1 + 3, 1), kLightRed);
  EXPECT_EQ(OutlineOf(kLevels, 4), kLightRed);
  EXPECT_EQ(OutlineOf(kPalette, 5), kLightRed);
  EXPECT_EQ(editor.activeRegion, kOutside);
}

// The main loop driven by a script until Esc; an end of the program
// instead (a script run out) is a failure.
void RunLoop(const std::string& script) {
  SetHeadlessScript(script);
  Outcome outcome = RunCatchingExit([] { MainLoop(); });
  ClearHeadlessScript();
  EXPECT_FALSE(outcome.exited) << "status " << outcome.status;
}

TEST_F(Commands, AFailedSaveSaysSoOnTheModeLineAndTheEditingGoesOn) {
  TempDir dir;  // the colormap's name: a directory, so nothing can be saved
  char* previous = getcwd(nullptr, 0);
  ASSERT_EQ(chdir(dir.path.c_str()), 0);  // where a backup would go
  editor.colormapFileName = dir.path;
  editor.colormapBytes = static_cast<int32_t>(colormap.size());
  editor.cursor[0] = 4;
  editor.cursor[1] = 3;
  editor.cursor[2] = 77;
  testing::internal::CaptureStderr();
  RunLoop("down s\nup s\nwait 100\ndown space\nup space\nwait 100\ndown esc\n");
  std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_EQ(chdir(previous), 0);
  std::free(previous);
  EXPECT_EQ(errors, std::string(program_invocation_short_name) + ": cannot save " + dir.path +
                        ": Is a directory\n");
  HidePointer();
  EXPECT_EQ(TextAt(261, 122, 7), "FAILED!");
  EXPECT_EQ(At(261 + 1, 122), kRed);    // 'F' has bit 1
  EXPECT_EQ(Sounds(), "confirm rise");  // the failure, then a paint
  EXPECT_EQ(colormap[3 * 256 + 4], 77);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path));  // no backup, no temporary file
}

// Only entries past a palette's 16 colours allowed: nothing to choose from,
// so G is refused and changes nothing.
TEST_F(Commands, GWithOnlyEntriesPastAShortPaletteAllowedChangesNothing) {
  editor.mapMode = 1;
  editor.palette.count = 16;
  columnFlags[3] = 1;
  std::fill(levelFlags.begin(), levelFlags.end(), 1);
  std::fill(usable.begin() + 16, usable.end(), 1);
  const std::vector<uint8_t> before = colormap;
  RunLoop("down g\nup g\nwait 100\ndown esc\n");
  EXPECT_EQ(colormap, before);
  EXPECT_EQ(Sounds(), "confirm");
}

TEST_F(Commands, EscDuringARecomputationEndsTheLoopOnlyAfterIt) {
  editor.mapMode = 1;
  columnFlags[3] = 1;
  std::fill(levelFlags.begin(), levelFlags.end(), 1);
  std::fill(usable.begin(), usable.end(), 1);
  // Esc comes in the beep that ends G; a step after it keeps the script
  // going until the loop looks at Esc.
  RunLoop("down g\ndown esc\nwait 40\nup g\n");
  HidePointer();
  for (int level = 0; level < 64; level++) {
    EXPECT_EQ(colormap[level * 256 + 3],
              PlainShade(editor.palette.colors.data(), usable.data(), {64, true, true}, level, 3, false))
        << level;
    EXPECT_EQ(At(1 + 3, 1 + level), colormap[level * 256 + 3]) << level;
  }
  EXPECT_EQ(Sounds(), "confirm");
}

}  // namespace
}  // namespace tintor
