// The PC's input side, shared by both backends: the interrupt flag, the
// keyboard controller with interrupt 9, and the mouse driver with its event
// handler. Backends feed it bytes and mouse events; the program sees only
// the operations of platform.h.
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>

#include "platform/backend.h"
#include "platform/platform.h"

// ---------------------------------------------------------------- interrupts

// Interrupts off is this lock held: an interrupt-time call on one thread
// waits while another thread has interrupts off.
static std::mutex interruptFlag;
static thread_local bool interruptsOff = false;

void DisableInterrupts() {
  if (interruptsOff) return;
  interruptFlag.lock();
  interruptsOff = true;
}

void EnableInterrupts() {
  if (!interruptsOff) return;
  interruptsOff = false;
  interruptFlag.unlock();
}

bool InterruptsOffHere() { return interruptsOff; }

// Runs an interrupt handler as the CPU would: interrupts off on entry, and on
// again after the return (the handler may have turned them on itself).
template <typename Handler>
static void AtInterruptTime(Handler handler) {
  DisableInterrupts();
  handler();
  EnableInterrupts();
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
// PC, where the interrupt controller holds them back.
void DeliverKeyboardByte(uint8_t code) {
  AtInterruptTime([code] {
    if (keyboardInService.load()) return;
    keyboardData.store(code, std::memory_order_relaxed);
    keyboardInService.store(true);
    keyboardVector.load()();
  });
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

void DeliverMouseEvent(int horizontal, int vertical, int buttons) {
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
  if (handler && condition) {
    AtInterruptTime([=] { handler(condition, horizontal, vertical); });
  }
}
