// The headless backend: one thread, the frame in memory, virtual time.
// Used where there is no display, and by tests, which also use the seams
// below to catch the end of a program and to look at what it showed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

// Runs the program on this thread and ends the process with its status.
[[noreturn]] void RunHeadless(ToolProgram program, int argc, char** argv);

// A scripted run asked for from outside: the script file's text loaded as
// by SetHeadlessScript, and with a tone file named, the tone log written
// there at the end ("<milliseconds> <hertz>" a line). An unreadable script
// ends the run with a message and kBadScriptStatus.
[[noreturn]] void RunScriptedHeadless(ToolProgram program, int argc, char** argv,
                                      const char* scriptFile, const char* toneFile);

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

// Milliseconds of virtual time: every wait for an interrupt is one tick, and
// a wait of N milliseconds is N ticks.
uint64_t VirtualMilliseconds();

// Scripted input, for tests. With a script loaded a mouse driver answers;
// without one none does. One step runs per tick, at the program's next wait
// for an interrupt (or tick of a timed wait) once it is due; a step is due
// one tick after the one before, or later after a "wait". When the program
// waits for an interrupt and no step is left, the run ends with a message
// and kScriptRanOutStatus. One step per line, "#" starts a comment:
//   down KEY | up KEY   press or release a key: a name (esc, a..z, 0..9,
//                       space, enter, tab, backspace, minus, equals, lshift,
//                       rshift, ctrl, alt, up, down, left, right, f1..f10;
//                       grey-up, grey-down, grey-left, grey-right send the
//                       0xE0 prefix first) or a scan code 1..127
//   byte N              one raw byte from the keyboard (0..255)
//   move X Y            the pointer to screen pixel (X, Y)
//   press B | release B a button: left, right or middle
//   wait MS             the next step comes MS milliseconds later
//   dump FILE           the screen as a PNG, in the colours of the DAC
// Numbers are decimal, or hexadecimal after "0x". A bad line ends the run
// with its message and kBadScriptStatus.
constexpr int kBadScriptStatus = 2;
constexpr int kScriptRanOutStatus = 3;
void SetHeadlessScript(const std::string& text);
void ClearHeadlessScript();

// Every tone started and stopped, with its virtual time; hertz 0 is a stop.
struct ToneEvent {
  uint64_t milliseconds;
  int hertz;
};
// The tones since the last call.
std::vector<ToneEvent> TakeToneLog();

// Writes a frame as a 320x200 RGB PNG in the colours of its DAC.
void WriteFramePng(const char* path, const ShownFrame& frame);
