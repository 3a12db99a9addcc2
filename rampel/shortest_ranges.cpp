// The shortest list by dynamic programming. Whether one range makes the
// table over s..t depends on s and t alone: its ramp must run from the
// table's own value at s to its own at t. So every such pair is tried once,
// and a block's ranges laid over its wrong entries are the fewest exact
// ones that cover them, found as the blocks are. A block's end under a
// range laid over it can take any value; only those that make the entry
// shown beside that range come out right are tried.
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

// A block's own range: entries k to l, the ramp from c to d.
struct Block {
  int k, l, c, d;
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

// The values from lo to hi within 0..255 of a ramp's hidden end.
void AddEnds(double lo, double hi, std::vector<int>* values) {
  for (int v = std::max(0, static_cast<int>(std::floor(lo)));
       v <= std::min(255, static_cast<int>(std::ceil(hi))); v++) {
    values->push_back(v);
  }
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
  best[0] = 0;
  for (int j = 1; j <= count; j++) {
    const int l = j - 1;
    best[j] = kUnreached;
    if (table[l] == l) best[j] = best[l], chosen[j].k = -1;
    for (int k = l; k >= 0; k--) {
      if (best[k] + 1 >= best[j]) continue;
      if (std::binary_search(ends[k].begin(), ends[k].end(), l)) {
        best[j] = best[k] + 1, chosen[j] = {k, l, table[k], table[l]};
        continue;
      }
      // A block that is not one exact range takes two ranges at least.
      if (best[k] + 2 >= best[j]) continue;
      for (const Block& block : BlocksOver(table, ends, starts, k, l)) {
        const int cost = best[k] + 1 + LaidOver(table, ends, block, nullptr);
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
    LaidOver(table, ends, block, &ranges);
    blocks.push_back(ranges);
    j = block.k;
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
