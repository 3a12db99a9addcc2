// lumbrel's run in its window with a stopwatch beside it: prints the
// monotonic clock (nanoseconds) at the moment the first frame has been
// presented, then lets the run go on. It starts as lumbrel does, loading the
// window module from beside itself, and reads the module's frame count.
// bench/window_start.py starts it and takes the time from its own start to
// that line.
//   first_frame <lumbrel's arguments>      (needs a display)
#include <dlfcn.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "lumbrel/lumbrel.h"
#include "platform/platform.h"
#include "platform/window_module.h"

using FrameCount = uint64_t (*)();

// SdlPresentedFrames() of the module the start-up loaded.
static FrameCount ModuleFrameCount() {
  void* module = dlopen(WindowModuleFile().c_str(), RTLD_NOW | RTLD_NOLOAD);
  return module ? reinterpret_cast<FrameCount>(dlsym(module, "_Z18SdlPresentedFramesv")) : nullptr;
}

static int TimedLumbrel(int argc, char** argv) {
  FrameCount presentedFrames = ModuleFrameCount();
  if (!presentedFrames) {
    std::fprintf(stderr, "first_frame: lumbrel runs without its window module\n");
    return 1;
  }
  std::thread([presentedFrames] {
    while (presentedFrames() == 0) std::this_thread::sleep_for(std::chrono::microseconds(50));
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("%lld\n", static_cast<long long>(now.tv_sec) * 1000000000 + now.tv_nsec);
    std::fflush(stdout);
  }).detach();
  return lumbrel::LumbrelMain(argc, argv);
}

int main(int argc, char** argv) { RunTool(TimedLumbrel, argc, argv); }
