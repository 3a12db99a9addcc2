// How soon the pointer follows the mouse in the SDL backend: an SDL motion
// event is pushed, and the program times it until the pointer's pixels are in
// screen memory and until the next frame has been presented after that.
//   pointer_latency [moves]   (the display is whatever SDL_VIDEODRIVER picks)
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "editor/editor_state.h"
#include "editor/mouse.h"
#include "lib/support.h"
#include "platform/sdl/sdl_backend.h"

using Clock = std::chrono::steady_clock;

static double Microseconds(Clock::duration span) {
  return std::chrono::duration<double, std::micro>(span).count();
}

static void Report(const char* what, std::vector<double> times) {
  std::sort(times.begin(), times.end());
  std::printf("%s: median %.0f us, 90th percentile %.0f us, max %.0f us\n", what,
              times[times.size() / 2], times[times.size() * 9 / 10], times.back());
}

static int Latency(int argc, char** argv) {
  int moves = argc > 1 ? std::atoi(argv[1]) : 200;
  EnterGraphicsMode();
  uint8_t palette[kPaletteBytes] = {};
  palette[3 * 6] = 255;  // the fill shows in its own colour
  WriteVgaPalette(palette);
  MousePresent();
  InstallMouseHandler();
  editor.interfaceColors[0] = 5;
  editor.interfaceColors[15] = 6;
  ColorPointerImage();
  MovePointer(20, 20);
  ShowPointer();
  int width, height;
  SDL_GetWindowSize(SDL_GetWindowFromID(1), &width, &height);
  int scale = std::max(1, std::min(width / 320, height / 240));
  int left = (width - 320 * scale) / 2, top = (height - 240 * scale) / 2;
  std::vector<double> toScreen, toPresented;
  for (int i = 0; i < moves; i++) {
    int x = 20 + (i % 2) * 100;  // back and forth
    SDL_Event event = {};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = left + x * scale;
    event.motion.y = top + (2 * 60 + 1) * 3 * scale / 5;
    uint64_t presented = SdlPresentedFrames();
    Clock::time_point pushed = Clock::now();
    SDL_PushEvent(&event);
    while (GetScreenPixel(x + 1, 61) != 6) {
    }
    Clock::time_point drawn = Clock::now();
    presented = SdlPresentedFrames();
    while (SdlPresentedFrames() == presented) {
    }
    Clock::time_point shown = Clock::now();
    toScreen.push_back(Microseconds(drawn - pushed));
    toPresented.push_back(Microseconds(shown - pushed));
    WaitForInterrupt();
  }
  RemoveMouseHandler();
  EnterTextMode();
  std::printf("%d moves, display driver %s\n", moves, SDL_GetCurrentVideoDriver());
  Report("motion event to pointer pixels in screen memory", toScreen);
  Report("motion event to the next presented frame", toPresented);
  return 0;
}

int main(int argc, char** argv) { RunSdlBackend(Latency, argc, argv); }
