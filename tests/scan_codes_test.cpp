// SDL's keys turned into the PC keyboard's set-1 scan codes: ordinary keys,
// the grey keys beside their keypad twins, the keys with sequences of their
// own, and keys the PC keyboard does not have.
#include "platform/sdl/scan_codes.h"

#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Press(SDL_Scancode key) {
  uint8_t bytes[kMaxScanBytes];
  return Bytes(bytes, bytes + PressCodes(key, bytes));
}

Bytes Release(SDL_Scancode key) {
  uint8_t bytes[kMaxScanBytes];
  return Bytes(bytes, bytes + ReleaseCodes(key, bytes));
}

struct KeyCase {
  SDL_Scancode key;
  Bytes press;
  Bytes release;
};

TEST(ScanCodes, KeysSendTheirSetOneBytes) {
  const KeyCase cases[] = {
      {SDL_SCANCODE_ESCAPE, {0x01}, {0x81}},
      {SDL_SCANCODE_1, {0x02}, {0x82}},
      {SDL_SCANCODE_0, {0x0B}, {0x8B}},
      {SDL_SCANCODE_Q, {0x10}, {0x90}},
      {SDL_SCANCODE_A, {0x1E}, {0x9E}},
      {SDL_SCANCODE_M, {0x32}, {0xB2}},
      {SDL_SCANCODE_BACKSPACE, {0x0E}, {0x8E}},
      {SDL_SCANCODE_TAB, {0x0F}, {0x8F}},
      {SDL_SCANCODE_RETURN, {0x1C}, {0x9C}},
      {SDL_SCANCODE_SPACE, {0x39}, {0xB9}},
      {SDL_SCANCODE_GRAVE, {0x29}, {0xA9}},
      {SDL_SCANCODE_SLASH, {0x35}, {0xB5}},
      {SDL_SCANCODE_NONUSBACKSLASH, {0x56}, {0xD6}},
      {SDL_SCANCODE_F1, {0x3B}, {0xBB}},
      {SDL_SCANCODE_F10, {0x44}, {0xC4}},
      {SDL_SCANCODE_F11, {0x57}, {0xD7}},
      {SDL_SCANCODE_F12, {0x58}, {0xD8}},
      {SDL_SCANCODE_LCTRL, {0x1D}, {0x9D}},
      {SDL_SCANCODE_LSHIFT, {0x2A}, {0xAA}},
      {SDL_SCANCODE_RSHIFT, {0x36}, {0xB6}},
      {SDL_SCANCODE_LALT, {0x38}, {0xB8}},
      {SDL_SCANCODE_CAPSLOCK, {0x3A}, {0xBA}},
      {SDL_SCANCODE_NUMLOCKCLEAR, {0x45}, {0xC5}},
      {SDL_SCANCODE_SCROLLLOCK, {0x46}, {0xC6}},
      {SDL_SCANCODE_KP_MULTIPLY, {0x37}, {0xB7}},
      {SDL_SCANCODE_KP_MINUS, {0x4A}, {0xCA}},
      {SDL_SCANCODE_KP_PLUS, {0x4E}, {0xCE}},
      {SDL_SCANCODE_KP_5, {0x4C}, {0xCC}},
      // The grey keys after their keypad and modifier twins.
      {SDL_SCANCODE_KP_8, {0x48}, {0xC8}},
      {SDL_SCANCODE_UP, {0xE0, 0x48}, {0xE0, 0xC8}},
      {SDL_SCANCODE_KP_4, {0x4B}, {0xCB}},
      {SDL_SCANCODE_LEFT, {0xE0, 0x4B}, {0xE0, 0xCB}},
      {SDL_SCANCODE_KP_6, {0x4D}, {0xCD}},
      {SDL_SCANCODE_RIGHT, {0xE0, 0x4D}, {0xE0, 0xCD}},
      {SDL_SCANCODE_KP_2, {0x50}, {0xD0}},
      {SDL_SCANCODE_DOWN, {0xE0, 0x50}, {0xE0, 0xD0}},
      {SDL_SCANCODE_KP_7, {0x47}, {0xC7}},
      {SDL_SCANCODE_HOME, {0xE0, 0x47}, {0xE0, 0xC7}},
      {SDL_SCANCODE_KP_9, {0x49}, {0xC9}},
      {SDL_SCANCODE_PAGEUP, {0xE0, 0x49}, {0xE0, 0xC9}},
      {SDL_SCANCODE_KP_1, {0x4F}, {0xCF}},
      {SDL_SCANCODE_END, {0xE0, 0x4F}, {0xE0, 0xCF}},
      {SDL_SCANCODE_KP_3, {0x51}, {0xD1}},
      {SDL_SCANCODE_PAGEDOWN, {0xE0, 0x51}, {0xE0, 0xD1}},
      {SDL_SCANCODE_KP_0, {0x52}, {0xD2}},
      {SDL_SCANCODE_INSERT, {0xE0, 0x52}, {0xE0, 0xD2}},
      {SDL_SCANCODE_KP_PERIOD, {0x53}, {0xD3}},
      {SDL_SCANCODE_DELETE, {0xE0, 0x53}, {0xE0, 0xD3}},
      {SDL_SCANCODE_KP_ENTER, {0xE0, 0x1C}, {0xE0, 0x9C}},
      {SDL_SCANCODE_KP_DIVIDE, {0xE0, 0x35}, {0xE0, 0xB5}},
      {SDL_SCANCODE_RCTRL, {0xE0, 0x1D}, {0xE0, 0x9D}},
      {SDL_SCANCODE_RALT, {0xE0, 0x38}, {0xE0, 0xB8}},
      {SDL_SCANCODE_LGUI, {0xE0, 0x5B}, {0xE0, 0xDB}},
      {SDL_SCANCODE_RGUI, {0xE0, 0x5C}, {0xE0, 0xDC}},
      {SDL_SCANCODE_APPLICATION, {0xE0, 0x5D}, {0xE0, 0xDD}},
      // Sequences of their own; Pause sends its release with the press.
      {SDL_SCANCODE_PRINTSCREEN, {0xE0, 0x2A, 0xE0, 0x37}, {0xE0, 0xB7, 0xE0, 0xAA}},
      {SDL_SCANCODE_PAUSE, {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}, {}},
      // Keys the PC keyboard lacks.
      {SDL_SCANCODE_F13, {}, {}},
      {SDL_SCANCODE_KP_EQUALS, {}, {}},
      {SDL_SCANCODE_UNKNOWN, {}, {}},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(SDL_GetScancodeName(c.key));
    EXPECT_EQ(Press(c.key), c.press);
    EXPECT_EQ(Release(c.key), c.release);
  }
}

// Every key without a prefix has a code of its own, except the key beside
// Enter on the 102-key keyboard, which SDL names either way.
TEST(ScanCodes, UnprefixedCodesAreUnique) {
  std::map<uint8_t, std::vector<SDL_Scancode>> keysByCode;
  int mapped = 0;
  for (int key = 0; key < SDL_NUM_SCANCODES; key++) {
    Bytes press = Press(static_cast<SDL_Scancode>(key));
    if (!press.empty()) mapped++;
    if (press.size() == 1) keysByCode[press[0]].push_back(static_cast<SDL_Scancode>(key));
  }
  EXPECT_EQ(mapped, 106);  // the 104 keys, the 102nd, and the second name of one
  for (const auto& [code, keys] : keysByCode) {
    EXPECT_LT(code, 0x80);
    if (code == 0x2B) {
      EXPECT_EQ(keys, (std::vector{SDL_SCANCODE_BACKSLASH, SDL_SCANCODE_NONUSHASH}));
    } else {
      EXPECT_EQ(keys.size(), 1u) << "code " << int(code);
    }
  }
}

}  // namespace
