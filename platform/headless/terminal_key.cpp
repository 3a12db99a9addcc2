// One key from a terminal. Arrow and function keys arrive as escape
// sequences, ESC '[' parameters and a final byte (or ESC 'O' and one
// byte); the wait reads all of one so none of it is left for the shell.
#include "platform/headless/terminal_key.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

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

void WaitForTerminalKey(int fd) {
  termios saved;
  if (!isatty(fd) || tcgetattr(fd, &saved) != 0) return;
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
}
