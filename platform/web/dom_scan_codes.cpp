// The 101/102/104-key PC keyboard in scan-code set 1, by the browser's
// names of its keys. Most keys send one byte, with bit 7 set on release;
// the grey keys of the enhanced keyboard send 0xE0 first; Print Screen and
// Pause send sequences of their own.
#include "platform/web/dom_scan_codes.h"

#include <cstring>
#include <span>

struct DomKey {
  const char* code;
  uint8_t scan;
};

// The keys of the original keyboard.
static constexpr DomKey kPlainKeys[] = {
    {"Escape", 0x01},      {"Digit1", 0x02},       {"Digit2", 0x03},      {"Digit3", 0x04},
    {"Digit4", 0x05},      {"Digit5", 0x06},       {"Digit6", 0x07},      {"Digit7", 0x08},
    {"Digit8", 0x09},      {"Digit9", 0x0A},       {"Digit0", 0x0B},      {"Minus", 0x0C},
    {"Equal", 0x0D},       {"Backspace", 0x0E},    {"Tab", 0x0F},         {"KeyQ", 0x10},
    {"KeyW", 0x11},        {"KeyE", 0x12},         {"KeyR", 0x13},        {"KeyT", 0x14},
    {"KeyY", 0x15},        {"KeyU", 0x16},         {"KeyI", 0x17},        {"KeyO", 0x18},
    {"KeyP", 0x19},        {"BracketLeft", 0x1A},  {"BracketRight", 0x1B}, {"Enter", 0x1C},
    {"ControlLeft", 0x1D}, {"KeyA", 0x1E},         {"KeyS", 0x1F},        {"KeyD", 0x20},
    {"KeyF", 0x21},        {"KeyG", 0x22},         {"KeyH", 0x23},        {"KeyJ", 0x24},
    {"KeyK", 0x25},        {"KeyL", 0x26},         {"Semicolon", 0x27},   {"Quote", 0x28},
    {"Backquote", 0x29},   {"ShiftLeft", 0x2A},    {"Backslash", 0x2B},   {"KeyZ", 0x2C},
    {"KeyX", 0x2D},        {"KeyC", 0x2E},         {"KeyV", 0x2F},        {"KeyB", 0x30},
    {"KeyN", 0x31},        {"KeyM", 0x32},         {"Comma", 0x33},       {"Period", 0x34},
    {"Slash", 0x35},       {"ShiftRight", 0x36},   {"NumpadMultiply", 0x37}, {"AltLeft", 0x38},
    {"Space", 0x39},       {"CapsLock", 0x3A},     {"F1", 0x3B},          {"F2", 0x3C},
    {"F3", 0x3D},          {"F4", 0x3E},           {"F5", 0x3F},          {"F6", 0x40},
    {"F7", 0x41},          {"F8", 0x42},           {"F9", 0x43},          {"F10", 0x44},
    {"NumLock", 0x45},     {"ScrollLock", 0x46},   {"Numpad7", 0x47},     {"Numpad8", 0x48},
    {"Numpad9", 0x49},     {"NumpadSubtract", 0x4A}, {"Numpad4", 0x4B},   {"Numpad5", 0x4C},
    {"Numpad6", 0x4D},     {"NumpadAdd", 0x4E},    {"Numpad1", 0x4F},     {"Numpad2", 0x50},
    {"Numpad3", 0x51},     {"Numpad0", 0x52},      {"NumpadDecimal", 0x53}, {"IntlBackslash", 0x56},
    {"F11", 0x57},         {"F12", 0x58},
};

// The grey keys, sent after the prefix 0xE0; most reuse the code of the
// key they duplicate.
static constexpr DomKey kGreyKeys[] = {
    {"NumpadEnter", 0x1C}, {"ControlRight", 0x1D}, {"NumpadDivide", 0x35}, {"AltRight", 0x38},
    {"Home", 0x47},        {"ArrowUp", 0x48},      {"PageUp", 0x49},       {"ArrowLeft", 0x4B},
    {"ArrowRight", 0x4D},  {"End", 0x4F},          {"ArrowDown", 0x50},    {"PageDown", 0x51},
    {"Insert", 0x52},      {"Delete", 0x53},       {"MetaLeft", 0x5B},     {"MetaRight", 0x5C},
    {"ContextMenu", 0x5D},
};

constexpr uint8_t kGreyPrefix = 0xE0;
constexpr uint8_t kReleaseBit = 0x80;

static const DomKey* Find(std::span<const DomKey> table, const char* code) {
  for (const DomKey& key : table) {
    if (std::strcmp(key.code, code) == 0) return &key;
  }
  return nullptr;
}

static int Copy(std::span<const uint8_t> from, uint8_t bytes[kMaxDomScanBytes]) {
  std::memcpy(bytes, from.data(), from.size());
  return static_cast<int>(from.size());
}

// The bytes of a press, or of a release when releaseBit is 0x80.
static int KeyCodes(const char* code, uint8_t releaseBit, uint8_t bytes[kMaxDomScanBytes]) {
  if (const DomKey* plain = Find(kPlainKeys, code)) {
    bytes[0] = plain->scan | releaseBit;
    return 1;
  }
  if (const DomKey* grey = Find(kGreyKeys, code)) {
    bytes[0] = kGreyPrefix;
    bytes[1] = grey->scan | releaseBit;
    return 2;
  }
  return 0;
}

int DomPressCodes(const char* code, uint8_t bytes[kMaxDomScanBytes]) {
  // Print Screen is a fake left Shift followed by a grey keypad '*'; Pause
  // is Ctrl and Num Lock pressed and released under 0xE1, all on the press.
  static constexpr uint8_t kPrintScreen[] = {0xE0, 0x2A, 0xE0, 0x37};
  static constexpr uint8_t kPause[] = {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5};
  if (std::strcmp(code, "PrintScreen") == 0) return Copy(kPrintScreen, bytes);
  if (std::strcmp(code, "Pause") == 0) return Copy(kPause, bytes);
  return KeyCodes(code, 0, bytes);
}

int DomReleaseCodes(const char* code, uint8_t bytes[kMaxDomScanBytes]) {
  static constexpr uint8_t kPrintScreen[] = {0xE0, 0xB7, 0xE0, 0xAA};
  if (std::strcmp(code, "PrintScreen") == 0) return Copy(kPrintScreen, bytes);
  if (std::strcmp(code, "Pause") == 0) return 0;  // the press sent the release too
  return KeyCodes(code, kReleaseBit, bytes);
}
