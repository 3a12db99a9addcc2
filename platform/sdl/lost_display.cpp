// The end of a windowed run whose display went away. Xlib's own handlers
// print and call exit(), which runs the static destructors while the
// program thread may still wait: these end the process at once instead.
#include "platform/sdl/lost_display.h"

#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

// The X headers come last: their macros (Bool, Status, None) reach no other.
#include <X11/Xlib.h>

static termios startTerminal;
static bool terminalKept = false;
static void (*runHandler)();  // the tool's, runs the program's handler

static int OnXError(Display* display, XErrorEvent* error) {
  char text[128];
  XGetErrorText(display, error->error_code, text, sizeof text);
  char what[192];
  std::snprintf(what, sizeof what, "X error %s on request %d", text, error->request_code);
  EndOnLostDisplay(what);
}

static int OnXConnectionLost(Display*) {
  EndOnLostDisplay("the connection to the X server was lost");
}

void WatchForLostDisplay(void (*runLostDisplayHandler)()) {
  runHandler = runLostDisplayHandler;
  terminalKept = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &startTerminal) == 0;
  XSetErrorHandler(OnXError);
  XSetIOErrorHandler(OnXConnectionLost);
}

// A second thread that finds the loss as well waits for the first to end it.
void EndOnLostDisplay(const char* what) {
  static std::atomic<bool> ending{false};
  if (ending.exchange(true)) {
    for (;;) pause();
  }
  runHandler();
  if (terminalKept) {
    tcflush(STDIN_FILENO, TCIFLUSH);
    tcsetattr(STDIN_FILENO, TCSANOW, &startTerminal);
  }
  std::fflush(stdout);
  dprintf(STDERR_FILENO, "Display lost: %s\n", what);
  _exit(kLostDisplayStatus);
}
