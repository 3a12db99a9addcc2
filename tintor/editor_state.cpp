// The editor's state record with its start values, the changes of the
// working colormap with their undo snapshot, and its copy for the emergency
// save.
#include "tintor/editor_state.h"

#include <algorithm>
#include <atomic>
#include <new>

namespace tintor {

EditorState editor;

void ResetEditorState() {
  editor.~EditorState();
  new (&editor) EditorState();
}

int32_t RampLevelCount() { return editor.rampLevels.value_or(editor.levelCount); }

int32_t& CursorIn(Region region) { return editor.cursor[static_cast<int>(region)]; }

int CurrentEntry() {
  if (editor.cursor[0] < 0 || editor.cursor[1] < 0) return 255;
  return editor.colormap[editor.cursor[1] * 256 + editor.cursor[0]];
}

// The bytes copied one at a time with relaxed atomic loads and stores: the
// colormap and its snapshot are read by the emergency save while the program
// thread writes them.
static void CopyBytes(uint8_t* to, uint8_t* from, size_t count) {
  for (size_t i = 0; i < count; i++) {
    uint8_t byte = std::atomic_ref<uint8_t>(from[i]).load(std::memory_order_relaxed);
    std::atomic_ref<uint8_t>(to[i]).store(byte, std::memory_order_relaxed);
  }
}

// Whole levels only: a remainder the file had past its last level stays out.
static size_t LevelBytes() { return static_cast<size_t>(editor.levelCount) * 256; }

// Odd while a change is made. A reader takes the colormap (or during a
// change its snapshot) and takes it again if the count moved meanwhile.
static std::atomic<uint32_t> colormapChanges{0};

ColormapChange::ColormapChange() {
  CopyBytes(editor.undoColormap.data(), editor.colormap.data(), LevelBytes());
  editor.undoValid = 1;
  colormapChanges.fetch_add(1);
}

ColormapChange::~ColormapChange() { colormapChanges.fetch_add(1); }

void SetColormapEntry(int index, uint8_t value) {
  std::atomic_ref<uint8_t>(editor.colormap[index]).store(value, std::memory_order_relaxed);
}

// The copy back is a change too, without a snapshot of its own: meanwhile
// the snapshot holds the colormap it is making.
void RestoreColormap() {
  editor.undoValid = 0;
  colormapChanges.fetch_add(1);
  CopyBytes(editor.colormap.data(), editor.undoColormap.data(), LevelBytes());
  colormapChanges.fetch_add(1);
}

size_t ColormapFileBytes() {
  return editor.fileHead.size() + static_cast<size_t>(editor.colormapBytes);
}

// The bytes around the levels are never changed once the file is read:
// plain copies, outside the loop that takes the levels again.
void CopySettledColormap(uint8_t* out) {
  out = std::copy(editor.fileHead.begin(), editor.fileHead.end(), out);
  const size_t levelBytes = LevelBytes();
  uint32_t before;
  do {
    before = colormapChanges.load();
    CopyBytes(out, (before % 2 ? editor.undoColormap : editor.colormap).data(), levelBytes);
    // The second look is a read-modify-write: as a release it keeps the
    // copy above before it (a plain load would not).
  } while (colormapChanges.fetch_add(0, std::memory_order_acq_rel) != before);
  std::copy(editor.colormap.begin() + levelBytes, editor.colormap.begin() + editor.colormapBytes,
            out + levelBytes);
}

}  // namespace tintor
