// The PC the tools were written for, as the tools see it: video BIOS modes,
// the mode-0x13 frame, the VGA colour registers (DAC), interrupts, the
// keyboard, the mouse driver, the speaker and the end of the program. Both
// backends (SDL and headless) provide these operations.
#pragma once

#include <atomic>
#include <cstdint>

constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 200;
constexpr int kScreenBytes = kScreenWidth * kScreenHeight;
constexpr int kDacBytes = 768;

constexpr int kTextMode = 0x03;
constexpr int kGraphicsMode = 0x13;

// The program proper of a tool: takes the command line, gives the exit status.
using ToolProgram = int (*)(int argc, char** argv);

// Whether a tool sounds the speaker: a windowed run of one that does opens
// the sound device as it starts; one that does not stays silent.
enum class ToolSound { kSilent, kTones };

// Runs a tool in the SDL window when there is a display, else headless.
// Ends the process with the status the program returns.
[[noreturn]] void RunTool(ToolProgram program, int argc, char** argv,
                          ToolSound sound = ToolSound::kSilent);

// Video BIOS, interrupt 0x10 function 0: sets the mode. Mode 0x13 clears the
// frame to index 0 and brings up the display; mode 3 puts it away.
void SetVideoMode(int mode);
// The mode number the BIOS keeps at 0x449.
int CurrentVideoMode();

// The 64000-byte frame of mode 0x13 at 0xA0000. The program (and, in the
// editor, the mouse handler) writes it while the display reads it, so every
// byte is an atomic accessed with relaxed order.
extern std::atomic<uint8_t> screenMemory[kScreenBytes];
// Set after every write of the frame or the DAC, so the display looks at the
// frame only when something changed (release: the write is seen with it).
extern std::atomic<bool> frameChanged;

// Checked builds stop at a byte outside the frame, or a pixel outside the
// screen, with a message naming it.
[[noreturn]] void ScreenAccessFault(int offset);
[[noreturn]] void ScreenPixelFault(int x, int y);

inline void PutScreenByte(int offset, uint8_t value) {
#ifdef KIT_CHECKED_SCREEN
  if (offset < 0 || offset >= kScreenBytes) ScreenAccessFault(offset);
#endif
  screenMemory[offset].store(value, std::memory_order_relaxed);
  frameChanged.store(true, std::memory_order_release);
}

inline uint8_t GetScreenByte(int offset) {
#ifdef KIT_CHECKED_SCREEN
  if (offset < 0 || offset >= kScreenBytes) ScreenAccessFault(offset);
#endif
  return screenMemory[offset].load(std::memory_order_relaxed);
}

// Pixel (x, y) of the screen, for code that draws in two dimensions.
inline void PutScreenPixel(int x, int y, uint8_t value) {
#ifdef KIT_CHECKED_SCREEN
  if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) ScreenPixelFault(x, y);
#endif
  PutScreenByte(y * kScreenWidth + x, value);
}

inline uint8_t GetScreenPixel(int x, int y) {
#ifdef KIT_CHECKED_SCREEN
  if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) ScreenPixelFault(x, y);
#endif
  return GetScreenByte(y * kScreenWidth + x);
}

// The DAC ports: 0x3C8 (write index), 0x3C7 (read index), 0x3C9 (data).
// Components are 6 bits; the index moves on after every third data byte.
void DacSetWriteIndex(uint8_t index);
void DacSetReadIndex(uint8_t index);
void DacWriteData(uint8_t value);
uint8_t DacReadData();

// The CPU's interrupt flag: off for the life of an InterruptsOff. While a
// thread has interrupts off, no interrupt-time call (keyboard or mouse
// handler) runs on another thread; a key or mouse event that comes meanwhile
// is held, as the PC's interrupt controller held a request, and handled in
// order once interrupts are on again. Guards nest: interrupts come on when
// the outermost ends, however it ends (a return or an exception).
// Interrupt-time calls run with interrupts off, so a handler's own guard
// changes nothing.
struct InterruptsOff {
  InterruptsOff();
  ~InterruptsOff();
  InterruptsOff(const InterruptsOff&) = delete;
  InterruptsOff& operator=(const InterruptsOff&) = delete;
};

// The program has nothing to do until the next input event or timer tick.
// Interrupt-time calls may run here.
void WaitForInterrupt();

// Keyboard: the handler of interrupt 9, run for every byte the keyboard
// controller receives (scan codes of set 1). The system's own handler is in
// place until a program installs another.
using InterruptHandler = void (*)();
InterruptHandler GetKeyboardVector();
void SetKeyboardVector(InterruptHandler handler);
// Port 0x60: the byte the keyboard controller holds.
uint8_t ReadKeyboardData();
// Port 0x61 strobed with bit 7: the byte was taken.
void AcknowledgeKeyboard();
// Port 0x20 written with 0x20: the interrupt controller delivers further
// keyboard interrupts only after this.
void EndOfInterrupt();
// Discards whatever was typed ahead for the system: here what waits unread
// on the terminal the program was started from.
void EmptyKeyboardBuffer();

// The mouse driver of interrupt 0x33. Positions are in driver units: half
// pixels horizontally (0..639 on the 320-pixel screen), pixels vertically.
// Events carry condition bits; the event mask uses the same bits.
constexpr int kMouseMoved = 0x01;
constexpr int kLeftPressed = 0x02;
constexpr int kLeftReleased = 0x04;
constexpr int kRightPressed = 0x08;
constexpr int kRightReleased = 0x10;
constexpr int kMiddlePressed = 0x20;
constexpr int kMiddleReleased = 0x40;
constexpr int kMouseDriverPresent = 0xFFFF;
using MouseHandler = void (*)(int condition, int horizontal, int vertical);
// Function 0: kMouseDriverPresent when a driver answers, else 0. Removes the
// event handler and sets the position and ranges to the whole screen.
int MouseReset();
// Function 0x0C: calls the handler, at interrupt time, for every event with
// a condition bit in the mask.
void MouseSetHandler(int mask, MouseHandler handler);
// Function 4, kept within the ranges.
void MouseSetPosition(int horizontal, int vertical);
// Functions 7 and 8.
void MouseSetHorizontalRange(int minimum, int maximum);
void MouseSetVerticalRange(int minimum, int maximum);

// The speaker: a square wave at the frequency until stopped or changed.
void StartTone(int hertz);
void StopTone();
// Returns after the time; interrupt-time calls keep running meanwhile.
void WaitMilliseconds(int milliseconds);

// Waits for one key press and ignores which key it was. A key is one the
// BIOS would put in its keyboard buffer: shift, Ctrl, Alt, the Windows keys
// and the lock keys alone are not.
void WaitForKey();

// The title of the window the screen is shown in (none until a program
// sets one).
void SetWindowTitle(const char* title);

// Whether the user asked to close the window; what that ends is the
// program's to decide. A wait for a key ends when it is asked.
bool WindowCloseAsked();

// A routine run when the display goes away under a windowed run (the window
// destroyed from outside, the display server gone), just before the process
// ends with a one-line message on standard error and status 1. It runs once,
// on the thread that found the loss (not the program's, which may be
// anywhere, interrupts off included), so it must not wait for the program
// nor take a lock the program may hold. nullptr: none.
void SetLostDisplayHandler(void (*handler)());

// Ends the program with the status, after flushing what was printed.
// Callable from any thread.
[[noreturn]] void PlatformExit(int status);
