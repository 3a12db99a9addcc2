// Build's palette file: every part built through one matcher, whose kept
// answers the shades, the table and the extension's tables share.
#include "packel/palette_dat.h"

#include <cstring>

#include "match/blend_table.h"

namespace packel {

// Builds the palette file in 6-bit terms. PaletteDatBytes works out the full length first, then
// has the shade rows and translucency table written into their places in the buffer, and after
// them the extension if extra tables were asked for. Tables at a ratio share one SixBitMatch with
// the shades; those that add or take away light go through BuildBlendTable.
void BuildShadeRows(const uint8_t* terms, int count, const std::array<int, 3>& fade,
                    SixBitMatch* match, uint8_t* rows) {
  for (int s = 0; s < count; s++) {
    for (int e = 0; e < 256; e++) {
      const uint8_t* p = terms + 3 * e;
      // Shade 0 leaves the terms unchanged but is still matched, so an entry can become another of
      // the same colour. At shade 16 of 32 toward 0, a term of 40 becomes 20.
      rows[s * 256 + e] = static_cast<uint8_t>(match->Nearest(ShadeTerm(p[0], fade[0], s, count),
                                                              ShadeTerm(p[1], fade[1], s, count),
                                                              ShadeTerm(p[2], fade[2], s, count)));
    }
  }
}

void BuildTranslucencyTable(const uint8_t* terms, int ratio, SixBitMatch* match, uint8_t* table) {
  for (int row = 0; row < 256; row++) {
    const uint8_t* r = terms + 3 * row;
    for (int col = 0; col < 256; col++) {
      const uint8_t* c = terms + 3 * col;
      // With row term 10, column term 40 and ratio 170 the result is 30; ratio 0 gives the row's
      // colour, 256 the column's.
      table[row << 8 | col] = static_cast<uint8_t>(
          match->Nearest(TranslucentTerm(r[0], c[0], ratio), TranslucentTerm(r[1], c[1], ratio),
                         TranslucentTerm(r[2], c[2], ratio)));
    }
  }
}

std::vector<uint8_t> PaletteDatBytes(const PackelSettings& settings, const uint8_t* terms,
                                     const std::array<bool, 256>& allowed) {
  const size_t tableAt = kShadesAt + size_t(settings.shades) * 256;
  size_t length = tableAt + kTranslucencyBytes;
  if (!settings.extras.empty()) {
    // The name, the count byte, an index byte with each table, and one byte more if -A was given.
    // The writes below must add up to exactly this.
    length += kMoreBlendTabName + 1 + settings.extras.size() * (1 + kTranslucencyBytes) +
              (settings.alphaLogarithm > 0);
  }
  std::vector<uint8_t> file(length);
  std::memcpy(file.data(), terms, kPaletteBytes);
  // Two bytes, low first: 256 shades are stored as 0, 1.
  file[kShadeCountAt] = static_cast<uint8_t>(settings.shades);
  file[kShadeCountAt + 1] = static_cast<uint8_t>(settings.shades >> 8);
  // The fade colour comes in 8-bit terms, and the shift brings it to the palette's scale: 255
  // becomes 63.
  const std::array<int, 3> fade = {settings.fade.color[0] >> 2, settings.fade.color[1] >> 2,
                                   settings.fade.color[2] >> 2};
  SixBitMatch match(terms, allowed, settings.perceived);
  BuildShadeRows(terms, settings.shades, fade, &match, &file[kShadesAt]);
  BuildTranslucencyTable(terms, settings.ratio, &match, &file[tableAt]);
  if (settings.extras.empty()) return file;

  size_t at = tableAt + kTranslucencyBytes;
  std::memcpy(&file[at], kMoreBlendTab, kMoreBlendTabName);
  at += kMoreBlendTabName;
  file[at++] = static_cast<uint8_t>(settings.extras.size());
  const BlendSettings blend{PaletteOfSixBitTerms({terms, kPaletteBytes}), allowed,
                            BlendMode::kBlend, settings.perceived};
  for (const ExtraTable& extra : settings.extras) {
    file[at++] = static_cast<uint8_t>(extra.index);
    if (extra.rule == ExtraRule::kRatio) {
      BuildTranslucencyTable(terms, extra.amount, &match, &file[at]);
    } else {
      // A copy, so the mode set for one table does not carry over to the next.
      BlendSettings lights = blend;
      lights.mode =
          extra.rule == ExtraRule::kAdditive ? BlendMode::kAdditive : BlendMode::kSubtractive;
      BuildBlendTable(lights, extra.amount, &file[at]);
    }
    at += kTranslucencyBytes;
  }
  // The loop has left at just past the last table, on the byte reserved for this.
  if (settings.alphaLogarithm > 0) file[at] = static_cast<uint8_t>(settings.alphaLogarithm);
  return file;
}

}  // namespace packel
