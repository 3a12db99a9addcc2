// The page's keys (the browser's names of them) send the bytes the window
// sends for the same keys, the window's own table being tested beside it;
// keys the PC keyboard lacks send nothing.
#include "platform/web/dom_scan_codes.h"

#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/sdl/scan_codes.h"

namespace {

using Bytes = std::vector<uint8_t>;

// One physical key under both of its names: the string given to the Dom functions and the scancode
// given to the window's. A row pairing two different keys would make the comparison fail or prove
// nothing.
struct SameKey {
  std::string code;
  SDL_Scancode key;
};

// Irregular names are written out in a table; letters, digits 1 to 9 and function keys are added
// by loops, since their names and their SDL scancodes run in step.
std::vector<SameKey> EveryKey() {
  std::vector<SameKey> keys = {
      {"Escape", SDL_SCANCODE_ESCAPE},
      {"Minus", SDL_SCANCODE_MINUS},
      {"Equal", SDL_SCANCODE_EQUALS},
      {"Backspace", SDL_SCANCODE_BACKSPACE},
      {"Tab", SDL_SCANCODE_TAB},
      {"BracketLeft", SDL_SCANCODE_LEFTBRACKET},
      {"BracketRight", SDL_SCANCODE_RIGHTBRACKET},
      {"Enter", SDL_SCANCODE_RETURN},
      {"ControlLeft", SDL_SCANCODE_LCTRL},
      {"Semicolon", SDL_SCANCODE_SEMICOLON},
      {"Quote", SDL_SCANCODE_APOSTROPHE},
      {"Backquote", SDL_SCANCODE_GRAVE},
      {"ShiftLeft", SDL_SCANCODE_LSHIFT},
      {"Backslash", SDL_SCANCODE_BACKSLASH},
      {"Comma", SDL_SCANCODE_COMMA},
      {"Period", SDL_SCANCODE_PERIOD},
      {"Slash", SDL_SCANCODE_SLASH},
      {"ShiftRight", SDL_SCANCODE_RSHIFT},
      {"NumpadMultiply", SDL_SCANCODE_KP_MULTIPLY},
      {"AltLeft", SDL_SCANCODE_LALT},
      {"Space", SDL_SCANCODE_SPACE},
      {"CapsLock", SDL_SCANCODE_CAPSLOCK},
      {"NumLock", SDL_SCANCODE_NUMLOCKCLEAR},
      {"ScrollLock", SDL_SCANCODE_SCROLLLOCK},
      {"NumpadSubtract", SDL_SCANCODE_KP_MINUS},
      {"NumpadAdd", SDL_SCANCODE_KP_PLUS},
      {"NumpadDecimal", SDL_SCANCODE_KP_PERIOD},
      {"Numpad0", SDL_SCANCODE_KP_0},
      {"IntlBackslash", SDL_SCANCODE_NONUSBACKSLASH},
      {"NumpadEnter", SDL_SCANCODE_KP_ENTER},
      {"ControlRight", SDL_SCANCODE_RCTRL},
      {"NumpadDivide", SDL_SCANCODE_KP_DIVIDE},
      {"AltRight", SDL_SCANCODE_RALT},
      {"Home", SDL_SCANCODE_HOME},
      {"ArrowUp", SDL_SCANCODE_UP},
      {"PageUp", SDL_SCANCODE_PAGEUP},
      {"ArrowLeft", SDL_SCANCODE_LEFT},
      {"ArrowRight", SDL_SCANCODE_RIGHT},
      {"End", SDL_SCANCODE_END},
      {"ArrowDown", SDL_SCANCODE_DOWN},
      {"PageDown", SDL_SCANCODE_PAGEDOWN},
      {"Insert", SDL_SCANCODE_INSERT},
      {"Delete", SDL_SCANCODE_DELETE},
      {"MetaLeft", SDL_SCANCODE_LGUI},
      {"MetaRight", SDL_SCANCODE_RGUI},
      {"ContextMenu", SDL_SCANCODE_APPLICATION},
      {"PrintScreen", SDL_SCANCODE_PRINTSCREEN},
      {"Pause", SDL_SCANCODE_PAUSE},
  };
  // A writable array, because the loop steps its last character in place: index 3 goes from 'A' to
  // 'Z' over the 26 passes.
  char letter[] = "KeyA";
  for (int i = 0; i < 26; i++, letter[3]++) {
    // The std::string member copies the characters, so later steps of the array leave stored
    // entries alone.
    keys.push_back({letter, static_cast<SDL_Scancode>(SDL_SCANCODE_A + i)});
  }
  char digit[] = "Digit1", numpad[] = "Numpad1";
  for (int i = 0; i < 9; i++, digit[5]++, numpad[6]++) {
    keys.push_back({digit, static_cast<SDL_Scancode>(SDL_SCANCODE_1 + i)});
    keys.push_back({numpad, static_cast<SDL_Scancode>(SDL_SCANCODE_KP_1 + i)});
  }
  // SDL places 0 after 9, while the character after '9' is ':', so the digit loop can't reach this
  // name. Numpad0 stands in the table for the same reason.
  keys.push_back({"Digit0", SDL_SCANCODE_0});
  for (int i = 0; i < 12; i++) {
    // Room for the longest name, "F12", and its terminating null.
    char function[4];
    std::snprintf(function, sizeof function, "F%d", i + 1);
    keys.push_back({function, static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + i)});
  }
  return keys;
}

TEST(DomScanCodes, KeysSendWhatTheWindowSends) {
  for (const SameKey& same : EveryKey()) {
    uint8_t bytes[kMaxScanBytes], domBytes[kMaxScanBytes];
    int count = PressCodes(same.key, bytes);
    int domCount = DomPressCodes(same.code.c_str(), domBytes);
    // Without this, a key unknown to both sides would pass, as two empty sequences are equal.
    ASSERT_GT(count, 0) << same.code;
    // Comparing vectors checks length and contents together, and leaves out the unset bytes past
    // each count.
    EXPECT_EQ(Bytes(domBytes, domBytes + domCount), Bytes(bytes, bytes + count)) << same.code;
    // The release has no check for zero, so a key for which both sides send nothing here still
    // passes.
    count = ReleaseCodes(same.key, bytes);
    domCount = DomReleaseCodes(same.code.c_str(), domBytes);
    EXPECT_EQ(Bytes(domBytes, domBytes + domCount), Bytes(bytes, bytes + count)) << same.code;
  }
}

TEST(DomScanCodes, KeysThePcLacksSendNothing) {
  // Near misses show that the match must be exact: "keya" differs in case, "KeyAA" extends a valid
  // name, and "F13" is one past the last function key.
  for (const char* code : {"", "Fn", "AudioVolumeUp", "F13", "keya", "KeyAA", "Lang1"}) {
    uint8_t bytes[kMaxScanBytes];
    EXPECT_EQ(DomPressCodes(code, bytes), 0) << code;
    EXPECT_EQ(DomReleaseCodes(code, bytes), 0) << code;
  }
}

}  // namespace
