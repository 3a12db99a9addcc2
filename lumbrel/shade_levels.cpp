// The shade levels: every palette colour darkened toward black (or toward
// the fade colour) and washed out toward white in numLevels steps, each
// matched to the nearest palette entry of the range lowColor..highColor and
// drawn as soon as it is done.
#include <atomic>
#include <barrier>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>

#include "lumbrel/lumbrel.h"
#include "platform/platform.h"

namespace lumbrel {

int FindDarkestInRange(const uint8_t* palette, int low, int high) {
  return DarkestEntry(PrepareMatchPalette(palette), low, high, low);
}

// An entry must be nearer than the square root of 2 times the target's
// distance from black (toward black, from the fade colour); a target at that
// colour never finds one.
static constexpr int32_t kBoundFactor = 2;

int NearestInRange(int32_t red, int32_t green, int32_t blue, const MatchPalette& palette, int low,
                   int high, int fallback) {
  int32_t bound = BoundFromBlack(kBoundFactor, red, green, blue);
  return NearestEntryInRange(palette, red, green, blue, low, high, bound, fallback);
}

void DrawTableLine(const uint8_t* table, int line) {
  for (int x = 0; x < 256; x++) PutScreenByte(line * kScreenWidth + x, table[x]);
}

// Only the measure of the run is prepared: a plain run converts nothing to
// OKLab, a perceived one orders nothing by sums.
RangeMatch::RangeMatch(const std::array<int32_t, 3>& origin, bool perceived)
    : origin_(origin), perceived_(perceived) {
  const uint8_t* palette = generator.palette.data();
  // A run always leaves an entry to choose: the "none" of these searches
  // is never given.
  if (perceived) {
    labOrigin_ = ToLab(origin[0], origin[1], origin[2]);
    lab_ = OrderByLightness(palette, generator.choosable);
    fallback_ = NearestLabEntry(lab_, labOrigin_, 0);
  } else {
    order_ = OrderBySum(palette, generator.choosable);
    fallback_ = NearestEntry(order_.slots, origin[0], origin[1], origin[2], 0, order_.count - 1, 0);
  }
}

int RangeMatch::operator()(int32_t red, int32_t green, int32_t blue, int near) const {
  if (perceived_) {
    LabColor target = ToLab(red, green, blue);
    return NearestLabEntry(lab_, target, kBoundFactor * LabMeasure(target, labOrigin_), fallback_,
                           near);
  }
  int32_t bound = BoundFrom(kBoundFactor, red, green, blue, origin_[0], origin_[1], origin_[2]);
  return NearestEntryNear(order_, red, green, blue, near, bound, fallback_);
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

// The barrier's completion: the lines of the next step, counted in drawn
// (which orders nothing: the barrier does).
struct DrawNextStep {
  std::atomic<int>* drawn;
  void operator()() noexcept {
    const int n = generator.numLevels, step = drawn->load(std::memory_order_relaxed);
    if (generator.doSaturation) DrawTableLine(generator.shadeLevels[n - 1 - step], n - 1 - step);
    if (generator.doIntensity) DrawTableLine(generator.shadeLevels[n + step], n + step);
    drawn->store(step + 1, std::memory_order_relaxed);
  }
};

struct ShadeRun {
  const RangeMatch& towardWhiteEntry;
  const RangeMatch& towardFadeEntry;
  std::atomic<int> stepsDrawn{0};
  std::barrier<DrawNextStep> stepDone{kSlices, DrawNextStep{&stepsDrawn}};

  // Both ramps of the colours first..last, step by step, arriving at the
  // barrier once for each of the slices they make.
  void BuildColors(int first, int last) {
    const int n = generator.numLevels;
    const uint8_t* palette = generator.palette.data();
    const std::array<int32_t, 3>& fade = generator.fade.color;
    const int slices = (last + 1 - first) / kSliceColors;
    int nearBlack[256], nearWhite[256];
    int kept[256], keptCount = 0;
    for (int c = first; c <= last; c++) {
      bool choosable = generator.choosable[c];
      nearBlack[c] = choosable ? c : towardFadeEntry.Fallback();
      nearWhite[c] = choosable ? c : towardWhiteEntry.Fallback();
      if (generator.kept[c]) kept[keptCount++] = c;
    }
    std::optional<std::barrier<DrawNextStep>::arrival_token> arrived;
    for (int step = 0; step < n; step++) {
      // The shaded value of every component value at this step, per
      // component toward the fade colour's term.
      int32_t darker[3][256];
      int32_t paler[256];
      for (int x = 0; x < 256; x++) {
        for (int k = 0; k < 3; k++) darker[k][x] = ((n - step) * x + step * fade[k] + n / 2) / n;
        paler[x] = x + ((255 - x) * step + n / 2) / n;
      }
      uint8_t* towardWhite = generator.shadeLevels[n - 1 - step];
      uint8_t* towardBlack = generator.shadeLevels[n + step];
      for (int c = first; c <= last; c++) {
        const uint8_t* color = palette + 3 * c;
        if (generator.doIntensity) {
          nearBlack[c] = towardFadeEntry(darker[0][color[0]], darker[1][color[1]],
                                         darker[2][color[2]], nearBlack[c]);
          towardBlack[c] = static_cast<uint8_t>(nearBlack[c]);
        }
        if (generator.doSaturation) {
          nearWhite[c] =
              towardWhiteEntry(paler[color[0]], paler[color[1]], paler[color[2]], nearWhite[c]);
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
      arrived = stepDone.arrive(slices);
    }
    if (arrived) stepDone.wait(std::move(*arrived));
  }
};

}  // namespace

// Toward black the fade colour stands in black's place.
void BuildShadeLevels() {
  const auto towardWhiteEntry =
      std::make_unique<RangeMatch>(std::array<int32_t, 3>{0, 0, 0}, generator.perceived);
  const auto towardFadeEntry = std::make_unique<RangeMatch>(generator.fade.color, generator.perceived);
  ShadeRun run{*towardWhiteEntry, *towardFadeEntry};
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
}

}  // namespace lumbrel
