// Blend tables on the sample palette, built by the fast search and by the
// plain loop of the rule, side by side in one run: one table at 66 % and the
// 100 tables of 0 to 99 %, by distance and by perceived colour.
#include <benchmark/benchmark.h>

#include <numeric>
#include <vector>

#include "bench/sample_palette.h"
#include "match/blend_table.h"
#include "tests/plain_blend.h"

namespace {

BlendSettings SampleSettings(bool perceived) {
  BlendSettings settings{PaletteOf(SamplePalette()), {}, BlendMode::kBlend, perceived};
  settings.allowed.fill(true);
  return settings;
}

std::vector<int> Opacities(int count) {
  std::vector<int> opacities(count);
  if (count == 1)
    opacities[0] = 66;
  else
    std::iota(opacities.begin(), opacities.end(), 0);
  return opacities;
}

// Arguments: the number of tables (1: 66 %, 100: 0 to 99 %), and 1 for
// perceived colour.
void BlendTables(benchmark::State& state) {
  const BlendSettings settings = SampleSettings(state.range(1) != 0);
  const std::vector<int> opacities = Opacities(static_cast<int>(state.range(0)));
  std::vector<uint8_t> tables(opacities.size() * kBlendTableBytes);
  for (auto _ : state) {
    BuildBlendTables(settings, opacities, tables.data());
    benchmark::DoNotOptimize(tables.data());
  }
}

void BlendTablesPlainLoop(benchmark::State& state) {
  const BlendSettings settings = SampleSettings(state.range(1) != 0);
  const std::vector<int> opacities = Opacities(static_cast<int>(state.range(0)));
  std::vector<uint8_t> tables(opacities.size() * kBlendTableBytes);
  for (auto _ : state) {
    for (size_t k = 0; k < opacities.size(); k++) {
      PlainBlendTable(settings, opacities[k], tables.data() + k * kBlendTableBytes);
    }
    benchmark::DoNotOptimize(tables.data());
  }
}

BENCHMARK(BlendTables)
    ->Args({1, 0})
    ->Args({100, 0})
    ->Args({1, 1})
    ->Args({100, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BlendTablesPlainLoop)
    ->Args({1, 0})
    ->Args({100, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BlendTablesPlainLoop)
    ->Args({100, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
