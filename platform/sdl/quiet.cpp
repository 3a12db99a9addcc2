// Standard error pointed at /dev/null for the length of a call, then put
// back, with whatever was buffered before written out first.
#include "platform/sdl/quiet.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

void RunWithStderrMuted(const std::function<void()>& work) {
  std::fflush(stderr);
  int savedError = dup(STDERR_FILENO);
  int nowhere = open("/dev/null", O_WRONLY);
  if (nowhere >= 0) {
    dup2(nowhere, STDERR_FILENO);
    close(nowhere);
  }
  work();
  std::fflush(stderr);
  if (savedError >= 0) {
    dup2(savedError, STDERR_FILENO);
    close(savedError);
  }
}
