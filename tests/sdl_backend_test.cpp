// The SDL backend on SDL's offscreen driver: the window follows the video
// mode, frames are presented, events reach the backend, input that comes
// while the program has interrupts off waits without stalling the SDL
// thread, and the process ends with the program's status after what it
// printed.
#include <gtest/gtest.h>

#include "tests/run_program.h"

namespace {

TEST(SdlBackend, WindowFollowsTheModeAndChangesArePresented) {
  ProgramRun run = RunProgram(SDL_PROBE_BINARY, {"present"}, "/tmp");
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.output,
            "shown before: 0\nshown in mode 0x13: 1\npicture presented: 1\n"
            "new colours presented: 1\n"
            "shown in text mode: 0\nunflushed end");
}

TEST(SdlBackend, WindowCloseIsSeenAndFatalErrorsEndInTextMode) {
  ProgramRun run = RunProgram(SDL_PROBE_BINARY, {"close"}, "/tmp");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, "close seen: 1\nfatal from the program thread\n");
}

TEST(SdlBackend, TheSdlThreadCanEndTheProcessToo) {
  ProgramRun run = RunProgram(SDL_PROBE_BINARY, {"exit-from-sdl-thread"}, "/tmp");
  EXPECT_EQ(run.status, 4);
  EXPECT_EQ(run.output, "printed by the program\nexit from the SDL thread");
}

TEST(SdlBackend, WaitForKeyEndsOnAKeyOrAClosedWindow) {
  ProgramRun run = RunProgram(SDL_PROBE_BINARY, {"wait-for-key"}, "/tmp");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "key seen\nclose seen\n");
}

TEST(SdlBackend, KeysAndTheMouseReachTheEditorsHandlers) {
  ProgramRun run = RunProgram(SDL_PROBE_BINARY, {"input"}, "/tmp");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output,
            "mouse present: 1\ngrey left held: 1\nreleased: 1\nkeypad left and A held: 1\n"
            "pointer at (100, 50): 1\nkept in range: 1\nright pressed at (0, 0): 1\n"
            "right released: 1\nhost pointer warped: 1, pointer stays: 41 30\n"
            "window closed, Esc held: 1\n");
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

}  // namespace
