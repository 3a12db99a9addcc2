// The SDL backend. The main thread pumps SDL events, turns keys and the
// mouse into interrupt-time calls, shows the window while mode 0x13 is on
// and, once per display refresh, takes the frame and the DAC and draws them
// when they changed; the program thread asks it for mode changes, titles,
// pointer warps and the end.
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/sdl/lost_display.h"
#include "platform/scaling.h"
#include "platform/sdl/scan_codes.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/window_contract.h"

// The tool's operations, given at the start.
static const WindowServices* tool;
// The tool and its command line, run on the program thread, and the SDL
// thread (the process's main thread), which owns the window.
static ToolProgram toolProgram;
static int toolArgc;
static char** toolArgv;
static std::thread::id sdlThread;

// The window's first size: the largest whole multiple of 320x240, up to
// this, that the desktop holds.
constexpr int kFirstScale = 3;

// Requests from the program thread, handled by the SDL thread. The
// conditions are never destroyed: a thread may still wait on one as the
// process ends.
static std::mutex requestMutex;
static std::condition_variable& requestHandled = *new std::condition_variable;
static int pendingMode = -1;  // -1: none
static bool warpPending = false;
static int warpHorizontal, warpVertical;  // driver units
static bool exitPending = false;
static int exitStatus = 0;
static std::atomic<bool> titlePending{false};
static Uint32 wakeEvent;

// WaitForInterrupt sleeps on this until the SDL thread has delivered events
// (counted in interruptCount) or the timer ticks, as often as the PC's timer
// did (18.2 times a second).
static std::mutex interruptMutex;
static std::condition_variable& interruptArrived = *new std::condition_variable;
static uint64_t interruptCount = 0;
constexpr auto kTimerTick = std::chrono::milliseconds(55);

// Whether the window is up (mode 0x13), and the frames presented so far.
static std::atomic<bool> windowShown{false};
static std::atomic<uint64_t> presentedFrames{0};
// Presses of keys a key wait takes, counted so that a wait sees a new one.
static std::atomic<uint64_t> keyPresses{0};
static std::atomic<Uint32> refreshPeriodMs{16};  // the display's, once known

// Owned by the SDL thread. The frame is enlarged by whole factors (nearest
// neighbour) into a texture at least as large as the window's 4:3 area,
// and that is drawn smoothly (linear filtering) onto the area: every line
// comes out equally tall to within a blur of one row, at any window size.
// The enlargement is made here rather than by the renderer, so a frame
// costs the renderer one pass, not two (a software renderer took 11 ms
// more to show a frame for the second).
static SDL_Window* window;
static SDL_Renderer* renderer;
static SDL_Texture* frameTexture;  // nullptr: to be made for the area
static int enlargedAcross, enlargedDown;
static std::vector<uint8_t> enlargedLines;  // one line of the frame, enlarged
// Whether the Enter press of Alt+Enter was kept from the program, so its
// release is too.
static bool fullscreenKeyHeld = false;
// Whether the window must be drawn again though the frame did not change
// (shown, uncovered, resized).
static bool redrawNeeded = true;

bool SdlWindowShown() { return windowShown.load(); }
uint64_t SdlPresentedFrames() { return presentedFrames.load(); }
bool SdlCloseRequested() { return tool->windowCloseAsked(); }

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

// Where the frame is shown in the renderer's output.
static ScreenArea ScreenAreaInOutput() {
  int width, height;
  SDL_GetRendererOutputSize(renderer, &width, &height);
  return ScreenAreaIn(width, height);
}

// The texture for the output's area, made again when its factors change
// (kept within the renderer's largest texture; the frame's own size, drawn
// without filtering, where no larger one can be had).
static void PrepareFrameTexture() {
  int across, down;
  EnlargementFactors(ScreenAreaInOutput(), &across, &down);
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) == 0 && info.max_texture_width > 0) {
    across = SDL_max(1, SDL_min(across, info.max_texture_width / kScreenWidth));
    down = SDL_max(1, SDL_min(down, info.max_texture_height / kScreenHeight));
  }
  if (frameTexture && across == enlargedAcross && down == enlargedDown) return;
  if (frameTexture) SDL_DestroyTexture(frameTexture);
  frameTexture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC,
                                   kScreenWidth * across, kScreenHeight * down);
  if (!frameTexture) {
    across = down = 1;
    frameTexture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC,
                                     kScreenWidth, kScreenHeight);
  }
  if (!frameTexture) DisplayFailure("Cannot draw in the display window");
  SDL_SetTextureScaleMode(frameTexture,
                          across * down > 1 ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  enlargedAcross = across;
  enlargedDown = down;
}

static void CreateWindow() {
  int scale = kFirstScale;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    while (scale > 1 && (kShownWidth * scale > usable.w || kShownHeight * scale > usable.h)) {
      scale--;
    }
  }
  // The click that gives the window the focus acts as any other: one on a
  // cell of a window behind another takes the cell.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  window = SDL_CreateWindow(tool->windowTitle().c_str(), SDL_WINDOWPOS_CENTERED,
                            SDL_WINDOWPOS_CENTERED, kShownWidth * scale, kShownHeight * scale,
                            SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
  if (!window) DisplayFailure("Cannot open the display window");
  // OpenGL ES 2 gives OpenGL's picture and vsync in less memory. SDL takes
  // its default where it cannot be had, and SDL_RENDER_DRIVER still wins.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
  renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) DisplayFailure("Cannot draw in the display window");
  // After the renderer: an OpenGL one makes the window anew, without it.
  SDL_SetWindowMinimumSize(window, kShownWidth, kShownHeight);
  PrepareFrameTexture();
  SDL_DisplayMode mode;
  if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0) {
    refreshPeriodMs = SDL_max(1, 1000 / mode.refresh_rate);
  }
  SDL_ShowCursor(SDL_DISABLE);  // the tools draw their own pointer
}

// The screen's area in window points, where mouse events and warps are.
static ScreenArea ScreenAreaInWindow() {
  int width, height;
  SDL_GetWindowSize(window, &width, &height);
  return ScreenAreaIn(width, height);
}

// The host pointer to the window point that maps back to the driver
// position.
static void WarpHostPointer(int horizontal, int vertical) {
  if (!windowShown) return;
  int x, y;
  DriverToWindow(ScreenAreaInWindow(), horizontal, vertical, &x, &y);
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
  if (titlePending.exchange(false) && window) {
    SDL_SetWindowTitle(window, tool->windowTitle().c_str());
  }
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

// A key's bytes to the keyboard controller; a first press of a key that the
// BIOS would buffer is counted for the key wait.
static void DeliverKey(const SDL_KeyboardEvent& key) {
  uint8_t bytes[kMaxScanBytes];
  bool press = key.type == SDL_KEYDOWN;
  int count =
      press ? PressCodes(key.keysym.scancode, bytes) : ReleaseCodes(key.keysym.scancode, bytes);
  bool buffered = false;
  for (int i = 0; i < count; i++) {
    tool->deliverKeyboardByte(bytes[i]);
    buffered = buffered || tool->biosBuffersKey(bytes[i]);
  }
  if (press && !key.repeat && buffered) keyPresses++;
}

// Fullscreen and back. Without a window manager SDL keeps the fullscreen
// size as the window's after the way back, while the X window has its old
// size again: setting that size anew brings SDL's size up to date, so the
// picture and the mouse mapping follow the window.
static void ToggleFullscreen() {
  static int windowedWidth, windowedHeight;
  if (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) {
    SDL_SetWindowFullscreen(window, 0);
    SDL_SetWindowSize(window, windowedWidth, windowedHeight);
  } else {
    SDL_GetWindowSize(window, &windowedWidth, &windowedHeight);
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
  redrawNeeded = true;
}

// Alt+Enter toggles fullscreen; neither its Enter press nor the release
// reaches the program, and an auto-repeat of it changes nothing.
static bool TakeFullscreenKey(const SDL_KeyboardEvent& key) {
  if (key.keysym.sym != SDLK_RETURN) return false;
  if (key.type == SDL_KEYUP) return std::exchange(fullscreenKeyHeld, false);
  if (!(key.keysym.mod & KMOD_ALT)) return false;
  if (!key.repeat && window) ToggleFullscreen();
  fullscreenKeyHeld = true;
  return true;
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

// A window point in driver units (the driver keeps them in its ranges).
static void DeliverMouse(int x, int y, int buttons) {
  int horizontal, vertical;
  WindowToDriver(ScreenAreaInWindow(), x, y, &horizontal, &vertical);
  tool->deliverMouseEvent(horizontal, vertical, buttons);
}

// The user asked to close the window: noted for the program, which decides
// what ends; the pass then wakes its waits (a key wait ends on it).
static void RequestClose() { tool->noteWindowClose(true); }

// After a reset of the render device every texture must be made again.
static void RemakeTextures() {
  SDL_DestroyTexture(frameTexture);
  frameTexture = nullptr;
  PrepareFrameTexture();
  redrawNeeded = true;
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
    case SDL_RENDER_TARGETS_RESET: redrawNeeded = true; break;
    case SDL_RENDER_DEVICE_RESET: RemakeTextures(); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (!TakeFullscreenKey(event.key)) DeliverKey(event.key);
      break;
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
  if (!tool->frameChanged->exchange(false, std::memory_order_acquire) && !redrawNeeded) return;
  redrawNeeded = false;
  static ShownFrame shown;
  tool->captureFrame(&shown);
  static uint32_t pixels[kScreenBytes];
  tool->convertFrame(shown.pixels, shown.dac, pixels);
  PrepareFrameTexture();
  // A line at a time, so neither the renderer nor this keeps a copy of the
  // whole enlargement.
  const int pitch = static_cast<int>(sizeof(uint32_t)) * kScreenWidth * enlargedAcross;
  enlargedLines.resize(static_cast<size_t>(pitch) * enlargedDown);
  for (int y = 0; y < kScreenHeight; y++) {
    EnlargeLine(pixels + y * kScreenWidth, enlargedAcross, enlargedDown, enlargedLines.data(),
                pitch);
    SDL_Rect rows = {0, y * enlargedDown, kScreenWidth * enlargedAcross, enlargedDown};
    SDL_UpdateTexture(frameTexture, &rows, enlargedLines.data(), pitch);
  }
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  ScreenArea area = ScreenAreaInOutput();
  SDL_Rect target = {area.x, area.y, area.width, area.height};
  SDL_RenderCopy(renderer, frameTexture, nullptr, &target);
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
  tool->serveHeldInterrupts();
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
  if (windowShown && tool->frameChanged->load(std::memory_order_relaxed)) WakeSdlThread();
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
  interruptArrived.wait(lock,
                        [before] { return keyPresses != before || tool->windowCloseAsked(); });
}

static void SdlTitleChanged() {
  titlePending = true;
  WakeSdlThread();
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
    .titleChanged = SdlTitleChanged,
};

void RunSdlBackend(const WindowServices& services, ToolProgram program, int argc, char** argv,
                   ToolSound sound) {
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_Init(SDL_INIT_VIDEO) != 0) {
    DisplayFailure("Cannot start SDL");
  }
  tool = &services;
  WatchForLostDisplay(services.runLostDisplayHandler);
  if (sound == ToolSound::kTones) SdlOpenSound();
  toolProgram = program;
  toolArgc = argc;
  toolArgv = argv;
  sdlThread = std::this_thread::get_id();
  wakeEvent = SDL_RegisterEvents(1);
  tool->installBackend(sdlHooks);
  SDL_AddTimer(refreshPeriodMs, RefreshTick, nullptr);
  std::thread([] { tool->platformExit(toolProgram(toolArgc, toolArgv)); }).detach();
  for (;;) SdlPass();
}
