// lumbrel's run in its window with a stopwatch beside it: prints the
// monotonic clock (nanoseconds) at the moment the first frame has been
// presented, then lets the run go on. bench/window_start.py starts it and
// takes the time from its own start to that line.
//   first_frame <lumbrel's arguments>      (needs a display)
#include <time.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "generator/generator.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"

static int TimedLumbrel(int argc, char** argv) {
  std::thread([] {
    while (SdlPresentedFrames() == 0) std::this_thread::sleep_for(std::chrono::microseconds(50));
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("%lld\n", static_cast<long long>(now.tv_sec) * 1000000000 + now.tv_nsec);
    std::fflush(stdout);
  }).detach();
  return LumbrelMain(argc, argv);
}

int main(int argc, char** argv) { RunTool(TimedLumbrel, argc, argv); }
