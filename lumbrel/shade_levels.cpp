// The shade levels: every palette colour darkened toward black (or toward
// the fade colour) and washed out toward white in numLevels steps, each
// matched to the nearest choosable entry by one matcher and drawn as soon as
// it is done.
#include <algorithm>
#include <atomic>
#include <barrier>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>

#include "lumbrel/lumbrel.h"
#include "platform/platform.h"

namespace lumbrel {

void DrawTableLine(const uint8_t* table, int line) {
  for (int x = 0; x < 256; x++) PutScreenByte(line * kScreenWidth + x, table[x]);
}

// The colours are shaded and matched in contiguous slices of the palette,
// each slice on a thread of its own, this thread taking the last. A colour's
// levels depend on that colour alone: each shaded colour is near the one of
// the step before, so that step's answer (at first the colour's own entry,
// or the fallback) narrows the search. The slices share nothing but the
// lines they fill. Each slice arrives at a barrier when it has finished a
// step, and the barrier's completion draws that step's lines, so the steps
// are drawn in order, each as soon as every slice has finished it.
constexpr int kSlices = 4;
constexpr int kSliceColors = 256 / kSlices;
// How often a slice yields, at most, before it waits at the barrier.
constexpr int kYields = 1000;

namespace {

// The barrier's completion: the lines of the next step, where they are
// drawn, counted in drawn (which orders nothing: the barrier does).
struct DrawNextStep {
  const LumbrelSettings* settings;
  const ShadeLevels* levels;
  std::atomic<int>* drawn;
  bool draws;
  void operator()() noexcept {
    const int step = drawn->load(std::memory_order_relaxed);
    if (draws) DrawShadeStep(*settings, *levels, step);
    drawn->store(step + 1, std::memory_order_relaxed);
  }
};

// What the slices share: what they read, the one matcher they all ask (it
// is const), and the levels they fill.
struct ShadeRun {
  const LumbrelSettings& settings;
  const Palette& palette;
  const std::array<bool, 256>& choosable;
  const Matcher& match;
  const MatchOrigin black;  // toward white
  const MatchOrigin fade;   // toward black
  ShadeLevels& levels;
  // The slices arriving at each step (kSlices, or one alone) and whether
  // the steps are drawn.
  const int slices;
  const bool draws;
  std::atomic<int> stepsDrawn{0};
  std::barrier<DrawNextStep> stepDone{slices,
                                      DrawNextStep{&settings, &levels, &stepsDrawn, draws}};

  // Both ramps of the colours first..last, step by step, arriving at the
  // barrier once for each of the slices they make (once at least).
  void BuildColors(int first, int last) {
    const int n = settings.numLevels;
    const int arrivals = std::max(1, (last + 1 - first) / kSliceColors);
    // Read once: for all the compiler knows, a byte stored in the lines
    // could change what lies behind a reference.
    const std::array<int32_t, 3> toward = settings.fade.color;
    const bool intensity = settings.doIntensity, saturation = settings.doSaturation;
    const uint8_t* colors = palette.colors.data();
    const Matcher& matcher = match;
    const MatchOrigin towardFade = fade, fromBlack = black;
    int nearBlack[256], nearWhite[256];
    int kept[256], keptCount = 0;
    for (int c = first; c <= last; c++) {
      nearBlack[c] = choosable[c] ? c : fade.nearest;
      nearWhite[c] = choosable[c] ? c : black.nearest;
      if (settings.kept[c]) kept[keptCount++] = c;
    }
    std::optional<std::barrier<DrawNextStep>::arrival_token> arrived;
    for (int step = 0; step < n; step++) {
      uint8_t* towardWhite = levels.level[n - 1 - step];
      uint8_t* towardBlack = levels.level[n + step];
      for (int c = first; c <= last; c++) {
        const uint8_t* color = colors + 3 * c;
        if (intensity) {
          // Each component toward the fade colour's term.
          auto darker = [&](int k) {
            return ((n - step) * color[k] + step * toward[k] + n / 2) / n;
          };
          nearBlack[c] =
              matcher.NearestWithin({darker(0), darker(1), darker(2)}, towardFade, nearBlack[c]);
          towardBlack[c] = static_cast<uint8_t>(nearBlack[c]);
        }
        if (saturation) {
          auto paler = [&](int k) { return color[k] + ((255 - color[k]) * step + n / 2) / n; };
          nearWhite[c] =
              matcher.NearestWithin({paler(0), paler(1), paler(2)}, fromBlack, nearWhite[c]);
          towardWhite[c] = static_cast<uint8_t>(nearWhite[c]);
        }
      }
      // A kept colour is matched as the others, which keeps the loop above
      // free of a test, and then shows itself.
      for (int k = 0; k < keptCount; k++) {
        towardBlack[kept[k]] = towardWhite[kept[k]] = static_cast<uint8_t>(kept[k]);
      }
      // The slice arrives again once the step before is complete: it has
      // shaded this step meanwhile. A step takes a few microseconds, less
      // than a sleeping thread takes to wake, so it yields for a while
      // before it would sleep in the barrier's wait.
      if (arrived) {
        for (int k = 0; k < kYields && stepsDrawn.load(std::memory_order_relaxed) < step; k++) {
          std::this_thread::yield();
        }
        stepDone.wait(std::move(*arrived));
      }
      arrived = stepDone.arrive(arrivals);
    }
    if (arrived) stepDone.wait(std::move(*arrived));
  }
};

// Toward black the fade colour stands in black's place.
ShadeRun MakeRun(const LumbrelSettings& settings, const Palette& palette,
                 const std::array<bool, 256>& choosable, const Matcher& match,
                 ShadeLevels& levels, int slices, bool draws) {
  const std::array<int32_t, 3>& fade = settings.fade.color;
  return {settings,
          palette,
          choosable,
          match,
          match.From({0, 0, 0}),
          match.From({fade[0], fade[1], fade[2]}),
          levels,
          slices,
          draws};
}

}  // namespace

void DrawShadeStep(const LumbrelSettings& settings, const ShadeLevels& levels, int step) {
  const int n = settings.numLevels;
  if (settings.doSaturation) DrawTableLine(levels.level[n - 1 - step], n - 1 - step);
  if (settings.doIntensity) DrawTableLine(levels.level[n + step], n + step);
}

std::unique_ptr<ShadeLevels> BuildShadeLevels(const LumbrelSettings& settings,
                                              const Palette& palette,
                                              const std::array<bool, 256>& choosable) {
  auto levels = std::make_unique<ShadeLevels>();
  const Matcher match(palette, choosable, TableRule(settings.perceived));
  ShadeRun run = MakeRun(settings, palette, choosable, match, *levels, kSlices, true);
  std::thread others[kSlices - 1];
  int started = 0;
  try {
    for (; started < kSlices - 1; started++) {
      const int first = started * kSliceColors;
      others[started] = std::thread(&ShadeRun::BuildColors, &run, first, first + kSliceColors - 1);
    }
  } catch (const std::system_error&) {
    // No thread to be had: this thread builds the slices left as well.
  }
  run.BuildColors(started * kSliceColors, 255);
  for (int t = 0; t < started; t++) others[t].join();
  return levels;
}

void ShadeColors(const LumbrelSettings& settings, const Palette& palette,
                 const std::array<bool, 256>& choosable, int first, int last,
                 ShadeLevels& levels) {
  const Matcher match(palette, choosable, TableRule(settings.perceived));
  MakeRun(settings, palette, choosable, match, levels, 1, false).BuildColors(first, last);
}

}  // namespace lumbrel
