// Build palette files for tests, made of three parts: the bytes before the
// shade rows (the palette of 6-bit terms, and the count but in the older
// form), the shade rows, and the bytes after them (the translucency table
// or the half table, and any extension). Every part is of bytes of its own,
// so that a byte moved or lost shows.
#pragma once

#include <string>

struct PaletteFileParts {
  std::string head, shades, tail;
  std::string Whole() const { return head + shades + tail; }
};

// count bytes counting up from first by step.
inline std::string PatternBytes(size_t count, int first, int step) {
  std::string bytes(count, '\0');
  for (size_t i = 0; i < count; i++) bytes[i] = static_cast<char>(first + step * int(i));
  return bytes;
}

// The palette of 6-bit terms: 0 to 63 over and over.
inline std::string SixBitPalette() {
  std::string palette(768, '\0');
  for (int i = 0; i < 768; i++) palette[i] = static_cast<char>(i % 64);
  return palette;
}

// A palette file with a count of that many shades, its table followed by an
// extension of that many tables when there are any, with its last byte
// when alphaLogarithm is not 0.
inline PaletteFileParts PaletteFile(int shades, int extensionTables = 0, int alphaLogarithm = 0) {
  PaletteFileParts file;
  file.head = SixBitPalette() + char(shades & 0xFF) + char(shades >> 8);
  file.shades = PatternBytes(size_t(shades) * 256, 1, 5);
  file.tail = PatternBytes(65536, 2, 3);
  if (extensionTables > 0) {
    file.tail += "MoreBlendTab" + std::string(1, char(extensionTables));
    for (int t = 0; t < extensionTables; t++) {
      file.tail += char(t + 1) + PatternBytes(65536, t, 7);
    }
    if (alphaLogarithm) file.tail += char(alphaLogarithm);
  }
  return file;
}

// The older palette file: 32 shades, then the 32,640-byte half table.
inline PaletteFileParts OldPaletteFile() {
  return {SixBitPalette(), PatternBytes(32 * 256, 1, 5), PatternBytes(32640, 4, 9)};
}
