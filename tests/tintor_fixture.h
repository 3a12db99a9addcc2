// The fixture of every test of the editor in this process, which starts and
// ends each test with nothing left of a run before it; and on it, the
// editor's state set up in memory for tests that draw: a palette whose
// entries 0..15 are the interface's reference colours (so interface colour n
// is entry n), the test font, a colormap of a chosen level count and the
// three flag arrays; and that state on the screen with input installed.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

#include "tintor/editor_state.h"
#include "tintor/emergency_save.h"
#include "tintor/interface_colors.h"
#include "tintor/keyboard.h"
#include "tintor/mouse.h"
#include "tintor/screen_layout.h"
#include "base/fatal_error.h"
#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tests/sound_names.h"
#include "tests/test_font.h"

namespace tintor {

// The areas by short names, for tables of cases, and shown by number.
constexpr Region kView = Region::kColormapView;
constexpr Region kLevels = Region::kLevelGrid;
constexpr Region kPalette = Region::kPaletteGrid;
constexpr Region kOutside = Region::kNone;
inline std::ostream& operator<<(std::ostream& out, Region region) {
  return out << static_cast<int>(region);
}

// Entry 200 is a grey; the entries from 16 on are colours of their own.
inline std::vector<uint8_t> TestPalette() {
  std::vector<uint8_t> palette(768);
  for (int i = 16; i < 256; i++) {
    palette[3 * i] = static_cast<uint8_t>(i);
    palette[3 * i + 1] = static_cast<uint8_t>(255 - i);
    palette[3 * i + 2] = static_cast<uint8_t>(i * 7);
  }
  for (int i = 0; i < 16; i++) {
    for (int c = 0; c < 3; c++) palette[3 * i + c] = referenceColors[i][c];
  }
  for (int c = 0; c < 3; c++) palette[3 * 200 + c] = 132;
  return palette;
}

// What a run of the editor in this process leaves behind put back as it was
// at the start: the headless script, the keyboard and mouse handlers, the
// fatal end's clean-up, the end signals' handlers, a window close noted,
// the record with the variables beside it (the keys held among them), and
// the text mode a tool starts in.
inline void ResetEditorRun() {
  ClearHeadlessScript();
  RemoveKeyboardHandler();
  ResetMouse();
  SetFatalCleanup(nullptr);
  RemoveEmergencySave();
  NoteWindowClose(false);
  ResetEditorState();
  if (CurrentVideoMode() != kTextMode) SetVideoMode(kTextMode);
}

// Each test starts afresh, whatever ran before it, and leaves nothing
// behind for a test of another part.
class EditorRun : public testing::Test {
 protected:
  void SetUp() override { ResetEditorRun(); }
  void TearDown() override { ResetEditorRun(); }
};

class EditorFixture : public EditorRun {
 protected:
  // The editor's own buffers, by shorter names.
  std::vector<uint8_t>& colormap = editor.colormap;
  std::vector<uint8_t>& columnFlags = editor.columnFlags;
  std::vector<uint8_t>& levelFlags = editor.levelFlags;
  std::vector<uint8_t>& usable = editor.usableColors;

  void Use(int levels) {
    colormap.resize(levels * 256);
    for (size_t i = 0; i < colormap.size(); i++)
      colormap[i] = static_cast<uint8_t>(i * 13 + i / 256);
    editor.undoColormap.assign(colormap.size(), 0);
    levelFlags.assign(levels, 0);
    editor.levelCount = levels;
  }
  void SetUp() override {
    EditorRun::SetUp();
    std::vector<uint8_t> palette = TestPalette();
    std::copy(palette.begin(), palette.end(), editor.palette.colors.begin());
    ChooseInterfaceColors(editor.palette);
    editor.font = TestFont();
    editor.fontLength = static_cast<int32_t>(editor.font.size());
    columnFlags.assign(256, 0);
    usable.assign(256, 0);
    Use(64);
  }
  static int At(int x, int y) { return GetScreenPixel(x, y); }
  // The colour of the 8x8 outline of a grid cell, or -1 when its four sides
  // are not all of one colour.
  static int OutlineOf(Region grid, int n) {
    int x = 1 + 7 * (n % 43), y = RectOf(grid).y1 + 7 * (n / 43);
    int color = At(x + 3, y);
    return At(x + 3, y + 7) == color && At(x, y + 3) == color && At(x + 7, y + 3) == color ? color
                                                                                           : -1;
  }
};

// The first screen drawn, the keyboard and mouse handlers installed, the
// tone log emptied.
class EditorOnScreen : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    DrawEditorScreen();
    InstallKeyboardHandler();
    InstallMouseHandler();
    TakeToneLog();
  }
  static void PointAt(int x, int y) {
    pointerX = x;
    pointerY = y;
  }
  // The pointer on a cell of a region: a column of the view in row 50, the
  // middle of a grid cell, or a point outside the three grids.
  static void PointAtCell(Region region, int index) {
    const RegionRect& rect = RectOf(region);
    if (region == kView) return PointAt(rect.x1 + index, 50);
    if (region == kOutside) return PointAt(300, 5);
    PointAt(rect.x1 + 7 * (index % 43) + 4, rect.y1 + 7 * (index / 43) + 4);
  }
  static std::string Sounds() { return SoundNames(TakeToneLog()); }
};

}  // namespace tintor
