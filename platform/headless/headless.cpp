// The headless backend: the program runs on the one thread, the frame stays
// in memory and time is virtual, so a run is the same every time.
#include "platform/headless/headless.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "files/open_file.h"
#include "platform/backend.h"
#include "platform/headless/script.h"
#include "platform/headless/terminal_key.h"

static ExitHandler exitHandler = nullptr;
static TickHandler tickHandler = nullptr;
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

void SetHeadlessTickHandler(TickHandler handler) { tickHandler = handler; }

static void Tick() {
  virtualMilliseconds++;
  if (tickHandler) tickHandler();
}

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
  Tick();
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
    Tick();
    RunDueScriptStep(virtualMilliseconds);
  }
}

static void HeadlessTone(int hertz) { toneLog.push_back({virtualMilliseconds, hertz}); }

static bool HeadlessMousePresent() { return ScriptLoaded(); }

static void HeadlessMousePositionSet(int, int) {}

// In a scripted run the key (or the window's close) comes from the script;
// otherwise one key on the terminal when standard input is one; no wait at
// all in scripts and pipelines.
static void HeadlessWaitForKey() {
  if (ScriptLoaded()) {
    for (uint64_t before = ScriptKeyPresses();
         ScriptKeyPresses() == before && !WindowCloseAsked();) {
      HeadlessWaitForInterrupt();
    }
    return;
  }
  WaitForTerminalKey(STDIN_FILENO);
}

// Whether the tone log was written whole; errno says why not.
static bool WriteToneFile() {
  FILE* out = std::fopen(toneFile, "w");
  if (!out) return false;
  for (ToneEvent event : toneLog) {
    std::fprintf(out, "%llu %d\n", static_cast<unsigned long long>(event.milliseconds),
                 event.hertz);
  }
  bool written = !std::ferror(out);
  int writeError = errno;
  bool closed = std::fclose(out) == 0;  // the last lines may fail only here
  if (!written) errno = writeError;
  return written && closed;
}

// A tone log that was asked for and not kept fails a run that had not
// failed already.
static void HeadlessExit(int status) {
  if (toneFile && !WriteToneFile()) {
    std::fflush(stdout);
    std::fprintf(stderr, "Cannot write the tone log %s: %s\n", toneFile, std::strerror(errno));
    if (status == 0) status = kBadScriptStatus;
  }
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

[[noreturn]] static void RefuseScript(const char* scriptFile, const std::string& reason) {
  std::fprintf(stderr, "Cannot read the script %s: %s\n", scriptFile, reason.c_str());
  std::exit(kBadScriptStatus);
}

// The script's text. Only a regular file of at most kMaxScriptBytes is
// taken: a FIFO would hold the run before it starts, and a device such as
// /dev/zero, or a huge file, would fill the memory. A FIFO is opened
// without waiting for a writer, so that it can be refused.
static std::string ReadScript(const char* scriptFile) {
  InputFile file = OpenInputFile(scriptFile, InputKinds::kRegularFiles);
  if (file.handle < 0) RefuseScript(scriptFile, RefusalReason(file));
  int handle = file.handle;
  std::string text;
  char piece[65536];
  while (text.size() <= kMaxScriptBytes) {  // a file that grew since is refused too
    ssize_t got = read(handle, piece, sizeof piece);
    if (got == 0) break;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) RefuseScript(scriptFile, std::strerror(errno));
    text.append(piece, static_cast<size_t>(got));
  }
  close(handle);
  if (text.size() > kMaxScriptBytes) {
    RefuseScript(scriptFile,
                 "larger than the " + std::to_string(kMaxScriptBytes) + " bytes a script may hold");
  }
  return text;
}

void RunScriptedHeadless(ToolProgram program, int argc, char** argv, const char* scriptFile,
                         const char* tones) {
  std::string text = ReadScript(scriptFile);
  toneFile = tones;
  SetHeadlessScript(text);
  RunHeadless(program, argc, argv);
}
