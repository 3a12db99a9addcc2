// The files of the editor: the palette, the colormap and the font it reads
// into its state, and the save of the working colormap.
#pragma once

namespace tintor {

// Each reads the file named in the editor's state; a file that cannot be
// read, or holds no whole level or more levels than the screen shows, ends
// the program. The colormap may also be a palette file: its shade rows are
// the levels, and its other bytes are kept as they were read.
void LoadPalette();
void LoadColormap();
// Only as much of the font as holds the glyphs the editor draws.
void LoadFont();
// At the first save of the run keeps the colormap file as it is on disk as
// "<colormap file>.bak" (KeepBackup), then replaces the file with the
// working levels and the bytes around them. On failure the colormap is as
// it was, the reason is on standard error, and the result is false.
bool SaveColormap();

}  // namespace tintor
