// What a backend adds to the shared device state: how a mode change is
// shown, how the program waits, how input arrives, how tones sound and how
// the process ends. Backends install their hooks at start; the headless hooks
// are in place from the outset.
#pragma once

#include <cstdint>
#include <string>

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
  // Interrupts came on while input events were held: the backend has them
  // handled soon through ServeHeldInterrupts. Called on the thread that
  // turned interrupts on, which must not be made to wait.
  void (*requestsHeld)();
  void (*titleChanged)();  // WindowTitle() has a new value
};

// The hooks must outlive the program (a static object).
void InstallBackend(const BackendHooks& hooks);

const BackendHooks& CurrentBackend();

// The headless hooks, the default backend.
extern const BackendHooks headlessHooks;

// The title the program gave its window.
std::string WindowTitle();

// The current DAC, 768 components of 6 bits.
void CopyDac(uint8_t* dac);

// The user asked to close the window (or, for tests, no longer has), for
// WindowCloseAsked; the backend then wakes the program's waits.
void NoteWindowClose(bool asked);

// Runs the program's lost-display handler, if it set one, at most once in
// the run.
void RunLostDisplayHandler();

// Whether this thread has interrupts off.
bool InterruptsOffHere();

// Input as it arrives, from a backend: one byte from the keyboard, and one
// mouse event. The mouse event gives the pointer's new position in driver
// units, kept within the ranges (a movement when it differs from the
// driver's), and the button condition bits. Each becomes an interrupt-time
// call on the calling thread, at once when interrupts are on and nothing is
// held; else it is held behind the others and the call returns without
// waiting, whoever has interrupts off.
void DeliverKeyboardByte(uint8_t code);
// Whether a press code of scan-code set 1 (after any prefix byte) is a key
// the BIOS puts in its keyboard buffer, the keys a key wait takes: not
// shift, Ctrl, Alt, a Windows key or a lock key.
bool BiosBuffersKey(uint8_t code);
void DeliverMouseEvent(int horizontal, int vertical, int buttons);

// Makes the interrupt-time calls of the held events on the calling thread,
// in the order the events came, unless interrupts are off somewhere (then
// it returns at once, and the requestsHeld hook follows when they come on).
void ServeHeldInterrupts();

// The driver's position and ranges, for a backend that maps the host pointer.
struct MouseDriverState {
  int horizontal, vertical;
  int minHorizontal, maxHorizontal;
  int minVertical, maxVertical;
};
MouseDriverState MouseDriverNow();
