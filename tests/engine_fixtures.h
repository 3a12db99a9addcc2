// Build's palette and lookup files made byte by byte for tests: a palette
// file in three parts (the bytes before its shade rows, the rows, the bytes
// after them), each of bytes of its own, so that a byte moved, lost or read
// as the palette shows.
#pragma once

#include <string>

#include "formats/engine_files.h"

// count bytes counting up from first by step.
inline std::string PatternBytes(size_t count, int first, int step) {
  std::string bytes(count, '\0');
  for (size_t i = 0; i < count; i++) bytes[i] = static_cast<char>(first + step * int(i));
  return bytes;
}

// A palette of 6-bit terms, each palette of a seed its own.
inline std::string SixBitTerms(int seed) {
  std::string terms(kPaletteBytes, '\0');
  for (int i = 0; i < kPaletteBytes; i++) terms[i] = static_cast<char>((i * seed + seed) % 64);
  return terms;
}

// The palette the terms stand for in 8-bit terms (each << 2).
inline std::string EightBitTerms(const std::string& terms) {
  std::string colors = terms;
  for (char& c : colors) c = static_cast<char>(static_cast<unsigned char>(c) << 2);
  return colors;
}

// The extension of the tables given, its last byte the logarithm when not 0.
inline std::string ExtensionOf(int tables, int logarithm) {
  std::string bytes = kMoreBlendTab;
  bytes += static_cast<char>(tables);
  for (int t = 0; t < tables; t++) bytes += char(t + 1) + PatternBytes(kTranslucencyBytes, t, 7);
  if (logarithm) bytes += static_cast<char>(logarithm);
  return bytes;
}

struct PaletteFileParts {
  std::string head, shades, tail;
  std::string Whole() const { return head + shades + tail; }
};

// A palette file with a count of that many shades, its table followed by an
// extension of that many tables when there are any (with its last byte
// when alphaLogarithm is not 0).
inline PaletteFileParts PaletteFile(int shades, int extensionTables = 0, int alphaLogarithm = 0,
                                    const std::string& terms = SixBitTerms(1)) {
  PaletteFileParts file;
  file.head = terms + char(shades & 0xFF) + char(shades >> 8);
  file.shades = PatternBytes(size_t(shades) * 256, 1, 5);
  file.tail = PatternBytes(kTranslucencyBytes, 2, 3);
  if (extensionTables > 0) file.tail += ExtensionOf(extensionTables, alphaLogarithm);
  return file;
}

// The older palette file: 32 shades, then the 32,640-byte half table.
inline PaletteFileParts OldPaletteFile(const std::string& terms = SixBitTerms(1)) {
  return {terms, PatternBytes(32 * 256, 1, 5), PatternBytes(kHalfTableBytes, 4, 9)};
}

// The whole palette file of the terms and shades, then the bytes given (an
// extension, or a damage).
inline std::string PaletteDatOf(const std::string& terms, int shades,
                                const std::string& after = "") {
  return PaletteFile(shades, 0, 0, terms).Whole() + after;
}

// A lookup file of the remaps counted and the five palettes of 6-bit terms.
inline std::string LookupDatOf(int remaps, const std::string (&palettes)[kLookupPalettes]) {
  std::string file(1, static_cast<char>(remaps));
  file += PatternBytes(size_t(remaps) * 257, 200, 7);
  for (const std::string& terms : palettes) file += terms;
  return file;
}
