// Scan-code set 1 as the PC keyboard controller sends it: one byte a key,
// bit 7 set on release; the grey keys of the enhanced keyboard after 0xE0;
// Print Screen and Pause sequences of their own. The window and the page
// each name their keys their own way and send these bytes for them.
#pragma once

#include <cstdint>
#include <cstring>

constexpr int kMaxScanBytes = 6;

// A key of the PC keyboard: plain or grey with its code, one of the two
// keys of their own sequences, or none the PC keyboard has.
enum class ScanKind : uint8_t { kNone, kPlain, kGrey, kPrintScreen, kPause };
struct ScanKey {
  ScanKind kind;
  uint8_t code;
};

// The bytes of the key's press (sent again for every auto-repeat), or of
// its release; returns how many were written.
inline int ScanBytes(ScanKey key, bool release, uint8_t bytes[kMaxScanBytes]) {
  // Print Screen is a fake left Shift followed by a grey keypad '*'. Pause
  // is Ctrl and Num Lock pressed and released under the prefix 0xE1, all
  // at once on the press; its release sends nothing.
  static constexpr uint8_t kPrintScreenPress[] = {0xE0, 0x2A, 0xE0, 0x37};
  static constexpr uint8_t kPrintScreenRelease[] = {0xE0, 0xB7, 0xE0, 0xAA};
  static constexpr uint8_t kPause[] = {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5};
  constexpr uint8_t kGreyPrefix = 0xE0;
  const uint8_t releaseBit = release ? 0x80 : 0;
  switch (key.kind) {
    case ScanKind::kPlain: bytes[0] = key.code | releaseBit; return 1;
    case ScanKind::kGrey:
      bytes[0] = kGreyPrefix;
      bytes[1] = key.code | releaseBit;
      return 2;
    case ScanKind::kPrintScreen: {
      const uint8_t* sequence = release ? kPrintScreenRelease : kPrintScreenPress;
      std::memcpy(bytes, sequence, sizeof kPrintScreenPress);
      return sizeof kPrintScreenPress;
    }
    case ScanKind::kPause:
      if (release) return 0;
      std::memcpy(bytes, kPause, sizeof kPause);
      return sizeof kPause;
    case ScanKind::kNone: return 0;
  }
  return 0;
}
