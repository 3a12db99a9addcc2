// The search by distance runs out from the target's green, where the
// weighting is heaviest, in both directions, and stops each way once the
// green difference alone outweighs the best distance found.
#include "packel/six_bit_match.h"

#include <algorithm>

#include "formats/engine_files.h"

namespace packel {

// Perceived matching is left wholly to the Matcher, so byGreen_ and greenStart_ are filled only
// for the search by distance.
SixBitMatch::SixBitMatch(const uint8_t* terms, const std::array<bool, 256>& allowed, bool perceived)
    : memo_(64 * 64 * 64, -1) {
  if (perceived) {
    perceived_.emplace(PaletteOfSixBitTerms({terms, kPaletteBytes}), allowed,
                       MatchRule{Measure::kPerceived, Ties::kLowestIndex});
    return;
  }
  std::vector<bool> seen(64 * 64 * 64);
  for (int e = 0; e < 256; e++) {
    const uint8_t* c = terms + 3 * e;
    // Each term must be below 64: 63, 63, 63 gives 262143, the last index of seen.
    const int key = c[0] << 12 | c[1] << 6 | c[2];
    // A disallowed entry does not mark its colour, so a later allowed duplicate still gets in.
    if (!allowed[e] || seen[key]) continue;
    seen[key] = true;
    byGreen_.push_back({c[0], c[1], c[2], e});
  }
  std::stable_sort(byGreen_.begin(), byGreen_.end(),
                   [](const Candidate& a, const Candidate& b) { return a.green < b.green; });
  // Greens 5, 5, 9 give start 0 for g = 5, 2 for g = 6 and 3, the list's size, for g = 10.
  for (int g = 0; g < 64; g++) {
    greenStart_[g] = static_cast<int>(
        std::lower_bound(byGreen_.begin(), byGreen_.end(), g,
                         [](const Candidate& c, int green) { return c.green < green; }) -
        byGreen_.begin());
  }
}

int SixBitMatch::Search(int red, int green, int blue) const {
  if (perceived_) return perceived_->Nearest({red << 2, green << 2, blue << 2}, 0);
  int32_t best = INT32_MAX;
  int bestEntry = 256;
  auto consider = [&](const Candidate& c) {
    const int32_t d = WeightedDistance(c.red - red, c.green - green, c.blue - blue);
    // Candidates come in green order, not index order, so ties must compare entries.
    if (d < best || (d == best && c.entry < bestEntry)) best = d, bestEntry = c.entry;
  };
  const int count = static_cast<int>(byGreen_.size());
  const int start = greenStart_[green];
  for (int n = start; n < count; n++) {
    const int dg = byGreen_[n].green - green;
    // Strictly greater, since an equal distance may still win by a lower index: with best 236, dg
    // = 2 (236) is considered and dg = 3 (531) stops.
    if (59 * dg * dg > best) break;
    consider(byGreen_[n]);
  }
  for (int n = start - 1; n >= 0; n--) {
    const int dg = byGreen_[n].green - green;
    if (59 * dg * dg > best) break;
    consider(byGreen_[n]);
  }
  return bestEntry;
}

}  // namespace packel
