// The headless backend: one thread, the frame in memory, virtual time.
// Used where there is no display, and by tests, which also use the seams
// below to catch the end of a program and to look at what it showed.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// Runs the program on this thread and ends the process with its status.
[[noreturn]] void RunHeadless(ToolProgram program, int argc, char** argv);

// Called with the status in place of ending the process. It must not return
// (a test harness throws from it); by default the process ends.
using ExitHandler = void (*)(int status);
void SetHeadlessExitHandler(ExitHandler handler);

// A frame with the DAC it was shown in.
struct ShownFrame {
  uint8_t pixels[kScreenBytes];
  uint8_t dac[kDacBytes];
};

// The frame and DAC as they are now.
void CaptureFrame(ShownFrame* frame);

// The last frame shown in mode 0x13, taken as the mode was left; false when
// mode 0x13 has not been left since the last call of ForgetShownFrame.
bool LastShownFrame(ShownFrame* frame);
void ForgetShownFrame();

// Milliseconds of virtual time: every wait for an interrupt is one tick.
uint64_t VirtualMilliseconds();

// Writes a frame as a 320x200 RGB PNG in the colours of its DAC.
void WriteFramePng(const char* path, const ShownFrame& frame);
