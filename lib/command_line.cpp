// The options every tool answers the same way, and the warning for a flag
// given too late to be read. The version is the build's project version.
#include "lib/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"

void AnswerHelpOrVersion(int argc, char** argv, const char* tool, void (*printUsage)()) {
  if (argc < 2) return;
  if (std::strcmp(argv[1], "--help") == 0) {
    printUsage();
  } else if (std::strcmp(argv[1], "--version") == 0) {
    std::printf("%s (colormap kit) %s\n", tool, KIT_VERSION);
  } else {
    return;
  }
  PlatformExit(0);
}

void WarnIgnoredArguments(int argc, char** argv, int first, const char* after) {
  for (int i = first; i < argc; i++) {
    if (argv[i][0] == '-') {
      std::fprintf(stderr, "%s: %s after %s is ignored\n", program_invocation_short_name, argv[i],
                   after);
    }
  }
}
