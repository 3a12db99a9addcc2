// The editor's state record with its start values, and the undo snapshot.
#include "editor/editor_state.h"

#include <cstdlib>
#include <cstring>
#include <new>

EditorState editor;

int32_t doSaturation = 1;
int32_t doIntensity = 1;
int32_t showHsv = 0;
int32_t entryMark = 0;
int32_t bestMark = 0;
uint8_t undoValid = 0;

void ResetEditorState() {
  for (uint8_t* buffer : {editor.usableColors, editor.levelFlags, editor.columnFlags, editor.colormap,
                          editor.undoColormap, editor.font}) {
    std::free(buffer);
  }
  editor.~EditorState();
  new (&editor) EditorState();
  doSaturation = 1;
  doIntensity = 1;
  showHsv = 0;
  entryMark = 0;
  bestMark = 0;
  undoValid = 0;
}

int CurrentEntry() {
  if (editor.cursor[0] < 0 || editor.cursor[1] < 0) return 255;
  return editor.colormap[editor.cursor[1] * 256 + editor.cursor[0]];
}

// Whole levels only: a remainder the file had past its last level stays out.
void SnapshotColormap() {
  std::memcpy(editor.undoColormap, editor.colormap, static_cast<size_t>(editor.levelCount) * 256);
  undoValid = 1;
}

void RestoreColormap() {
  undoValid = 0;
  std::memcpy(editor.colormap, editor.undoColormap, static_cast<size_t>(editor.levelCount) * 256);
}
