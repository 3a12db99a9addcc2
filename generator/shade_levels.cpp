// The shade levels: every palette colour darkened toward black (or toward
// the fade colour) and washed out toward white in numLevels steps, each
// matched to the nearest palette entry of the range lowColor..highColor and
// drawn as soon as it is done.
#include <algorithm>
#include <atomic>
#include <memory>
#include <system_error>
#include <thread>

#include "generator/generator.h"
#include "platform/platform.h"

namespace lumbrel {

int FindDarkestInRange(const uint8_t* palette, int low, int high) {
  return DarkestEntry(PrepareMatchPalette(palette), low, high, low);
}

// An entry must be nearer than the square root of 2 times the target's
// distance from black (toward black, from the fade colour); a target at that
// colour never finds one.
static constexpr int32_t kBoundFactor = 2;

bool FadeInRange() {
  return std::all_of(generator.fade.begin(), generator.fade.end(),
                     [](int32_t term) { return term >= 0 && term <= 255; });
}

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
RangeMatch::RangeMatch(const std::array<int32_t, 3>& origin) : origin_(origin) {
  const int low = generator.lowColor, high = generator.highColor;
  const uint8_t* palette = generator.palette.data();
  if (generator.perceived) {
    labOrigin_ = ToLab(origin[0], origin[1], origin[2]);
    lab_ = OrderByLightness(palette, low, high);
    fallback_ = NearestLabEntry(lab_, labOrigin_, low);
  } else {
    order_ = OrderBySum(palette, low, high);
    fallback_ =
        NearestEntry(PrepareMatchPalette(palette), origin[0], origin[1], origin[2], low, high, low);
  }
}

int RangeMatch::operator()(int32_t red, int32_t green, int32_t blue, int near) const {
  if (generator.perceived) {
    LabColor target = ToLab(red, green, blue);
    return NearestLabEntry(lab_, target, kBoundFactor * LabMeasure(target, labOrigin_), fallback_,
                           near);
  }
  int32_t bound = BoundFrom(kBoundFactor, red, green, blue, origin_[0], origin_[1], origin_[2]);
  return NearestEntryNear(order_, red, green, blue, near, bound, fallback_);
}

// The colours are shaded and matched in slices of the palette, each slice on
// a thread of its own, this thread taking the first. A colour's levels
// depend on that colour alone: each shaded colour is near the one of the
// step before, so that step's answer (at first the colour's own entry, or
// the fallback) narrows the search. The slices share nothing but the lines
// they fill; each slice counts the steps it has finished, and this thread
// draws a step's lines, in the order of the steps, once every slice has
// finished it. A slice takes every kSlices-th colour, so that the slices'
// work is even.
constexpr int kSlices = 4;
constexpr int kSliceColors = 256 / kSlices;

namespace {

struct ShadeRun {
  const RangeMatch& towardWhiteEntry;
  const RangeMatch& towardFadeEntry;
  std::array<std::atomic<int>, kSlices> stepsDone{};
  int stepsDrawn = 0;

  // Both ramps of the colours of one slice, step by step; the first slice
  // draws what is done after each of its steps.
  void BuildSlice(int slice) {
    const int n = generator.numLevels;
    const int low = generator.lowColor, high = generator.highColor;
    const uint8_t* palette = generator.palette.data();
    const std::array<int32_t, 3>& fade = generator.fade;
    int nearBlack[kSliceColors], nearWhite[kSliceColors];
    for (int k = 0; k < kSliceColors; k++) {
      const int c = slice + k * kSlices;
      bool inRange = c >= low && c <= high;
      nearBlack[k] = inRange ? c : towardFadeEntry.Fallback();
      nearWhite[k] = inRange ? c : towardWhiteEntry.Fallback();
    }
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
      for (int k = 0; k < kSliceColors; k++) {
        const int c = slice + k * kSlices;
        const uint8_t* color = palette + 3 * c;
        if (generator.doIntensity) {
          nearBlack[k] = towardFadeEntry(darker[0][color[0]], darker[1][color[1]],
                                         darker[2][color[2]], nearBlack[k]);
          towardBlack[c] = static_cast<uint8_t>(nearBlack[k]);
        }
        if (generator.doSaturation) {
          nearWhite[k] =
              towardWhiteEntry(paler[color[0]], paler[color[1]], paler[color[2]], nearWhite[k]);
          towardWhite[c] = static_cast<uint8_t>(nearWhite[k]);
        }
      }
      stepsDone[slice].store(step + 1, std::memory_order_release);
      if (slice == 0) DrawDone();
    }
  }

  // The lines of the steps every slice has finished and none has drawn.
  void DrawDone() {
    const int n = generator.numLevels;
    int done = n;
    for (const auto& steps : stepsDone)
      done = std::min(done, steps.load(std::memory_order_acquire));
    for (; stepsDrawn < done; stepsDrawn++) {
      const int step = stepsDrawn;
      if (generator.doSaturation) DrawTableLine(generator.shadeLevels[n - 1 - step], n - 1 - step);
      if (generator.doIntensity) DrawTableLine(generator.shadeLevels[n + step], n + step);
    }
  }
};

}  // namespace

// Toward black the fade colour stands in black's place.
void BuildShadeLevels() {
  const auto towardWhiteEntry = std::make_unique<RangeMatch>(std::array<int32_t, 3>{0, 0, 0});
  const auto towardFadeEntry = std::make_unique<RangeMatch>(generator.fade);
  ShadeRun run{*towardWhiteEntry, *towardFadeEntry};
  std::thread others[kSlices];
  for (int slice = 1; slice < kSlices; slice++) {
    try {
      others[slice] = std::thread(&ShadeRun::BuildSlice, &run, slice);
    } catch (const std::system_error&) {
      // No thread to be had: the slice is built here after the first.
    }
  }
  run.BuildSlice(0);
  for (int slice = 1; slice < kSlices; slice++) {
    if (others[slice].joinable()) {
      others[slice].join();
    } else {
      run.BuildSlice(slice);
    }
    run.DrawDone();
  }
}

}  // namespace lumbrel
