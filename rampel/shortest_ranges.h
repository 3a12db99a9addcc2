// The shortest index-range text of a table: the fewest ranges a:b=c:d
// whose application, in order, to the identity gives exactly the table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rampel {

// Entries first to last (first not above last) become the index ramp from
// start to end.
struct IndexRange {
  int first, last, start, end;
};

// The fewest ranges that make the table of count entries from the identity,
// among the lists of this kind: blocks in order, entries between them their
// own index; a block is one range, or a range with ranges laid over it that
// stand apart and hold the table's own ramps (each exact over its entries),
// over what it gets wrong: its two ends show, or in a block of at most 16
// entries one of them may lie under a range laid over it. Besides, a range
// of at most 17 entries whose start shows may run on under the next block's
// own range (its end hidden; a chain of such ranges too), and one whose end
// shows may start under an exact range before it. Blocks in order, a
// block's own range before those laid over it, the ranges hidden under a
// range before it.
std::vector<IndexRange> ShortestIndexRanges(const uint8_t* table, int count);

// The ranges as a translation's text, "a:b=c:d" comma-separated; none give
// the empty text.
std::string IndexRangesText(const std::vector<IndexRange>& ranges);

}  // namespace rampel
