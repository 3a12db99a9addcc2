// Finding a word among the command-line arguments.
#include <strings.h>

#include "lib/find_argument.h"

// Looks for a word among the arguments, stepping over one leading non-letter: "-Dump" matches
// "dump", "--dump" does not.
static bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

int FindArgument(int argc, char** argv, const char* name) {
  for (int i = 1; i < argc; i++) {
    const char* argument = argv[i];
    if (!IsLetter(argument[0])) {
      // Nothing would be left to compare.
      if (argument[0] == '\0' || argument[1] == '\0') continue;
      argument++;
    }
    if (strcasecmp(argument, name) == 0) return i;
  }
  return 0;
}
