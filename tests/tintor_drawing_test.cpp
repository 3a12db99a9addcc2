// The editor's state record, its drawing primitives and its interface
// colours, drawn with a test font in which every glyph shows its own code.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "tintor/drawing.h"
#include "tintor/editor_state.h"
#include "tintor/interface_colors.h"
#include "platform/platform.h"
#include "tests/tintor_fixture.h"
#include "tests/test_font.h"

namespace tintor {
namespace {

// ---------------------------------------------------------------- state

struct Colormap {
  std::vector<uint8_t>& working = editor.colormap;
  std::vector<uint8_t>& undo = editor.undoColormap;
  explicit Colormap(int bytes) {
    working.resize(bytes);
    undo.assign(bytes, 0xEE);
    for (int i = 0; i < bytes; i++) working[i] = static_cast<uint8_t>(i * 7);
    editor.levelCount = bytes / 256;
  }
};

using EditorState = EditorRun;

TEST_F(EditorState, StartsWithTheStatedValues) {
  EXPECT_EQ(editor.rangeAnchor, -1);
  EXPECT_EQ(editor.activeRegion, Region::kColormapView);
  EXPECT_EQ(editor.doSaturation, 1);
  EXPECT_EQ(editor.doIntensity, 1);
  EXPECT_EQ(editor.showHsv, 0);
  EXPECT_EQ(editor.undoValid, 0);
  for (const auto& key : editor.keyDown) EXPECT_EQ(key.load(), 0);
}

TEST_F(EditorState, CurrentEntryIs255WheneverColorOrLevelIsNegative) {
  Colormap map(512);
  editor.cursor[0] = 3;
  editor.cursor[1] = 1;
  EXPECT_EQ(CurrentEntry(), map.working[259]);
  for (auto [color, level] : {std::pair{-1, 1}, {3, -1}, {-1, -1}}) {
    editor.cursor[0] = color;
    editor.cursor[1] = level;
    map.working[0] = 9;  // whatever the colormap holds
    EXPECT_EQ(CurrentEntry(), 255) << color << ", " << level;
  }
}

TEST_F(EditorState, UndoPutsBackTheLastSnapshotOfWholeLevelsOnly) {
  Colormap map(2 * 256 + 100);  // a file with a part level at its end
  {
    ColormapChange change;  // each change takes its snapshot
    SetColormapEntry(5, 1);
  }
  EXPECT_EQ(editor.undoValid, 1);
  std::vector<uint8_t> second = map.working;
  {
    ColormapChange change;  // its snapshot replaces the first
    SetColormapEntry(5, 2);
    SetColormapEntry(300, 3);
  }
  map.working[520] = 4;  // in the part level
  RestoreColormap();
  EXPECT_EQ(editor.undoValid, 0);
  EXPECT_EQ(std::vector<uint8_t>(map.working.begin(), map.working.begin() + 512),
            std::vector<uint8_t>(second.begin(), second.begin() + 512));
  EXPECT_EQ(map.working[520], 4);  // never copied either way
  EXPECT_EQ(map.undo[520], 0xEE);
}

// The emergency save copies the colormap on another thread while commands
// change it one after another (each sets every entry of the levels to one
// value, or undoes the last): every copy is one whole colormap, as it was
// before a command or after it.
TEST_F(EditorState, CopiesTakenWhileCommandsChangeTheColormapAreEachOneWholeColormap) {
  Colormap map(8 * 256 + 100);  // the part level is never changed
  const size_t levelBytes = 8 * 256;
  std::fill(map.working.begin(), map.working.begin() + levelBytes, 0);
  const std::vector<uint8_t> start = map.working;
  editor.colormapBytes = static_cast<int32_t>(start.size());
  std::atomic<bool> copying{true};
  std::atomic<int> commandsRun{0};
  std::thread commands([&] {
    for (int command = 1; copying.load(); command++, commandsRun++) {
      if (command % 3 == 0) {
        RestoreColormap();
      } else {
        ColormapChange change;
        for (size_t i = 0; i < levelBytes; i++) {
          SetColormapEntry(static_cast<int>(i), static_cast<uint8_t>(command));
        }
      }
      std::this_thread::sleep_for(std::chrono::microseconds(20));  // the next command's input
    }
  });
  std::vector<uint8_t> copy(start.size());
  std::set<uint8_t> seen;
  int torn = 0;
  // At least 500 copies, and on until 30 commands have run and the copies
  // have met three states, however the threads are scheduled: on a loaded
  // machine 500 copies can all fall between two commands.
  for (int n = 0;
       n < 500 || commandsRun.load() < 30 || (seen.size() <= 2 && commandsRun.load() < 100000);
       n++) {
    CopySettledColormap(copy.data());
    const auto levelsEnd = copy.begin() + levelBytes;
    torn += std::count(copy.begin(), levelsEnd, copy[0]) != static_cast<std::ptrdiff_t>(levelBytes) ||
            !std::equal(levelsEnd, copy.end(), start.begin() + levelBytes);
    seen.insert(copy[0]);
  }
  copying = false;
  commands.join();
  EXPECT_EQ(torn, 0);
  EXPECT_GT(seen.size(), 2u) << "the copies were taken while no command ran";
}

// ---------------------------------------------------------------- drawing

class Drawing : public EditorRun {
 protected:
  std::vector<uint8_t> font = TestFont();
  void SetUp() override {
    EditorRun::SetUp();
    UseFont(font);
    Fill(0x77);
  }
  static void UseFont(const std::vector<uint8_t>& bytes) {
    editor.font = bytes;
    editor.fontLength = static_cast<int32_t>(bytes.size());
  }
  static void Fill(uint8_t value) {
    for (int i = 0; i < kScreenBytes; i++) PutScreenByte(i, value);
  }
  static int At(int x, int y) { return GetScreenPixel(x, y); }
  // How many pixels of the screen hold the value.
  static int Count(uint8_t value) {
    int count = 0;
    for (int i = 0; i < kScreenBytes; i++) count += GetScreenByte(i) == value;
    return count;
  }
};

TEST_F(Drawing, AGlyphWritesAllItsPixelsInkInTheColorTheRestZero) {
  DrawGlyph(100, 50, 'A', 9);
  EXPECT_EQ(CodeAt(100, 50), 'A');
  EXPECT_EQ(At(100, 50), 9);     // bit 0 of 65
  EXPECT_EQ(At(101, 50), 0);     // background erased, not left
  EXPECT_EQ(At(107, 57), 9);     // the eighth column
  EXPECT_EQ(At(108, 50), 0x77);  // nothing outside the cell
  EXPECT_EQ(At(100, 58), 0x77);
  EXPECT_EQ(Count(0) + Count(9), 64);
}

TEST_F(Drawing, CodesOutsideTheTableDrawTheSpaceGlyph) {
  for (int code : {0, 31, 140, 255}) {
    Fill(0x77);
    DrawGlyph(8, 8, static_cast<uint8_t>(code), 9);
    EXPECT_EQ(Count(0), 64) << code;
  }
  Fill(0x77);
  DrawGlyph(8, 8, 139, 9);  // the last glyph of the table is its own
  EXPECT_EQ(CodeAt(8, 8), 139);
}

TEST_F(Drawing, GlyphsPastTheEndOfAShortFontAreBlank) {
  std::vector<uint8_t> shortFont = TestFont();
  shortFont.resize(('B' - 32) * 64 + 10);
  UseFont(shortFont);
  DrawGlyph(0, 0, 'A', 9);
  EXPECT_EQ(CodeAt(0, 0), 'A');
  DrawGlyph(0, 0, 'B', 9);  // only its first row is in the file
  EXPECT_EQ(CodeAt(0, 0), 'B' & 0x7F);
  DrawGlyph(0, 0, 'C', 9);
  EXPECT_EQ(Count(0), 64);
}

TEST_F(Drawing, TextRunsAtASevenPixelPitch) {
  DrawText(10, 20, "AB", 9);
  EXPECT_EQ(CodeAt(10, 20), 'A');
  EXPECT_EQ(CodeAt(17, 20), 'B');  // column 17: the first column of B
  EXPECT_EQ(At(17, 25), 0);        // A's eighth column is covered
  EXPECT_EQ(At(24, 25), 9);        // B, the last, keeps its own
  EXPECT_EQ(At(25, 25), 0x77);     // 7 * 2 + 1 columns in all
  EXPECT_EQ(Count(0) + Count(9), 15 * 8);
  Fill(0x77);
  DrawText(10, 20, "", 9);
  EXPECT_EQ(Count(0x77), kScreenBytes);
}

TEST_F(Drawing, NumbersAreThreeDigitsWithLeadingZeros) {
  struct Case {
    int value;
    const char* digits;
  };
  for (Case c : {Case{0, "000"}, {7, "007"}, {42, "042"}, {255, "255"}, {999, "999"}}) {
    DrawNumber(30, 40, c.value, 9);
    for (int i = 0; i < 3; i++) EXPECT_EQ(CodeAt(30 + 7 * i, 40), c.digits[i]) << c.value;
  }
}

TEST_F(Drawing, BlocksAndOutlinesCoverExactlyTheirPixels) {
  struct Case {
    int width, height;
    bool block;    // OutlineBlock of size width, else OutlineRect
    int expected;  // pixels set
  };
  for (Case c : {Case{0, 0, true, 0},
                 {1, 1, true, 1},
                 {2, 2, true, 4},
                 {3, 3, true, 8},
                 {5, 1, false, 5},
                 {1, 4, false, 4},
                 {4, 3, false, 10}}) {
    Fill(0x77);
    if (c.block) {
      OutlineBlock(50, 60, 9, c.width);
    } else {
      OutlineRect(50, 60, 9, c.width, c.height);
    }
    EXPECT_EQ(Count(9), c.expected) << c.width << "x" << c.height;
    if (c.width > 2 && c.height > 2) {
      EXPECT_EQ(At(51, 61), 0x77);  // inside untouched
    }
    if (c.expected > 0) {
      EXPECT_EQ(At(50, 60), 9);
      EXPECT_EQ(At(50 + c.width - 1, 60 + c.height - 1), 9);
    }
  }
  Fill(0x77);
  FillBlock(318, 197, 9, 2);
  EXPECT_EQ(Count(9), 4);
  EXPECT_EQ(At(319, 198), 9);
}

TEST_F(Drawing, FramesAreBoxGlyphsAtAnEightPixelPitch) {
  DrawFrame(16, 16, 9, 3, 3);
  int expected[3][3] = {{kFrameTopLeft, kFrameTop, kFrameTopRight},
                        {kFrameLeft, 0, kFrameRight},
                        {kFrameBottomLeft, kFrameBottom, kFrameBottomRight}};
  for (int row = 0; row < 3; row++) {
    for (int column = 0; column < 3; column++) {
      int x = 16 + 8 * column, y = 16 + 8 * row;
      if (expected[row][column]) {
        EXPECT_EQ(CodeAt(x, y), expected[row][column]) << row << "," << column;
      } else {
        EXPECT_EQ(At(x, y), 0x77);  // the inside is left alone
      }
    }
  }
  Fill(0x77);
  DrawFrame(16, 16, 9, 2, 2);  // the four corners only
  EXPECT_EQ(CodeAt(16, 16), kFrameTopLeft);
  EXPECT_EQ(CodeAt(24, 24), kFrameBottomRight);
  EXPECT_EQ(Count(0x77), kScreenBytes - 4 * 64);
  Fill(0x77);
  DrawFrame(16, 16, 9, 1, 1);  // one cell: the last piece drawn stays
  EXPECT_EQ(CodeAt(16, 16), kFrameBottomRight);
  EXPECT_EQ(Count(0x77), kScreenBytes - 64);
}

TEST_F(Drawing, ClearFrameZeroesTheWholeScreen) {
  ClearFrame();
  EXPECT_EQ(Count(0), kScreenBytes);
}

#ifdef KIT_CHECKED_SCREEN
TEST(DrawingDeathTest, APixelOutsideTheScreenStopsACheckedBuild) {
  EXPECT_DEATH(FillBlock(318, 10, 9, 3), "Pixel \\(320, 10\\) lies outside the 320x200 screen");
  EXPECT_DEATH(OutlineRect(0, 199, 9, 4, 2), "Pixel \\(0, 200\\)");
}
#endif

// ---------------------------------------------------------------- colours

using InterfaceColors = EditorRun;

// The search as a plain loop, entry by entry, for comparison.
int PlainNearest(int red, int green, int blue, const uint8_t* palette) {
  int bound = 2 * (red * red + green * green + blue * blue);
  int answer = 0;
  for (int i = 0; i < 256; i++) {
    int dr = red - palette[3 * i], dg = green - palette[3 * i + 1], db = blue - palette[3 * i + 2];
    int d = dr * dr + dg * dg + db * db;
    if (d < bound) {
      answer = i;
      if (d == 0) return i;
      bound = d;
    }
  }
  return answer;
}

TEST_F(InterfaceColors, NearestColorTiesBlackAndBound) {
  Palette entries;
  uint8_t* palette = entries.colors.data();
  auto set = [&](int i, int r, int g, int b) {
    palette[3 * i] = static_cast<uint8_t>(r);
    palette[3 * i + 1] = static_cast<uint8_t>(g);
    palette[3 * i + 2] = static_cast<uint8_t>(b);
  };
  for (int i = 0; i < 256; i++) set(i, 250, 250, 250);
  set(0, 200, 0, 0);  // entry 0 is not black
  set(10, 100, 0, 0);
  set(20, 120, 0, 0);  // ties with 10 for 110
  set(30, 60, 60, 60);
  set(40, 60, 60, 60);  // the same colour again
  const Matcher matcher = NearestColorMatcher(entries);
  EXPECT_EQ(NearestColor(matcher, {0, 0, 0}), 0);      // bound 0: nothing qualifies
  EXPECT_EQ(NearestColor(matcher, {110, 0, 0}), 10);   // the lower of two
  EXPECT_EQ(NearestColor(matcher, {60, 60, 60}), 30);  // the first exact match
  EXPECT_EQ(NearestColor(matcher, {1, 0, 0}), 0);      // none under 2 * 1
  EXPECT_EQ(NearestColor(matcher, {250, 250, 250}), 1);
}

TEST_F(InterfaceColors, ChosenOnceForEachReferenceColor) {
  // The reference colours scrambled over entries 100..115 of a palette of
  // near misses: each is found where it lies, except black, always 0.
  Palette chosen;
  uint8_t* palette = chosen.colors.data();
  for (int i = 0; i < 256; i++) {
    palette[3 * i] = static_cast<uint8_t>((i * 37) % 256);
    palette[3 * i + 1] = static_cast<uint8_t>((i * 91) % 256);
    palette[3 * i + 2] = static_cast<uint8_t>((i * 53) % 256);
  }
  for (int i = 0; i < 16; i++)
    std::memcpy(palette + 3 * (100 + (i * 5) % 16), referenceColors[i], 3);
  ChooseInterfaceColors(chosen);
  EXPECT_EQ(editor.interfaceColors[0], 0);
  for (int i = 1; i < 16; i++) EXPECT_EQ(editor.interfaceColors[i], 100 + (i * 5) % 16) << i;
  // A palette of ramps of 16 shades, as games have (greys first, then the
  // seven mixes of red, green and blue, twice over): as entry by entry.
  for (int i = 0; i < 256; i++) {
    int ramp = i / 16, shade = (i % 16) * 17;
    for (int c = 0; c < 3; c++) {
      palette[3 * i + c] = static_cast<uint8_t>(ramp == 0 || (ramp >> c & 1) ? shade : 0);
    }
  }
  ChooseInterfaceColors(chosen);
  for (int i = 0; i < 16; i++) {
    const uint8_t* color = referenceColors[i];
    EXPECT_EQ(editor.interfaceColors[i], PlainNearest(color[0], color[1], color[2], palette)) << i;
  }
}

}  // namespace
}  // namespace tintor
