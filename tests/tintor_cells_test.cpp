// The editor's cell operations in-process: the cell under the pointer and
// back, selection and the map-mode marks with their sounds, the change of
// mode, painting and the recomputation of flagged entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tintor/cells.h"
#include "tintor/editor_state.h"
#include "tintor/keyboard.h"
#include "tintor/mouse.h"
#include "tintor/screen_layout.h"
#include "platform/headless/headless.h"
#include "tests/tintor_fixture.h"
#include "tests/plain_shades.h"
#include "tests/sound_names.h"

namespace tintor {
namespace {

using Cells = EditorOnScreen;

TEST_F(Cells, IndexUnderThePointer) {
  struct Case {
    int x, y, levels;
    Region region;
    int index;
  };
  const Case cases[] = {
      {0, 0, 64, kOutside, -1},      {1, 1, 64, kView, 0},
      {256, 128, 64, kView, 255},    {257, 1, 64, kOutside, -1},
      {5, 129, 64, kOutside, -1},    {1, 132, 64, kLevels, 0},
      {8, 139, 64, kLevels, 0},      {9, 133, 64, kLevels, 1},
      {2, 140, 64, kLevels, 43},  // outlines count left and up
      {302, 132, 64, kLevels, 42},   {302, 153, 64, kLevels, 63},
      {302, 153, 128, kLevels, 127},  // past the last cell
      {10, 154, 64, kOutside, -1},   {10, 155, 64, kOutside, -1},
      {1, 156, 64, kPalette, 0},     {300, 192, 64, kPalette, 255},
      {282, 192, 64, kPalette, 255}, {281, 192, 64, kPalette, 254},
      {288, 191, 64, kPalette, 212},  // the outline row above 255 counts for the cell above it
      {303, 160, 64, kOutside, -1},  {313, 192, 64, kOutside, -1},
  };
  for (const Case& c : cases) {
    Use(c.levels);
    PointAt(c.x, c.y);
    EXPECT_EQ(ActivateCellUnderPointer(), c.index) << c.x << ", " << c.y;
    EXPECT_EQ(editor.activeRegion, c.region) << c.x << ", " << c.y;
  }
}

TEST_F(Cells, ThePointerPutOnACellFindsItAgain) {
  for (int levels : {1, 45, 128}) {
    Use(levels);
    for (Region region : kAreas) {
      for (int index = 0; index < RegionCells(region); index++) {
        editor.activeRegion = region;
        MovePointerToCell(index);
        ASSERT_EQ(ActivateCellUnderPointer(), index) << region;
        ASSERT_EQ(editor.activeRegion, region);
      }
    }
  }
  struct Case {
    Region region;
    int index, y;
    int x2, y2;
  };
  const Case cases[] = {
      {kView, 9, 50, 10, 50},     // the view keeps the row
      {kView, 9, 140, 10, 1},     // unless it lies outside the view
      {kLevels, 45, 0, 19, 143},  // the middle of the cell
      {kPalette, 255, 0, 285, 195},
      {kOutside, 0, 77, 300, 77},  // outside the grids the pointer stays
  };
  TakeToneLog();
  for (const Case& c : cases) {
    PointAt(300, c.y);
    editor.activeRegion = c.region;
    MovePointerToCell(c.index);
    EXPECT_EQ(pointerX, c.x2) << c.region;
    EXPECT_EQ(pointerY, c.y2) << c.region;
  }
  EXPECT_EQ(Sounds(), "confirm");
}

TEST_F(Cells, SelectionMovesTheMarkOfItsRegion) {
  editor.cursor[0] = 5;
  DrawColormapColumn(5, kWhite);
  editor.activeRegion = kView;
  SelectCell(9);
  HidePointer();
  EXPECT_EQ(At(1 + 5, 1 + 10), colormap[10 * 256 + 5]);  // the old column in its colours
  EXPECT_EQ(At(1 + 9, 1 + 10), kWhite);
  EXPECT_EQ(At(2, 133), colormap[9]);  // the level grid shows colour 9
  EXPECT_EQ(TextAt(289, 10, 3), "009");
  for (Region region : {kLevels, kPalette}) {
    editor.activeRegion = region;
    SelectCell(50);
    HidePointer();
    EXPECT_EQ(OutlineOf(region, 50), kWhite);
    EXPECT_EQ(CursorIn(region), 50);
  }
  EXPECT_EQ(OutlineOf(kLevels, 0), 0);
  EXPECT_EQ(OutlineOf(kPalette, CurrentEntry()), CurrentEntry() == 50 ? kWhite : kLightGreen);
  EXPECT_EQ(Sounds(), "rise rise rise");
  PointAt(300, 5);  // a click outside the grids: two refusals and nothing else
  editor.activeRegion = kOutside;
  SelectCell(-1);
  EXPECT_EQ(Sounds(), "confirm confirm");
  EXPECT_EQ(editor.cursor[0], 9);
  EXPECT_EQ(pointerX, 300);
}

TEST_F(Cells, ToggleInTheViewFollowsItsColorTable) {
  struct Case {
    int moveOnly;
    bool flagged, anchor;
    int color;
    std::string sounds;
  };
  const Case cases[] = {
      {0, true, false, kWhite, "fall"},         {0, false, true, kYellow, "fall"},
      {0, false, false, kLightMagenta, "rise"}, {1, true, false, kLightMagenta, "tick"},
      {1, false, true, kYellow, "fall tick"},   {1, false, false, kWhite, "tick"},
  };
  editor.mapMode = 1;
  editor.activeRegion = kView;
  for (const Case& c : cases) {
    for (int old : {0, 1, 2}) {  // the old current column: flagged, the anchor, or neither
      if (c.anchor && old == 1) continue;
      columnFlags[3] = old == 0;
      editor.rangeAnchor = c.anchor ? 20 : old == 1 ? 3 : -1;
      columnFlags[20] = c.flagged;
      editor.cursor[0] = 3;
      TakeToneLog();
      ToggleCell(20, c.moveOnly);
      HidePointer();
      std::string what = std::to_string(c.moveOnly) + (c.flagged ? " flagged" : "") +
                         (c.anchor ? " anchor" : "") + " old " + std::to_string(old);
      EXPECT_EQ(At(1 + 20, 1 + 40), c.color) << what;
      EXPECT_EQ(Sounds(), c.sounds) << what;
      EXPECT_EQ(columnFlags[20], c.moveOnly ? c.flagged : !c.flagged) << what;
      EXPECT_EQ(editor.cursor[0], 20) << what;
      EXPECT_EQ(At(2, 133), colormap[20]) << what;  // the level grid shows the column
      int ordinary = old == 0   ? int{kLightRed}
                     : old == 1 ? int{kLightCyan}
                                : colormap[40 * 256 + 3];
      EXPECT_EQ(At(1 + 3, 1 + 40), ordinary) << what;
    }
  }
}

TEST_F(Cells, ToggleInTheGridsSoundsByTheFlagAndShowsThem) {
  editor.mapMode = 1;
  for (Region region : {kLevels, kPalette}) {
    uint8_t* flags = RegionFlags(region);
    editor.activeRegion = region;
    ToggleCell(7, 0);
    ToggleCell(9, 0);
    ToggleCell(7, 0);
    ToggleCell(30, 1);
    HidePointer();
    EXPECT_EQ(Sounds(), "rise rise fall tick") << region;
    EXPECT_EQ(flags[7], 0) << region;
    EXPECT_EQ(flags[9], 1) << region;
    EXPECT_EQ(flags[30], 0) << region;
    EXPECT_EQ(CursorIn(region), 30) << region;
    EXPECT_EQ(OutlineOf(region, 9), kLightRed) << region;
    EXPECT_EQ(OutlineOf(region, 30), kWhite) << region;
    EXPECT_EQ(OutlineOf(region, 7), 0) << region;
  }
}

TEST_F(Cells, MapModeComesAndGoesKeepingTheFlags) {
  editor.cursor[0] = 40;
  editor.cursor[1] = 2;
  editor.cursor[2] = 90;
  editor.activeRegion = kLevels;
  MarkPaletteCells();
  levelFlags[5] = 1;
  EnterMapMode();
  HidePointer();
  EXPECT_EQ(editor.mapMode, 1);
  EXPECT_EQ(columnFlags[40], 1);
  EXPECT_EQ(editor.activeRegion, kLevels);
  EXPECT_EQ(OutlineOf(kLevels, 2), kWhite);  // the current level, not flagged
  EXPECT_EQ(OutlineOf(kLevels, 5), kLightRed);
  EXPECT_EQ(OutlineOf(kPalette, CurrentEntry()), CurrentEntry() == 90 ? kWhite : 0);  // marks gone
  EXPECT_EQ(OutlineOf(kPalette, editor.bestMark), editor.bestMark == 90 ? kWhite : 0);
  EXPECT_EQ(At(1 + 40, 1), kLightMagenta);
  EXPECT_EQ(TextAt(261, 122, 7), "MAPMODE");
  EXPECT_EQ(At(261 + 0, 122), kBrown);  // 'M' has bit 0
  columnFlags[7] = 1;
  LeaveMapMode();
  HidePointer();
  EXPECT_EQ(editor.mapMode, 0);
  EXPECT_EQ(OutlineOf(kLevels, 5), 0);
  EXPECT_EQ(OutlineOf(kLevels, 2), kWhite);
  EXPECT_EQ(OutlineOf(kPalette, editor.entryMark), kLightGreen);  // over the white where they meet
  EXPECT_EQ(At(1 + 40, 1), kWhite);
  EXPECT_EQ(At(1 + 7, 1), colormap[7]);
  EXPECT_EQ(TextAt(261, 122, 7), "S->SAVE");
  EnterMapMode();
  EXPECT_EQ(columnFlags[7] + columnFlags[40] + levelFlags[5], 3);
  EXPECT_EQ(Sounds(), "rise fall rise");
}

TEST_F(Cells, RecomputationChangesOnlyEntriesFlaggedTwice) {
  Use(9);
  for (int k : {3, 9, 200}) columnFlags[k] = 1;
  for (int level : {0, 4, 8}) levelFlags[level] = 1;
  // The entries allowed change between recomputations: each takes them as
  // they stand when it starts.
  for (int step : {5, 7}) {
    std::fill(usable.begin(), usable.end(), 0);
    for (int p = 16; p < 256; p += step) usable[p] = 1;
    const std::vector<uint8_t> before = colormap;
    for (ShadeBy by : {ShadeBy::kRgbRamps, ShadeBy::kHsvPath}) {
      const bool useHsv = by == ShadeBy::kHsvPath;
      RecomputeSelected(by);
      for (int level = 0; level < 9; level++) {
        for (int k = 0; k < 256; k++) {
          int expected =
              columnFlags[k] && levelFlags[level]
                  ? PlainShade(editor.palette.colors.data(), usable.data(), {9, true, true}, level, k, useHsv)
                  : before[level * 256 + k];
          ASSERT_EQ(colormap[level * 256 + k], expected) << useHsv << " " << level << " " << k;
          ASSERT_EQ(At(1 + k, 1 + level), colormap[level * 256 + k]);  // the view in real colours
        }
        EXPECT_EQ(At(2 + 7 * level, 133), colormap[level * 256 + 200]);  // the last colour's grid
      }
      EXPECT_EQ(Sounds(), "confirm");
    }
  }
}

// A colormap of 34 levels whose last two are special rows, with ramps over
// 32: G and H give the first 32 what a 32-level colormap gets and leave the
// last two as they were, on the screen too.
TEST_F(Cells, RampsOverTheFirstLevelsLeaveTheLevelsPastThem) {
  struct Case {
    int saturation, intensity;
  };
  for (ShadeBy by : {ShadeBy::kRgbRamps, ShadeBy::kHsvPath}) {
    for (Case c : {Case{1, 1}, {1, 0}, {0, 1}}) {
      editor.doSaturation = c.saturation;
      editor.doIntensity = c.intensity;
      auto recompute = [&](int levels) {
        Use(levels);
        std::fill(levelFlags.begin(), levelFlags.end(), 1);
        RecomputeSelected(by);
        return colormap;
      };
      for (int k : {3, 40, 200}) columnFlags[k] = 1;
      for (int p = 16; p < 256; p += 3) usable[p] = 1;
      const std::vector<uint8_t> ramps32 = recompute(32);
      editor.rampLevels = 32;
      Use(34);
      const std::vector<uint8_t> before = colormap;
      const std::vector<uint8_t> after = recompute(34);
      editor.rampLevels.reset();
      const std::string what = std::to_string(by == ShadeBy::kHsvPath) + " " +
                               std::to_string(c.saturation) + std::to_string(c.intensity);
      for (int i = 0; i < 34 * 256; i++) {
        ASSERT_EQ(after[i], i < 32 * 256 ? ramps32[i] : before[i]) << what << " " << i;
      }
      for (int k : {3, 40, 200}) {
        for (int level : {32, 33}) EXPECT_EQ(At(1 + k, 1 + level), before[level * 256 + k]) << what;
      }
      EXPECT_EQ(Sounds(), "confirm confirm") << what;
    }
  }
}

TEST_F(Cells, PaintingSnapshotsForUndo) {
  editor.cursor[0] = 4;
  editor.cursor[1] = 3;
  editor.cursor[2] = 77;
  const std::vector<uint8_t> before = colormap;
  PaintEntry();
  EXPECT_EQ(editor.undoValid, 1);
  EXPECT_EQ(colormap[3 * 256 + 4], 77);
  EXPECT_EQ(editor.undoColormap, before);
  editor.cursor[1] = -1;  // no current entry: the snapshot alone
  colormap = before;
  PaintEntry();
  EXPECT_EQ(colormap, before);
}

}  // namespace
}  // namespace tintor
