// The PC's input side, shared by both backends: the interrupt flag with the
// requests it holds back, the keyboard controller with interrupt 9, and the
// mouse driver with its event handler. Backends feed it bytes and mouse
// events; the program sees only the operations of platform.h.
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "platform/backend.h"
#include "platform/platform.h"

// ---------------------------------------------------------------- interrupts

// A device's request for an interrupt-time call: a byte from the keyboard,
// or an event of the mouse (its position in driver units and the buttons).
struct Request {
  bool keyboard;
  uint8_t code;
  int horizontal, vertical, buttons;
};

// The interrupt flag and the requests held while it is off, as the PC's
// interrupt controller held them. The lock is held only to look at or
// change these, never across a handler or a section with interrupts off,
// so a thread that raises a request never waits for one that has them off.
// The condition is never destroyed: a thread may still wait on it as the
// process ends.
static std::mutex controller;
static std::condition_variable& flagOn = *new std::condition_variable;
static bool flagOff = false;           // some thread has interrupts off
static std::deque<Request> held;       // in the order they came
static thread_local int offDepth = 0;  // this thread's guards, nested

// Interrupts on again; whether requests wait to be served.
static bool TurnInterruptsOn() {
  bool waiting;
  {
    std::lock_guard<std::mutex> lock(controller);
    flagOff = false;
    waiting = !held.empty();
  }
  flagOn.notify_all();
  return waiting;
}

// Waits only while an interrupt-time call runs on another thread, which
// never waits for this one.
InterruptsOff::InterruptsOff() {
  if (offDepth++ > 0) return;
  std::unique_lock<std::mutex> lock(controller);
  flagOn.wait(lock, [] { return !flagOff; });
  flagOff = true;
}

InterruptsOff::~InterruptsOff() {
  if (--offDepth == 0 && TurnInterruptsOn()) CurrentBackend().requestsHeld();
}

bool InterruptsOffHere() { return offDepth > 0; }

static void ServeKeyboardByte(uint8_t code);
static void ServeMouseEvent(int horizontal, int vertical, int buttons);

// Runs one request as the CPU runs an interrupt handler: with interrupts
// off (taken for this thread by the caller), and on again however the call
// ends, by a return or by an exception.
static void AtInterruptTime(const Request& request) {
  struct OnWhenDone {
    ~OnWhenDone() {
      offDepth = 0;
      TurnInterruptsOn();
    }
  } onWhenDone;
  offDepth = 1;
  if (request.keyboard) {
    ServeKeyboardByte(request.code);
  } else {
    ServeMouseEvent(request.horizontal, request.vertical, request.buttons);
  }
}

void ServeHeldInterrupts() {
  for (;;) {
    Request request;
    {
      std::lock_guard<std::mutex> lock(controller);
      if (flagOff || held.empty()) return;
      request = held.front();
      held.pop_front();
      flagOff = true;
    }
    AtInterruptTime(request);
  }
}

// A request waits behind those held before it. One raised by a handler is
// served after that handler, by the loop that runs it.
static void Raise(const Request& request) {
  {
    std::lock_guard<std::mutex> lock(controller);
    held.push_back(request);
  }
  ServeHeldInterrupts();
}

// ---------------------------------------------------------------- keyboard

static std::atomic<uint8_t> keyboardData{0};
// Set while a keyboard interrupt waits for its end-of-interrupt.
static std::atomic<bool> keyboardInService{false};

// The system's own handler: takes the byte and ends the interrupt.
static void SystemKeyboardHandler() {
  ReadKeyboardData();
  AcknowledgeKeyboard();
  EndOfInterrupt();
}

static std::atomic<InterruptHandler> keyboardVector{SystemKeyboardHandler};

InterruptHandler GetKeyboardVector() { return keyboardVector.load(); }

void SetKeyboardVector(InterruptHandler handler) { keyboardVector.store(handler); }

uint8_t ReadKeyboardData() { return keyboardData.load(std::memory_order_relaxed); }

// Nothing to clear here: the byte stays readable until the next one comes.
void AcknowledgeKeyboard() {}

void EndOfInterrupt() { keyboardInService.store(false); }

// Keys typed ahead on the terminal are not left for the shell either.
void EmptyKeyboardBuffer() {
  if (isatty(STDIN_FILENO)) tcflush(STDIN_FILENO, TCIFLUSH);
}

// A handler that never ends its interrupt gets no further bytes, as on the
// PC, where the interrupt controller holds them back. One left by an
// exception (a test catching the program's end) leaves none in service.
static void ServeKeyboardByte(uint8_t code) {
  if (keyboardInService.load()) return;
  keyboardData.store(code, std::memory_order_relaxed);
  keyboardInService.store(true);
  try {
    keyboardVector.load()();
  } catch (...) {
    EndOfInterrupt();
    throw;
  }
}

void DeliverKeyboardByte(uint8_t code) { Raise({true, code, 0, 0, 0}); }

// Ctrl, left shift, right shift, Alt, Caps Lock, Num Lock, Scroll Lock and
// the two Windows keys; the right-hand Ctrl and Alt send the same codes
// after 0xE0.
constexpr uint8_t kShiftAndLockCodes[] = {0x1D, 0x2A, 0x36, 0x38, 0x3A, 0x45, 0x46, 0x5B, 0x5C};

bool BiosBuffersKey(uint8_t code) {
  return code < 0x80 && std::find(std::begin(kShiftAndLockCodes), std::end(kShiftAndLockCodes),
                                  code) == std::end(kShiftAndLockCodes);
}

// ---------------------------------------------------------------- mouse driver

// The driver's state, changed by the program's calls and by events.
// After a reset: the middle of the 320x200 screen, which it may roam whole.
constexpr MouseDriverState kResetDriver = {320, 100, 0, 639, 0, 199};

static std::mutex driverLock;
static MouseDriverState driver = kResetDriver;
static MouseHandler eventHandler = nullptr;
static int eventMask = 0;

MouseDriverState MouseDriverNow() {
  std::lock_guard<std::mutex> lock(driverLock);
  return driver;
}

static void KeepPositionInRange() {
  driver.horizontal = std::clamp(driver.horizontal, driver.minHorizontal, driver.maxHorizontal);
  driver.vertical = std::clamp(driver.vertical, driver.minVertical, driver.maxVertical);
}

int MouseReset() {
  {
    std::lock_guard<std::mutex> lock(driverLock);
    driver = kResetDriver;
    eventHandler = nullptr;
    eventMask = 0;
  }
  return CurrentBackend().mousePresent() ? kMouseDriverPresent : 0;
}

void MouseSetHandler(int mask, MouseHandler handler) {
  std::lock_guard<std::mutex> lock(driverLock);
  eventHandler = handler;
  eventMask = mask;
}

void MouseSetPosition(int horizontal, int vertical) {
  MouseDriverState now;
  {
    std::lock_guard<std::mutex> lock(driverLock);
    driver.horizontal = horizontal;
    driver.vertical = vertical;
    KeepPositionInRange();
    now = driver;
  }
  CurrentBackend().mousePositionSet(now.horizontal, now.vertical);
}

void MouseSetHorizontalRange(int minimum, int maximum) {
  std::lock_guard<std::mutex> lock(driverLock);
  driver.minHorizontal = std::min(minimum, maximum);
  driver.maxHorizontal = std::max(minimum, maximum);
  KeepPositionInRange();
}

void MouseSetVerticalRange(int minimum, int maximum) {
  std::lock_guard<std::mutex> lock(driverLock);
  driver.minVertical = std::min(minimum, maximum);
  driver.maxVertical = std::max(minimum, maximum);
  KeepPositionInRange();
}

static void ServeMouseEvent(int horizontal, int vertical, int buttons) {
  int condition = buttons;
  MouseHandler handler;
  {
    std::lock_guard<std::mutex> lock(driverLock);
    horizontal = std::clamp(horizontal, driver.minHorizontal, driver.maxHorizontal);
    vertical = std::clamp(vertical, driver.minVertical, driver.maxVertical);
    if (horizontal != driver.horizontal || vertical != driver.vertical) condition |= kMouseMoved;
    driver.horizontal = horizontal;
    driver.vertical = vertical;
    condition &= eventMask;
    handler = eventHandler;
  }
  if (handler && condition) handler(condition, horizontal, vertical);
}

void DeliverMouseEvent(int horizontal, int vertical, int buttons) {
  Raise({false, 0, horizontal, vertical, buttons});
}
