// The cost of waiting: the editor's layer installed, the pointer shown, and
// the program polling its flags with nothing happening, in the SDL backend,
// for 10 seconds (or as many as given); prints the CPU time of all threads.
//   idle_cpu [seconds]      (the display is whatever SDL_VIDEODRIVER picks)
#include <cstdlib>

#include "bench/window_measures.h"
#include "tintor/editor_state.h"
#include "tintor/keyboard.h"
#include "tintor/mouse.h"
#include "lib/vga.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/window_module.h"

using namespace tintor;

static int Idle(int argc, char** argv) {
  double seconds = argc > 1 ? std::atof(argv[1]) : 10;
  EnterGraphicsMode();
  InstallKeyboardHandler();
  MousePresent();
  InstallMouseHandler();
  MovePointer(160, 100);
  ShowPointer();
  auto start = std::chrono::steady_clock::now();
  auto end = start + std::chrono::duration<double>(seconds);
  WaitForInterrupt();  // let the window settle before counting
  double cpuStart = CpuSeconds();
  auto countStart = std::chrono::steady_clock::now();
  long passes = 0;
  while (!editor.keyDown[kKeyEsc] && std::chrono::steady_clock::now() < end) {
    WaitForInterrupt();
    passes++;
  }
  double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - countStart).count();
  double cpu = CpuSeconds() - cpuStart;
  RemoveMouseHandler();
  RemoveKeyboardHandler();
  EnterTextMode();
  std::printf("idle %.1f s: CPU %.3f s = %.2f %% of one core, %ld passes of the loop\n", wall, cpu,
              100 * cpu / wall, passes);
  return 0;
}

int main(int argc, char** argv) { RunSdlBackend(windowServices, Idle, argc, argv); }
