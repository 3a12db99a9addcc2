// The device state both backends share: the video mode number, the frame,
// the DAC with its index registers, the window's title and whether the user
// asked to close it, the program's lost-display handler, and the backend's hooks with the operations that
// pass straight to them.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/backend.h"
#include "platform/platform.h"

std::atomic<uint8_t> screenMemory[kScreenBytes];
std::atomic<bool> frameChanged{true};

static std::atomic<int> videoMode{kTextMode};
static std::atomic<uint8_t> dac[kDacBytes];
// Positions of the next component to write and to read, index * 3 + component.
static int dacWritePosition = 0;
static int dacReadPosition = 0;

static const BackendHooks* backend = &headlessHooks;

void InstallBackend(const BackendHooks& hooks) { backend = &hooks; }

const BackendHooks& CurrentBackend() { return *backend; }

void SetVideoMode(int mode) {
  if (mode == kGraphicsMode) {
    for (auto& pixel : screenMemory) pixel.store(0, std::memory_order_relaxed);
    frameChanged.store(true, std::memory_order_release);
  }
  videoMode.store(mode, std::memory_order_relaxed);
  backend->modeChanged(mode);
}

int CurrentVideoMode() { return videoMode.load(std::memory_order_relaxed); }

void ScreenAccessFault(int offset) {
  std::fprintf(stderr, "Screen access outside the 320x200 frame: offset %d (x %d, y %d)\n", offset,
               offset % kScreenWidth, offset / kScreenWidth);
  std::abort();
}

void ScreenPixelFault(int x, int y) {
  std::fprintf(stderr, "Pixel (%d, %d) lies outside the 320x200 screen\n", x, y);
  std::abort();
}

void DacSetWriteIndex(uint8_t index) { dacWritePosition = index * 3; }

void DacSetReadIndex(uint8_t index) { dacReadPosition = index * 3; }

void DacWriteData(uint8_t value) {
  dac[dacWritePosition].store(value & 0x3F, std::memory_order_relaxed);
  frameChanged.store(true, std::memory_order_release);
  dacWritePosition = (dacWritePosition + 1) % kDacBytes;
}

uint8_t DacReadData() {
  uint8_t value = dac[dacReadPosition].load(std::memory_order_relaxed);
  dacReadPosition = (dacReadPosition + 1) % kDacBytes;
  return value;
}

void CopyDac(uint8_t* out) {
  for (int i = 0; i < kDacBytes; i++) out[i] = dac[i].load(std::memory_order_relaxed);
}

static std::mutex titleLock;
static std::string windowTitle;

void SetWindowTitle(const char* title) {
  {
    std::lock_guard<std::mutex> lock(titleLock);
    windowTitle = title;
  }
  backend->titleChanged();
}

std::string WindowTitle() {
  std::lock_guard<std::mutex> lock(titleLock);
  return windowTitle;
}

static std::atomic<bool> windowCloseAsked{false};

void NoteWindowClose(bool asked) { windowCloseAsked.store(asked); }

bool WindowCloseAsked() { return windowCloseAsked.load(); }

static std::atomic<void (*)()> lostDisplayHandler{nullptr};

void SetLostDisplayHandler(void (*handler)()) { lostDisplayHandler.store(handler); }

void RunLostDisplayHandler() {
  if (auto handler = lostDisplayHandler.exchange(nullptr)) handler();
}

void WaitForInterrupt() { backend->waitForInterrupt(); }

void WaitForKey() { backend->waitForKey(); }

void StartTone(int hertz) { backend->tone(hertz); }

void StopTone() { backend->tone(0); }

void WaitMilliseconds(int milliseconds) { backend->waitMilliseconds(milliseconds); }

// A run that would end with status 0 but whose lines did not all get out
// (a full disk, a closed stream, a reader gone) has not done all it said:
// it ends with 1, with a line on standard error when that takes one. The
// streams' error marks are cleared, for a next run in the same process.
static int StatusOnceLinesAreOut(int status) {
  const bool flushed = std::fflush(stdout) == 0;
  const int error = errno;
  const bool outputLost = !flushed || std::ferror(stdout);
  const bool errorsLost = std::ferror(stderr);
  std::clearerr(stdout);
  std::clearerr(stderr);
  if (status != 0 || (!outputLost && !errorsLost)) return status;
  if (outputLost) {
    std::fprintf(stderr, "%s: cannot write to standard output: %s\n",
                 program_invocation_short_name, flushed ? "a line was lost" : std::strerror(error));
  }
  return 1;
}

void PlatformExit(int status) {
  status = StatusOnceLinesAreOut(status);
  backend->exit(status);
  std::_Exit(status);  // a backend's exit never returns; this keeps the promise
}
