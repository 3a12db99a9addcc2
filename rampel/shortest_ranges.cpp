// The shortest list by dynamic programming. Whether one range makes the
// table over s..t depends on s and t alone: its ramp must run from the
// table's own value at s to its own at t. So every such pair is tried once,
// and a block's ranges laid over its wrong entries are the fewest exact
// ones that cover them, found as the blocks are.
#include "rampel/shortest_ranges.h"

#include <algorithm>
#include <array>
#include <climits>

#include "rampel/index_ramp.h"

namespace rampel {

namespace {

constexpr int kUnreached = INT_MAX / 2;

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

// The fewest exact ranges over the entries k+1..l-1 that the ramp of the
// block k..l gets wrong, appended to chosen when it is given.
int LaidOver(const uint8_t* table, const ExactEnds& ends, int k, int l,
             std::vector<IndexRange>* chosen) {
  // Only entries k to l of these are set and read.
  std::array<bool, 256> wrong;
  IndexRamp ramp(k, l, table[k], table[l]);
  ramp.Next();
  for (int i = k + 1; i < l; i++) wrong[i] = ramp.Next() != table[i];
  std::array<int, 257> nextWrong;
  nextWrong[l] = l;
  for (int i = l - 1; i > k; i--) nextWrong[i] = wrong[i] ? i : nextWrong[i + 1];
  // cost[i]: the fewest ranges that mend every wrong entry before i, none
  // running on past i - 1; from[i] where the last of them starts (or -1).
  std::array<int, 257> cost, from;
  std::fill(cost.begin() + k + 1, cost.begin() + l + 1, kUnreached);
  cost[k + 1] = 0;
  for (int i = k + 1; i < l; i++) {
    if (cost[i] == kUnreached) continue;
    // On a tie the entry shows the block's own ramp: the shorter text.
    if (!wrong[i] && cost[i] <= cost[i + 1]) cost[i + 1] = cost[i], from[i + 1] = -1;
    // A range that mends nothing is never worth its place.
    const std::vector<int>& exact = ends[i];
    for (auto t = std::lower_bound(exact.begin(), exact.end(), nextWrong[i]);
         t != exact.end() && *t < l; ++t) {
      // On a tie the later start: the shorter range.
      if (cost[i] + 1 <= cost[*t + 1]) cost[*t + 1] = cost[i] + 1, from[*t + 1] = i;
    }
  }
  if (chosen) {
    std::vector<IndexRange> laid;
    for (int i = l; i > k + 1;) {
      if (from[i] < 0) {
        i--;
      } else {
        laid.push_back(Exact(table, from[i], i - 1));
        i = from[i];
      }
    }
    chosen->insert(chosen->end(), laid.rbegin(), laid.rend());
  }
  return cost[l];
}

}  // namespace

std::vector<IndexRange> ShortestIndexRanges(const uint8_t* table, int count) {
  const ExactEnds ends = FindExactRamps(table, count);
  // best[j]: the fewest ranges that make entries 0..j-1; start[j] the
  // first entry of the last block (or -1: entry j-1 is its own index).
  std::array<int, 257> best, start;
  best[0] = 0;
  for (int j = 1; j <= count; j++) {
    const int l = j - 1;
    best[j] = kUnreached;
    if (table[l] == l) best[j] = best[l], start[j] = -1;
    for (int k = l; k >= 0; k--) {
      if (best[k] + 1 >= best[j]) continue;
      const bool exact = std::binary_search(ends[k].begin(), ends[k].end(), l);
      // A block that is not one exact range takes two ranges at least.
      if (!exact && best[k] + 2 >= best[j]) continue;
      const int block = exact ? 1 : 1 + LaidOver(table, ends, k, l, nullptr);
      if (best[k] + block < best[j]) best[j] = best[k] + block, start[j] = k;
    }
  }
  std::vector<std::vector<IndexRange>> blocks;
  for (int j = count; j > 0;) {
    if (start[j] < 0) {
      j--;
      continue;
    }
    const int k = start[j], l = j - 1;
    std::vector<IndexRange> block = {Exact(table, k, l)};
    LaidOver(table, ends, k, l, &block);
    blocks.push_back(block);
    j = k;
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
