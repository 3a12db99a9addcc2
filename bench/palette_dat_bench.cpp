// Build's translucency table of the sample palette at the classic ratio,
// built through packel's matcher (a fresh one each time, so its kept
// answers count) and by the plain loop of the rule, side by side in one
// run; and the whole palette file of 32 shades.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/sample_palette.h"
#include "formats/engine_files.h"
#include "packel/palette_dat.h"
#include "tests/plain_palette_dat.h"

namespace {

struct SampleTerms {
  uint8_t terms[kPaletteBytes];
  std::array<bool, 256> allowed;
  SampleTerms() {
    for (int i = 0; i < kPaletteBytes; i++) terms[i] = SamplePalette()[i] >> 2;
    allowed.fill(true);
  }
};

void TranslucencyTable(benchmark::State& state) {
  const SampleTerms sample;
  std::vector<uint8_t> table(kTranslucencyBytes);
  for (auto _ : state) {
    packel::SixBitMatch match(sample.terms, sample.allowed, false);
    packel::BuildTranslucencyTable(sample.terms, 170, &match, table.data());
    benchmark::DoNotOptimize(table.data());
  }
}

void PlainTranslucency(benchmark::State& state) {
  const SampleTerms sample;
  std::vector<uint8_t> table(kTranslucencyBytes);
  for (auto _ : state) {
    PlainTranslucencyTable(sample.terms, sample.allowed, 170, table.data());
    benchmark::DoNotOptimize(table.data());
  }
}

// Argument: 1 for perceived colour.
void PaletteFile(benchmark::State& state) {
  const SampleTerms sample;
  packel::PackelSettings settings;
  settings.perceived = state.range(0) != 0;
  for (auto _ : state) {
    std::vector<uint8_t> file = packel::PaletteDatBytes(settings, sample.terms, sample.allowed);
    benchmark::DoNotOptimize(file.data());
  }
}

BENCHMARK(TranslucencyTable)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainTranslucency)->Unit(benchmark::kMillisecond);
BENCHMARK(PaletteFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
