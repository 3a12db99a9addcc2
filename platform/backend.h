// What a backend adds to the shared device state: how a mode change is
// shown, how the program waits, how input arrives, how tones sound and how
// the process ends. Backends install their hooks at start; the headless hooks
// are in place from the outset.
#pragma once

#include <cstdint>

struct BackendHooks {
  void (*modeChanged)(int mode);  // after the mode number and frame are set
  void (*waitForInterrupt)();
  void (*waitForKey)();
  void (*exit)(int status);  // must not return
  bool (*mousePresent)();
  // After the driver's position was set by the program (a backend that
  // follows the host pointer moves it there).
  void (*mousePositionSet)(int horizontal, int vertical);
  void (*tone)(int hertz);  // 0: silence
  void (*waitMilliseconds)(int milliseconds);
};

// The hooks must outlive the program (a static object).
void InstallBackend(const BackendHooks& hooks);

const BackendHooks& CurrentBackend();

// The headless hooks, the default backend.
extern const BackendHooks headlessHooks;

// Whether this thread has interrupts off (then a backend holds its events).
bool InterruptsOffHere();

// Interrupt-time calls, made by a backend as input arrives: one byte from
// the keyboard, and one mouse event. The mouse event gives the pointer's new
// position in driver units, kept within the ranges (a movement when it
// differs from the driver's), and the button condition bits.
void DeliverKeyboardByte(uint8_t code);
void DeliverMouseEvent(int horizontal, int vertical, int buttons);

// The driver's position and ranges, for a backend that maps the host pointer.
struct MouseDriverState {
  int horizontal, vertical;
  int minHorizontal, maxHorizontal;
  int minVertical, maxVertical;
};
MouseDriverState MouseDriverNow();
