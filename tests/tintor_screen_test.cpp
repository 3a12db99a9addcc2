// The editor's screen: frames, the colormap view, the two grids, the text
// panel and the marks, drawn from small fixtures with a font that can be
// read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "tintor/editor_state.h"
#include "tintor/screen_layout.h"
#include "platform/platform.h"
#include "tests/tintor_fixture.h"
#include "tests/plain_shades.h"
#include "tests/test_font.h"

namespace tintor {
namespace {

using Screen = EditorFixture;

TEST_F(Screen, FirstScreenFramesViewGridsAndPanels) {
  editor.cursor[1] = 3;
  DrawEditorScreen();
  EXPECT_EQ(CurrentVideoMode(), kGraphicsMode);
  EXPECT_EQ(At(0, 0), kBlue);  // frames: top, middle, bottom
  EXPECT_EQ(At(319, 130), kBlue);
  EXPECT_EQ(At(0, 131), kWhite);
  EXPECT_EQ(At(319, 154), kWhite);
  EXPECT_EQ(At(0, 155), kYellow);
  EXPECT_EQ(At(319, 199), kYellow);
  for (int level = 0; level < 64; level++) {  // the view, one pixel an entry
    for (int k = 0; k < 256; k++) ASSERT_EQ(At(1 + k, 1 + level), colormap[level * 256 + k]);
  }
  EXPECT_EQ(At(1, 65), 0);  // below the last level
  // 64 levels: rows of 43 and 21 cells, swatches of colour 0
  EXPECT_EQ(At(2, 133), colormap[0]);
  EXPECT_EQ(At(2 + 7 * 20 + 5, 140 + 5), colormap[63 * 256]);
  EXPECT_EQ(At(2 + 7 * 21, 140), 0);
  // the palette's last row holds 215..255, and two empty cells
  EXPECT_EQ(At(2 + 7 * 42, 157 + 7 * 4), 214);
  EXPECT_EQ(At(2, 157 + 35), 215);
  EXPECT_EQ(At(2 + 7 * 40, 157 + 35), 255);
  EXPECT_EQ(At(2 + 7 * 41, 157 + 35), 0);
  EXPECT_EQ(OutlineOf(kLevels, 3), kWhite);  // the current level and palette entry
  EXPECT_EQ(OutlineOf(kPalette, 0), kWhite);
  EXPECT_EQ(OutlineOf(kLevels, 0), 0);
  EXPECT_EQ(TextAt(261, 2, 6), "TINTOR");
  EXPECT_EQ(At(261 + 2, 2), kRed);  // 'T' has bit 2
  struct Row {
    int y;
    std::string text;
    int color;
  };
  const int entry = colormap[3 * 256];
  auto digits = [](int v) { return std::to_string(1000 + v).substr(1); };
  const std::string cms = digits(entry);
  for (Row row : {Row{10, "CM#=000", kMagenta},
                  {18, "LEV=003", kLightGrey},
                  {26, "CMS=" + cms, kLightGrey},
                  {34, "RED=" + digits(editor.palette.colors[3 * entry]), kLightGrey},
                  {58, "PAL=000", kLightBlue},
                  {66, "RED=000", kLightBlue},
                  {122, "S->SAVE", kRed}}) {
    EXPECT_EQ(TextAt(261, row.y, 4) + TextAt(289, row.y, 3), row.text) << row.y;
    int ink = 0;
    for (int column = 0; column < 7; column++) ink = std::max(ink, At(289 + column, row.y));
    EXPECT_EQ(ink, row.color) << row.y;
  }
  EXPECT_EQ(TextAt(261, 90, 4), " BM=");
  EXPECT_EQ(At(268 + 1, 90), kLightGreen);  // the ink of the "B" (bit 1 of 66)
}

TEST_F(Screen, A128LevelGridHasThreeRowsAndTheViewIsFull) {
  Use(128);
  DrawEditorScreen();
  EXPECT_EQ(At(2 + 7 * 41, 133 + 14), colormap[127 * 256]);  // rows of 43, 43, 42
  EXPECT_EQ(At(2 + 7 * 42, 133 + 14), 0);
  EXPECT_EQ(At(256, 128), colormap[127 * 256 + 255]);
  EXPECT_EQ(At(2, 154), kWhite);  // the middle frame's bottom is untouched
}

TEST_F(Screen, HsvPanelShowsAGreyHueAsMinusOne) {
  editor.showHsv = 1;
  editor.cursor[2] = 200;  // grey 132
  ShowPalettePanel();
  EXPECT_EQ(TextAt(261, 58, 4) + TextAt(289, 58, 3), "HSV=200");
  EXPECT_EQ(TextAt(261, 66, 4) + TextAt(289, 66, 3), "HUE=00/");
  EXPECT_EQ(TextAt(289, 74, 3), "000");
  EXPECT_EQ(TextAt(289, 82, 3), "131");  // 132 / 255 does not come back whole
  EXPECT_EQ(editor.currentRgb.red, 132);
}

TEST_F(Screen, BestMatchFollowsTheTwoSidedRamp) {
  struct Case {
    int levels, level;
    int red;  // the target's red for the colour 40 (red 40)
  };
  // 5 levels: level 2 lies above the colour, (3 x + 1) / 2; level 0 asks for
  // white; a single level is the colour itself.
  for (Case c : {Case{5, 2, 60}, {5, 0, 255}, {64, 32, 40}, {64, 63, 1}, {1, 0, 40}}) {
    Use(c.levels);
    editor.cursor[0] = 40;
    editor.cursor[1] = c.level;
    ShowBestMatchPanel();
    EXPECT_EQ(TextAt(289, 98, 3), std::to_string(1000 + c.red).substr(1)) << c.levels << "/" << c.level;
    EXPECT_EQ(TextAt(289, 90, 3), std::to_string(1000 + editor.bestMark).substr(1));  // the one marked
  }
  Use(5);
  editor.cursor[0] = 200;  // grey 132 on level 2 of 5: (3 * 132 + 1) / 2
  editor.cursor[1] = 2;
  ShowBestMatchPanel();
  EXPECT_EQ(TextAt(289, 98, 3), "198");
}

// With a fade colour or -Q the panel shows what G would write with the whole
// palette allowed: its ramps (-S and -I count), its bound and fallback and
// its measure; with neither, the two-sided ramp and its nearest colour.
TEST_F(Screen, BestMatchWithAFadeColourOrPerceivedIsWhatGWouldWrite) {
  struct Case {
    std::array<int32_t, 3> fade;
    bool perceived;
    int saturation, intensity, colors, colorStep;
  };
  const Case cases[] = {
      {{100, 100, 110}, false, 1, 1, 256, 3}, {{100, 100, 110}, false, 0, 1, 256, 3},
      {{0, 40, 80}, false, 1, 0, 200, 3},     {{0, 0, 0}, true, 1, 1, 256, 13},
      {{100, 100, 110}, true, 0, 1, 256, 13},
  };
  Use(32);
  uint8_t everyEntry[256] = {};
  for (const Case& c : cases) {
    editor.fade = c.fade;
    editor.perceived = c.perceived;
    editor.doSaturation = c.saturation;
    editor.doIntensity = c.intensity;
    editor.palette.count = c.colors;
    std::fill(everyEntry, everyEntry + 256, 0);
    std::fill(everyEntry, everyEntry + c.colors, 1);
    const PlainRamps ramps = {32, c.saturation != 0, c.intensity != 0, c.fade, c.perceived};
    for (int color = 0; color < 256; color += c.colorStep) {
      for (int level = 0; level < 32; level++) {
        editor.cursor[0] = color;
        editor.cursor[1] = level;
        ShowBestMatchPanel();
        const uint8_t* source = editor.palette.Color(color);
        PlainRgb target = PlainShadeTarget({source[0], source[1], source[2]}, ramps, level, false);
        ASSERT_EQ(editor.bestMark, PlainShade(editor.palette.colors.data(), everyEntry, ramps, level, color, false))
            << c.fade[2] << " " << c.perceived << c.saturation << c.intensity << ": colour "
            << color << ", level " << level;
        ASSERT_EQ(TextAt(289, 98, 3), std::to_string(1000 + target[0]).substr(1));
      }
    }
  }
  // Black and no -Q: the two-sided ramp whatever -I says, white on level 0.
  editor.fade = {0, 0, 0};
  editor.perceived = false;
  editor.palette.count = 256;
  editor.cursor[0] = 40;
  editor.cursor[1] = 0;
  ShowBestMatchPanel();
  EXPECT_EQ(TextAt(289, 98, 3), "255");
}

// With entries kept and excluded the best match is what G would write, so
// never one of them; on a kept colour, whose column G leaves, the entry held.
TEST_F(Screen, BestMatchNamesNoKeptOrExcludedEntry) {
  Use(32);
  uint8_t chosen[256];
  for (int e = 0; e < 256; e++) {
    editor.marks.kept[e] = e >= 224;
    editor.marks.excluded[e] = e == 0 || e == 200;
    chosen[e] = e < 224 && e != 0 && e != 200;
  }
  const PlainRamps ramps = {32, true, true};
  for (int color = 0; color < 256; color += 5) {
    for (int level = 0; level < 32; level++) {
      editor.cursor[0] = color;
      editor.cursor[1] = level;
      ShowBestMatchPanel();
      const int expected = color >= 224
                               ? colormap[level * 256 + color]
                               : PlainShade(editor.palette.colors.data(), chosen, ramps, level, color, false);
      ASSERT_EQ(editor.bestMark, expected) << "colour " << color << ", level " << level;
    }
  }
}

// A palette of 16 colours: the best match is one of them, never an entry
// past them, even one of exactly the colour.
TEST_F(Screen, BestMatchOfAShortPaletteIsOneOfItsColours) {
  editor.cursor[0] = 200;  // grey 132 on level 32 of 64: the colour itself
  editor.cursor[1] = 32;
  ShowBestMatchPanel();
  EXPECT_EQ(editor.bestMark, 200);
  editor.palette.count = 16;
  ShowBestMatchPanel();
  EXPECT_EQ(editor.bestMark, 7);  // light grey 171, the nearest of the 16
  EXPECT_EQ(TextAt(289, 90, 3), "007");
}

// With ramps over 32 of 34 levels the panel matches on the ramp levels as a
// 32-level colormap does, and past them shows the entry held and its colour.
TEST_F(Screen, BestMatchPastTheRampsIsTheEntryHeld) {
  Use(32);
  editor.cursor[0] = 40;
  editor.cursor[1] = 31;
  ShowBestMatchPanel();
  const std::string last32 = TextAt(289, 90, 3) + TextAt(289, 98, 3);
  Use(34);
  editor.rampLevels = 32;
  ShowBestMatchPanel();
  EXPECT_EQ(TextAt(289, 90, 3) + TextAt(289, 98, 3), last32);
  for (int level : {32, 33}) {
    editor.cursor[1] = level;
    colormap[level * 256 + 40] = static_cast<uint8_t>(200 + level);  // colour 232: red 232
    ShowBestMatchPanel();
    EXPECT_EQ(editor.bestMark, 200 + level);
    EXPECT_EQ(TextAt(289, 90, 3), std::to_string(200 + level));
    EXPECT_EQ(TextAt(289, 98, 3), std::to_string(200 + level));
    EXPECT_EQ(TextAt(289, 106, 3), std::to_string(1000 + 255 - 200 - level).substr(1));
  }
}

TEST_F(Screen, PaletteMarksEraseTheLastOnesAndLayerWhiteOverGreenOverRed) {
  DrawEditorScreen();
  editor.cursor[0] = 16;
  editor.cursor[1] = 0;
  colormap[16] = 77;  // the current entry holds 77
  editor.cursor[2] = 90;
  MarkPaletteCells();
  EXPECT_EQ(OutlineOf(kPalette, 77), kLightGreen);
  EXPECT_EQ(OutlineOf(kPalette, 90), kWhite);
  int best = editor.bestMark;
  EXPECT_EQ(OutlineOf(kPalette, best), kRed);
  colormap[16] = 90;  // now the current palette entry: white covers green
  MarkPaletteCells();
  EXPECT_EQ(OutlineOf(kPalette, 77), 0);
  EXPECT_EQ(OutlineOf(kPalette, 90), kWhite);
  EXPECT_EQ(editor.entryMark, 90);
  editor.mapMode = 1;  // no marks in map mode
  colormap[16] = 50;
  MarkPaletteCells();
  EXPECT_EQ(OutlineOf(kPalette, 50), 0);
}

TEST_F(Screen, RegionFlagsInMapMode) {
  DrawEditorScreen();
  editor.mapMode = 1;
  editor.rangeAnchor = 7;
  columnFlags[3] = columnFlags[5] = 1;
  editor.cursor[0] = 5;
  ShowRegionFlags(kView);
  EXPECT_EQ(At(1 + 3, 1), kLightRed);
  EXPECT_EQ(At(1 + 7, 64), kLightCyan);  // the anchor
  EXPECT_EQ(At(1 + 5, 30), kLightMagenta);  // current and flagged
  EXPECT_EQ(At(1 + 4, 1 + 30), colormap[30 * 256 + 4]);
  editor.cursor[0] = 7;
  ShowRegionFlags(kView);
  EXPECT_EQ(At(1 + 7, 1), kYellow);  // current and the anchor
  EXPECT_EQ(At(1 + 5, 1), kLightRed);

  levelFlags[2] = levelFlags[52] = 1;
  editor.cursor[1] = 7;
  ShowRegionFlags(kLevels);
  EXPECT_EQ(OutlineOf(kLevels, 2), kLightRed);
  EXPECT_EQ(OutlineOf(kLevels, 52), kLightRed);
  EXPECT_EQ(OutlineOf(kLevels, 7), kYellow);
  EXPECT_EQ(OutlineOf(kLevels, 0), 0);  // the start's white outline is gone
  usable[9] = 1;
  editor.cursor[2] = 9;
  ShowRegionFlags(kPalette);
  EXPECT_EQ(OutlineOf(kPalette, 9), kLightMagenta);
  EXPECT_EQ(OutlineOf(kPalette, 0), 0);
}

TEST_F(Screen, ColumnsAndCellsDrawOnlyTheirOwnPixels) {
  DrawEditorScreen();
  DrawColormapColumn(255, kWhite);
  EXPECT_EQ(At(256, 1), kWhite);
  EXPECT_EQ(At(256, 64), kWhite);
  EXPECT_EQ(At(256, 65), 0);  // one pixel a level, no more
  EXPECT_EQ(At(255, 1), colormap[254]);
  DrawColormapColumn(255, -1);
  EXPECT_EQ(At(256, 64), colormap[63 * 256 + 255]);
  DrawLevelGrid(9);
  EXPECT_EQ(At(2 + 7 * 5, 133), colormap[5 * 256 + 9]);
  OutlineCell(kPalette, 44, kLightRed);  // row 1, column 1: a ring around its swatch
  EXPECT_EQ(At(8, 163), kLightRed);
  EXPECT_EQ(At(9, 164), 44);
  EXPECT_EQ(At(15, 170), kLightRed);
}

}  // namespace
}  // namespace tintor
