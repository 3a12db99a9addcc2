// Every colour at every level of a 128-level colormap with both ramps and
// every palette entry allowed, recomputed by the HSV path and by the RGB
// ramps: the editor's colour model against the plain entry-by-entry loop,
// also toward a fog and by perceived colour; and RecomputeSelected, drawing
// and all (headless), against the plain loop drawing as the rules read, the
// whole level grid after every entry.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "bench/sample_palette.h"
#include "lib/vga.h"
#include "platform/headless/headless.h"
#include "tests/plain_shades.h"
#include "tintor/cells.h"
#include "tintor/color_model.h"
#include "tintor/editor_state.h"
#include "tintor/interface_colors.h"
#include "tintor/screen_layout.h"
#include "tintor/sounds.h"

namespace tintor {
namespace {

constexpr int kLevels = 128;

uint8_t allAllowed[256];

// The fade colour and measure of a series.
struct Matching {
  std::array<int32_t, 3> fade;
  bool perceived;
};
constexpr Matching kPlain = {{0, 0, 0}, false};
constexpr Matching kFog = {{100, 100, 110}, false};
constexpr Matching kPerceived = {{0, 0, 0}, true};

void UseSamplePalette(Matching matching = kPlain) {
  std::copy_n(SamplePalette(), 768, editor.palette.colors.begin());
  std::memset(allAllowed, 1, sizeof allAllowed);
  editor.usableColors.assign(allAllowed, allAllowed + 256);
  editor.levelCount = kLevels;
  editor.fade = matching.fade;
  editor.perceived = matching.perceived;
  editor.doSaturation = editor.doIntensity = 1;
}

// The matcher made once for each whole colormap, as a recomputation makes
// it.
void Recompute(benchmark::State& state, int (*compute)(const ShadeMatch&, int, int),
               Matching matching = kPlain) {
  UseSamplePalette(matching);
  std::vector<uint8_t> colormap(kLevels * 256);
  for (auto _ : state) {
    const ShadeMatch match = AllowedMatch();
    for (int c = 0; c < 256; c++)
      for (int level = 0; level < kLevels; level++)
        colormap[level * 256 + c] = static_cast<uint8_t>(compute(match, level, c));
    benchmark::DoNotOptimize(colormap.data());
  }
}

void RecomputePlainLoop(benchmark::State& state, bool hsv, Matching matching = kPlain) {
  UseSamplePalette(matching);
  const PlainRamps ramps = {kLevels, true, true, matching.fade, matching.perceived};
  std::vector<uint8_t> colormap(kLevels * 256);
  for (auto _ : state) {
    for (int c = 0; c < 256; c++)
      for (int level = 0; level < kLevels; level++)
        colormap[level * 256 + c] = static_cast<uint8_t>(
            PlainShade(editor.palette.colors.data(), allAllowed, ramps, level, c, hsv));
    benchmark::DoNotOptimize(colormap.data());
  }
}

// Every colour and every level flagged, on the editor's screen.
struct FlaggedColormap {
  FlaggedColormap() {
    UseSamplePalette();
    ChooseInterfaceColors(editor.palette);
    editor.colormap.assign(kLevels * 256, 0);
    editor.columnFlags.assign(256, 1);
    editor.levelFlags.assign(kLevels, 1);
    EnterGraphicsMode();
  }
};

void RecomputeSelectedAll(benchmark::State& state, ShadeBy by) {
  FlaggedColormap flagged;
  for (auto _ : state) {
    RecomputeSelected(by);
    TakeToneLog();
  }
}

// RecomputeSelected as the rules read, one entry at a time; with wholeGrid
// false the level grid is drawn as RecomputeSelected draws it, so only the
// search differs.
void PlainRecomputeSelected(bool hsv, bool wholeGrid) {
  const PlainRamps ramps = {kLevels, true, true};
  for (int i = 0; i < kLevels * 256; i++) editor.colormap[i] = editor.interfaceColors[0];
  DrawColormapView();
  for (int c = 0; c < 256; c++) {
    for (int level = 0; level < kLevels; level++) {
      editor.colormap[level * 256 + c] = static_cast<uint8_t>(
          PlainShade(editor.palette.colors.data(), allAllowed, ramps, level, c, hsv));
      if (wholeGrid || level == 0) {
        DrawLevelGrid(c);
      } else {
        DrawLevelCell(level, c);
      }
    }
    DrawColormapColumn(c, -1);
  }
  SoundConfirm();
}

void RecomputeSelectedPlainLoop(benchmark::State& state, bool hsv, bool wholeGrid) {
  FlaggedColormap flagged;
  for (auto _ : state) {
    PlainRecomputeSelected(hsv, wholeGrid);
    TakeToneLog();
  }
}

BENCHMARK_CAPTURE(Recompute, Hsv, ComputeShade)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RecomputePlainLoop, Hsv, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Recompute, Rgb, ComputeShadeRgb)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RecomputePlainLoop, Rgb, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Recompute, Rgb_fog, ComputeShadeRgb, kFog)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RecomputePlainLoop, Rgb_fog, false, kFog)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Recompute, Hsv_perceived, ComputeShade, kPerceived)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RecomputePlainLoop, Hsv_perceived, true, kPerceived)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Recompute, Rgb_perceived, ComputeShadeRgb, kPerceived)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RecomputePlainLoop, Rgb_perceived, false, kPerceived)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RecomputeSelectedAll, H, ShadeBy::kHsvPath)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RecomputeSelectedPlainLoop, H, true, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RecomputeSelectedPlainLoop, H_same_drawing, true, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RecomputeSelectedAll, G, ShadeBy::kRgbRamps)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RecomputeSelectedPlainLoop, G, false, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RecomputeSelectedPlainLoop, G_same_drawing, false, false)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tintor

BENCHMARK_MAIN();
