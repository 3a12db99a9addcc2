// Ending the program on an error, the one way every failure goes.
#include <cstdarg>
#include <cstdio>
#include <utility>

#include "formats/fatal_error.h"
#include "lib/vga.h"
#include "platform/platform.h"

static void (*fatalCleanup)() = nullptr;
static bool messagesToErrors = false;

void SendMessagesToStandardError(bool toErrors) { messagesToErrors = toErrors; }

FILE* MessageStream() { return messagesToErrors ? stderr : stdout; }

void SetFatalCleanup(void (*cleanup)()) { fatalCleanup = cleanup; }

void FatalError(const char* format, ...) {
  // The pointer is cleared before the call, so a cleanup that itself ends in FatalError is not run
  // again.
  if (auto cleanup = std::exchange(fatalCleanup, nullptr)) cleanup();
  // Text mode comes back before the message is printed.
  if (CurrentVideoMode() == kGraphicsMode) EnterTextMode();
  va_list arguments;
  va_start(arguments, format);
  std::vfprintf(MessageStream(), format, arguments);
  va_end(arguments);
  // A format that already ends in a newline is therefore followed by an empty line.
  std::fputc('\n', MessageStream());
  PlatformExit(1);
}
