// The SDL backend. The main thread pumps SDL events, turns keys and the
// mouse into interrupt-time calls, shows the window while mode 0x13 is on
// and, once per display refresh, takes the frame and the DAC and draws them
// when they changed; the program thread asks it for mode changes, pointer
// warps and the end.
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "platform/backend.h"
#include "platform/frame.h"
#include "platform/sdl/scan_codes.h"
#include "platform/sdl/sdl_audio.h"

static ToolProgram toolProgram;
static int toolArgc;
static char** toolArgv;
static std::thread::id sdlThread;

// Requests from the program thread, handled by the SDL thread.
static std::mutex requestMutex;
static std::condition_variable requestHandled;
static int pendingMode = -1;  // -1: none
static bool warpPending = false;
static int warpHorizontal, warpVertical;  // driver units
static bool exitPending = false;
static int exitStatus = 0;
static Uint32 wakeEvent;

// WaitForInterrupt sleeps on this until the SDL thread has delivered events
// (counted in interruptCount) or the timer ticks, as often as the PC's timer
// did (18.2 times a second).
static std::mutex interruptMutex;
static std::condition_variable interruptArrived;
static uint64_t interruptCount = 0;
constexpr auto kTimerTick = std::chrono::milliseconds(55);

static std::atomic<bool> windowShown{false};
static std::atomic<uint64_t> presentedFrames{0};
static std::atomic<bool> closeRequested{false};
constexpr uint8_t kEscPressCode = 0x01;
static std::atomic<uint64_t> keyPresses{0};
static std::atomic<Uint32> refreshPeriodMs{16};  // the display's, once known

// Owned by the SDL thread.
static SDL_Window* window;
static SDL_Renderer* renderer;
static SDL_Texture* texture;
// Whether the window must be drawn again though the frame did not change
// (shown, uncovered, resized).
static bool redrawNeeded = true;

bool SdlWindowShown() { return windowShown.load(); }
uint64_t SdlPresentedFrames() { return presentedFrames.load(); }
bool SdlCloseRequested() { return closeRequested.load(); }

// Closes the window and ends the process. SDL_Quit is left out: this may run
// inside one of SDL's own callbacks, with SDL's locks held, and the system
// releases the rest. The program thread is parked for good, so the process
// ends without running destructors under its feet.
[[noreturn]] static void Shutdown(int status) {
  std::fflush(stdout);
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
  _exit(status);
}

[[noreturn]] static void DisplayFailure(const char* what) {
  std::printf("%s: %s\n", what, SDL_GetError());
  Shutdown(1);
}

static void CreateWindow() {
  // 320x200 on a 4:3 monitor: pixels 1.2 times as tall as wide.
  int scale = 3;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    while (scale > 1 && (320 * scale > usable.w || 240 * scale > usable.h)) scale--;
  }
  const char* title = toolArgc > 0 ? toolArgv[0] : "kit";
  if (const char* slash = SDL_strrchr(title, '/')) title = slash + 1;
  window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 320 * scale,
                            240 * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
  if (!window) DisplayFailure("Cannot open the display window");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) DisplayFailure("Cannot draw in the display window");
  texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                              kScreenWidth, kScreenHeight);
  if (!texture) DisplayFailure("Cannot draw in the display window");
  SDL_DisplayMode mode;
  if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0) {
    refreshPeriodMs = SDL_max(1, 1000 / mode.refresh_rate);
  }
  SDL_ShowCursor(SDL_DISABLE);  // the tools draw their own pointer
}

// Where the 320x200 screen lies in an area of the given size: scaled by a
// whole factor to the 4:3 shape of a monitor (240 rows tall), centred.
static SDL_Rect ScreenArea(int width, int height) {
  int scale = SDL_max(1, SDL_min(width / 320, height / 240));
  return {(width - 320 * scale) / 2, (height - 240 * scale) / 2, 320 * scale, 240 * scale};
}

static SDL_Rect ScreenAreaInWindow() {
  int width, height;
  SDL_GetWindowSize(window, &width, &height);
  return ScreenArea(width, height);
}

// A point of the window in mouse driver units: half pixels across, pixels
// down (the driver keeps them in its ranges).
static void WindowToDriver(int x, int y, int* horizontal, int* vertical) {
  SDL_Rect area = ScreenAreaInWindow();
  *horizontal = (x - area.x) * 640 / area.w;
  *vertical = (y - area.y) * kScreenHeight / area.h;
}

// The host pointer to the window point that maps back to the driver
// position (rounded up, so the way back lands on it).
static void WarpHostPointer(int horizontal, int vertical) {
  if (!windowShown) return;
  SDL_Rect area = ScreenAreaInWindow();
  int x = area.x + (horizontal * area.w + 639) / 640;
  int y = area.y + (vertical * area.h + kScreenHeight - 1) / kScreenHeight;
  SDL_WarpMouseInWindow(window, x, y);
}

static void ApplyMode(int mode) {
  if (mode == kGraphicsMode) {
    if (!window) CreateWindow();
    SDL_ShowWindow(window);
    SDL_RaiseWindow(window);
    windowShown = true;
    redrawNeeded = true;
  } else if (window) {
    SDL_HideWindow(window);
    windowShown = false;
  }
}

static void ServiceRequests() {
  std::lock_guard<std::mutex> lock(requestMutex);
  if (exitPending) Shutdown(exitStatus);
  if (pendingMode != -1) {
    ApplyMode(pendingMode);
    pendingMode = -1;
    requestHandled.notify_all();
  }
  if (warpPending) {
    WarpHostPointer(warpHorizontal, warpVertical);
    warpPending = false;
  }
}

static void DeliverKey(const SDL_KeyboardEvent& key) {
  uint8_t bytes[kMaxScanBytes];
  int count = key.type == SDL_KEYDOWN ? PressCodes(key.keysym.scancode, bytes)
                                      : ReleaseCodes(key.keysym.scancode, bytes);
  for (int i = 0; i < count; i++) DeliverKeyboardByte(bytes[i]);
}

static int ButtonCondition(const SDL_MouseButtonEvent& button) {
  bool press = button.type == SDL_MOUSEBUTTONDOWN;
  switch (button.button) {
    case SDL_BUTTON_LEFT: return press ? kLeftPressed : kLeftReleased;
    case SDL_BUTTON_RIGHT: return press ? kRightPressed : kRightReleased;
    case SDL_BUTTON_MIDDLE: return press ? kMiddlePressed : kMiddleReleased;
    default: return 0;
  }
}

static void DeliverMouse(int x, int y, int buttons) {
  int horizontal, vertical;
  WindowToDriver(x, y, &horizontal, &vertical);
  DeliverMouseEvent(horizontal, vertical, buttons);
}

// Closing the window acts as the Esc key: the editor ends as on Esc, and a
// key wait ends.
static void RequestClose() {
  closeRequested = true;
  DeliverKeyboardByte(kEscPressCode);
}

static void HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: RequestClose(); break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) RequestClose();
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          event.window.event == SDL_WINDOWEVENT_SHOWN ||
          event.window.event == SDL_WINDOWEVENT_RESTORED) {
        redrawNeeded = true;
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET: redrawNeeded = true; break;
    case SDL_KEYDOWN:
      if (event.key.keysym.sym == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT) && window) {
        bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
        SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        break;
      }
      if (!event.key.repeat) keyPresses++;
      DeliverKey(event.key);
      break;
    case SDL_KEYUP: DeliverKey(event.key); break;
    case SDL_MOUSEMOTION:
      if (window && event.motion.which != SDL_TOUCH_MOUSEID) {
        DeliverMouse(event.motion.x, event.motion.y, 0);
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (window && event.button.which != SDL_TOUCH_MOUSEID) {
        DeliverMouse(event.button.x, event.button.y, ButtonCondition(event.button));
      }
      break;
    default: break;
  }
}

// Shows the frame in the colours of the DAC when either was written since
// the last look, or the window must be drawn again. A still picture costs
// one look at a flag.
static void Present() {
  if (!frameChanged.exchange(false, std::memory_order_acquire) && !redrawNeeded) return;
  redrawNeeded = false;
  static ShownFrame shown;
  CaptureFrame(&shown);
  static uint32_t frame[kScreenBytes];
  ConvertFrame(shown.pixels, shown.dac, frame);
  void* pixels;
  int pitch;
  if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0) {
    for (int y = 0; y < kScreenHeight; y++) {
      SDL_memcpy(static_cast<uint8_t*>(pixels) + y * pitch, frame + y * kScreenWidth,
                 kScreenWidth * sizeof(uint32_t));
    }
    SDL_UnlockTexture(texture);
  }
  int width, height;
  SDL_GetRendererOutputSize(renderer, &width, &height);
  SDL_Rect area = ScreenArea(width, height);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, &area);
  SDL_RenderPresent(renderer);  // waits for the refresh where vsync is to be had
  presentedFrames++;
}

// Runs once per pass of the SDL thread: sleeps until an event comes (input,
// a request of the program, word that interrupts came on with input held,
// or the refresh timer's word that the frame was written), handles all that
// came, and shows the frame if it changed.
static void SdlPass() {
  SDL_Event event;
  bool delivered = false;
  if (SDL_WaitEvent(&event)) {
    HandleEvent(event);
    delivered = true;
  }
  while (SDL_PollEvent(&event)) HandleEvent(event);
  ServeHeldInterrupts();
  ServiceRequests();
  if (windowShown) Present();
  if (delivered) {
    {
      std::lock_guard<std::mutex> lock(interruptMutex);
      interruptCount++;
    }
    interruptArrived.notify_all();
  }
}

static void WakeSdlThread() {
  SDL_Event event = {};
  event.type = wakeEvent;
  SDL_PushEvent(&event);
}

// On SDL's timer thread, once per display refresh: a still picture costs a
// look at a flag, and the SDL thread sleeps on.
static Uint32 RefreshTick(Uint32, void*) {
  if (windowShown && frameChanged.load(std::memory_order_relaxed)) WakeSdlThread();
  return refreshPeriodMs;
}

static void SdlModeChanged(int mode) {
  if (std::this_thread::get_id() == sdlThread) {
    ApplyMode(mode);
    return;
  }
  std::unique_lock<std::mutex> lock(requestMutex);
  pendingMode = mode;
  WakeSdlThread();
  requestHandled.wait(lock, [] { return pendingMode == -1; });
}

// Returns at once when events were delivered since the last return (the
// program may not have looked at them yet), else at the next event or tick.
static void SdlWaitForInterrupt() {
  static uint64_t seen = 0;  // the program thread's
  std::unique_lock<std::mutex> lock(interruptMutex);
  interruptArrived.wait_for(lock, kTimerTick, [] { return interruptCount != seen; });
  seen = interruptCount;
}

static void SdlMousePositionSet(int horizontal, int vertical) {
  std::lock_guard<std::mutex> lock(requestMutex);
  warpPending = true;
  warpHorizontal = horizontal;
  warpVertical = vertical;
  WakeSdlThread();
}

static void SdlTone(int hertz) {
  if (hertz > 0) {
    SdlStartTone(hertz);
  } else {
    SdlStopTone();
  }
}

static void SdlWaitMilliseconds(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// A key pressed in the window, or the window closed, from now on; sleeps
// until the SDL thread delivers one of them.
static void SdlWaitForKey() {
  uint64_t before = keyPresses;
  std::unique_lock<std::mutex> lock(interruptMutex);
  interruptArrived.wait(lock, [before] { return keyPresses != before || closeRequested; });
}

static void SdlExit(int status) {
  if (std::this_thread::get_id() == sdlThread) Shutdown(status);
  std::unique_lock<std::mutex> lock(requestMutex);
  exitPending = true;
  exitStatus = status;
  WakeSdlThread();
  for (;;) requestHandled.wait(lock);  // the SDL thread ends the process
}

static const BackendHooks sdlHooks = {
    .modeChanged = SdlModeChanged,
    .waitForInterrupt = SdlWaitForInterrupt,
    .waitForKey = SdlWaitForKey,
    .exit = SdlExit,
    .mousePresent = [] { return true; },
    .mousePositionSet = SdlMousePositionSet,
    .tone = SdlTone,
    .waitMilliseconds = SdlWaitMilliseconds,
    .requestsHeld = WakeSdlThread,
};

void RunSdlBackend(ToolProgram program, int argc, char** argv) {
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_Init(SDL_INIT_VIDEO) != 0) {
    DisplayFailure("Cannot start SDL");
  }
  toolProgram = program;
  toolArgc = argc;
  toolArgv = argv;
  sdlThread = std::this_thread::get_id();
  wakeEvent = SDL_RegisterEvents(1);
  InstallBackend(sdlHooks);
  SDL_AddTimer(refreshPeriodMs, RefreshTick, nullptr);
  std::thread([] { PlatformExit(toolProgram(toolArgc, toolArgv)); }).detach();
  for (;;) SdlPass();
}
