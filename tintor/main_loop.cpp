// The editor's main loop: the buttons, then at most one key command a pass,
// the keys tested in a fixed order. Every wait (for a release, and each
// pass) goes through WaitForInterrupt, so a waiting editor sleeps.
#include "tintor/main_loop.h"

#include <algorithm>

#include "tintor/cells.h"
#include "tintor/color_model.h"
#include "tintor/colormap_files.h"
#include "tintor/editor_state.h"
#include "tintor/keyboard.h"
#include "tintor/mouse.h"
#include "tintor/screen_layout.h"
#include "tintor/sounds.h"
#include "platform/platform.h"

namespace tintor {

// The pause after an arrow: a held arrow steps at this pace.
constexpr int kArrowPauseMs = 65;

static bool Held(int scanCode) {
  return editor.keyDown[scanCode].load(std::memory_order_relaxed) != 0;
}

static bool Held(const std::atomic<int32_t>& button) {
  return button.load(std::memory_order_relaxed) != 0;
}

static void WaitForRelease(int scanCode) {
  while (Held(scanCode)) WaitForInterrupt();
}

static void WaitForRelease(const std::atomic<int32_t>& button) {
  while (Held(button)) WaitForInterrupt();
}

// A left click acts on the cell under the pointer, and a drag acts once more
// on every cell the pointer enters until the button is let go.
static void LeftButton() {
  int index = ActivateCellUnderPointer();
  ClickCell(index);
  Region region = editor.activeRegion;
  while (Held(leftButton)) {
    int now = ActivateCellUnderPointer();
    if (now != index || editor.activeRegion != region) {
      ClickCell(now);
      index = now;
      region = editor.activeRegion;
    }
    WaitForInterrupt();
  }
}

// Over the level grid, in either mode: the level is clicked and the current
// entry painted.
static void RightButtonOnLevel() {
  ClickCell(ActivateCellUnderPointer());
  PaintEntry();
  HidePointer();
  DrawLevelGrid(editor.cursor[0]);
  MarkPaletteCells();
  ShowPointer();
  SoundRise();
  WaitForRelease(rightButton);
}

// Every arrow, whether it moved or not, takes the cell again, then pauses.
static void AfterArrow(int index) {
  if (editor.mapMode) {
    ToggleCell(index, 1);
  } else {
    SelectCell(index);
  }
  WaitMilliseconds(kArrowPauseMs);
}

// The arrows move from the cell under the pointer to its neighbour in the
// area there; where there is none the cell is taken again, and outside the
// grids (or up and down in the view) with a refusal.
static void StepLeft(int index) {
  if (index > 0) index--;
  AfterArrow(index);
}

static void StepRight(int index, Region region) {
  if (region == Region::kNone) {
    SoundConfirm();
  } else if (index < RegionCells(region) - 1) {
    index++;
  }
  AfterArrow(index);
}

static bool InGrid(Region region) {
  return region == Region::kLevelGrid || region == Region::kPaletteGrid;
}

static void StepUp(int index, Region region) {
  if (InGrid(region)) {
    if (index > kGridColumns - 1) index -= kGridColumns;
  } else {
    SoundConfirm();
  }
  AfterArrow(index);
}

static void StepDown(int index, Region region) {
  if (InGrid(region)) {
    // Palette entries 213 and 214 have no cell below them.
    int limit = region == Region::kLevelGrid ? editor.levelCount - kGridColumns : 213;
    if (index < limit) index += kGridColumns;
  } else {
    SoundConfirm();
  }
  AfterArrow(index);
}

// The area after this one, down the screen and round again to the view.
static Region AreaAfter(Region region) {
  switch (region) {
    case Region::kColormapView: return Region::kLevelGrid;
    case Region::kLevelGrid: return Region::kPaletteGrid;
    default: return Region::kColormapView;
  }
}

// The next of the three grids becomes active, the pointer on its current cell.
static void NextRegion() {
  const Region region = AreaAfter(editor.activeRegion);
  editor.activeRegion = region;
  int cell = CursorIn(region);
  HidePointer();
  MovePointerToCell(cell < 0 ? 0 : cell);
  ShowPointer();
  WaitForRelease(kKeyTab);
}

static void ToggleFlagUnderPointer(int index) {
  HidePointer();
  const Region region = editor.activeRegion;
  if (region != Region::kNone) {
    uint8_t* flags = RegionFlags(region);
    (flags[index] ? SoundFall : SoundRise)();
    flags[index] ^= 1;
    ShowRegionFlags(region);
  } else {
    SoundConfirm();
  }
  ShowPointer();
  WaitForRelease(kKeySpace);
}

// The current entry, wherever the pointer is.
static void Paint() {
  HidePointer();
  PaintEntry();
  WaitForRelease(kKeySpace);
  DrawLevelGrid(editor.cursor[0]);
  MarkPaletteCells();
  SoundRise();
  ShowPointer();
}

// The whole view comes back in real colours: the current column's white
// and the map-mode flags are gone until the next command draws them.
static void Undo() {
  if (!editor.undoValid) return;
  RestoreColormap();
  HidePointer();
  DrawColormapView();
  DrawLevelGrid(editor.cursor[0]);
  MarkPaletteCells();
  ShowPointer();
  SoundConfirm();
  SoundRise();
}

static void ToggleMapMode() {
  WaitForRelease(kKeyM);
  if (editor.mapMode) {
    LeaveMapMode();
  } else {
    EnterMapMode();
  }
}

// Every flag of the active region changed, and shown; outside the grids a
// refusal. The caller hides the pointer.
static void ChangeEveryFlag(uint8_t (*change)(uint8_t)) {
  const Region region = editor.activeRegion;
  if (region == Region::kNone) {
    SoundConfirm();
    return;
  }
  uint8_t* flags = RegionFlags(region);
  for (int n = 0; n < RegionCells(region); n++) flags[n] = change(flags[n]);
  ShowRegionFlags(region);
}

static void ClearFlags() {
  WaitForRelease(kKeyC);
  HidePointer();
  SoundFall();
  ChangeEveryFlag([](uint8_t) -> uint8_t { return 0; });
  ShowPointer();
}

static void InvertFlags() {
  WaitForRelease(kKeyI);
  SoundTick();
  HidePointer();
  ChangeEveryFlag([](uint8_t flag) -> uint8_t { return flag ^ 1; });
  ShowPointer();
}

static bool AnyEntryAllowed() {
  for (int n = 0; n < 256; n++) {
    if (editor.usableColors[n] && MayBeChosen(n)) return true;
  }
  return false;
}

// With no palette entry allowed that may be chosen there is nothing to
// choose from: refused, and the undo step is kept.
static void Recompute(ShadeBy by) {
  if (!AnyEntryAllowed()) {
    SoundConfirm();
    return;
  }
  ColormapChange change;
  HidePointer();
  RecomputeSelected(by);
  ShowPointer();
}

// The first end opens a range at the index; the second, in the same region,
// toggles every flag from one end to the other, both included.
static void Range(int index) {
  WaitForRelease(kKeyR);
  WaitForRelease(rightButton);
  if (editor.rangeAnchor == -1) {
    SoundRise();
    HidePointer();
    ShowModeLine("RNGMODE", kLightCyan);
    editor.rangeAnchor = index;  // -1 outside the grids: no range pending
    editor.rangeRegion = editor.activeRegion;
    ToggleCell(index, 1);
    return;
  }
  if (editor.activeRegion != editor.rangeRegion) {
    SoundConfirm();
    return;
  }
  SoundFall();
  HidePointer();
  uint8_t* flags = RegionFlags(editor.rangeRegion);
  const int low = std::min(editor.rangeAnchor, index), high = std::max(editor.rangeAnchor, index);
  for (int j = low; j <= high; j++) flags[j] ^= 1;
  editor.rangeAnchor = -1;
  ShowRegionFlags(editor.rangeRegion);
  ToggleCell(index, 1);
  HidePointer();
  ShowModeLine("MAPMODE", kBrown);
  ShowPointer();
}

static void ShowModeText() {
  if (editor.mapMode) {
    ShowModeLine("MAPMODE", kBrown);
  } else {
    ShowModeLine("S->SAVE", kRed);
  }
}

// A failed save leaves the edits in memory and says so on the mode line;
// S can be pressed again.
static void Save() {
  HidePointer();
  ShowModeLine("SAVING!", kRed);
  ShowPointer();
  bool saved = SaveColormap();
  WaitForRelease(kKeyS);
  HidePointer();
  if (saved) {
    ShowModeText();
  } else {
    ShowModeLine("FAILED!", kRed);
  }
  ShowPointer();
  if (!saved) SoundConfirm();
}

static void ShowFlags() {
  HidePointer();
  ShowEveryRegionFlags();
  ShowPointer();
  WaitForRelease(kKeyV);
}

void PollKeys() {
  int i = ActivateCellUnderPointer();
  const Region region = editor.activeRegion;
  const bool map = editor.mapMode != 0;
  if (Held(kKeyLeft)) {
    StepLeft(i);
  } else if (Held(kKeyRight)) {
    StepRight(i, region);
  } else if (Held(kKeyUp)) {
    StepUp(i, region);
  } else if (Held(kKeyDown)) {
    StepDown(i, region);
  } else if (Held(kKeyTab)) {
    NextRegion();
  } else if (Held(kKeySpace)) {
    if (map) {
      ToggleFlagUnderPointer(i);
    } else {
      Paint();
    }
  } else if (Held(kKeyU)) {
    Undo();
  } else if (Held(kKeyM)) {
    ToggleMapMode();
  } else if (map && Held(kKeyC)) {
    ClearFlags();
  } else if (map && Held(kKeyG)) {
    Recompute(ShadeBy::kRgbRamps);
  } else if (map && Held(kKeyH)) {
    Recompute(ShadeBy::kHsvPath);
  } else if (map && (Held(kKeyR) || Held(rightButton))) {
    Range(i);
  } else if (map && Held(kKeyI)) {
    InvertFlags();
  } else if (Held(kKeyS)) {
    Save();
  } else if (Held(kKeyV)) {
    ShowFlags();
  }
}

void MainLoop() {
  while (!Held(kKeyEsc) && !WindowCloseAsked()) {
    if (Held(leftButton)) {
      LeftButton();
    } else if (Held(rightButton) && editor.activeRegion == Region::kLevelGrid) {
      RightButtonOnLevel();
    }
    PollKeys();
    WaitForInterrupt();
  }
}

}  // namespace tintor
