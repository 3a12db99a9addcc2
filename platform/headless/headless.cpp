// The headless backend: the program runs on the one thread, the frame stays
// in memory and time is virtual, so a run is the same every time.
#include "platform/headless/headless.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/backend.h"
#include "platform/headless/script.h"
#include "platform/headless/terminal_key.h"

static ExitHandler exitHandler = nullptr;
static bool graphicsOn = false;
static bool haveShownFrame = false;
static ShownFrame shownFrame;
static uint64_t virtualMilliseconds = 0;
static std::vector<ToneEvent> toneLog;
static const char* toneFile = nullptr;  // where a scripted run's log goes

void SetHeadlessExitHandler(ExitHandler handler) { exitHandler = handler; }

bool LastShownFrame(ShownFrame* frame) {
  if (haveShownFrame) std::memcpy(frame, &shownFrame, sizeof shownFrame);
  return haveShownFrame;
}

void ForgetShownFrame() { haveShownFrame = false; }

uint64_t VirtualMilliseconds() { return virtualMilliseconds; }

static void HeadlessModeChanged(int mode) {
  if (graphicsOn && mode != kGraphicsMode) {
    CaptureFrame(&shownFrame);
    haveShownFrame = true;
  }
  graphicsOn = mode == kGraphicsMode;
}

void SetHeadlessScript(const std::string& text) { LoadScript(text, virtualMilliseconds); }

void ClearHeadlessScript() { UnloadScript(); }

std::vector<ToneEvent> TakeToneLog() { return std::move(toneLog); }

// Input held while interrupts were off is handled at the next wait, before
// the script goes on.
static void HeadlessRequestsHeld() {}

static void HeadlessWaitForInterrupt() {
  virtualMilliseconds++;
  ServeHeldInterrupts();
  if (!RunDueScriptStep(virtualMilliseconds) && ScriptRanOut()) {
    std::fflush(stdout);
    std::fprintf(stderr, "Script ran out while the program waited for input (at %llu ms)\n",
                 static_cast<unsigned long long>(virtualMilliseconds));
    PlatformExit(kScriptRanOutStatus);
  }
}

// Held input and the scripted steps that come due are handled tick by tick.
static void HeadlessWaitMilliseconds(int milliseconds) {
  for (int i = 0; i < milliseconds; i++) {
    ServeHeldInterrupts();
    RunDueScriptStep(++virtualMilliseconds);
  }
}

static void HeadlessTone(int hertz) { toneLog.push_back({virtualMilliseconds, hertz}); }

static bool HeadlessMousePresent() { return ScriptLoaded(); }

static void HeadlessMousePositionSet(int, int) {}

// In a scripted run the key comes from the script; otherwise one key on
// the terminal when standard input is one; no wait at all in scripts and
// pipelines.
static void HeadlessWaitForKey() {
  if (ScriptLoaded()) {
    for (uint64_t before = ScriptKeyPresses(); ScriptKeyPresses() == before;) {
      HeadlessWaitForInterrupt();
    }
    return;
  }
  WaitForTerminalKey(STDIN_FILENO);
}

static void WriteToneFile() {
  FILE* out = std::fopen(toneFile, "w");
  if (out) {
    for (ToneEvent event : toneLog) {
      std::fprintf(out, "%llu %d\n", static_cast<unsigned long long>(event.milliseconds),
                   event.hertz);
    }
  }
  if (!out || std::fclose(out) != 0) {
    std::fprintf(stderr, "Cannot write the tone log %s: %s\n", toneFile, std::strerror(errno));
  }
}

static void HeadlessExit(int status) {
  if (toneFile) WriteToneFile();
  if (exitHandler) exitHandler(status);
  std::exit(status);
}

const BackendHooks headlessHooks = {
    .modeChanged = HeadlessModeChanged,
    .waitForInterrupt = HeadlessWaitForInterrupt,
    .waitForKey = HeadlessWaitForKey,
    .exit = HeadlessExit,
    .mousePresent = HeadlessMousePresent,
    .mousePositionSet = HeadlessMousePositionSet,
    .tone = HeadlessTone,
    .waitMilliseconds = HeadlessWaitMilliseconds,
    .requestsHeld = HeadlessRequestsHeld,
    .titleChanged = [] {},
};

void RunHeadless(ToolProgram program, int argc, char** argv) {
  InstallBackend(headlessHooks);
  PlatformExit(program(argc, argv));
}

void RunScriptedHeadless(ToolProgram program, int argc, char** argv, const char* scriptFile,
                         const char* tones) {
  FILE* in = std::fopen(scriptFile, "r");
  std::string text;
  char piece[4096];
  for (size_t got; in && (got = std::fread(piece, 1, sizeof piece, in)) > 0;) text.append(piece, got);
  if (!in || std::ferror(in)) {
    std::fprintf(stderr, "Cannot read the script %s: %s\n", scriptFile, std::strerror(errno));
    std::exit(kBadScriptStatus);
  }
  std::fclose(in);
  toneFile = tones;
  SetHeadlessScript(text);
  RunHeadless(program, argc, argv);
}
