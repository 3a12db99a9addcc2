// Runs the SDL backend in-process on SDL's offscreen driver with a small
// program on the program thread, for the SDL backend's tests:
//   sdl_probe present|close|sound|silent|exit-from-sdl-thread|wait-for-key|input|
//             mode-change-with-interrupts-off|fatal-with-interrupts-off|
//             exit-with-interrupts-off|lost-display
// lost-display runs on the X display that DISPLAY names instead.
// The program reports what it saw on standard output. A probe that hangs is
// ended by SIGALRM after kWatchdogSeconds.
#include <SDL.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "tintor/editor_state.h"
#include "tintor/keyboard.h"
#include "tintor/mouse.h"
#include "base/fatal_error.h"
#include "lib/fatal_end.h"
#include "lib/vga.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/window_module.h"

using namespace tintor;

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

// The window of the mode's first (and only) start.
static SDL_Window* Window() { return SDL_GetWindowFromID(1); }

static int Present(int, char**) {
  std::printf("shown before: %d\n", SdlWindowShown());
  SetWindowTitle("first title");
  EnterGraphicsMode();
  std::printf("shown in mode 0x13: %d\n", SdlWindowShown());
  std::printf("a focusing click acts: %d\n",
              SDL_GetHintBoolean(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, SDL_FALSE));
  std::printf("titled: %s\n", SDL_GetWindowTitle(Window()));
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
  SetWindowTitle("second title");
  EnterTextMode();  // the SDL thread has taken the title when this returns
  std::printf("shown in text mode: %d\n", SdlWindowShown());
  std::printf("titled: %s\n", SDL_GetWindowTitle(Window()));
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

// The sound device of a tool that sounds is open before the program starts:
// the first tone has nothing to open, and so no reason to mute standard
// error while the other thread may write there. A silent tool opens none.
static int Sound(int, char**) {
  std::printf("sound open at the start: %d\n", SDL_WasInit(SDL_INIT_AUDIO) != 0);
  StartTone(440);
  StopTone();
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

static void PushKey(Uint32 type, SDL_Scancode key, bool repeat = false, Uint16 modifiers = 0) {
  SDL_Event event = {};
  event.type = type;
  event.key.keysym.scancode = key;
  event.key.keysym.sym = SDL_GetKeyFromScancode(key);
  event.key.keysym.mod = modifiers;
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
  // A window of no whole multiple of 320x240: its 4:3 area is 933x700 at
  // (33, 0). Screen pixel (100, 50) at the middle of its part of the area.
  SDL_SetWindowSize(Window(), 1000, 700);
  int width, height;
  WaitUntil([&] {
    SDL_GetWindowSize(Window(), &width, &height);
    return width == 1000 && height == 700;
  });
  auto windowX = [](int x) { return 33 + (2 * x + 1) * 933 / 640; };
  auto windowY = [](int y) { return (2 * y + 1) * 700 / 400; };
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
    return (x - 33) * 320 / 933 == 41 && y * 200 / 700 == 30;
  });
  std::printf("host pointer warped: %d, pointer stays: %d %d\n", warped, pointerX.load(),
              pointerY.load());
  SDL_Event quit = {};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  std::printf("window closed: %d", WaitUntil([] { return WindowCloseAsked(); }));
  std::printf(", Esc pressed: %d\n", editor.keyDown[kKeyEsc].load());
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

// Waits for a key. Shift, Alt, Caps Lock and a Windows key alone, and
// Alt+Enter, come first, a while before the A: none of them ends the wait,
// Alt+Enter goes fullscreen and its Enter never reaches the program. Then
// waits for one key after the window has been closed, which counts as the
// key from then on.
static int WaitKeys(int, char**) {
  EnterGraphicsMode();
  RecordInput();
  std::thread([] {
    for (SDL_Scancode key :
         {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_LALT, SDL_SCANCODE_CAPSLOCK, SDL_SCANCODE_LGUI}) {
      PushKey(SDL_KEYDOWN, key);
    }
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_RETURN, false, KMOD_LALT);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_RETURN, true, KMOD_LALT);
    PushKey(SDL_KEYUP, SDL_SCANCODE_RETURN, false, KMOD_LALT);
    while (SDL_HasEvents(SDL_KEYDOWN, SDL_KEYUP)) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_A);
  }).detach();
  WaitForKey();
  std::printf("arrived before the wait ended:%s\n", Arrivals().c_str());
  std::printf("fullscreen: %d\n", (SDL_GetWindowFlags(Window()) & SDL_WINDOW_FULLSCREEN) != 0);
  std::thread([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    SDL_Event close = {};
    close.type = SDL_QUIT;
    SDL_PushEvent(&close);
  }).detach();
  WaitForKey();
  WaitForKey();
  std::printf("close seen\n");
  return 0;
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

static void ReportLoss() {
  const char text[] = "lost-display handler ran\n";
  if (write(STDOUT_FILENO, text, sizeof text - 1) < 0) _exit(9);
}

// Shows a frame in a window on the X display and waits for keys for ever,
// with a lost-display handler set and the echo of standard input (a
// terminal) turned off, as a program reading keys raw would have it; the
// test kills the X server meanwhile.
static int LoseDisplay(int, char**) {
  SetLostDisplayHandler(ReportLoss);
  termios terminal;
  if (tcgetattr(STDIN_FILENO, &terminal) == 0) {
    terminal.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &terminal);
  }
  EnterGraphicsMode();
  std::printf("shown: %d\n", WaitUntil([] { return SdlPresentedFrames() > 0; }));
  std::fflush(stdout);
  for (;;) WaitForKey();
}

constexpr unsigned kWatchdogSeconds = 20;

int main(int argc, char** argv) {
  alarm(kWatchdogSeconds);
  SetPcFatalEnd();  // as a tool's program sets it
  setenv("SDL_AUDIODRIVER", "dummy", 1);  // a sound device that is always there
  if (argc == 2 && std::strcmp(argv[1], "lost-display") == 0) {
    setenv("SDL_VIDEODRIVER", "x11", 1);
    RunSdlBackend(windowServices, LoseDisplay, argc, argv);
  }
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  if (argc == 2 && std::strcmp(argv[1], "present") == 0) {
    RunSdlBackend(windowServices, Present, argc, argv);
  }
  if (argc == 2 && std::strcmp(argv[1], "close") == 0) {
    RunSdlBackend(windowServices, Close, argc, argv);
  }
  if (argc == 2 && std::strcmp(argv[1], "sound") == 0) {
    RunSdlBackend(windowServices, Sound, argc, argv, ToolSound::kTones);
  }
  if (argc == 2 && std::strcmp(argv[1], "silent") == 0) {
    RunSdlBackend(windowServices, Sound, argc, argv);
  }
  if (argc == 2 && std::strcmp(argv[1], "exit-from-sdl-thread") == 0) {
    RunSdlBackend(windowServices, ExitFromSdlThread, argc, argv);
  }
  if (argc == 2 && std::strcmp(argv[1], "wait-for-key") == 0) {
    RunSdlBackend(windowServices, WaitKeys, argc, argv);
  }
  if (argc == 2 && std::strcmp(argv[1], "input") == 0) {
    RunSdlBackend(windowServices, Input, argc, argv);
  }
  if (argc == 2 && std::strcmp(argv[1], "mode-change-with-interrupts-off") == 0) {
    RunSdlBackend(windowServices, ModeChangeWithInterruptsOff, argc, argv);
  }
  if (argc == 2 && std::strcmp(argv[1], "fatal-with-interrupts-off") == 0) {
    RunSdlBackend(windowServices, FatalWithInterruptsOff, argc, argv);
  }
  if (argc == 2 && std::strcmp(argv[1], "exit-with-interrupts-off") == 0) {
    RunSdlBackend(windowServices, ExitWithInterruptsOff, argc, argv);
  }
  std::printf(
      "USAGE: sdl_probe present|close|sound|silent|exit-from-sdl-thread|wait-for-key|input|\n"
      "                 mode-change-with-interrupts-off|fatal-with-interrupts-off|\n"
      "                 exit-with-interrupts-off|lost-display\n");
  return 2;
}
