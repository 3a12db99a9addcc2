// The headless backend: one thread, the frame in memory, virtual time.
// Used where there is no display, and by tests, which also use the seams
// below to catch the end of a program and to look at what it showed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/frame.h"
#include "platform/headless/script.h"
#include "platform/platform.h"

// Runs the program on this thread and ends the process with its status.
[[noreturn]] void RunHeadless(ToolProgram program, int argc, char** argv);

// A scripted run asked for from outside: the script file's text loaded as
// by SetHeadlessScript, and with a tone file named, the tone log written
// there at the end ("<milliseconds> <hertz>" a line). A script that cannot
// be read, is not a regular file or holds more than kMaxScriptBytes ends
// the run with a message and kBadScriptStatus; so does a tone log that
// cannot be written, in a run that would have ended with status 0.
[[noreturn]] void RunScriptedHeadless(ToolProgram program, int argc, char** argv,
                                      const char* scriptFile, const char* toneFile);

// Called with the status in place of ending the process. It must not return
// (a test harness throws from it); by default the process ends.
using ExitHandler = void (*)(int status);
void SetHeadlessExitHandler(ExitHandler handler);

// The last frame shown in mode 0x13, taken as the mode was left; false when
// mode 0x13 has not been left since the last call of ForgetShownFrame.
bool LastShownFrame(ShownFrame* frame);
void ForgetShownFrame();

// Milliseconds of virtual time: every wait for an interrupt is one tick, and
// a wait of N milliseconds is N ticks.
uint64_t VirtualMilliseconds();

// Called at every tick of virtual time, for a host whose thread the run
// shares (the page's, with the browser); none by default. It changes
// nothing the run sees.
using TickHandler = void (*)();
void SetHeadlessTickHandler(TickHandler handler);

// Scripted input, for tests, in the format of script.h. With a script
// loaded a mouse driver answers; without one none does. One step runs per
// tick, at the program's next wait for an interrupt (or tick of a timed
// wait) once it is due.
void SetHeadlessScript(const std::string& text);
void ClearHeadlessScript();

// Every tone started and stopped, with its virtual time; hertz 0 is a stop.
struct ToneEvent {
  uint64_t milliseconds;
  int hertz;
};
// The tones since the last call.
std::vector<ToneEvent> TakeToneLog();
