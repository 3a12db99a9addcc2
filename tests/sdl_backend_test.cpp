// The SDL backend on SDL's offscreen driver: the window follows the video
// mode, lets the click that focuses it act and takes the program's titles,
// frames are presented, the sound device is open before the program starts,
// events reach the backend, input that comes while the program has
// interrupts off waits without stalling the SDL thread, and the process ends
// with the program's status after what it printed. Under Xvfb: a run whose
// X server goes away ends by itself.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/run_program.h"

namespace {

TEST(SdlBackend, WindowFollowsTheModeLetsAFocusingClickActAndChangesArePresented) {
  ProgramRun run = RunProgram(SDL_PROBE_BINARY, {"present"}, "/tmp");
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.output,
            "shown before: 0\nshown in mode 0x13: 1\na focusing click acts: 1\n"
            "titled: first title\n"
            "picture presented: 1\nnew colours presented: 1\n"
            "shown in text mode: 0\ntitled: second title\nunflushed end");
}

TEST(SdlBackend, WindowCloseIsSeenAndFatalErrorsEndInTextMode) {
  ProgramRun run = RunProgram(SDL_PROBE_BINARY, {"close"}, "/tmp");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, "close seen: 1\nfatal from the program thread\n");
}

// A tool that sounds has its sound device before the program starts; a
// silent one has none.
TEST(SdlBackend, TheSoundDeviceIsOpenBeforeTheProgramOfAToolThatSounds) {
  struct Case {
    const char* probe;
    const char* output;
  };
  for (Case c : {Case{"sound", "sound open at the start: 1\n"},
                 {"silent", "sound open at the start: 0\n"}}) {
    ProgramRun run = RunProgram(SDL_PROBE_BINARY, {c.probe}, "/tmp");
    EXPECT_EQ(run.status, 0) << c.probe;
    EXPECT_EQ(run.output, c.output);
  }
}

TEST(SdlBackend, TheSdlThreadCanEndTheProcessToo) {
  ProgramRun run = RunProgram(SDL_PROBE_BINARY, {"exit-from-sdl-thread"}, "/tmp");
  EXPECT_EQ(run.status, 4);
  EXPECT_EQ(run.output, "printed by the program\nexit from the SDL thread");
}

// Shift, Alt, Caps Lock and the Windows key arrive, Alt+Enter's Enter does
// not, and only the A ends the wait.
TEST(SdlBackend, WaitForKeyEndsOnAKeyNotAModifierOrAClosedWindow) {
  ProgramRun run = RunProgram(SDL_PROBE_BINARY, {"wait-for-key"}, "/tmp");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output,
            "arrived before the wait ended: k2A k38 k3A kE0 k5B k1E\nfullscreen: 1\n"
            "close seen\n");
}

TEST(SdlBackend, KeysAndTheMouseReachTheEditorsHandlers) {
  ProgramRun run = RunProgram(SDL_PROBE_BINARY, {"input"}, "/tmp");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output,
            "mouse present: 1\ngrey left held: 1\nreleased: 1\nkeypad left and A held: 1\n"
            "pointer at (100, 50): 1\nkept in range: 1\nright pressed at (0, 0): 1\n"
            "right released: 1\nhost pointer warped: 1, pointer stays: 41 30\n"
            "window closed: 1, Esc pressed: 0\n");
}

// A hung probe is ended by its watchdog: status 128 + SIGALRM (142).
TEST(SdlBackend, ModeChangesWithInterruptsOffGoOnWhileEventsWait) {
  ProgramRun run = RunProgram(SDL_PROBE_BINARY, {"mode-change-with-interrupts-off"}, "/tmp");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output,
            "taken: 1\nnothing arrived while off: 1\nthen in order: 1\n"
            "taken: 1\nthen the click: 1\n");
}

TEST(SdlBackend, EndsWithInterruptsOffGoOnWhileEventsWait) {
  struct Case {
    const char* probe;
    int status;
    const char* output;
  };
  for (Case c : {Case{"fatal-with-interrupts-off", 1, "taken: 1\nfatal with interrupts off\n"},
                 {"exit-with-interrupts-off", 5, "taken: 1\n"}}) {
    ProgramRun run = RunProgram(SDL_PROBE_BINARY, {c.probe}, "/tmp");
    EXPECT_EQ(run.status, c.status) << c.probe;
    EXPECT_EQ(run.output, c.output) << c.probe;
  }
}

// Reads a child's stream to its end, or to the end of the first line.
std::string ReadFrom(int fd, bool lineOnly) {
  std::string text;
  char c;
  while (read(fd, &c, 1) == 1) {
    text += c;
    if (lineOnly && c == '\n') break;
  }
  return text;
}

// Xvfb on a display of its own; its number, or -1 when it cannot start.
int StartXvfb(pid_t* server) {
  int ends[2];
  if (pipe(ends) != 0) return -1;
  *server = fork();
  if (*server == 0) {
    close(ends[0]);
    int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDOUT_FILENO);
    dup2(quiet, STDERR_FILENO);
    std::string fd = std::to_string(ends[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
           "1024x768x24", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(ends[1]);
  std::string number = ReadFrom(ends[0], true);
  close(ends[0]);
  return number.empty() ? -1 : std::atoi(number.c_str());
}

// The probe shows a frame on Xvfb with its standard input on a terminal
// whose echo it turns off; the X server is killed under it. It must end by
// itself (its watchdog would end a hang with status 142): the program's
// handler first, then one line on standard error and status 1, with the
// terminal's echo back.
TEST(SdlBackend, ARunWhoseXServerIsKilledEndsByItself) {
  pid_t server;
  int display = StartXvfb(&server);
  if (display < 0) GTEST_SKIP() << "Xvfb cannot start here (is the xvfb package installed?)";
  int terminal = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_TRUE(terminal >= 0 && grantpt(terminal) == 0 && unlockpt(terminal) == 0);
  int input = open(ptsname(terminal), O_RDWR | O_NOCTTY);
  int output[2], errors[2];
  ASSERT_TRUE(input >= 0 && pipe(output) == 0 && pipe(errors) == 0);
  pid_t probe = fork();
  if (probe == 0) {
    dup2(input, STDIN_FILENO);
    dup2(output[1], STDOUT_FILENO);
    dup2(errors[1], STDERR_FILENO);
    setenv("DISPLAY", (":" + std::to_string(display)).c_str(), 1);
    execl(SDL_PROBE_BINARY, SDL_PROBE_BINARY, "lost-display", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(output[1]);
  close(errors[1]);
  std::string shown = ReadFrom(output[0], true);
  kill(server, SIGKILL);
  waitpid(server, nullptr, 0);
  std::string rest = ReadFrom(output[0], false);
  std::string message = ReadFrom(errors[0], false);
  int status;
  waitpid(probe, &status, 0);
  EXPECT_EQ(shown, "shown: 1\n");
  EXPECT_EQ(rest, "lost-display handler ran\n");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  EXPECT_EQ(message.rfind("Display lost: ", 0), 0u) << message;
  EXPECT_EQ(message.find('\n'), message.size() - 1) << message;
  termios after;
  ASSERT_EQ(tcgetattr(input, &after), 0);
  EXPECT_TRUE(after.c_lflag & ECHO);
  for (int fd : {input, terminal, output[0], errors[0]}) close(fd);
}

}  // namespace
