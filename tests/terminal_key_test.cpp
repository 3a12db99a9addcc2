// The key wait on a terminal (a pseudo-terminal here): one key, escape
// sequences whole even when they come in pieces, nothing left over for the
// shell, and the terminal's modes put back.
#include "platform/headless/terminal_key.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

struct PseudoTerminal {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  int slave = -1;
  PseudoTerminal() {
    if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0) {
      slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    }
  }
  ~PseudoTerminal() {
    close(slave);
    close(master);
  }
  void Type(const std::string& keys) const {
    ASSERT_EQ(write(master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  // What the program would read next, taken without waiting.
  std::string Left() const {
    termios now;
    tcgetattr(slave, &now);
    termios raw = now;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    tcsetattr(slave, TCSANOW, &raw);
    std::string left;
    char byte;
    while (read(slave, &byte, 1) == 1) left += byte;
    tcsetattr(slave, TCSANOW, &now);
    return left;
  }
};

TEST(TerminalKey, OneKeyIsTakenWholeAndWhatFollowsIsThrownAway) {
  struct Case {
    const char* what;
    std::string typed, later;
  };
  for (const Case& c : {Case{"a letter and more", "ab\n", ""},
                        {"Ctrl+Up and Down", "\x1b[1;5A\x1b[B", ""},
                        {"F1", "\x1bOP", ""},
                        {"a lone Esc", "\x1b", ""},
                        {"an arrow in two pieces", "\x1b[1;", "5A"}}) {
    PseudoTerminal terminal;
    ASSERT_GE(terminal.slave, 0);
    termios before;
    tcgetattr(terminal.slave, &before);
    terminal.Type(c.typed);
    std::thread later([&] {
      if (c.later.empty()) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      terminal.Type(c.later);
    });
    WaitForTerminalKey(terminal.slave);
    later.join();
    EXPECT_EQ(terminal.Left(), "") << c.what;
    termios after;
    tcgetattr(terminal.slave, &after);
    EXPECT_EQ(after.c_lflag, before.c_lflag) << c.what;
  }
}

// Ctrl-C at the wait ends the program as it would have, the terminal's
// echo and line editing back.
TEST(TerminalKey, ASignalDuringTheWaitPutsTheTerminalBack) {
  for (int signal : {SIGINT, SIGTERM}) {
    PseudoTerminal terminal;
    ASSERT_GE(terminal.slave, 0);
    termios before;
    tcgetattr(terminal.slave, &before);
    pid_t child = fork();
    if (child == 0) {
      std::signal(signal, SIG_DFL);
      WaitForTerminalKey(terminal.slave);
      _exit(0);
    }
    termios during = before;
    for (int tries = 0; tries < 500 && during.c_lflag == before.c_lflag; tries++) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      tcgetattr(terminal.slave, &during);
    }
    ASSERT_NE(during.c_lflag, before.c_lflag) << "the wait never began";
    kill(child, signal);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal;
    termios after;
    tcgetattr(terminal.slave, &after);
    EXPECT_EQ(after.c_lflag, before.c_lflag) << signal;
  }
}

TEST(TerminalKey, NoTerminalNoWait) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  WaitForTerminalKey(ends[0]);  // would block for ever if it read
  close(ends[0]);
  close(ends[1]);
}

}  // namespace
