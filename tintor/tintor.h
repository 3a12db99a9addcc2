// tintor, the colormap editor: its command line, the start with its files
// and its input, the end and the run.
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
int TintorMain(int argc, char** argv);

}  // namespace tintor
