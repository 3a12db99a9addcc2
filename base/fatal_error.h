// Ending the program on an error: the one way every failure of the tools
// goes. Nothing in the library hands an error back to its caller.
#pragma once

#include <cstdio>

// Leaves the screen as the fatal end says, prints the message and a line
// break to the message stream, and ends the program with status 1 (or the
// one SetFatalStatus gave).
[[noreturn]] void FatalError(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The status FatalError ends the program with from now on, for a run whose
// statuses mean something else (a comparison's 1 is "they differ").
void SetFatalStatus(int status);
// How FatalError leaves the screen before its message and ends the process
// after it (exit never returns). The floor that knows the screen sets it;
// until then nothing is left and the process exits.
struct FatalEnd {
  void (*leaveScreen)();
  void (*exit)(int status);
};
void SetFatalEnd(const FatalEnd& end);
// A routine FatalError runs once before anything else, for a tool that must
// release what it holds (nullptr: none).
void SetFatalCleanup(void (*cleanup)());
// Where FatalError and a tool's other messages go: standard output, or
// standard error while standard output carries the file a tool writes.
void SendMessagesToStandardError(bool toErrors);
FILE* MessageStream();
// Where the lines that go beside a tool's work go (a file passed over, a
// short palette, a warning): standard error.
FILE* ReportStream();
// Sends MessageStream's and ReportStream's lines to sink instead (nullptr:
// back to their own streams), for a caller that runs the readers in-process
// and keeps its log for itself, as a fuzz target does.
void SetMessageSink(FILE* sink);
