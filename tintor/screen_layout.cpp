// Where everything lies on the editor's screen, in which interface colour it
// is drawn, and what the panels compute for the current colour, level and
// palette entry.
#include "tintor/screen_layout.h"

#include <cstdlib>

#include "lib/vga.h"
#include "platform/platform.h"
#include "tintor/color_model.h"
#include "tintor/drawing.h"
#include "tintor/editor_state.h"
#include "tintor/interface_colors.h"

namespace tintor {

// Draws straight to the screen from the shared editor state: the colormap pixels, two grids of
// colour cells, the text panels and the marks laid over them. DrawEditorScreen paints it all once;
// later calls redraw single parts in place. Flags, cursors and colours come from editor, and the
// panels write back editor.bestMark, which MarkPaletteCells needs to find the outline it must
// erase. The table below is indexed by the numeric value of Region, so its rows must keep the
// order of that enum.
static const RegionRect regionRects[4] = {
    {1, 1, 256, 128},    // colormap view
    {1, 132, 302, 153},  // level grid
    {1, 156, 302, 198},  // palette grid
    {0, 0, 320, 200},    // the whole screen
};

const RegionRect& RectOf(Region region) { return regionRects[static_cast<int>(region)]; }

// The text panel: labels, then three-digit values, one row every 8 pixels.
constexpr int kLabelX = 261;
constexpr int kValueX = 289;
// The row after the best-match panel: its BLU value stands at 98 + 16 = 114, and 8 more gives 122.
constexpr int kModeLineY = 122;

// The names are slots of editor.interfaceColors, not palette entries, so ChooseInterfaceColors
// must have filled them for the loaded palette before anything is drawn.
uint8_t InterfaceColor(InterfaceColorName name) { return editor.interfaceColors[name]; }

static void ShowValue(int y, const char* label, int value, InterfaceColorName color) {
  DrawText(kLabelX, y, label, InterfaceColor(color));
  DrawNumber(kValueX, y, value, InterfaceColor(color));
}

static void ShowComponents(int y, Rgb rgb, InterfaceColorName color) {
  ShowValue(y, "RED=", rgb.red, color);
  ShowValue(y + 8, "GRN=", rgb.green, color);
  ShowValue(y + 16, "BLU=", rgb.blue, color);
}

// Holds one byte per column, level or palette entry, as many as RegionCells gives. Region::kNone
// also falls to the palette's flags, so callers that toggle flags test for it first.
uint8_t* RegionFlags(Region region) {
  switch (region) {
    case Region::kColormapView: return editor.columnFlags.data();
    case Region::kLevelGrid: return editor.levelFlags.data();
    default: return editor.usableColors.data();
  }
}

int RegionCells(Region region) { return region == Region::kLevelGrid ? editor.levelCount : 256; }

void DrawColormapView() {
  for (int level = 0; level < editor.levelCount; level++) {
    for (int k = 0; k < 256; k++)
      PutScreenPixel(1 + k, 1 + level, editor.colormap[level * 256 + k]);
  }
}

// A negative color puts the column's own colormap pixels back; otherwise the column becomes one
// solid line of that palette entry.
void DrawColormapColumn(int k, int color) {
  for (int level = 0; level < editor.levelCount; level++) {
    uint8_t shown = color < 0 ? editor.colormap[level * 256 + k] : static_cast<uint8_t>(color);
    PutScreenPixel(1 + k, 1 + level, shown);
  }
}

// The 6-pixel fill starts one pixel inside the 8-pixel outline of OutlineCell, so either can be
// redrawn without harming the other.
static void FillCell(int gridTop, int n, uint8_t color) {
  FillBlock(2 + kCellPitch * (n % kGridColumns), gridTop + 1 + kCellPitch * (n / kGridColumns),
            color, 6);
}

void DrawLevelCell(int n, int k) {
  FillCell(RectOf(Region::kLevelGrid).y1, n, editor.colormap[n * 256 + k]);
}

void DrawLevelGrid(int k) {
  for (int n = 0; n < editor.levelCount; n++) DrawLevelCell(n, k);
}

void DrawPaletteGrid() {
  for (int n = 0; n < 256; n++)
    FillCell(RectOf(Region::kPaletteGrid).y1, n, static_cast<uint8_t>(n));
}

void OutlineCell(Region grid, int n, uint8_t color) {
  OutlineBlock(1 + kCellPitch * (n % kGridColumns),
               RectOf(grid).y1 + kCellPitch * (n / kGridColumns), color, 8);
}

void ShowColumnPanel() { ShowValue(10, "CM#=", std::abs(editor.cursor[0]), kMagenta); }

void ShowEntryPanel() {
  int entry = CurrentEntry();
  // LookAt comes first because the components below are read from editor.currentRgb.
  LookAt(entry);
  ShowValue(18, "LEV=", std::abs(editor.cursor[1]), kLightGrey);
  ShowValue(26, "CMS=", entry, kLightGrey);
  ShowComponents(34, editor.currentRgb, kLightGrey);
}

void ShowPalettePanel() {
  int p = editor.cursor[2];
  LookAt(p);
  if (!editor.showHsv) {
    ShowValue(58, "PAL=", std::abs(p), kLightBlue);
    ShowComponents(66, editor.currentRgb, kLightBlue);
    return;
  }
  // These four rows lie exactly where PAL, RED, GRN and BLU stand, so either form overwrites the
  // other. Saturation and value are scaled to 255 and cut, not rounded: 0.5 gives 127.
  ShowValue(58, "HSV=", std::abs(p), kLightBlue);
  HsvColor hsv = RgbToHsv(editor.currentRgb);
  ShowValue(66, "HUE=", static_cast<int>(hsv.hue), kLightBlue);  // a grey's -1 shows as "00/"
  ShowValue(74, "SAT=", static_cast<int>(255.0 * hsv.saturation), kLightBlue);
  ShowValue(82, "VAL=", static_cast<int>(255.0 * hsv.value), kLightBlue);
}

// The two-sided integer ramp of the current level applied to the current
// colour, and the nearest entry of the whole palette to it; with a fade
// colour, -Q, -K or -E, the target and entry G would give with the whole
// palette allowed; where G leaves the entry as it is (a level past the
// ramps, a kept colour), the entry held and its colour.
void ShowBestMatchPanel() {
  const int column = std::abs(editor.cursor[0]);
  const int level = editor.cursor[1];
  LookAt(column);
  Rgb shown;
  int bestMatch;
  const bool recomputed = level < RampLevelCount() && !editor.marks.kept[column];
  if (recomputed && MatchFlagsGiven()) {
    bestMatch = ComputeShadeRgb(WholePaletteMatch(), level, column);
    shown = ShadeTargetRgb(editor.currentRgb, level);
  } else if (recomputed) {
    shown = BothRampsTargetRgb(editor.currentRgb, level);
    // The palette's own count limits the search, not the default 256. An entry must be nearer than
    // twice the target's squared length: for (10, 0, 0) the bound is 200, so (24, 0, 0) at 196
    // qualifies and (25, 0, 0) at 225 does not. With none in reach the answer is entry 0.
    bestMatch = NearestColor(NearestColorMatcher(editor.palette, editor.palette.count), shown);
  } else {
    bestMatch = editor.colormap[level * 256 + column];
    shown = PaletteColor(bestMatch);
  }
  ShowValue(90, " BM=", bestMatch, kLightGreen);
  ShowComponents(98, shown, kLightGreen);
  // Kept so that MarkPaletteCells can later blacken this cell's outline.
  editor.bestMark = bestMatch;
}

void ShowModeLine(const char* text, InterfaceColorName color) {
  DrawText(kLabelX, kModeLineY, text, InterfaceColor(color));
}

void ShowAllPanels() {
  DrawText(kLabelX, 2, "TINTOR", InterfaceColor(kRed));
  ShowModeLine("S->SAVE", kRed);
  ShowColumnPanel();
  ShowEntryPanel();
  ShowPalettePanel();
  ShowBestMatchPanel();
}

// The mode is set before the palette and the drawing, since a VGA mode change normally resets
// both. The three frames stack to the full height, 131 + 24 + 45 = 200, each one pixel outside its
// region.
void DrawEditorScreen() {
  EnterGraphicsMode();
  WriteVgaPalette(editor.palette.colors.data());
  OutlineRect(0, 0, InterfaceColor(kBlue), 320, 131);
  OutlineRect(0, 131, InterfaceColor(kWhite), 320, 24);
  OutlineRect(0, 155, InterfaceColor(kYellow), 320, 45);
  DrawColormapView();
  DrawLevelGrid(editor.cursor[0]);
  DrawPaletteGrid();
  ShowAllPanels();
  OutlineCell(Region::kLevelGrid, editor.cursor[1], InterfaceColor(kWhite));
  OutlineCell(Region::kPaletteGrid, editor.cursor[2], InterfaceColor(kWhite));
}

// Does nothing in map mode, where the outlines show flags instead. The old marks are blackened
// before ShowBestMatchPanel replaces editor.bestMark, or the previous best match could no longer
// be found. Later outlines win where cells coincide: with best match and entry both 40 and the
// cursor at 12, cell 40 ends light green and 12 white.
void MarkPaletteCells() {
  if (editor.mapMode) return;
  int entry = CurrentEntry();
  OutlineCell(Region::kPaletteGrid, editor.entryMark, InterfaceColor(kBlack));
  OutlineCell(Region::kPaletteGrid, editor.bestMark, InterfaceColor(kBlack));
  ShowBestMatchPanel();
  OutlineCell(Region::kPaletteGrid, editor.bestMark, InterfaceColor(kRed));
  OutlineCell(Region::kPaletteGrid, entry, InterfaceColor(kLightGreen));
  OutlineCell(Region::kPaletteGrid, editor.cursor[2], InterfaceColor(kWhite));
  editor.entryMark = entry;
}

// The mark of a region's current cell in map mode.
static InterfaceColorName CurrentMark(const uint8_t* flags, int index) {
  // A flag outranks the range anchor, so a flagged anchor shows light magenta, not yellow. With no
  // range pending the anchor is -1, which equals no cell.
  if (flags[index]) return kLightMagenta;
  return index == editor.rangeAnchor ? kYellow : kWhite;
}

static void ShowGridFlags(Region region) {
  const uint8_t* flags = RegionFlags(region);
  const int cells = RegionCells(region);
  // Unflagged cells go first, so that a black outline cannot overwrite an edge shared with a
  // flagged neighbour. The current cell comes last for the same reason.
  for (int n = 0; n < cells; n++) {
    if (!flags[n]) OutlineCell(region, n, InterfaceColor(kBlack));
  }
  for (int n = 0; n < cells; n++) {
    if (flags[n]) OutlineCell(region, n, InterfaceColor(kLightRed));
  }
  int current = CursorIn(region);
  OutlineCell(region, current, InterfaceColor(CurrentMark(flags, current)));
}

void ShowRegionFlags(Region region) {
  switch (region) {
    case Region::kColormapView: {
      for (int k = 0; k < 256; k++) {
        // Held as an int so that -1, which restores the column's real colours, stays distinct from
        // palette entry 255.
        int color = editor.columnFlags[k]     ? InterfaceColor(kLightRed)
                    : k == editor.rangeAnchor ? InterfaceColor(kLightCyan)
                                              : -1;
        DrawColormapColumn(k, color);
      }
      // Drawn after the loop, which has just painted this column as an ordinary one.
      int current = editor.cursor[0];
      DrawColormapColumn(current, InterfaceColor(CurrentMark(editor.columnFlags.data(), current)));
      break;
    }
    case Region::kLevelGrid:
    case Region::kPaletteGrid: ShowGridFlags(region); break;
    default: break;
  }
}

}  // namespace tintor
