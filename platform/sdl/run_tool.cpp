// Start-up: a scripted headless run when one is asked for from outside,
// else the SDL window when SDL reaches a display server, else headless.
// With no display SDL 2.26 does not fail: it quietly picks its offscreen
// driver, so the choice is made by the driver SDL reports.
#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "platform/headless/headless.h"
#include "platform/sdl/quiet.h"
#include "platform/sdl/sdl_backend.h"

// SDL_Init with the probes of the display servers muted.
static bool InitVideoQuietly() {
  bool started = false;
  RunWithStderrMuted([&started] { started = SDL_Init(SDL_INIT_VIDEO) == 0; });
  return started;
}

static bool HasDisplay() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // Ctrl-C still ends a tool
  if (!InitVideoQuietly()) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  for (const char* desktop : {"x11", "wayland", "cocoa", "windows"}) {
    if (driver && std::strcmp(driver, desktop) == 0) return true;
  }
  SDL_Quit();
  return false;
}

void RunTool(ToolProgram program, int argc, char** argv) {
  if (const char* script = std::getenv("COLORMAP_KIT_SCRIPT")) {
    RunScriptedHeadless(program, argc, argv, script, std::getenv("COLORMAP_KIT_TONES"));
  }
  if (HasDisplay()) RunSdlBackend(program, argc, argv);
  RunHeadless(program, argc, argv);
}
