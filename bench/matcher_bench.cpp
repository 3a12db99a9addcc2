// The matcher on the sample palette in each of its settings: making one,
// and a question of each kind over a fixed set of targets, against the
// plain loop that measures every allowed entry.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "bench/sample_palette.h"
#include "match/matcher.h"

namespace {

Palette Sample() {
  Palette palette;
  std::copy_n(SamplePalette(), kPaletteBytes, palette.colors.begin());
  return palette;
}

// Entries 0 and 255 stay false, so the matchers here have two colours they may not choose.
std::array<bool, 256> Entries1To254() {
  std::array<bool, 256> allowed{};
  std::fill(allowed.begin() + 1, allowed.end() - 1, true);
  return allowed;
}

// Reads the first two arguments of the running benchmark, so a benchmark that calls this must be
// registered with both. PlainLoop has none and gives its matcher a default rule instead.
MatchRule RuleOf(const benchmark::State& state) {
  return {state.range(0) ? Measure::kPerceived : Measure::kRgb,
          state.range(1) ? Ties::kHighestIndex : Ties::kLowestIndex, 2};
}

// 4096 targets, each with the answer for the colour a step before it: the
// pairs a ramp asks.
struct Targets {
  std::vector<Rgb> colors;
  std::vector<int> near;
};
// The list is made on the first call and shared from then on, so all series run over the same 4096
// colours. The matcher is asked only during that first call.
const Targets& RampTargets(const Matcher& matcher) {
  static Targets targets = [&] {
    Targets t;
    std::mt19937 random(99);
    for (int k = 0; k < 4096; k++) {
      // The fixed seed repeats the same colours in each run of the program, and the braces fix the
      // order of the three draws as red, green, blue.
      Rgb c{int32_t(random() % 256), int32_t(random() % 256), int32_t(random() % 256)};
      t.colors.push_back(c);
      // The colour asked for is 4 higher in each channel and is not clamped: a red of 255 asks for
      // 259.
      t.near.push_back(matcher.Nearest({c.red + 4, c.green + 4, c.blue + 4}, 0));
    }
    return t;
  }();
  return targets;
}

void Make(benchmark::State& state) {
  const Palette palette = Sample();
  const std::array<bool, 256> allowed = Entries1To254();
  for (auto _ : state) {
    // Made anew in each pass because construction is what is timed; the palette and the flags are
    // ready beforehand.
    Matcher matcher(palette, allowed, RuleOf(state));
    benchmark::DoNotOptimize(matcher);
  }
}

void Nearest(benchmark::State& state) {
  const Matcher matcher(Sample(), Entries1To254(), RuleOf(state));
  const Targets& targets = RampTargets(matcher);
  for (auto _ : state) {
    for (const Rgb& c : targets.colors) benchmark::DoNotOptimize(matcher.Nearest(c, 0));
  }
  // One pass asks 4096 questions, so the reported rate is per question. The number repeats the
  // length of the list in RampTargets and must change with it.
  state.SetItemsProcessed(state.iterations() * 4096);
}

void NearestWithin(benchmark::State& state) {
  const Matcher matcher(Sample(), Entries1To254(), RuleOf(state));
  const Targets& targets = RampTargets(matcher);
  // The origin is worked out once, outside the loop, so the passes time the questions alone.
  const MatchOrigin black = matcher.From({0, 0, 0});
  const bool withNear = state.range(2) != 0;
  for (auto _ : state) {
    for (int k = 0; k < 4096; k++) {
      benchmark::DoNotOptimize(
          matcher.NearestWithin(targets.colors[k], black, withNear ? targets.near[k] : -1));
    }
  }
  state.SetItemsProcessed(state.iterations() * 4096);
}

void NearestFraction(benchmark::State& state) {
  const Matcher matcher(Sample(), Entries1To254(), RuleOf(state));
  const Targets& targets = RampTargets(matcher);
  for (auto _ : state) {
    for (int k = 0; k < 4096; k++) {
      const Rgb& c = targets.colors[k];
      // The halves and quarters put red and green between whole values, which the integer
      // questions above never do.
      benchmark::DoNotOptimize(
          matcher.NearestFraction(c.red + 0.5, c.green + 0.25, c.blue, 0, targets.near[k]));
    }
  }
  state.SetItemsProcessed(state.iterations() * 4096);
}

// The plain loop of a bounded RGB match, every allowed entry measured.
void PlainLoop(benchmark::State& state) {
  const Palette palette = Sample();
  const std::array<bool, 256> allowed = Entries1To254();
  // This matcher serves only to fill the shared targets should this benchmark run first; the timed
  // loop does not ask it.
  const Matcher matcher(palette, allowed, {});
  const Targets& targets = RampTargets(matcher);
  for (auto _ : state) {
    for (const Rgb& c : targets.colors) {
      // An entry must come closer than twice the squared distance to black. Target (10, 20, 30)
      // gives 100 + 400 + 900 = 1400 and a bound of 2800. If no entry measures less, best stays 0,
      // as it does for a black target, whose bound is 0.
      int32_t bound = 2 * (c.red * c.red + c.green * c.green + c.blue * c.blue);
      int best = 0;
      for (int i = 0; i < 256; i++) {
        if (!allowed[i]) continue;
        const uint8_t* p = palette.Color(i);
        int32_t dr = c.red - p[0], dg = c.green - p[1], db = c.blue - p[2];
        int32_t d = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the lowest index among equal distances.
        if (d < bound) bound = d, best = i;
      }
      benchmark::DoNotOptimize(best);
    }
  }
  state.SetItemsProcessed(state.iterations() * 4096);
}

// Arguments: perceived, ties to the highest index, (a near entry).
BENCHMARK(Make)->ArgNames({"perceived", "highest"})->ArgsProduct({{0, 1}, {0, 1}});
BENCHMARK(Nearest)->ArgNames({"perceived", "highest"})->ArgsProduct({{0, 1}, {0, 1}});
// Eight runs. The names stand in the order in which range(0), range(1) and range(2) are read.
BENCHMARK(NearestWithin)
    ->ArgNames({"perceived", "highest", "near"})
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1}});
BENCHMARK(NearestFraction)->ArgNames({"perceived", "highest"})->ArgsProduct({{0, 1}, {0, 1}});
BENCHMARK(PlainLoop);

}  // namespace

BENCHMARK_MAIN();
