// The shortest list by dynamic programming. Whether one range makes the
// table over s..t depends on s and t alone: its ramp must run from the
// table's own value at s to its own at t. So every such pair is tried once,
// and a block's ranges laid over its wrong entries are the fewest exact
// ones that cover them, found as the blocks are. A block's end under a
// range laid over it can take any value; only those that make the entry
// shown beside that range come out right are tried. So are those of a
// range's end under the next block, or of its start under the exact range
// before it: the fewest ranges before each block are then the fewer of
// those that end where it starts and those whose last range runs on under
// it.
#include "rampel/shortest_ranges.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

#include "rampel/index_ramp.h"

namespace rampel {

namespace {

constexpr int kUnreached = INT_MAX / 2;
// The most entries of a block whose one end may lie under a range laid
// over it: trying such ends for every block would take ten times as long.
constexpr int kMostWithAnEndHidden = 16;

// For every entry s the entries t from s on (ascending) whose ramp from
// (s, table[s]) to (t, table[t]) is the table over s..t.
using ExactEnds = std::array<std::vector<int>, 256>;

ExactEnds FindExactRamps(const uint8_t* table, int count) {
  ExactEnds ends;
  for (int s = 0; s < count; s++) {
    ends[s].push_back(s);
    for (int t = s + 1; t < count; t++) {
      IndexRamp ramp(s, t, table[s], table[t]);
      ramp.Next();
      int i = s + 1;
      while (i < t && ramp.Next() == table[i]) i++;
      if (i == t) ends[s].push_back(t);
    }
  }
  return ends;
}

IndexRange Exact(const uint8_t* table, int s, int t) {
  return {s, t, table[s], table[t]};
}

// A block's own range: entries k to l, the ramp from c to d; chained when
// a range before it ends under it.
// Or a range whose start lies under an exact range before it, shown from
// `shown` on (-1 for none), that range from `over` to shown - 1.
struct Block {
  int k, l, c, d;
  bool chained = false;
  int shown = -1, over = 0;
};

// A range whose end lies under the next block's own range: entries k to l,
// the ramp from the table's own value at k to d, showing k to the next
// block's start; chained when a range before it ends under it in turn.
struct Tail {
  int k, l, d;
  bool chained;
};

// The fewest exact ranges over the entries of the block that its ramp gets
// wrong (its ends too, when they do not show), appended to chosen when it
// is given.
int LaidOver(const uint8_t* table, const ExactEnds& ends, const Block& block,
             std::vector<IndexRange>* chosen) {
  const int k = block.k, l = block.l;
  // Only entries k to l + 1 of these are set and read.
  std::array<bool, 256> wrong;
  IndexRamp ramp(k, l, block.c, block.d);
  for (int i = k; i <= l; i++) wrong[i] = ramp.Next() != table[i];
  std::array<int, 257> nextWrong;
  nextWrong[l + 1] = l + 1;
  for (int i = l; i >= k; i--) nextWrong[i] = wrong[i] ? i : nextWrong[i + 1];
  // cost[i]: the fewest ranges that mend every wrong entry before i, none
  // running on past i - 1; from[i] where the last of them starts (or -1).
  std::array<int, 258> cost, from;
  std::fill(cost.begin() + k, cost.begin() + l + 2, kUnreached);
  cost[k] = 0;
  for (int i = k; i <= l; i++) {
    if (cost[i] == kUnreached) continue;
    // On a tie the entry shows the block's own ramp: the shorter text.
    if (!wrong[i] && cost[i] <= cost[i + 1]) cost[i + 1] = cost[i], from[i + 1] = -1;
    // A range that mends nothing is never worth its place.
    const std::vector<int>& exact = ends[i];
    for (auto t = std::lower_bound(exact.begin(), exact.end(), nextWrong[i]);
         t != exact.end() && *t <= l; ++t) {
      // On a tie the later start: the shorter range.
      if (cost[i] + 1 <= cost[*t + 1]) cost[*t + 1] = cost[i] + 1, from[*t + 1] = i;
    }
  }
  if (chosen && cost[l + 1] < kUnreached) {
    std::vector<IndexRange> laid;
    for (int i = l + 1; i > k;) {
      if (from[i] < 0) {
        i--;
      } else {
        laid.push_back(Exact(table, from[i], i - 1));
        i = from[i];
      }
    }
    chosen->insert(chosen->end(), laid.rbegin(), laid.rend());
  }
  return cost[l + 1];
}

// The values from lo to hi within 0..255 of a ramp's hidden end: first
// to last.
struct EndValues {
  int first, last;
};

EndValues Within(double lo, double hi) {
  return {std::max(0, static_cast<int>(std::floor(lo))),
          std::min(255, static_cast<int>(std::ceil(hi)))};
}

void AddEnds(double lo, double hi, std::vector<int>* values) {
  const EndValues ends = Within(lo, hi);
  for (int v = ends.first; v <= ends.last; v++) values->push_back(v);
}

// The blocks over k..l worth trying: the ramp between the table's own ends,
// and the ramps whose one end lies under an exact range laid over it, the
// hidden end's value one that makes the first entry shown beside that
// range come out right.
std::vector<Block> BlocksOver(const uint8_t* table, const ExactEnds& ends,
                              const ExactEnds& starts, int k, int l) {
  std::vector<Block> blocks = {{k, l, table[k], table[l]}};
  if (l - k >= kMostWithAnEndHidden) return blocks;
  const double span = l - k;
  std::vector<int> values;
  for (int u : ends[k]) {  // k..u laid over the ramp's start; u + 1 shows
    const int v = u + 1;
    if (v >= l) break;
    values.clear();
    const double shown = table[v], d = table[l];
    AddEnds(((shown - 0.5) * span - d * (v - k)) / (l - v),
            ((shown + 0.5) * span - d * (v - k)) / (l - v), &values);
    for (int c : values) {
      if (c != table[k]) blocks.push_back({k, l, c, table[l]});
    }
  }
  for (int s : starts[l]) {  // s..l laid over the ramp's end; s - 1 shows
    const int v = s - 1;
    if (v <= k) continue;
    values.clear();
    const double shown = table[v], c = table[k];
    AddEnds(((shown - 0.5) * span - c * (l - v)) / (v - k),
            ((shown + 0.5) * span - c * (l - v)) / (v - k), &values);
    for (int d : values) {
      if (d != table[l]) blocks.push_back({k, l, table[k], d});
    }
  }
  return blocks;
}

// The end of a ramp from the table's own value at k over k..l that makes
// entries k to s - 1 right (s at least k + 2, l at least s), or -1.
int HiddenEnd(const uint8_t* table, int k, int l, int s) {
  const int v = s - 1;
  const double span = l - k, shown = table[v], c = table[k];
  const EndValues values = Within(((shown - 0.5) * span - c * (l - v)) / (v - k),
                                  ((shown + 0.5) * span - c * (l - v)) / (v - k));
  for (int d = values.first; d <= values.last; d++) {
    IndexRamp ramp(k, l, table[k], d);
    ramp.Next();
    int i = k + 1;
    while (i < s && ramp.Next() == table[i]) i++;
    if (i == s) return d;
  }
  return -1;
}

// The start of a ramp to the table's own value at l over k..l that makes
// entries s to l right (s above k, l at least s + 1), or -1.
int HiddenStart(const uint8_t* table, int k, int l, int s) {
  const double span = l - k, shown = table[s], d = table[l];
  const EndValues values = Within(((shown - 0.5) * span - d * (s - k)) / (l - s),
                                  ((shown + 0.5) * span - d * (s - k)) / (l - s));
  for (int c = values.first; c <= values.last; c++) {
    IndexRamp ramp(k, l, c, table[l]);
    for (int i = k; i < s; i++) ramp.Next();
    int i = s;
    while (i < l && ramp.Next() == table[i]) i++;
    if (i == l) return c;
  }
  return -1;
}

}  // namespace

std::vector<IndexRange> ShortestIndexRanges(const uint8_t* table, int count) {
  const ExactEnds ends = FindExactRamps(table, count);
  ExactEnds starts;  // for every entry t the entries s whose exact ramp ends at t
  for (int s = 0; s < count; s++) {
    for (int t : ends[s]) starts[t].push_back(s);
  }
  // best[j]: the fewest ranges that make entries 0..j-1; chosen[j] the
  // last block (k -1: entry j-1 is its own index).
  std::array<int, 257> best;
  std::array<Block, 257> chosen;
  // tailCost[s][o]: the fewest ranges that make entries 0..s-1 with the
  // last of them running on under the next block, to s + o at most;
  // tailFrom[s][o] that range.
  std::vector<std::array<int, kMostWithAnEndHidden>> tailCost(count + 1);
  std::vector<std::array<Tail, kMostWithAnEndHidden>> tailFrom(count + 1);
  // The fewest ranges before a block over k..l.
  auto before = [&](int k, int l) {
    return std::min(best[k], tailCost[k][std::min(l - k, kMostWithAnEndHidden - 1)]);
  };
  // coverCost[j][o]: the fewest ranges that make entries 0..j-1, the last
  // of them an exact range over j-1-o at least; coverFrom[j][o] its start.
  std::vector<std::array<int, kMostWithAnEndHidden>> coverCost(count + 1);
  std::vector<std::array<int, kMostWithAnEndHidden>> coverFrom(count + 1);
  best[0] = 0;
  for (int j = 1; j <= count; j++) {
    const int s = j - 1;  // the tails that end under a block starting at s
    for (int o = 0; o < kMostWithAnEndHidden; o++) {
      const int l = s + o;
      tailCost[s][o] = o > 0 ? tailCost[s][o - 1] : kUnreached;
      if (tailCost[s][o] < kUnreached) tailFrom[s][o] = tailFrom[s][o - 1];
      for (int k = std::max(0, l - kMostWithAnEndHidden); l < count && k + 2 <= s; k++) {
        const int cost = before(k, l) + 1;
        if (cost >= tailCost[s][o]) continue;
        const int d = HiddenEnd(table, k, l, s);
        if (d >= 0) tailCost[s][o] = cost, tailFrom[s][o] = {k, l, d, cost - 1 < best[k]};
      }
    }
    const int l = j - 1;
    for (int o = 0; o < kMostWithAnEndHidden; o++) {
      coverCost[j][o] = kUnreached;
      for (int k0 : starts[l]) {
        if (k0 > l - o) break;
        const int cost = before(k0, l) + 1;
        if (cost < coverCost[j][o]) coverCost[j][o] = cost, coverFrom[j][o] = k0;
      }
    }
    best[j] = kUnreached;
    if (table[l] == l) best[j] = best[l], chosen[j].k = -1;
    for (int k = std::max(0, l - kMostWithAnEndHidden); k < l; k++) {
      for (int shown = k + 1; shown < l; shown++) {  // k..shown-1 under the range before
        const int cost = coverCost[shown][shown - 1 - k] + 1;
        if (cost >= best[j]) continue;
        const int c = HiddenStart(table, k, l, shown);
        if (c >= 0) best[j] = cost, chosen[j] = {k, l, c, table[l], false, shown, coverFrom[shown][shown - 1 - k]};
      }
    }
    for (int k = l; k >= 0; k--) {
      const int first = before(k, l);
      const bool chained = first < best[k];
      if (first + 1 >= best[j]) continue;
      if (std::binary_search(ends[k].begin(), ends[k].end(), l)) {
        best[j] = first + 1, chosen[j] = {k, l, table[k], table[l], chained};
        continue;
      }
      // A block that is not one exact range takes two ranges at least.
      if (first + 2 >= best[j]) continue;
      for (Block block : BlocksOver(table, ends, starts, k, l)) {
        const int cost = first + 1 + LaidOver(table, ends, block, nullptr);
        block.chained = chained;
        if (cost < best[j]) best[j] = cost, chosen[j] = block;
      }
    }
  }
  std::vector<std::vector<IndexRange>> blocks;
  for (int j = count; j > 0;) {
    const Block& block = chosen[j];
    if (block.k < 0) {
      j--;
      continue;
    }
    std::vector<IndexRange> ranges = {{block.k, block.l, block.c, block.d}};
    Tail under = {block.k, block.l, 0, block.chained};
    if (block.shown < 0) {
      LaidOver(table, ends, block, &ranges);
    } else {
      under = {block.over, block.shown - 1, 0, before(block.over, block.shown - 1) < best[block.over]};
      ranges.push_back(Exact(table, under.k, under.l));
    }
    j = under.k;
    // The ranges that end under it, the one it covers last.
    for (; under.chained;) {
      under = tailFrom[j][std::min(under.l - j, kMostWithAnEndHidden - 1)];
      ranges.insert(ranges.begin(), {under.k, under.l, table[under.k], under.d});
      j = under.k;
    }
    blocks.push_back(ranges);
  }
  std::vector<IndexRange> ranges;
  for (auto block = blocks.rbegin(); block != blocks.rend(); ++block) {
    ranges.insert(ranges.end(), block->begin(), block->end());
  }
  return ranges;
}

std::string IndexRangesText(const std::vector<IndexRange>& ranges) {
  std::string text;
  for (const IndexRange& r : ranges) {
    if (!text.empty()) text += ',';
    text += std::to_string(r.first) + ':' + std::to_string(r.last) + '=' +
            std::to_string(r.start) + ':' + std::to_string(r.end);
  }
  return text;
}

}  // namespace rampel
