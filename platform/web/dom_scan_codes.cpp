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
    {"Escape", 0x01},
    {"Digit1", 0x02},
    {"Digit2", 0x03},
    {"Digit3", 0x04},
    {"Digit4", 0x05},
    {"Digit5", 0x06},
    {"Digit6", 0x07},
    {"Digit7", 0x08},
    {"Digit8", 0x09},
    {"Digit9", 0x0A},
    {"Digit0", 0x0B},
    {"Minus", 0x0C},
    {"Equal", 0x0D},
    {"Backspace", 0x0E},
    {"Tab", 0x0F},
    {"KeyQ", 0x10},
    {"KeyW", 0x11},
    {"KeyE", 0x12},
    {"KeyR", 0x13},
    {"KeyT", 0x14},
    {"KeyY", 0x15},
    {"KeyU", 0x16},
    {"KeyI", 0x17},
    {"KeyO", 0x18},
    {"KeyP", 0x19},
    {"BracketLeft", 0x1A},
    {"BracketRight", 0x1B},
    {"Enter", 0x1C},
    {"ControlLeft", 0x1D},
    {"KeyA", 0x1E},
    {"KeyS", 0x1F},
    {"KeyD", 0x20},
    {"KeyF", 0x21},
    {"KeyG", 0x22},
    {"KeyH", 0x23},
    {"KeyJ", 0x24},
    {"KeyK", 0x25},
    {"KeyL", 0x26},
    {"Semicolon", 0x27},
    {"Quote", 0x28},
    {"Backquote", 0x29},
    {"ShiftLeft", 0x2A},
    {"Backslash", 0x2B},
    {"KeyZ", 0x2C},
    {"KeyX", 0x2D},
    {"KeyC", 0x2E},
    {"KeyV", 0x2F},
    {"KeyB", 0x30},
    {"KeyN", 0x31},
    {"KeyM", 0x32},
    {"Comma", 0x33},
    {"Period", 0x34},
    {"Slash", 0x35},
    {"ShiftRight", 0x36},
    {"NumpadMultiply", 0x37},
    {"AltLeft", 0x38},
    {"Space", 0x39},
    {"CapsLock", 0x3A},
    {"F1", 0x3B},
    {"F2", 0x3C},
    {"F3", 0x3D},
    {"F4", 0x3E},
    {"F5", 0x3F},
    {"F6", 0x40},
    {"F7", 0x41},
    {"F8", 0x42},
    {"F9", 0x43},
    {"F10", 0x44},
    {"NumLock", 0x45},
    {"ScrollLock", 0x46},
    {"Numpad7", 0x47},
    {"Numpad8", 0x48},
    {"Numpad9", 0x49},
    {"NumpadSubtract", 0x4A},
    {"Numpad4", 0x4B},
    {"Numpad5", 0x4C},
    {"Numpad6", 0x4D},
    {"NumpadAdd", 0x4E},
    {"Numpad1", 0x4F},
    {"Numpad2", 0x50},
    {"Numpad3", 0x51},
    {"Numpad0", 0x52},
    {"NumpadDecimal", 0x53},
    {"IntlBackslash", 0x56},
    {"F11", 0x57},
    {"F12", 0x58},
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

static const DomKey* Find(std::span<const DomKey> table, const char* code) {
  for (const DomKey& key : table) {
    if (std::strcmp(key.code, code) == 0) return &key;
  }
  return nullptr;
}

// What the key is on the PC keyboard.
static ScanKey KeyOf(const char* code) {
  if (std::strcmp(code, "PrintScreen") == 0) return {ScanKind::kPrintScreen, 0};
  if (std::strcmp(code, "Pause") == 0) return {ScanKind::kPause, 0};
  if (const DomKey* plain = Find(kPlainKeys, code)) return {ScanKind::kPlain, plain->scan};
  if (const DomKey* grey = Find(kGreyKeys, code)) return {ScanKind::kGrey, grey->scan};
  return {ScanKind::kNone, 0};
}

int DomPressCodes(const char* code, uint8_t bytes[kMaxScanBytes]) {
  return ScanBytes(KeyOf(code), false, bytes);
}

int DomReleaseCodes(const char* code, uint8_t bytes[kMaxScanBytes]) {
  return ScanBytes(KeyOf(code), true, bytes);
}
