// tintor, the colormap editor: its command line, the loading of its three
// files, the start of its input, the save, the end and the run.
#pragma once

namespace tintor {

void PrintUsage();
// Sets the option flags and the three names: 0, or -1 after the usage text.
int ParseArguments(int argc, char** argv);
// Hooks the keyboard, reads the palette, colormap and font, chooses the
// interface colours, starts the mouse and clears every flag; a failure ends
// the program with the handlers released.
void LoadEditorFiles();
void StartMouse();
// At the first save of the run keeps the colormap file as it is on disk as
// "<colormap file>.bak", then replaces the file with the working colormap. On failure the files are
// as they were, the reason is on standard error, and the result is false.
bool SaveColormap();
[[noreturn]] void ExitEditor();
// Until Esc is held (or the window is closed).
void MainLoop();
// At most one key command: the first key held in the order of the table;
// the keys of map mode are passed over in normal mode.
void PollKeys();

int TintorMain(int argc, char** argv);

}  // namespace tintor
