// The headless backend: the program runs on the one thread, the frame stays
// in memory and time is virtual, so a run is the same every time.
#include "platform/headless/headless.h"

#include <cstdlib>
#include <cstring>

#include "platform/backend.h"
#include "platform/frame.h"

static ExitHandler exitHandler = nullptr;
static bool graphicsOn = false;
static bool haveShownFrame = false;
static ShownFrame shownFrame;
static uint64_t virtualMilliseconds = 0;

void SetHeadlessExitHandler(ExitHandler handler) { exitHandler = handler; }

void CaptureFrame(ShownFrame* frame) {
  for (int i = 0; i < kScreenBytes; i++) frame->pixels[i] = GetScreenByte(i);
  CopyDac(frame->dac);
}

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

static void HeadlessWaitForInterrupt() { virtualMilliseconds++; }

static void HeadlessExit(int status) {
  if (exitHandler) exitHandler(status);
  std::exit(status);
}

const BackendHooks headlessHooks = {HeadlessModeChanged, HeadlessWaitForInterrupt, HeadlessExit};

void RunHeadless(ToolProgram program, int argc, char** argv) {
  InstallBackend(headlessHooks);
  PlatformExit(program(argc, argv));
}
