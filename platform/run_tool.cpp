// Start-up: a scripted headless run when one is asked for from outside,
// else the SDL window when SDL reaches a display server, else headless.
#include <cstdlib>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"

void RunTool(ToolProgram program, int argc, char** argv) {
  if (const char* script = std::getenv("COLORMAP_KIT_SCRIPT")) {
    RunScriptedHeadless(program, argc, argv, script, std::getenv("COLORMAP_KIT_TONES"));
  }
  if (SdlDisplayFound()) RunSdlBackend(program, argc, argv);
  RunHeadless(program, argc, argv);
}
