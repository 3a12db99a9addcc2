// The editor's one global record, with the operations on the working
// colormap that several commands share.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/palette.h"
#include "match/matcher.h"

namespace tintor {

// The areas of the screen the pointer works in, and anywhere else.
enum class Region { kColormapView, kLevelGrid, kPaletteGrid, kNone };
// The three areas, in their order on the screen from the top.
constexpr Region kAreas[3] = {Region::kColormapView, Region::kLevelGrid, Region::kPaletteGrid};

// Entries taken out of the matches: kept ones (-K), whose columns G and H
// leave as they are, and excluded ones (-E). No match chooses either. One
// record, so that a compare of it is one compare.
struct EntryMarks {
  std::array<bool, 256> kept{};
  std::array<bool, 256> excluded{};
};

struct EditorState {
  // Current index of each area, in the order of Region: colour (colormap
  // column), level, palette entry.
  int32_t cursor[3] = {0, 0, 0};
  std::string fontFileName;
  std::string colormapFileName;  // the save writes under this name
  std::string paletteFileName;
  Palette palette;  // the palette file's colours and how many it gives: no match chooses past them
  Rgb currentRgb = {0, 0, 0};                   // the palette colour last looked at
  Region rangeRegion = Region::kColormapView;   // where the pending range was opened
  Region activeRegion = Region::kColormapView;  // the area under the pointer
  std::vector<uint8_t> usableColors;            // 256 flags: entries recomputation may choose
  std::vector<uint8_t> levelFlags;              // levelCount flags: levels marked
  std::vector<uint8_t> columnFlags;             // 256 flags: colours marked
  int32_t mapMode = 0;
  int32_t rangeAnchor = -1;       // -1: no range pending
  // The colormap file's bytes before its levels, written back as they are:
  // none for a colormap, a palette file's palette and shade count.
  std::vector<uint8_t> fileHead;
  std::vector<uint8_t> colormap;  // colormapBytes
  std::vector<uint8_t> undoColormap;
  int32_t levelCount = 0;
  std::optional<int32_t> rampLevels;  // -N: the ramps run over levels 0..rampLevels-1
  std::array<int32_t, 3> fade{};      // -F: the colour G's ramps toward black fade toward
  bool perceived = false;             // -Q: matches measure perceived colour (OKLab)
  EntryMarks marks;                   // -K and -E
  // The levels and the file's bytes after them, kept as they are: a
  // colormap's remainder past its last whole level, or a palette file's
  // translucency table and extension.
  int32_t colormapBytes = 0;
  uint8_t interfaceColors[16] = {};
  std::vector<uint8_t> font;  // the font file image
  int32_t fontLength = 0;     // its length in bytes
  bool backupKept = false;    // a save of the run is done, its backup kept
  int32_t doSaturation = 1;   // ramps toward white are made
  int32_t doIntensity = 1;    // ramps toward black are made
  int32_t showHsv = 0;        // the palette panel shows hue, saturation, value
  int32_t entryMark = 0;      // palette cell last outlined as the current entry
  int32_t bestMark = 0;       // palette cell last outlined as the best match
  uint8_t undoValid = 0;      // undoColormap holds a snapshot not yet put back
  // 1 while the key of that scan code is held; written at interrupt time.
  std::atomic<int32_t> keyDown[128] = {};
};

// Global, for the code that runs beside the editor's own commands: the
// keyboard handler sets keyDown, and the emergency save (from a signal
// handler, or when the display is lost) and the web page, asking for the
// unsaved edits, copy the colormap through CopySettledColormap.
extern EditorState editor;

// The record back at its start values (for tests that run the editor
// again).
void ResetEditorState();

// The levels the ramps run over: the -N count, or every level.
int32_t RampLevelCount();

// The current index of one of the three areas.
int32_t& CursorIn(Region region);

// The entry at the current level and colour; 255 when either is negative.
int CurrentEntry();
// Puts back the colormap as the last change found it.
void RestoreColormap();

// A command changing the working colormap, for the life of the object. It
// starts with the snapshot for undo; meanwhile the colormap may be half
// changed and undoColormap holds it as it was before.
struct ColormapChange {
  ColormapChange();
  ~ColormapChange();
  ColormapChange(const ColormapChange&) = delete;
  ColormapChange& operator=(const ColormapChange&) = delete;
};
// Sets an entry of the working colormap, during a change. The emergency save
// may be reading the colormap on another thread: the store is atomic.
void SetColormapEntry(int index, uint8_t value);
// The length of the colormap file: fileHead and colormapBytes.
size_t ColormapFileBytes();
// Copies the colormap file's bytes, ColormapFileBytes of them, the working
// levels as they stand between commands: during a change, as they were
// before it. Safe in a signal handler, and on another thread than the one
// making the change.
void CopySettledColormap(uint8_t* out);

}  // namespace tintor
