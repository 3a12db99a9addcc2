// Whether SDL reaches a display server. With no display SDL 2.26 does not
// fail: it quietly picks its offscreen driver, so the answer is the driver
// SDL reports.
#include <SDL.h>

#include <cstring>

#include "platform/sdl/quiet.h"
#include "platform/sdl/sdl_backend.h"

// SDL_Init with the probes of the display servers muted.
static bool InitVideoQuietly() {
  bool started = false;
  RunWithStderrMuted([&started] { started = SDL_Init(SDL_INIT_VIDEO) == 0; });
  return started;
}

bool SdlDisplayFound() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // Ctrl-C still ends a tool
  if (!InitVideoQuietly()) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  for (const char* desktop : {"x11", "wayland", "cocoa", "windows"}) {
    if (driver && std::strcmp(driver, desktop) == 0) return true;
  }
  SDL_Quit();
  return false;
}
