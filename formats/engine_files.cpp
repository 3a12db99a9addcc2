// Build's palette and lookup files: told by their lengths and content, and
// their parts located, so that a reader takes the palette and a tool the
// rows it shows or edits, keeping every other byte.
#include "formats/engine_files.h"

#include <cctype>
#include <cstring>

// The names stay in lower case because LookupPaletteNumber lowers only the word it is given.
const char* const kLookupPaletteNames[kLookupPalettes] = {"water", "slime", "title", "logo",
                                                          "ending"};

// The terms must hold at least kPaletteBytes bytes. The brightest term, 63, becomes 252 and not
// 255.
Palette PaletteOfSixBitTerms(std::span<const uint8_t> terms) {
  Palette palette;
  for (int i = 0; i < kPaletteBytes; i++) palette.colors[i] = static_cast<uint8_t>(terms[i] << 2);
  return palette;
}

// Terms widened by PaletteOfSixBitTerms come back exactly; other colours lose their low two bits,
// so 252 and 255 both give 63.
void SixBitTermsOf(const Palette& palette, uint8_t* terms) {
  for (int i = 0; i < kPaletteBytes; i++) terms[i] = palette.colors[i] >> 2;
}

bool AreSixBitTerms(std::span<const uint8_t> terms) {
  for (int i = 0; i < kPaletteBytes; i++) {
    if (terms[i] > 63) return false;
  }
  return true;
}

// The extension's length from its name on, 0 when the bytes there are not
// a whole one; its counts into the layout.
static size_t ExtensionLength(std::span<const uint8_t> rest, PaletteDatLayout* layout) {
  // Asking for one byte past the name makes the count byte safe to read below.
  if (rest.size() < kMoreBlendTabName + 1 ||
      std::memcmp(rest.data(), kMoreBlendTab, kMoreBlendTabName) != 0) {
    return 0;
  }
  const int tables = rest[kMoreBlendTabName];
  // Two tables end at 12 + 1 + 2 * 65537 = 131087, so the extension is 131087 bytes long, or
  // 131088 with the logarithm. A last byte outside 1 to 7 refuses it whole.
  const size_t tablesEnd = kMoreBlendTabName + 1 + size_t(tables) * (1 + kTranslucencyBytes);
  if (rest.size() == tablesEnd + 1 && rest[tablesEnd] >= 1 && rest[tablesEnd] <= 7) {
    layout->alphaLogarithm = rest[tablesEnd];
  } else if (rest.size() != tablesEnd) {
    return 0;
  }
  layout->extensionTables = tables;
  return rest.size();
}

std::optional<PaletteDatLayout> ReadPaletteDatLayout(std::span<const uint8_t> image) {
  if (image.size() < kShadesAt || !AreSixBitTerms(image.first(kPaletteBytes))) return {};
  PaletteDatLayout layout;
  // The length alone decides here: a file with a count has at least 770 + 256 + 65536 bytes, so
  // the two forms cannot be confused.
  if (image.size() == kOldPaletteDatBytes) {
    layout.old = true;
    layout.shadeCount = kOldShadeCount;
    layout.tableAt = kPaletteBytes + kOldShadeCount * 256;
    layout.extensionAt = image.size();
    return layout;
  }
  layout.shadeCount = image[kShadeCountAt] | image[kShadeCountAt + 1] << 8;
  if (layout.shadeCount < 1 || layout.shadeCount > kMostShades) return {};
  // With 64 shades the table is at 770 + 16384 = 17154 and the extension at 82690.
  layout.tableAt = kShadesAt + size_t(layout.shadeCount) * 256;
  layout.extensionAt = layout.tableAt + kTranslucencyBytes;
  if (image.size() < layout.extensionAt) return {};
  // On success this call also fills in the extension's counts; 0 means stray bytes, and the whole
  // file is refused.
  if (image.size() > layout.extensionAt &&
      ExtensionLength(image.subspan(layout.extensionAt), &layout) == 0) {
    return {};
  }
  return layout;
}

RowsInFile ShadeRows(const PaletteDatLayout& layout) {
  return {layout.old ? size_t(kPaletteBytes) : kShadesAt, layout.shadeCount};
}

RowsInFile ShownRows(const PaletteDatLayout& layout) {
  RowsInFile rows = ShadeRows(layout);
  // The full table directly follows the shades, so raising the count is enough: 64 shades give 320
  // rows. The half table's rows differ in length and cannot be shown so.
  if (!layout.old) rows.count += static_cast<int>(kTranslucencyBytes / 256);
  return rows;
}

// Where a lookup file's palettes start, 0 when the image is not one.
static size_t LookupPalettesAt(std::span<const uint8_t> image) {
  if (image.empty()) return 0;
  // The count byte puts the palettes at 1 or later, which leaves 0 free to mean refusal. Two
  // remaps give 515 and a file of 4355 bytes.
  const size_t at = 1 + size_t(image[0]) * 257;
  if (image.size() != at + kLookupPalettes * kPaletteBytes) return 0;
  for (int i = 0; i < kLookupPalettes; i++) {
    if (!AreSixBitTerms(image.subspan(at + i * kPaletteBytes, kPaletteBytes))) return 0;
  }
  return at;
}

bool IsLookupDat(std::span<const uint8_t> image) { return LookupPalettesAt(image) != 0; }

// The image must already have passed IsLookupDat, as the offset is not checked for 0 here.
Palette LookupPalette(std::span<const uint8_t> image, int which) {
  return PaletteOfSixBitTerms(
      image.subspan(LookupPalettesAt(image) + which * kPaletteBytes, kPaletteBytes));
}

int LookupPaletteNumber(const char* word) {
  if (word[0] >= '1' && word[0] <= '5' && word[1] == '\0') return word[0] - '1';
  for (int i = 0; i < kLookupPalettes; i++) {
    const char* name = kLookupPaletteNames[i];
    size_t k = 0;
    while (name[k] && std::tolower(static_cast<unsigned char>(word[k])) == name[k]) k++;
    // Both must end together, so neither "log" nor "logos" matches "logo".
    if (name[k] == '\0' && word[k] == '\0') return i;
  }
  return -1;
}
