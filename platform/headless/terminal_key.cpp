// One key from a terminal. Arrow and function keys arrive as escape
// sequences, ESC '[' parameters and a final byte (or ESC 'O' and one
// byte); the wait reads all of one so none of it is left for the shell.
#include "platform/headless/terminal_key.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

// How long to wait for a byte that may follow: after a lone ESC (the Esc
// key sends just that), and inside a sequence that has begun, whose bytes
// the terminal sends together.
constexpr int kAfterEscapeMs = 50;
constexpr int kInSequenceMs = 1000;

// The next byte within the time, or -1.
static int NextByte(int fd, int milliseconds) {
  pollfd ready = {fd, POLLIN, 0};
  int got;
  while ((got = poll(&ready, 1, milliseconds)) < 0 && errno == EINTR) {
  }
  unsigned char byte;
  if (got <= 0 || read(fd, &byte, 1) != 1) return -1;
  return byte;
}

// The rest of a sequence that began with ESC.
static void ReadEscapeSequence(int fd) {
  int introducer = NextByte(fd, kAfterEscapeMs);
  if (introducer == 'O') {
    NextByte(fd, kInSequenceMs);
  } else if (introducer == '[') {
    // Parameter and intermediate bytes, up to a final byte 0x40..0x7E.
    for (int byte = NextByte(fd, kInSequenceMs); byte >= 0x20 && byte < 0x40;) {
      byte = NextByte(fd, kInSequenceMs);
    }
  }
}

// The terminal's modes from before the wait, and the actions of the end
// signals, for a signal that ends the program in the middle of it.
static int waitingTerminal = -1;
static termios savedModes;
static const int kEndSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};
static struct sigaction endActions[4];

// Puts the terminal back, then lets the signal do what it did before.
static void EndWaitOnSignal(int signal) {
  tcsetattr(waitingTerminal, TCSANOW, &savedModes);
  for (int i = 0; i < 4; i++) sigaction(kEndSignals[i], &endActions[i], nullptr);
  raise(signal);
}

// Catches the end signals not ignored, or gives back their earlier actions.
static void CatchEndSignals(bool catching) {
  struct sigaction restore = {};
  restore.sa_handler = EndWaitOnSignal;
  sigfillset(&restore.sa_mask);
  for (int i = 0; i < 4; i++) {
    if (!catching) {
      sigaction(kEndSignals[i], &endActions[i], nullptr);
    } else if (sigaction(kEndSignals[i], nullptr, &endActions[i]) == 0 &&
               endActions[i].sa_handler != SIG_IGN) {
      sigaction(kEndSignals[i], &restore, nullptr);
    }
  }
}

void WaitForTerminalKey(int fd) {
  termios saved;
  if (!isatty(fd) || tcgetattr(fd, &saved) != 0) return;
  waitingTerminal = fd;
  savedModes = saved;
  CatchEndSignals(true);
  termios raw = saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(fd, TCSANOW, &raw);
  unsigned char key;
  ssize_t got;
  while ((got = read(fd, &key, 1)) < 0 && errno == EINTR) {
  }
  if (got == 1 && key == 0x1B) ReadEscapeSequence(fd);
  tcflush(fd, TCIFLUSH);
  tcsetattr(fd, TCSANOW, &saved);
  CatchEndSignals(false);
}
