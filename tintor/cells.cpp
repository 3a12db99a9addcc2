// The cell operations of the editor: where the pointer is, selecting and
// toggling cells, painting, map mode and the recomputation of the flagged
// entries. Each draws what it changed, with the pointer hidden.
#include "tintor/cells.h"

#include <algorithm>

#include "tintor/color_model.h"
#include "tintor/editor_state.h"
#include "tintor/mouse.h"
#include "tintor/screen_layout.h"
#include "tintor/sounds.h"

namespace tintor {

static bool InRect(const RegionRect& rect, int x, int y) {
  return rect.x1 <= x && x <= rect.x2 && rect.y1 <= y && y <= rect.y2;
}

// The position is read once: the mouse handler may move the pointer at any
// moment, and the index must come from the rectangle the pointer was found
// in, or a column past the view would be read.
int ActivateCellUnderPointer() {
  const int x = pointerX.load(std::memory_order_relaxed);
  const int y = pointerY.load(std::memory_order_relaxed);
  Region region = Region::kNone;
  for (Region area : kAreas) {
    if (InRect(RectOf(area), x, y)) {
      region = area;
      break;
    }
  }
  editor.activeRegion = region;
  const RegionRect& rect = RectOf(region);
  int dx = x - rect.x1, dy = y - rect.y1;
  switch (region) {
    case Region::kColormapView: return dx;
    case Region::kLevelGrid:
    case Region::kPaletteGrid: {
      // An outline line counts for the cell to its left or above it.
      if (dx > 0) dx--;
      if (dy > 0) dy--;
      int n = dx / kCellPitch + kGridColumns * (dy / kCellPitch);
      return std::min(n, RegionCells(region) - 1);
    }
    default: return -1;
  }
}

void MovePointerToCell(int index) {
  int x = pointerX.load(std::memory_order_relaxed);
  int y = pointerY.load(std::memory_order_relaxed);
  const Region region = editor.activeRegion;
  const RegionRect& rect = RectOf(region);
  switch (region) {
    case Region::kColormapView:
      x = rect.x1 + index;
      if (y < rect.y1 || y > rect.y2) y = rect.y1;
      break;
    case Region::kLevelGrid:
    case Region::kPaletteGrid:  // the middle of the cell
      x = rect.x1 + kCellPitch * (index % kGridColumns) + 4;
      y = rect.y1 + kCellPitch * (index / kGridColumns) + 4;
      break;
    default: SoundConfirm(); break;
  }
  MovePointer(x, y);
}

void SelectCell(int index) {
  HidePointer();
  const Region region = editor.activeRegion;
  switch (region) {
    case Region::kColormapView:
      DrawColormapColumn(editor.cursor[0], -1);
      DrawColormapColumn(index, InterfaceColor(kWhite));
      editor.cursor[0] = index;
      DrawLevelGrid(index);
      break;
    case Region::kLevelGrid:
    case Region::kPaletteGrid:
      OutlineCell(region, CursorIn(region), InterfaceColor(kBlack));
      CursorIn(region) = index;
      OutlineCell(region, index, InterfaceColor(kWhite));
      break;
    default: break;
  }
  if (region != Region::kNone) {
    MarkPaletteCells();
    SoundRise();
  } else {
    SoundConfirm();
  }
  ShowColumnPanel();
  ShowEntryPanel();
  ShowPalettePanel();
  MovePointerToCell(index);
  ShowPointer();
}

// A column of the view that is not the current one, in map mode.
static int OrdinaryColumnColor(int k) {
  if (editor.columnFlags[k]) return InterfaceColor(kLightRed);
  if (k == editor.rangeAnchor) return InterfaceColor(kLightCyan);
  return -1;
}

// The new current column of the view in map mode, by moveOnly and by the
// column's state before the toggle: flagged, the range anchor, other.
struct ColumnMark {
  InterfaceColorName color;
  void (*sound)();
};
static const ColumnMark kColumnMarks[2][3] = {
    {{kWhite, SoundFall}, {kYellow, SoundFall}, {kLightMagenta, SoundRise}},
    {{kLightMagenta, nullptr}, {kYellow, SoundFall}, {kWhite, nullptr}},
};

void ToggleCell(int index, int moveOnly) {
  HidePointer();
  const Region region = editor.activeRegion;
  if (region == Region::kColormapView) {
    DrawColormapColumn(editor.cursor[0], OrdinaryColumnColor(editor.cursor[0]));
    int state = editor.columnFlags[index] ? 0 : index == editor.rangeAnchor ? 1 : 2;
    const ColumnMark& mark = kColumnMarks[moveOnly][state];
    DrawColormapColumn(index, InterfaceColor(mark.color));
    if (mark.sound) mark.sound();
    editor.cursor[0] = index;
    DrawLevelGrid(index);
  } else if (region != Region::kNone) {
    if (!moveOnly) (RegionFlags(region)[index] ? SoundFall : SoundRise)();
    CursorIn(region) = index;
  }
  if (region == Region::kNone) {
    SoundConfirm();
  } else if (moveOnly) {
    SoundTick();
  } else {
    RegionFlags(region)[index] ^= 1;
  }
  if (region == Region::kLevelGrid || region == Region::kPaletteGrid) ShowRegionFlags(region);
  ShowColumnPanel();
  ShowEntryPanel();
  ShowPalettePanel();
  ShowBestMatchPanel();
  MovePointerToCell(index);
  ShowPointer();
}

void ClickCell(int index) {
  if (editor.mapMode) {
    ToggleCell(index, 0);
  } else {
    SelectCell(index);
  }
}

void PaintEntry() {
  ColormapChange change;
  if (editor.cursor[0] >= 0 && editor.cursor[1] >= 0) {
    SetColormapEntry(editor.cursor[1] * 256 + editor.cursor[0],
                     static_cast<uint8_t>(editor.cursor[2]));
  }
}

void ShowEveryRegionFlags() {
  for (Region region : kAreas) ShowRegionFlags(region);
}

void EnterMapMode() {
  HidePointer();
  const uint8_t black = InterfaceColor(kBlack);
  OutlineCell(Region::kLevelGrid, editor.cursor[1], black);
  OutlineCell(Region::kPaletteGrid, editor.cursor[2], black);
  OutlineCell(Region::kPaletteGrid, editor.entryMark, black);
  OutlineCell(Region::kPaletteGrid, editor.bestMark, black);
  editor.columnFlags[editor.cursor[0]] = 1;  // the current colour is flagged on entry
  ShowModeLine("MAPMODE", kBrown);
  editor.mapMode = 1;
  ShowEveryRegionFlags();
  ShowPointer();
  SoundRise();
}

// The best-match outline stays off until the next MarkPaletteCells.
void LeaveMapMode() {
  editor.mapMode = 0;
  HidePointer();
  for (int n = 0; n < editor.levelCount; n++)
    OutlineCell(Region::kLevelGrid, n, InterfaceColor(kBlack));
  for (int n = 0; n < 256; n++) OutlineCell(Region::kPaletteGrid, n, InterfaceColor(kBlack));
  OutlineCell(Region::kLevelGrid, editor.cursor[1], InterfaceColor(kWhite));
  OutlineCell(Region::kPaletteGrid, editor.cursor[2], InterfaceColor(kWhite));
  OutlineCell(Region::kPaletteGrid, editor.entryMark, InterfaceColor(kLightGreen));
  DrawColormapView();
  DrawColormapColumn(editor.cursor[0], InterfaceColor(kWhite));
  ShowColumnPanel();
  ShowEntryPanel();
  ShowPalettePanel();
  ShowBestMatchPanel();
  ShowAllPanels();
  ShowPointer();
  SoundFall();
}

// The entries about to change are shown black first; then each column
// fills in, the level grid showing the colour being computed. Within a
// colour only the swatch just computed differs from the grid on the
// screen, so only it is drawn again: the screen goes through the same
// pictures as with the whole grid drawn after every entry. Levels past the
// ramps keep what they hold.
void RecomputeSelected(ShadeBy by) {
  const int levels = RampLevelCount();
  // A kept colour's column stays as it is, flagged or not.
  auto recomputed = [](int k) { return editor.columnFlags[k] && !editor.marks.kept[k]; };
  for (int k = 0; k < 256; k++) {
    for (int level = 0; level < levels; level++) {
      if (recomputed(k) && editor.levelFlags[level]) {
        SetColormapEntry(level * 256 + k, InterfaceColor(kBlack));
      }
    }
  }
  DrawColormapView();
  const ShadeMatch match = AllowedMatch();
  for (int k = 0; k < 256; k++) {
    if (!recomputed(k)) continue;
    bool gridShown = false;
    for (int level = 0; level < levels; level++) {
      if (!editor.levelFlags[level]) continue;
      const int entry = by == ShadeBy::kHsvPath ? ComputeShade(match, level, k)
                                                : ComputeShadeRgb(match, level, k);
      SetColormapEntry(level * 256 + k, static_cast<uint8_t>(entry));
      if (gridShown) {
        DrawLevelCell(level, k);
      } else {
        DrawLevelGrid(k);
        gridShown = true;
      }
    }
    DrawColormapColumn(k, -1);
  }
  SoundConfirm();
}

}  // namespace tintor
