// Start-up: a scripted headless run when one is asked for from outside,
// else the SDL window when a display is named and the window module reaches
// it, else headless.
#include <cstdlib>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "platform/window_module.h"

void RunTool(ToolProgram program, int argc, char** argv) {
  if (const char* script = std::getenv("COLORMAP_KIT_SCRIPT")) {
    RunScriptedHeadless(program, argc, argv, script, std::getenv("COLORMAP_KIT_TONES"));
  }
  if (WindowWanted()) {
    if (WindowEntry runInWindow = LoadWindowEntry()) runInWindow(program, argc, argv);
  }
  RunHeadless(program, argc, argv);
}
