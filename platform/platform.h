// The PC the tools were written for, as the tools see it: video BIOS modes,
// the mode-0x13 frame, the VGA colour registers (DAC) and the end of the
// program. Both backends (SDL and headless) provide these operations.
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

// Runs a tool in the SDL window when there is a display, else headless.
// Ends the process with the status the program returns.
[[noreturn]] void RunTool(ToolProgram program, int argc, char** argv);

// Video BIOS, interrupt 0x10 function 0: sets the mode. Mode 0x13 clears the
// frame to index 0 and brings up the display; mode 3 puts it away.
void SetVideoMode(int mode);
// The mode number the BIOS keeps at 0x449.
int CurrentVideoMode();

// The 64000-byte frame of mode 0x13 at 0xA0000. The program (and, in the
// editor, the mouse handler) writes it while the display reads it, so every
// byte is an atomic accessed with relaxed order.
extern std::atomic<uint8_t> screenMemory[kScreenBytes];

[[noreturn]] void ScreenAccessFault(int offset);

inline void PutScreenByte(int offset, uint8_t value) {
#ifdef KIT_CHECKED_SCREEN
  if (offset < 0 || offset >= kScreenBytes) ScreenAccessFault(offset);
#endif
  screenMemory[offset].store(value, std::memory_order_relaxed);
}

inline uint8_t GetScreenByte(int offset) {
#ifdef KIT_CHECKED_SCREEN
  if (offset < 0 || offset >= kScreenBytes) ScreenAccessFault(offset);
#endif
  return screenMemory[offset].load(std::memory_order_relaxed);
}

// The DAC ports: 0x3C8 (write index), 0x3C7 (read index), 0x3C9 (data).
// Components are 6 bits; the index moves on after every third data byte.
void DacSetWriteIndex(uint8_t index);
void DacSetReadIndex(uint8_t index);
void DacWriteData(uint8_t value);
uint8_t DacReadData();

// The program has nothing to do until the next input event or timer tick.
void WaitForInterrupt();

// Waits for one key press and ignores which key it was.
void WaitForKey();

// Ends the program with the status, after flushing what was printed.
// Callable from any thread.
[[noreturn]] void PlatformExit(int status);
