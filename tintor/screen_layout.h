// The editor's one screen: the colormap view, the level grid, the palette
// grid, the text panel with its mode line, and the marks of the current
// cells and of the map-mode flags. None of these routines hides the
// pointer; callers do.
#pragma once

#include <cstdint>

#include "tintor/editor_state.h"

namespace tintor {

// Entries of interfaceColors by the name of their reference colour.
enum InterfaceColorName {
  kBlack = 0,
  kBlue = 1,
  kRed = 4,
  kMagenta = 5,
  kBrown = 6,
  kLightGrey = 7,
  kLightBlue = 9,
  kLightGreen = 10,
  kLightCyan = 11,
  kLightRed = 12,
  kLightMagenta = 13,
  kYellow = 14,
  kWhite = 15,
};
// The palette index the interface draws that colour in.
uint8_t InterfaceColor(InterfaceColorName name);

// Where an area lies: first and last column and row, both included. The
// area of Region::kNone is the whole screen.
struct RegionRect {
  int x1, y1, x2, y2;
};
const RegionRect& RectOf(Region region);
// The flags of one of the three areas (columnFlags, levelFlags,
// usableColors) and how many it has.
uint8_t* RegionFlags(Region region);
int RegionCells(Region region);

// Cells of the two grids: 43 to a row, 7 pixels apart.
constexpr int kGridColumns = 43;
constexpr int kCellPitch = 7;
// The screen holds at most this many levels.
constexpr int kMaxShownLevels = 128;

void DrawEditorScreen();
void DrawColormapView();
// Column k of the view: a negative colour gives each entry its own colour.
void DrawColormapColumn(int k, int color);
void DrawLevelGrid(int k);
// The swatch of level n alone, in entry (n, k).
void DrawLevelCell(int n, int k);
void DrawPaletteGrid();
// The 8x8 outline around cell n of one of the two grids.
void OutlineCell(Region grid, int n, uint8_t color);
void ShowColumnPanel();
void ShowEntryPanel();
void ShowPalettePanel();
void ShowBestMatchPanel();
void ShowAllPanels();
// Seven characters at the foot of the text panel.
void ShowModeLine(const char* text, InterfaceColorName color);
void MarkPaletteCells();
// The map-mode marks of one of the three areas: its flags and its current
// cell.
void ShowRegionFlags(Region region);

}  // namespace tintor
