// The editor's handler of interrupt 9: every byte from the keyboard sets or
// clears one flag of editor.keyDown. Prefix bytes (0xE0, 0xE1) are handled
// like any release code, so grey and keypad keys share their flags.
#include "tintor/keyboard.h"

#include "tintor/editor_state.h"
#include "platform/platform.h"

namespace tintor {

static InterruptHandler previousKeyboardHandler = nullptr;

void KeyboardInterruptHandler() {
  uint8_t scan = ReadKeyboardData();
  AcknowledgeKeyboard();
  if (scan & 0x80) {
    editor.keyDown[scan & 0x7F].store(0, std::memory_order_relaxed);
  } else {
    editor.keyDown[scan].store(1, std::memory_order_relaxed);
  }
  EndOfInterrupt();
}

void InstallKeyboardHandler() {
  previousKeyboardHandler = GetKeyboardVector();
  SetKeyboardVector(KeyboardInterruptHandler);
}

void RemoveKeyboardHandler() {
  if (previousKeyboardHandler) {
    SetKeyboardVector(previousKeyboardHandler);
    previousKeyboardHandler = nullptr;
  }
  EmptyKeyboardBuffer();
}

}  // namespace tintor
