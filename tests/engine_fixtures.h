// Build's palette and lookup files made byte by byte from palettes of 6-bit
// terms, for the readers' tests: the rows and tables a palette reader skips
// are filled with bytes of every value, so that reading one of them as the
// palette shows.
#pragma once

#include <string>

#include "formats/engine_files.h"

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

inline std::string FillerBytes(size_t count) {
  std::string bytes(count, '\0');
  for (size_t i = 0; i < count; i++) bytes[i] = static_cast<char>(i * 7 + 200);
  return bytes;
}

// A palette file: the terms, the shade count, its rows and the
// translucency table, then the bytes given (an extension, or a damage).
inline std::string PaletteDatOf(const std::string& terms, int shades,
                                const std::string& after = "") {
  std::string file = terms;
  file += static_cast<char>(shades & 0xFF);
  file += static_cast<char>(shades >> 8);
  return file + FillerBytes(size_t(shades) * 256 + kTranslucencyBytes) + after;
}

// The extension of the tables given, its last byte the logarithm when not 0.
inline std::string ExtensionOf(int tables, int logarithm) {
  std::string bytes = kMoreBlendTab;
  bytes += static_cast<char>(tables);
  bytes += FillerBytes(size_t(tables) * (1 + kTranslucencyBytes));
  if (logarithm) bytes += static_cast<char>(logarithm);
  return bytes;
}

// The older palette file of 41,600 bytes.
inline std::string OldPaletteDatOf(const std::string& terms) {
  return terms + FillerBytes(kOldPaletteDatBytes - kPaletteBytes);
}

// A lookup file of the remaps counted and the five palettes of 6-bit terms.
inline std::string LookupDatOf(int remaps, const std::string (&palettes)[kLookupPalettes]) {
  std::string file(1, static_cast<char>(remaps));
  file += FillerBytes(size_t(remaps) * 257);
  for (const std::string& terms : palettes) file += terms;
  return file;
}
