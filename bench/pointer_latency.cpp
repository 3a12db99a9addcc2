// How soon the pointer follows the mouse in the SDL backend: an SDL motion
// event is pushed, and the program times it until the pointer's pixels are in
// screen memory and until the next frame has been presented after that.
//   pointer_latency [moves]   (the display is whatever SDL_VIDEODRIVER picks)
#include <cstdlib>

#include "bench/window_measures.h"
#include "tintor/editor_state.h"
#include "tintor/mouse.h"
#include "lib/vga.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/window_module.h"

using namespace tintor;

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
  std::vector<double> toScreen, toPresented;
  for (int i = 0; i < moves; i++) {
    int x = 20 + (i % 2) * 100;  // back and forth
    Clock::time_point pushed = Clock::now();
    PushMotionTo(x, 60);
    while (GetScreenPixel(x + 1, 61) != 6) {
    }
    Clock::time_point drawn = Clock::now();
    uint64_t presented = SdlPresentedFrames();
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

int main(int argc, char** argv) { RunSdlBackend(windowServices, Latency, argc, argv); }
