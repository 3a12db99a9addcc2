// What the benchmarks of the SDL window share: the process's CPU time, the
// spread of timed events, and mouse motion aimed at a screen pixel through
// the backend's own mapping of the window.
#pragma once

#include <SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/scaling.h"

using Clock = std::chrono::steady_clock;

// CPU time of all the process's threads so far.
inline double CpuSeconds() {
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

inline double Microseconds(Clock::duration span) {
  return std::chrono::duration<double, std::micro>(span).count();
}

inline void Report(const char* what, std::vector<double> times) {
  std::sort(times.begin(), times.end());
  std::printf("%s: median %.0f us, 90th percentile %.0f us, max %.0f us\n", what,
              times[times.size() / 2], times[times.size() * 9 / 10], times.back());
}

// A motion event to the window point that the backend maps to screen pixel
// (x, y).
inline void PushMotionTo(int x, int y) {
  int width, height;
  SDL_GetWindowSize(SDL_GetWindowFromID(1), &width, &height);
  SDL_Event event = {};
  event.type = SDL_MOUSEMOTION;
  DriverToWindow(ScreenAreaIn(width, height), 2 * x, y, &event.motion.x, &event.motion.y);
  SDL_PushEvent(&event);
}
