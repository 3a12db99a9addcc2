// The web backend. The program runs on the browser's one thread; each of
// its waits returns to the browser (Asyncify unwinds and later rewinds the
// program's stack), which meanwhile runs the keyboard and mouse handlers as
// interrupt-time calls and, once per display refresh, draws the frame when
// it changed. A headless run in the page, whose waits take no real time,
// gives the browser its turn from its clock's ticks.
#include "platform/web/web_backend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/backend.h"
#include "platform/frame.h"
#include "platform/scaling.h"
#include "platform/web/dom_scan_codes.h"

extern "C" {
// platform/web/web_library.js
void kit_web_sleep(int milliseconds, int wakeable);
void kit_web_wake();
int kit_web_has_screen();
void kit_web_screen_box(double* left, double* top, double* width, double* height, double* ratio);
void kit_web_show(int shown);
void kit_web_focus();
void kit_web_set_label(const char* title);
void kit_web_draw(const uint8_t* rgba, int backWidth, int backHeight, int across, int down, int x,
                  int y, int width, int height);
void kit_web_tone(int hertz);
void kit_web_refresh_loop(int (*refresh)());
}

constexpr char kScreen[] = "#screen";
// The PC's timer ticks 18.2 times a second: an idle program looks again
// that often.
constexpr int kTimerTickMs = 55;
// The longest a headless run keeps the browser from its turn.
constexpr double kTurnMs = 10;
// Reading the clock costs as much as several idle ticks of a headless run,
// so it is read once in a stride of ticks: the stride doubles, up to
// kMaxTickStride, while the readings come less than kLookMs apart, and
// falls back to one tick when they do not (ticks that take long).
constexpr int kMaxTickStride = 256;
constexpr double kLookMs = 1;

static bool graphicsOn = false;
static bool redrawNeeded = false;
static bool soundOn = false;
// Input delivered since the program's last wait returned.
static bool interruptsSinceWait = false;
// Presses of keys a key wait takes, counted so that a wait sees a new one.
static uint64_t keyPresses = 0;
// The buttons held down on the canvas, in the driver's press bits.
static int buttonsHeld = 0;
// The scan codes of the keys held (by their press bytes), released when
// the canvas loses the keyboard.
static bool keyHeld[2][128] = {};

bool PageHasScreen() { return kit_web_has_screen() != 0; }

// The canvas's backing store (its box in device pixels) and where the
// screen goes in it.
struct PageScreen {
  double left, top, width, height;  // the canvas's box, CSS pixels
  int backWidth, backHeight;
  double cssToBack;
  ScreenArea area;
};

static PageScreen PageScreenNow() {
  PageScreen screen;
  double ratio;
  kit_web_screen_box(&screen.left, &screen.top, &screen.width, &screen.height, &ratio);
  double width = screen.width, height = screen.height;
  screen.backWidth = static_cast<int>(width * ratio + 0.5);
  screen.backHeight = static_cast<int>(height * ratio + 0.5);
  if (screen.backWidth < 1) screen.backWidth = 1;
  if (screen.backHeight < 1) screen.backHeight = 1;
  screen.cssToBack = width > 0 ? screen.backWidth / width : 1;
  screen.area = ScreenAreaIn(screen.backWidth, screen.backHeight);
  return screen;
}

static void Present() {
  static PageScreen shownOn = {};
  PageScreen screen = PageScreenNow();
  bool moved = screen.backWidth != shownOn.backWidth || screen.backHeight != shownOn.backHeight;
  if (!frameChanged.exchange(false, std::memory_order_acquire) && !redrawNeeded && !moved) return;
  redrawNeeded = false;
  shownOn = screen;
  static ShownFrame shown;
  CaptureFrame(&shown);
  uint8_t rgb[kDacBytes];
  ExpandDac(shown.dac, rgb);
  static uint8_t rgba[kScreenBytes * 4];
  for (int i = 0; i < kScreenBytes; i++) {
    const uint8_t* colour = rgb + 3 * shown.pixels[i];
    rgba[4 * i] = colour[0];
    rgba[4 * i + 1] = colour[1];
    rgba[4 * i + 2] = colour[2];
    rgba[4 * i + 3] = 255;
  }
  int across, down;
  EnlargementFactors(screen.area, &across, &down);
  kit_web_draw(rgba, screen.backWidth, screen.backHeight, across, down, screen.area.x,
               screen.area.y, screen.area.width, screen.area.height);
}

static int PresentOnRefresh() {
  if (graphicsOn) Present();
  return graphicsOn;
}

static void Interrupted() {
  interruptsSinceWait = true;
  kit_web_wake();
}

static void DeliverScanBytes(const uint8_t* bytes, int count, bool press, bool repeat) {
  bool buffered = false;
  for (int i = 0; i < count; i++) {
    DeliverKeyboardByte(bytes[i]);
    buffered = buffered || BiosBuffersKey(bytes[i]);
  }
  if (press && !repeat && buffered) keyPresses++;
  Interrupted();
}

static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* key, void*) {
  bool press = type == EMSCRIPTEN_EVENT_KEYDOWN;
  uint8_t bytes[kMaxScanBytes];
  int count = press ? DomPressCodes(key->code, bytes) : DomReleaseCodes(key->code, bytes);
  if (count == 0) return false;  // a key the PC lacks stays the browser's
  // A key of one code (Print Screen and Pause send sequences of their own).
  if (count <= 2) {
    bool grey = count == 2;
    keyHeld[grey][bytes[count - 1] & 0x7F] = press;
  }
  DeliverScanBytes(bytes, count, press, key->repeat);
  return true;
}

// A canvas that loses the keyboard gets no releases: the keys held are
// released as it goes, so none stays down for the program.
static EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void*) {
  for (int grey = 0; grey < 2; grey++) {
    for (int code = 0; code < 128; code++) {
      if (!keyHeld[grey][code]) continue;
      keyHeld[grey][code] = false;
      uint8_t bytes[2] = {0xE0, static_cast<uint8_t>(code | 0x80)};
      DeliverScanBytes(grey ? bytes : bytes + 1, grey ? 2 : 1, false, false);
    }
  }
  return false;
}

static int ButtonBit(unsigned short button, bool press) {
  switch (button) {
    case 0: return press ? kLeftPressed : kLeftReleased;
    case 1: return press ? kMiddlePressed : kMiddleReleased;
    case 2: return press ? kRightPressed : kRightReleased;
    default: return 0;
  }
}

// A page point (CSS pixels from the viewport's corner) in driver units, as
// the window maps its points: the letterbox's area in the backing store.
static void DeliverMouse(const EmscriptenMouseEvent* mouse, int buttons) {
  PageScreen screen = PageScreenNow();
  int x = static_cast<int>((mouse->clientX - screen.left) * screen.cssToBack);
  int y = static_cast<int>((mouse->clientY - screen.top) * screen.cssToBack);
  int horizontal, vertical;
  WindowToDriver(screen.area, x, y, &horizontal, &vertical);
  DeliverMouseEvent(horizontal, vertical, buttons);
  Interrupted();
}

static EM_BOOL OnCanvasPress(int, const EmscriptenMouseEvent* mouse, void*) {
  int buttons = ButtonBit(mouse->button, true);
  buttonsHeld |= buttons;
  kit_web_focus();
  DeliverMouse(mouse, buttons);
  return true;
}

// Moves over the canvas, and anywhere on the page while a press made on
// the canvas lasts; the release of that press wherever it comes.
static EM_BOOL OnPageMouse(int type, const EmscriptenMouseEvent* mouse, void*) {
  if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
    PageScreen screen = PageScreenNow();
    double x = mouse->clientX - screen.left, y = mouse->clientY - screen.top;
    bool over = x >= 0 && y >= 0 && x < screen.width && y < screen.height;
    if (over || buttonsHeld) DeliverMouse(mouse, 0);
    return false;
  }
  int pressBit = ButtonBit(mouse->button, true);
  if (!(buttonsHeld & pressBit)) return false;
  buttonsHeld &= ~pressBit;
  DeliverMouse(mouse, ButtonBit(mouse->button, false));
  return false;
}

static void ListenOnPage() {
  emscripten_set_keydown_callback(kScreen, nullptr, true, OnKey);
  emscripten_set_keyup_callback(kScreen, nullptr, true, OnKey);
  emscripten_set_blur_callback(kScreen, nullptr, true, OnBlur);
  emscripten_set_mousedown_callback(kScreen, nullptr, true, OnCanvasPress);
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, true, OnPageMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, true, OnPageMouse);
}

static void PageModeChanged(int mode) {
  bool graphics = mode == kGraphicsMode;
  if (graphics == graphicsOn) return;
  graphicsOn = graphics;
  kit_web_show(graphics);
  if (graphics) {
    redrawNeeded = true;
    kit_web_refresh_loop(PresentOnRefresh);
  }
}

// Returns at once when input came since the last return (the program may
// not have looked at it yet), else at the next input or tick.
static void PageWaitForInterrupt() {
  if (!interruptsSinceWait) kit_web_sleep(kTimerTickMs, true);
  interruptsSinceWait = false;
  ServeHeldInterrupts();
}

static void PageWaitMilliseconds(int milliseconds) {
  if (milliseconds > 0) kit_web_sleep(milliseconds, false);
  ServeHeldInterrupts();
}

static void PageWaitForKey() {
  for (uint64_t before = keyPresses; keyPresses == before && !WindowCloseAsked();) {
    kit_web_sleep(kTimerTickMs, true);
    ServeHeldInterrupts();
  }
}

static void PageTone(int hertz) {
  if (soundOn) kit_web_tone(hertz);
}

static void PageTitleChanged() { kit_web_set_label(WindowTitle().c_str()); }

static const BackendHooks pageHooks = {
    .modeChanged = PageModeChanged,
    .waitForInterrupt = PageWaitForInterrupt,
    .waitForKey = PageWaitForKey,
    .exit = [](int status) { std::exit(status); },
    .mousePresent = [] { return true; },
    // The browser keeps the pointer where the user has it.
    .mousePositionSet = [](int, int) {},
    .tone = PageTone,
    .waitMilliseconds = PageWaitMilliseconds,
    // Held input is served at the program's next wait.
    .requestsHeld = [] { kit_web_wake(); },
    .titleChanged = PageTitleChanged,
};

void GivePageItsTurn() {
  static double turnEnded = emscripten_get_now(), lastLook = turnEnded;
  static int stride = 1, ticksLeft = 1;
  if (--ticksLeft > 0) return;
  double now = emscripten_get_now();
  stride = now - lastLook < kLookMs ? std::min(2 * stride, kMaxTickStride) : 1;
  ticksLeft = stride;
  lastLook = now;
  if (now - turnEnded < kTurnMs) return;
  kit_web_sleep(0, false);
  turnEnded = lastLook = emscripten_get_now();
}

void AskPageRunToEnd() {
  NoteWindowClose(true);
  Interrupted();
}

void RunOnPage(ToolProgram program, int argc, char** argv, ToolSound sound) {
  soundOn = sound == ToolSound::kTones;
  InstallBackend(pageHooks);
  ListenOnPage();
  PlatformExit(program(argc, argv));
}
