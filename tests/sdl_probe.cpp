// Runs the SDL backend in-process on SDL's offscreen driver with a small
// program on the program thread, for the SDL backend's tests:
//   sdl_probe present|close|exit-from-sdl-thread|wait-for-key|input|
//             mode-change-with-interrupts-off|fatal-with-interrupts-off|
//             exit-with-interrupts-off
// The program reports what it saw on standard output. A probe that hangs is
// ended by SIGALRM after kWatchdogSeconds.
#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "editor/editor_state.h"
#include "editor/keyboard.h"
#include "editor/mouse.h"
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

static void PushKey(Uint32 type, SDL_Scancode key, bool repeat = false) {
  SDL_Event event = {};
  event.type = type;
  event.key.keysym.scancode = key;
  event.key.repeat = repeat;
  SDL_PushEvent(&event);
}

static void PushMouse(Uint32 type, int x, int y, Uint8 button = 0) {
  SDL_Event event = {};
  event.type = type;
  event.motion.x = x;  // the same place in button events
  event.motion.y = y;
  if (type != SDL_MOUSEMOTION) event.button.button = button;
  SDL_PushEvent(&event);
}

// The editor's keyboard and mouse layer driven by SDL events: keys become
// set-1 bytes for the keyboard handler; window points become driver units
// through the screen's scaling, and the pointer follows.
static int Input(int, char**) {
  EnterGraphicsMode();
  InstallKeyboardHandler();
  std::printf("mouse present: %d\n", MousePresent());
  InstallMouseHandler();
  editor.interfaceColors[0] = 5;
  editor.interfaceColors[15] = 6;
  ColorPointerImage();
  MovePointer(160, 100);
  ShowPointer();
  auto& left = editor.keyDown[kKeyLeft];
  PushKey(SDL_KEYDOWN, SDL_SCANCODE_LEFT);
  std::printf("grey left held: %d\n", WaitUntil([&] { return left == 1; }));
  PushKey(SDL_KEYDOWN, SDL_SCANCODE_LEFT, true);
  PushKey(SDL_KEYUP, SDL_SCANCODE_LEFT);
  std::printf("released: %d\n", WaitUntil([&] { return left == 0; }));
  PushKey(SDL_KEYDOWN, SDL_SCANCODE_KP_4);
  PushKey(SDL_KEYDOWN, SDL_SCANCODE_A);
  std::printf("keypad left and A held: %d\n",
              WaitUntil([&] { return left == 1 && editor.keyDown[0x1E] == 1; }));
  // Screen pixel (100, 50), in the middle of its cell of the window.
  int width, height;
  SDL_GetWindowSize(SDL_GetWindowFromID(1), &width, &height);
  int scale = SDL_min(width / 320, height / 240);
  int left0 = (width - 320 * scale) / 2, top0 = (height - 240 * scale) / 2;
  auto windowX = [&](int x) { return left0 + x * scale + scale / 2; };
  auto windowY = [&](int y) { return top0 + (2 * y + 1) * 3 * scale / 5; };  // rows 1.2 tall
  PushMouse(SDL_MOUSEMOTION, windowX(100), windowY(50));
  std::printf("pointer at (100, 50): %d\n", WaitUntil([] {
                return pointerX == 100 && pointerY == 50 && GetScreenPixel(101, 51) == 6;
              }));
  PushMouse(SDL_MOUSEMOTION, width - 1, height - 1);
  std::printf("kept in range: %d\n", WaitUntil([] { return pointerX == 313 && pointerY == 192; }));
  PushMouse(SDL_MOUSEBUTTONDOWN, 0, 0, SDL_BUTTON_RIGHT);
  std::printf("right pressed at (0, 0): %d\n",
              WaitUntil([] { return rightButton == 1 && pointerX == 0 && pointerY == 0; }));
  PushMouse(SDL_MOUSEBUTTONUP, 0, 0, SDL_BUTTON_RIGHT);
  std::printf("right released: %d\n", WaitUntil([] { return rightButton == 0; }));
  HidePointer();
  MovePointer(41, 30);  // the host pointer goes there too
  int x, y;
  bool warped = WaitUntil([&] {
    SDL_GetMouseState(&x, &y);
    return (x - left0) / scale == 41 && (y - top0) * 200 / (240 * scale) == 30;
  });
  std::printf("host pointer warped: %d, pointer stays: %d %d\n", warped, pointerX.load(),
              pointerY.load());
  SDL_Event quit = {};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  std::printf("window closed, Esc held: %d\n",
              WaitUntil([] { return editor.keyDown[kKeyEsc] == 1; }));
  RemoveMouseHandler();
  RemoveKeyboardHandler();
  return 0;
}

// What reached the handlers, in order: " k" and the byte for a key, " m"
// and the condition bits for a mouse event. Written at interrupt time, read
// by the program with interrupts off.
static std::string arrivals;

static void RecordKey() {
  char text[8];
  std::snprintf(text, sizeof text, " k%02X", ReadKeyboardData());
  arrivals += text;
  EndOfInterrupt();
}

static void RecordMouse(int condition, int, int) {
  char text[8];
  std::snprintf(text, sizeof text, " m%02X", condition);
  arrivals += text;
}

static std::string Arrivals() {
  InterruptsOff off;
  return arrivals;
}

static void RecordInput() {
  SetKeyboardVector(RecordKey);
  MouseReset();
  MouseSetHandler(0x7F, RecordMouse);
}

// Until the SDL thread has taken every key and mouse event pushed so far out
// of its queue: it is delivering them, or has.
static bool InputTaken() {
  return WaitUntil([] { return !SDL_HasEvents(SDL_KEYDOWN, SDL_MOUSEBUTTONUP); });
}

// Mode changes asked for with interrupts off while key and mouse events
// arrive: the events wait, and come in order once interrupts are on.
static int ModeChangeWithInterruptsOff(int, char**) {
  EnterGraphicsMode();
  RecordInput();
  {
    InterruptsOff off;
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_A);
    PushMouse(SDL_MOUSEMOTION, 0, 0);
    PushKey(SDL_KEYUP, SDL_SCANCODE_A);
    std::printf("taken: %d\n", InputTaken());
    EnterTextMode();
    std::printf("nothing arrived while off: %d\n", arrivals.empty());
  }
  std::printf("then in order: %d\n", WaitUntil([] { return Arrivals() == " k1E m01 k9E"; }));
  {
    InterruptsOff off;
    PushMouse(SDL_MOUSEBUTTONDOWN, 0, 0, SDL_BUTTON_LEFT);
    std::printf("taken: %d\n", InputTaken());
    EnterGraphicsMode();
  }
  std::printf("then the click: %d\n", WaitUntil([] { return Arrivals() == " k1E m01 k9E m02"; }));
  return 0;
}

// A fatal end (text mode, then the exit) with interrupts off as a mouse
// event arrives.
static int FatalWithInterruptsOff(int, char**) {
  EnterGraphicsMode();
  RecordInput();
  InterruptsOff off;
  PushMouse(SDL_MOUSEMOTION, 0, 0);
  std::printf("taken: %d\n", InputTaken());
  FatalError("fatal with interrupts off");
}

// The exit alone with interrupts off as a key arrives.
static int ExitWithInterruptsOff(int, char**) {
  EnterGraphicsMode();
  RecordInput();
  InterruptsOff off;
  PushKey(SDL_KEYDOWN, SDL_SCANCODE_A);
  std::printf("taken: %d\n", InputTaken());
  PlatformExit(5);
}

constexpr unsigned kWatchdogSeconds = 20;

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  alarm(kWatchdogSeconds);
  if (argc == 2 && std::strcmp(argv[1], "present") == 0) RunSdlBackend(Present, argc, argv);
  if (argc == 2 && std::strcmp(argv[1], "close") == 0) RunSdlBackend(Close, argc, argv);
  if (argc == 2 && std::strcmp(argv[1], "exit-from-sdl-thread") == 0) {
    RunSdlBackend(ExitFromSdlThread, argc, argv);
  }
  if (argc == 2 && std::strcmp(argv[1], "wait-for-key") == 0) RunSdlBackend(WaitKeys, argc, argv);
  if (argc == 2 && std::strcmp(argv[1], "input") == 0) RunSdlBackend(Input, argc, argv);
  if (argc == 2 && std::strcmp(argv[1], "mode-change-with-interrupts-off") == 0) {
    RunSdlBackend(ModeChangeWithInterruptsOff, argc, argv);
  }
  if (argc == 2 && std::strcmp(argv[1], "fatal-with-interrupts-off") == 0) {
    RunSdlBackend(FatalWithInterruptsOff, argc, argv);
  }
  if (argc == 2 && std::strcmp(argv[1], "exit-with-interrupts-off") == 0) {
    RunSdlBackend(ExitWithInterruptsOff, argc, argv);
  }
  std::printf(
      "USAGE: sdl_probe present|close|exit-from-sdl-thread|wait-for-key|input|\n"
      "                 mode-change-with-interrupts-off|fatal-with-interrupts-off|\n"
      "                 exit-with-interrupts-off\n");
  return 2;
}
