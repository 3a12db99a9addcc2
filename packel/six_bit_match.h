// The entry of a palette of 6-bit terms nearest a colour of 6-bit terms,
// among the entries allowed: by the engine's weighting of the differences,
// 30 dR^2 + 59 dG^2 + 11 dB^2, ties to the lowest index; or by the kit's
// perceived matcher on the terms << 2. Every colour's answer is kept, as a
// table asks for a few thousand colours sixty-five thousand times.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "match/matcher.h"

namespace packel {

// 30 dR^2 + 59 dG^2 + 11 dB^2.
inline int32_t WeightedDistance(int dr, int dg, int db) {
  return 30 * dr * dr + 59 * dg * dg + 11 * db * db;
}

class SixBitMatch {
 public:
  // terms: 768 bytes of 6-bit terms; at least one entry allowed.
  SixBitMatch(const uint8_t* terms, const std::array<bool, 256>& allowed, bool perceived);

  int Nearest(int red, int green, int blue) {
    int16_t& kept = memo_[red << 12 | green << 6 | blue];
    if (kept < 0) kept = static_cast<int16_t>(Search(red, green, blue));
    return kept;
  }

 private:
  int Search(int red, int green, int blue) const;

  // By distance: the allowed entries, each colour's lowest index alone,
  // ordered by green, and where each green value's search starts.
  struct Candidate {
    int red, green, blue, entry;
  };
  std::vector<Candidate> byGreen_;
  std::array<int, 64> greenStart_{};
  std::optional<Matcher> perceived_;
  std::vector<int16_t> memo_;  // 64^3 colours, -1 until asked
};

}  // namespace packel
