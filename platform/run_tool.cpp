// Start-up: a scripted headless run when one is asked for from outside,
// else the SDL window when a display is named and the window module reaches
// it, else headless.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "platform/window_module.h"

// A standard stream the tool was started without gets /dev/null opened the
// other way round, so that no file, socket or display connection the run
// opens takes its number, and a transfer on it fails as it would have.
static void HoldClosedStandardStreams() {
  // Each open takes the lowest free number: the stream's own.
  for (int stream = STDIN_FILENO; stream <= STDERR_FILENO; stream++) {
    if (fcntl(stream, F_GETFD) == -1) {
      open("/dev/null", stream == STDIN_FILENO ? O_WRONLY : O_RDONLY);
    }
  }
}

void RunTool(ToolProgram program, int argc, char** argv, ToolSound sound) {
  HoldClosedStandardStreams();
  if (const char* script = std::getenv("COLORMAP_KIT_SCRIPT")) {
    RunScriptedHeadless(program, argc, argv, script, std::getenv("COLORMAP_KIT_TONES"));
  }
  if (WindowWanted()) {
    if (WindowEntry runInWindow = LoadWindowEntry()) {
      runInWindow(windowServices, program, argc, argv, sound);
    }
  }
  RunHeadless(program, argc, argv);
}
