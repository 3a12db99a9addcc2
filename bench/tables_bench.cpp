// The generator's tables on the sample palette, built by the tool's routines
// and by the plain per-entry loop, side by side in one run: 64 levels with
// both ramps over the full range, and all six tint tables.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "generator/generator.h"
#include "tests/plain_tables.h"

namespace lumbrel {
namespace {

const uint8_t* SamplePalette() {
  static uint8_t palette[768];
  static bool loaded = false;
  if (!loaded) {
    FILE* file = std::fopen(SAMPLE_DIR "/sample.pal", "rb");
    if (!file || std::fread(palette, 1, 768, file) != 768) std::abort();
    std::fclose(file);
    loaded = true;
  }
  return palette;
}

void UseSettings(bool tints) {
  generator = GeneratorSettings{};
  generator.numLevels = 64;
  std::copy(SamplePalette(), SamplePalette() + 768, generator.palette.begin());
  generator.makeRed = generator.makeGreen = generator.makeBlue = tints;
  generator.makeGray = generator.makeInverseGray = generator.makeCustom = tints;
  generator.customRed = 300;
  generator.customGreen = 200;
  generator.customBlue = 100;
}

void ShadeLevels(benchmark::State& state) {
  UseSettings(false);
  for (auto _ : state) {
    BuildShadeLevels();
    benchmark::DoNotOptimize(generator.shadeLevels);
  }
}
BENCHMARK(ShadeLevels)->Unit(benchmark::kMillisecond);

void ShadeLevelsPlainLoop(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(PlainColormap(SamplePalette(), 64, 0, 255, true, true));
  }
}
BENCHMARK(ShadeLevelsPlainLoop)->Unit(benchmark::kMillisecond);

void TintTables(benchmark::State& state) {
  UseSettings(true);
  for (auto _ : state) {
    BuildTintTables();
    benchmark::DoNotOptimize(generator.customMap);
  }
}
BENCHMARK(TintTables)->Unit(benchmark::kMicrosecond);

void TintTablesPlainLoop(benchmark::State& state) {
  const PlainTints all = {true, true, true, true, true, true, 300, 200, 100};
  for (auto _ : state) benchmark::DoNotOptimize(PlainAltmap(SamplePalette(), 0, 255, all));
}
BENCHMARK(TintTablesPlainLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lumbrel

BENCHMARK_MAIN();
