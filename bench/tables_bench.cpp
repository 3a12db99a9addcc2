// lumbrel's tables on the sample palette, built by the tool's routines
// and by the plain per-entry loop, side by side in one run: 64 levels with
// both ramps over the full range (and with its last 32 entries kept), and
// all six tint tables.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "bench/sample_palette.h"
#include "lumbrel/lumbrel.h"
#include "lib/entry_flags.h"
#include "tests/plain_tables.h"

namespace {

using lumbrel::BuildShadeLevels;
using lumbrel::BuildTintTables;
using lumbrel::LumbrelSettings;

Palette Sample() {
  Palette palette;
  std::copy(SamplePalette(), SamplePalette() + kPaletteBytes, palette.colors.begin());
  return palette;
}

// The 64 levels and the custom amounts 300, 200 and 100 are written out again in the plain loops
// below. Change them in both places, or the paired series no longer time the same work.
LumbrelSettings UseSettings(bool tints) {
  LumbrelSettings settings;
  settings.numLevels = 64;
  settings.makeRed = settings.makeGreen = settings.makeBlue = tints;
  settings.makeGray = settings.makeInverseGray = settings.makeCustom = tints;
  settings.customRed = 300;
  settings.customGreen = 200;
  settings.customBlue = 100;
  return settings;
}

// The choosable entries are worked out once from the kept and excluded flags, before the timing
// starts, so a pass covers BuildShadeLevels alone. Settings must therefore be complete when they
// are passed in.
void BuildLevels(benchmark::State& state, const LumbrelSettings& settings) {
  const Palette palette = Sample();
  const std::array<bool, 256> choosable =
      ChoosableEntries(0, 255, settings.kept, settings.excluded, "sample", 256);
  for (auto _ : state) benchmark::DoNotOptimize(BuildShadeLevels(settings, palette, choosable));
}

// Offers all 256 entries, whatever the kept and excluded flags say. The set is made anew inside
// the loop, so its small cost is part of each pass.
void BuildTints(benchmark::State& state, const LumbrelSettings& settings) {
  const Palette palette = Sample();
  for (auto _ : state) {
    benchmark::DoNotOptimize(BuildTintTables(settings, palette, EntriesFromTo(0, 255)));
  }
}

void ShadeLevels(benchmark::State& state) { BuildLevels(state, UseSettings(false)); }
BENCHMARK(ShadeLevels)->Unit(benchmark::kMillisecond);

// -K224-255: a block of 32 fullbright colours.
void ShadeLevelsKeptBlock(benchmark::State& state) {
  LumbrelSettings settings = UseSettings(false);
  // Flags 224 to 255, which is 32 entries, and does so before BuildLevels derives the choosable
  // entries from them.
  for (int e = 224; e < 256; e++) settings.kept[e] = true;
  BuildLevels(state, settings);
}
BENCHMARK(ShadeLevelsKeptBlock)->Unit(benchmark::kMillisecond);

void ShadeLevelsPlainLoop(benchmark::State& state) {
  for (auto _ : state) {
    // The counterpart of ShadeLevels, with the same 64 levels and the range 0 to 255.
    benchmark::DoNotOptimize(PlainColormap(SamplePalette(), 64, 0, 255, true, true));
  }
}
BENCHMARK(ShadeLevelsPlainLoop)->Unit(benchmark::kMillisecond);

void TintTables(benchmark::State& state) { BuildTints(state, UseSettings(true)); }
BENCHMARK(TintTables)->Unit(benchmark::kMicrosecond);

void TintTablesPlainLoop(benchmark::State& state) {
  // Six tables switched on and the custom amounts, matching what UseSettings(true) gives the
  // tool's routine.
  const PlainTints all = {true, true, true, true, true, true, 300, 200, 100};
  for (auto _ : state) benchmark::DoNotOptimize(PlainAltmap(SamplePalette(), 0, 255, all));
}
BENCHMARK(TintTablesPlainLoop)->Unit(benchmark::kMicrosecond);

void PerceivedShadeLevels(benchmark::State& state) {
  LumbrelSettings settings = UseSettings(false);
  // The only setting that differs from ShadeLevels, so the gap between the two series is the price
  // of the perceived measure.
  settings.perceived = true;
  BuildLevels(state, settings);
}
BENCHMARK(PerceivedShadeLevels)->Unit(benchmark::kMillisecond);

void PerceivedShadeLevelsPlainLoop(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        PlainColormap(SamplePalette(), 64, 0, 255, true, true, {0, 0, 0}, true));
  }
}
BENCHMARK(PerceivedShadeLevelsPlainLoop)->Unit(benchmark::kMillisecond);

void PerceivedTintTables(benchmark::State& state) {
  LumbrelSettings settings = UseSettings(true);
  settings.perceived = true;
  BuildTints(state, settings);
}
BENCHMARK(PerceivedTintTables)->Unit(benchmark::kMicrosecond);

// The perceived search alone over the converted palette, for every colour of
// the sample at half brightness: the vectorised lanes, then the plain scalar
// loop that keeps a strictly smaller measure and stops at 0.
std::vector<LabColor> HalfBrightTargets() {
  std::vector<LabColor> targets;
  for (int c = 0; c < 256; c++) {
    const uint8_t* p = SamplePalette() + 3 * c;
    // The halving is done in integers before the conversion: 255 becomes 127, and a channel of 1
    // becomes 0.
    targets.push_back(ToLab(p[0] / 2, p[1] / 2, p[2] / 2));
  }
  return targets;
}

void PerceivedSearch(benchmark::State& state) {
  // Ordering the palette and converting the targets happen before the timing, so a pass holds 256
  // searches and the working out of their bounds.
  const LabOrder lab = OrderByLightness(SamplePalette(), EntriesFromTo(0, 255));
  const std::vector<LabColor> targets = HalfBrightTargets();
  const LabColor black = ToLab(0, 0, 0);
  for (auto _ : state) {
    for (const LabColor& t : targets) {
      // The bound is twice the measure from the target to black, the same one the plain loop
      // starts from, and it is computed inside the timed part in both.
      benchmark::DoNotOptimize(NearestLabEntry(lab, t, 2 * LabMeasure(t, black), 0));
    }
  }
}
BENCHMARK(PerceivedSearch)->Unit(benchmark::kMicrosecond);

void PerceivedSearchPlainLoop(benchmark::State& state) {
  // The palette is converted here ahead of the loop, as the ordered one is for PerceivedSearch, so
  // neither series pays for ToLab while timed.
  LabColor lab[256];
  for (int i = 0; i < 256; i++) {
    const uint8_t* p = SamplePalette() + 3 * i;
    lab[i] = ToLab(p[0], p[1], p[2]);
  }
  const std::vector<LabColor> targets = HalfBrightTargets();
  const LabColor black = ToLab(0, 0, 0);
  for (auto _ : state) {
    for (const LabColor& t : targets) {
      // Entries must measure strictly below this to be chosen. When it is 0, no sum of squares can
      // be below it, and result stays 0 after a full pass.
      double bound = 2 * LabMeasure(t, black);
      int result = 0;
      for (int i = 0; i < 256; i++) {
        double dl = t.halfLightness - lab[i].halfLightness;
        double da = t.a - lab[i].a;
        double db = t.b - lab[i].b;
        double measure = dl * dl + da * da + db * db;
        // Among equal measures the first entry wins: if entries 3, 7 and 12 measure 9, 4 and 4
        // under a larger bound, result goes to 3, then 7, and stays there.
        if (measure < bound) {
          result = i;
          bound = measure;
          // Nothing can be strictly smaller than 0, so stopping saves time without changing the
          // answer.
          if (measure == 0) break;
        }
      }
      benchmark::DoNotOptimize(result);
    }
  }
}
BENCHMARK(PerceivedSearchPlainLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
