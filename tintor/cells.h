// The editor's operations on the cells of its three pointing areas: the
// cell under the pointer, selection, map-mode flags and cursor, painting,
// the change of mode and the recomputation of every flagged entry.
#pragma once

namespace tintor {

// Sets activeRegion to the region under the pointer and returns the index
// there: a colour, a level, a palette entry, or -1 outside the three grids.
int ActivateCellUnderPointer();
// The pointer to the cell of activeRegion with that index.
void MovePointerToCell(int index);
// Normal mode: the index becomes the current cell of activeRegion.
void SelectCell(int index);
// Map mode: the flag of the index toggled (moveOnly 0), or only the
// map-mode cursor moved there (moveOnly 1).
void ToggleCell(int index, int moveOnly);
// What a click does: ToggleCell(index, 0) in map mode, SelectCell in normal.
void ClickCell(int index);
// A snapshot for undo, then the current entry takes the current palette entry.
void PaintEntry();
void EnterMapMode();
void LeaveMapMode();
// The map-mode marks of regions 0, 1 and 2 in turn.
void ShowEveryRegionFlags();
// How the recomputation makes an entry's target colour: the RGB ramps (G)
// or the HSV path (H).
enum class ShadeBy { kRgbRamps, kHsvPath };
// Every entry of a flagged colour at a flagged level recomputed from the
// palette, column by column as the user watches. The caller hides the
// pointer and holds a ColormapChange.
void RecomputeSelected(ShadeBy by);

}  // namespace tintor
