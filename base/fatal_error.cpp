// Ending the program on an error, the one way every failure goes.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "base/fatal_error.h"

static void (*fatalCleanup)() = nullptr;
static bool messagesToErrors = false;
static FILE* messageSink = nullptr;
static int fatalStatus = 1;
static FatalEnd fatalEnd = {[] {}, [](int status) { std::exit(status); }};

void SendMessagesToStandardError(bool toErrors) { messagesToErrors = toErrors; }

FILE* MessageStream() {
  // A sink wins over messagesToErrors, which keeps its value meanwhile and decides again once the
  // sink is set back to nullptr.
  if (messageSink) return messageSink;
  return messagesToErrors ? stderr : stdout;
}

FILE* ReportStream() { return messageSink ? messageSink : stderr; }

void SetMessageSink(FILE* sink) { messageSink = sink; }

void SetFatalCleanup(void (*cleanup)()) { fatalCleanup = cleanup; }

void SetFatalEnd(const FatalEnd& end) { fatalEnd = end; }

void SetFatalStatus(int status) { fatalStatus = status; }

void FatalError(const char* format, ...) {
  // The exchange clears the pointer before the routine runs, so a cleanup that itself fails into
  // FatalError is not entered a second time: the inner call prints its own message and ends the
  // program.
  if (auto cleanup = std::exchange(fatalCleanup, nullptr)) cleanup();
  fatalEnd.leaveScreen();
  va_list arguments;
  va_start(arguments, format);
  std::vfprintf(MessageStream(), format, arguments);
  va_end(arguments);
  std::fputc('\n', MessageStream());
  // The status is read only here, so a cleanup may still change it through SetFatalStatus.
  fatalEnd.exit(fatalStatus);
  std::_Exit(fatalStatus);  // an exit that returns still keeps FatalError's promise
}
