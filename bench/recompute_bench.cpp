// Every colour at every level of a 128-level colormap with both ramps and
// every palette entry allowed, recomputed by the HSV path and by the RGB
// ramps: the editor's colour model against the plain entry-by-entry loop.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "editor/colour_model.h"
#include "editor/editor_state.h"
#include "tests/plain_shades.h"

namespace {

constexpr int kLevels = 128;

uint8_t allAllowed[256];

void UseSamplePalette() {
  FILE* file = std::fopen(SAMPLE_DIR "/sample.pal", "rb");
  if (!file || std::fread(editor.palette, 1, 768, file) != 768) std::abort();
  std::fclose(file);
  std::memset(allAllowed, 1, sizeof allAllowed);
  editor.usableColors = allAllowed;
  editor.levelCount = kLevels;
  doSaturation = doIntensity = 1;
}

void Recompute(benchmark::State& state, int (*compute)(int, int)) {
  UseSamplePalette();
  std::vector<uint8_t> colormap(kLevels * 256);
  for (auto _ : state) {
    for (int c = 0; c < 256; c++)
      for (int level = 0; level < kLevels; level++)
        colormap[level * 256 + c] = static_cast<uint8_t>(compute(level, c));
    benchmark::DoNotOptimize(colormap.data());
  }
}

void RecomputePlainLoop(benchmark::State& state, bool hsv) {
  UseSamplePalette();
  const PlainRamps ramps = {kLevels, true, true};
  std::vector<uint8_t> colormap(kLevels * 256);
  for (auto _ : state) {
    for (int c = 0; c < 256; c++)
      for (int level = 0; level < kLevels; level++)
        colormap[level * 256 + c] =
            static_cast<uint8_t>(PlainShade(editor.palette, allAllowed, ramps, level, c, hsv));
    benchmark::DoNotOptimize(colormap.data());
  }
}

BENCHMARK_CAPTURE(Recompute, Hsv, ComputeShade)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RecomputePlainLoop, Hsv, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Recompute, Rgb, ComputeShadeRgb)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RecomputePlainLoop, Rgb, false)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
