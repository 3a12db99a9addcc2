// Ending the program on an error, the one way every failure goes.
#include <cstdarg>
#include <cstdio>

#include "lib/support.h"
#include "platform/platform.h"

void FatalError(const char* format, ...) {
  if (CurrentVideoMode() == kGraphicsMode) EnterTextMode();
  va_list arguments;
  va_start(arguments, format);
  std::vprintf(format, arguments);
  va_end(arguments);
  std::printf("\n");
  PlatformExit(1);
}
