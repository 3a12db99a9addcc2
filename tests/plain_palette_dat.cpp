// Build's tables by the rule itself.
#include "tests/plain_palette_dat.h"

// Matches 6-bit colours by a weighted squared distance and builds a translucency table from that.
// PlainTranslucencyTable moves each row colour toward each column colour by ratio 256ths and
// passes the result to PlainSixBitNearest, which returns -1 when no entry is allowed.
int PlainSixBitNearest(const uint8_t* terms, const std::array<bool, 256>& allowed, int red,
                       int green, int blue) {
  int best = -1;
  int32_t bestDistance = 0;
  for (int e = 0; e < 256; e++) {
    if (!allowed[e]) continue;
    const int dr = terms[3 * e] - red, dg = terms[3 * e + 1] - green, db = terms[3 * e + 2] - blue;
    const int32_t distance = 30 * dr * dr + 59 * dg * dg + 11 * db * db;
    if (best < 0 || distance < bestDistance) best = e, bestDistance = distance;
  }
  return best;
}

void PlainTranslucencyTable(const uint8_t* terms, const std::array<bool, 256>& allowed, int ratio,
                            uint8_t* table) {
  for (int row = 0; row < 256; row++) {
    for (int col = 0; col < 256; col++) {
      int t[3];
      for (int k = 0; k < 3; k++) {
        const int r = terms[3 * row + k], c = terms[3 * col + k];
        // Floor division by 256, for negative differences too.
        const int part = (c - r) * ratio + 128;
        // Plain division would truncate toward zero, so negatives are rounded away from it by
        // hand: part -1 gives -1, and -256 also gives -1.
        t[k] = r + (part >= 0 ? part / 256 : -((-part + 255) / 256));
      }
      table[row * 256 + col] =
          static_cast<uint8_t>(PlainSixBitNearest(terms, allowed, t[0], t[1], t[2]));
    }
  }
}
