// The editor itself in its SDL window, on the sample palette, a 64-level
// colormap and the built font. A driver thread first lets it wait with the
// pointer shown and nothing happening and takes the CPU time of the whole
// process; then it injects SDL key events of the Right arrow over the
// palette grid and times each until its flag is in keyDown, until the new
// selection's outline is in screen memory and until the next frame is
// presented; then Esc.
//   tintor_window [seconds] [presses]   (the display is whatever SDL_VIDEODRIVER picks)
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "bench/sample_palette.h"
#include "bench/window_measures.h"
#include "tintor/editor_state.h"
#include "tintor/keyboard.h"
#include "tintor/tintor.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/window_module.h"

using namespace tintor;

static void PushKey(Uint32 type, SDL_Scancode code) {
  SDL_Event event = {};
  event.type = type;
  event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.scancode = code;
  SDL_PushEvent(&event);
}

// The editor's input files, in a directory of their own.
static std::string directory, paletteFile, colormapFile;

static void Drive(double seconds, int presses) {
  while (!SdlWindowShown()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  for (const std::string& loaded : {paletteFile, colormapFile}) std::remove(loaded.c_str());
  rmdir(directory.c_str());
  std::this_thread::sleep_for(std::chrono::seconds(1));  // the first screen, settled

  double cpuStart = CpuSeconds();
  Clock::time_point start = Clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  double wall = std::chrono::duration<double>(Clock::now() - start).count();
  double cpu = CpuSeconds() - cpuStart;

  PushMotionTo(5, 160);  // palette entry 0
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const uint8_t white = editor.interfaceColors[15];
  std::vector<double> toKeyDown, toScreen, toPresented;
  for (int n = 1; n <= presses; n++) {
    // A pixel of the top edge of cell n's outline, clear of the pointer.
    int x = 2 + 7 * (n % 43), y = 156 + 7 * (n / 43);
    Clock::time_point pushed = Clock::now();
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_RIGHT);
    while (editor.keyDown[kKeyRight].load(std::memory_order_relaxed) == 0) {
    }
    Clock::time_point held = Clock::now();
    while (GetScreenPixel(x, y) != white) {
    }
    Clock::time_point drawn = Clock::now();
    uint64_t presented = SdlPresentedFrames();
    while (SdlPresentedFrames() == presented) {
    }
    Clock::time_point shown = Clock::now();
    PushKey(SDL_KEYUP, SDL_SCANCODE_RIGHT);
    toKeyDown.push_back(Microseconds(held - pushed));
    toScreen.push_back(Microseconds(drawn - pushed));
    toPresented.push_back(Microseconds(shown - pushed));
    std::this_thread::sleep_for(std::chrono::milliseconds(150));  // past the sound and the pause
  }

  std::printf("display driver %s\n", SDL_GetCurrentVideoDriver());
  std::printf("editor waiting %.1f s, pointer shown: CPU %.3f s = %.2f %% of one core\n", wall, cpu,
              100 * cpu / wall);
  std::printf("%d presses of the Right arrow over the palette grid\n", presses);
  Report("key event to its flag in keyDown (the SDL thread's part)", toKeyDown);
  Report("key event to the selection in screen memory", toScreen);
  Report("key event to the next presented frame", toPresented);
  std::fflush(stdout);
  PushKey(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
}

static std::string WriteFile(const char* name, const std::vector<uint8_t>& bytes) {
  std::string path = directory + "/" + name;
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) std::abort();
  std::fclose(file);
  return path;
}

static int Bench(int argc, char** argv) {
  double seconds = argc > 1 ? std::atof(argv[1]) : 10;
  int presses = argc > 2 ? std::atoi(argv[2]) : 200;
  char pattern[] = "/tmp/editor-window-XXXXXX";
  if (!mkdtemp(pattern)) std::abort();
  directory = pattern;
  std::vector<uint8_t> palette(SamplePalette(), SamplePalette() + 768);
  std::vector<uint8_t> colormap(64 * 256);
  for (size_t i = 0; i < colormap.size(); i++) colormap[i] = static_cast<uint8_t>(i * 5 + i / 256);
  paletteFile = WriteFile("sample.pal", palette);
  colormapFile = WriteFile("map.lmp", colormap);
  static std::string font = FONT_FILE;
  static char name[] = "tintor";
  static char* arguments[] = {name, paletteFile.data(), colormapFile.data(), font.data(), nullptr};
  std::thread(Drive, seconds, presses).detach();
  return TintorMain(4, arguments);
}

int main(int argc, char** argv) { RunSdlBackend(windowServices, Bench, argc, argv); }
