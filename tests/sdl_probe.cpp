// Runs the SDL backend in-process on SDL's offscreen driver with a small
// program on the program thread, for the SDL backend's tests:
//   sdl_probe present|close|exit-from-sdl-thread|wait-for-key
// The program reports what it saw on standard output.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "lib/support.h"
#include "platform/sdl/sdl_backend.h"

// Waits in the program's polling loop until the condition holds or two
// seconds of real time have passed.
template <typename Condition>
static bool WaitUntil(Condition condition) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    WaitForInterrupt();
  }
  return true;
}

static int Present(int, char**) {
  std::printf("shown before: %d\n", SdlWindowShown());
  EnterGraphicsMode();
  std::printf("shown in mode 0x13: %d\n", SdlWindowShown());
  uint8_t palette[kPaletteBytes + 3] = {255, 0, 0};
  WriteVgaPalette(palette);
  for (int i = 0; i < kScreenBytes; i++) PutScreenByte(i, static_cast<uint8_t>(i));
  uint64_t start = SdlPresentedFrames();
  std::printf("picture presented: %d\n", WaitUntil([&] { return SdlPresentedFrames() > start; }));
  // A change of the DAC alone is a change of the picture.
  start = SdlPresentedFrames();
  WriteVgaPalette(palette + 3);
  std::printf("new colours presented: %d\n",
              WaitUntil([&] { return SdlPresentedFrames() > start; }));
  EnterTextMode();
  std::printf("shown in text mode: %d\n", SdlWindowShown());
  std::printf("unflushed end");  // the exit must flush this
  return 3;
}

static int Close(int, char**) {
  EnterGraphicsMode();
  SDL_Event event = {};
  event.type = SDL_WINDOWEVENT;
  event.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_PushEvent(&event);
  std::printf("close seen: %d\n", WaitUntil([] { return SdlCloseRequested(); }));
  FatalError("fatal from the program thread");
}

// Waits for a key pressed a little later, then for one after the window has
// been closed (which counts as the key from then on).
static int WaitKeys(int, char**) {
  EnterGraphicsMode();
  auto pushLater = [](SDL_Event event) {
    std::thread([event]() mutable {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      SDL_PushEvent(&event);
    }).detach();
  };
  SDL_Event key = {};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_a;
  pushLater(key);
  WaitForKey();
  std::printf("key seen\n");
  SDL_Event close = {};
  close.type = SDL_QUIT;
  pushLater(close);
  WaitForKey();
  WaitForKey();
  std::printf("close seen\n");
  return 0;
}

// Runs on the SDL thread, which sends the window's events as it shows it.
static int EndWhenShown(void*, SDL_Event* event) {
  if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_SHOWN) {
    std::printf("exit from the SDL thread");
    PlatformExit(4);
  }
  return 0;
}

static int ExitFromSdlThread(int, char**) {
  SDL_AddEventWatch(EndWhenShown, nullptr);
  std::printf("printed by the program\n");
  EnterGraphicsMode();
  std::printf("never printed\n");
  return 0;
}

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  if (argc == 2 && std::strcmp(argv[1], "present") == 0) RunSdlBackend(Present, argc, argv);
  if (argc == 2 && std::strcmp(argv[1], "close") == 0) RunSdlBackend(Close, argc, argv);
  if (argc == 2 && std::strcmp(argv[1], "exit-from-sdl-thread") == 0) {
    RunSdlBackend(ExitFromSdlThread, argc, argv);
  }
  if (argc == 2 && std::strcmp(argv[1], "wait-for-key") == 0) RunSdlBackend(WaitKeys, argc, argv);
  std::printf("USAGE: sdl_probe present|close|exit-from-sdl-thread|wait-for-key\n");
  return 2;
}
