// The batch tools' flags.
#include "lib/batch_flags.h"

#include <cstdio>

#include "base/fatal_error.h"
#include "lib/entry_flags.h"

// Tells flags from other arguments and ends the run on a malformed one. ReadEntryFlag and
// TakeLetter look at argument[2] onward, so they need an argument that has passed IsFlag, with at
// least one character after the dash.
bool IsFlag(const char* argument) { return argument[0] == '-' && argument[1] != '\0'; }

int ReadEntryFlag(const char* argument) {
  const char* text = argument + 2;
  int value;
  // Both tests are needed: "-L" alone leaves no digit to read, while "-L12x" reads 12 but stops at
  // the x, short of the end.
  if (!ReadNumber(&text, 255, &value) || *text != '\0') {
    FatalError("Bad entry %s: not a number from 0 to 255", argument);
  }
  return value;
}

void RefuseFlag(const char* tool, const char* argument) {
  FatalError("Unknown flag %s: %s --help lists the flags, each its own argument", argument, tool);
}

void TakeLetter(const char* tool, const char* argument) {
  // "-Q" ends right after its letter and passes; "-Qx" is refused as unknown.
  if (argument[2] != '\0') RefuseFlag(tool, argument);
}

void PrintMatchingFlagUsage(const char* lowDefault, const char* highDefault) {
  std::printf("       -Q        - match by perceived colour\n");
  std::printf("       -Lnum     - lowcolor for colors to use when mapping\n");
  std::printf("                   default = %s\n", lowDefault);
  std::printf("       -Hnum     - highcolor for colors to use when mapping\n");
  std::printf("                   default = %s\n", highDefault);
  std::printf("       -Enum     - entry never to use (a transparent one, say)\n");
  std::printf("       -Enum-num - entries never to use; -E again adds more\n");
  std::printf("       -Knum     - entry kept for itself (or num-num): never chosen, as -E\n\n");
}
