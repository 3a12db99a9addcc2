// The editor's main loop: it waits for input until Esc is held.
#include "editor/editor_state.h"
#include "editor/keyboard.h"
#include "editor/tintor.h"
#include "platform/platform.h"

void MainLoop() {
  while (editor.keyDown[kKeyEsc].load(std::memory_order_relaxed) == 0) WaitForInterrupt();
}
