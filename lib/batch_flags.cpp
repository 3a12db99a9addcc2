// The batch tools' flags.
#include "lib/batch_flags.h"

#include "base/fatal_error.h"
#include "lib/entry_flags.h"

bool IsFlag(const char* argument) { return argument[0] == '-' && argument[1] != '\0'; }

int ReadEntryFlag(const char* argument) {
  const char* text = argument + 2;
  int value;
  if (!ReadNumber(&text, 255, &value) || *text != '\0') {
    FatalError("Bad entry %s: not a number from 0 to 255", argument);
  }
  return value;
}

void RefuseFlag(const char* tool, const char* argument) {
  FatalError("Unknown flag %s: %s --help lists the flags, each its own argument", argument, tool);
}

void TakeLetter(const char* tool, const char* argument) {
  if (argument[2] != '\0') RefuseFlag(tool, argument);
}
