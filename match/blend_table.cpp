// Blend tables, fast and exact. The colour space of the blended colours is
// cut into a coarse grid, and each cell keeps the allowed entries that can
// be nearest to some colour in it; a cell's colour is then measured against
// its cell's list alone. By perceived colour, the kit's matcher, ties to the
// highest index. The rows of every table are shared among a few threads.
#include "match/blend_table.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "match/matcher.h"

namespace {

constexpr int32_t kOne = 4096;

// The grid: kCells cells a side, each kCellWidth component values wide, so
// the cell of a colour times 4096 is its components shifted by kCellShift.
constexpr int kCellWidth = 16;
constexpr int kCells = 256 / kCellWidth;
constexpr int kCellShift = 16;

// One channel of the blended colour, times 4096.
int32_t Blend(BlendMode mode, int32_t foreground, int32_t background, int32_t w1) {
  if (mode == BlendMode::kAdditive)
    return std::min(background * kOne + foreground * w1, 255 * kOne);
  if (mode == BlendMode::kSubtractive) return std::max(background * kOne - foreground * w1, 0);
  return foreground * w1 + background * (kOne - w1);
}

int CellOf(const int32_t* t) {
  return ((t[0] >> kCellShift) * kCells + (t[1] >> kCellShift)) * kCells + (t[2] >> kCellShift);
}

// Every cell's candidates, one after another, in the order of their index:
// the key |c|^2 << 11 and the components of each, so that a candidate's
// error is key - c . T. Every component times 4096 is below 2^20 and every
// error lies within -2^30..2^29: 32 bits hold them.
struct CellLists {
  std::vector<int32_t> key, red, green, blue;
  std::vector<uint8_t> entry;
  std::vector<int32_t> first;  // the first candidate of each cell, and the end
};

// The squared distance from a component value to the nearest and to the
// farthest point of a cell's span lo..lo + kCellWidth.
int32_t NearSquare(int32_t c, int32_t lo) {
  const int32_t d = c < lo ? lo - c : c > lo + kCellWidth ? c - lo - kCellWidth : 0;
  return d * d;
}
int32_t FarSquare(int32_t c, int32_t lo) {
  const int32_t d = std::max(std::abs(c - lo), std::abs(c - lo - kCellWidth));
  return d * d;
}

// The entries that may be chosen, the highest index of each colour alone:
// an entry of the same colour and a lower index ties with it and loses.
std::vector<int> DistinctAllowed(const BlendSettings& settings) {
  std::vector<int> entries;
  for (int c = 255; c >= 0; c--) {
    if (!settings.allowed[c]) continue;
    const uint8_t* p = settings.palette.Color(c);
    bool seen = false;
    for (int e : entries) {
      const uint8_t* q = settings.palette.Color(e);
      seen = seen || (p[0] == q[0] && p[1] == q[1] && p[2] == q[2]);
    }
    if (!seen) entries.push_back(c);
  }
  std::reverse(entries.begin(), entries.end());
  return entries;
}

// A colour anywhere in a cell is no farther from its nearest entry than
// from the entry whose farthest point of the cell is nearest; so an entry
// whose nearest point of the cell is farther than that can never be chosen
// there. Equal distances stay in, for the ties.
CellLists ListCells(const BlendSettings& settings, const std::vector<int>& entries) {
  const int count = static_cast<int>(entries.size());
  // Each component's part of the distances, for every span of the grid.
  std::vector<int32_t> nearParts(3 * kCells * 256), farParts(3 * kCells * 256);
  auto nearPart = [&](int a, int i) { return &nearParts[(a * kCells + i) * 256]; };
  auto farPart = [&](int a, int i) { return &farParts[(a * kCells + i) * 256]; };
  for (int a = 0; a < 3; a++) {
    for (int i = 0; i < kCells; i++) {
      for (int n = 0; n < count; n++) {
        const int32_t c = settings.palette.Color(entries[n])[a];
        nearPart(a, i)[n] = NearSquare(c, i * kCellWidth);
        farPart(a, i)[n] = FarSquare(c, i * kCellWidth);
      }
    }
  }
  CellLists lists;
  for (int i = 0; i < kCells; i++) {
    for (int j = 0; j < kCells; j++) {
      for (int k = 0; k < kCells; k++) {
        const int32_t *nearR = nearPart(0, i), *nearG = nearPart(1, j), *nearB = nearPart(2, k);
        const int32_t *farR = farPart(0, i), *farG = farPart(1, j), *farB = farPart(2, k);
        int32_t nearest[256];
        int32_t bound = INT32_MAX;
        for (int n = 0; n < count; n++) {
          nearest[n] = nearR[n] + nearG[n] + nearB[n];
          bound = std::min(bound, farR[n] + farG[n] + farB[n]);
        }
        int kept[256];
        int keptCount = 0;
        for (int n = 0; n < count; n++) {
          kept[keptCount] = n;
          keptCount += nearest[n] <= bound;
        }
        lists.first.push_back(static_cast<int32_t>(lists.entry.size()));
        for (int m = 0; m < keptCount; m++) {
          const int n = kept[m];
          const uint8_t* p = settings.palette.Color(entries[n]);
          const int32_t r = p[0], g = p[1], b = p[2];
          lists.key.push_back((r * r + g * g + b * b) << 11);
          lists.red.push_back(r);
          lists.green.push_back(g);
          lists.blue.push_back(b);
          lists.entry.push_back(static_cast<uint8_t>(entries[n]));
        }
      }
    }
  }
  lists.first.push_back(static_cast<int32_t>(lists.entry.size()));
  return lists;
}

// The least error among a cell's candidates, ties to the last (the highest
// index).
uint8_t NearestInCell(const CellLists& lists, const int32_t* t) {
  const int cell = CellOf(t);
  int32_t best = INT32_MAX;
  int where = 0;
  for (int n = lists.first[cell]; n < lists.first[cell + 1]; n++) {
    const int32_t error =
        lists.key[n] - (lists.red[n] * t[0] + lists.green[n] * t[1] + lists.blue[n] * t[2]);
    if (error <= best) best = error, where = n;
  }
  return lists.entry[where];
}

// What every thread shares: the settings, the searches and the tables.
struct BlendRun {
  const BlendSettings& settings;
  const std::vector<int>& opacities;
  uint8_t* tables;
  CellLists lists;                   // by distance
  std::optional<Matcher> perceived;  // by perceived colour
  std::atomic<int> next{0};

  static constexpr int kBlockRows = 16;

  // The rows of one block of one table.
  void BuildBlock(int block) {
    const int table = block / (256 / kBlockRows);
    const int firstRow = block % (256 / kBlockRows) * kBlockRows;
    const int32_t w1 = opacities[table] * kOne / 100;
    const uint8_t* palette = settings.palette.colors.data();
    uint8_t* out = tables + static_cast<size_t>(table) * kBlendTableBytes;
    for (int background = firstRow; background < firstRow + kBlockRows; background++) {
      int near = -1;
      for (int foreground = 0; foreground < 256; foreground++) {
        int32_t t[3];
        for (int k = 0; k < 3; k++) {
          t[k] = Blend(settings.mode, palette[3 * foreground + k], palette[3 * background + k], w1);
        }
        uint8_t chosen;
        if (perceived) {
          near = perceived->NearestFraction(t[0] / double(kOne), t[1] / double(kOne),
                                            t[2] / double(kOne), 0, near);
          chosen = static_cast<uint8_t>(near);
        } else {
          chosen = NearestInCell(lists, t);
        }
        out[background * 256 + foreground] = chosen;
      }
    }
  }

  void BuildBlocks() {
    const int blocks = static_cast<int>(opacities.size()) * (256 / kBlockRows);
    for (int block; (block = next.fetch_add(1)) < blocks;) BuildBlock(block);
  }
};

constexpr unsigned kMaxThreads = 4;

}  // namespace

void BuildBlendTables(const BlendSettings& settings, const std::vector<int>& opacities,
                      uint8_t* tables) {
  BlendRun run{settings, opacities, tables, {}, {}};
  if (settings.perceived) {
    // Unbounded: the bound factor plays no part.
    run.perceived.emplace(settings.palette, settings.allowed,
                          MatchRule{Measure::kPerceived, Ties::kHighestIndex});
  } else {
    run.lists = ListCells(settings, DistinctAllowed(settings));
  }
  const unsigned helpers = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads) - 1;
  std::vector<std::thread> others;
  try {
    while (others.size() < helpers) others.emplace_back(&BlendRun::BuildBlocks, &run);
  } catch (const std::system_error&) {
    // No thread to be had: the threads started and this one share the rows.
  }
  run.BuildBlocks();
  for (std::thread& other : others) other.join();
}

void BuildBlendTable(const BlendSettings& settings, int opacity, uint8_t* table) {
  BuildBlendTables(settings, {opacity}, table);
}

