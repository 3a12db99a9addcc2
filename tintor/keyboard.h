// The editor's keyboard: its own handler of interrupt 9 keeps editor.keyDown,
// one flag per scan code, up to date; no key reaches the system meanwhile.
#pragma once

namespace tintor {

// Scan codes (set 1). The grey arrows send these after a 0xE0 prefix, so
// they set the same flags as the keypad's.
constexpr int kKeyEsc = 1;
constexpr int kKeyTab = 15;
constexpr int kKeyR = 19;
constexpr int kKeyU = 22;
constexpr int kKeyI = 23;
constexpr int kKeyS = 31;
constexpr int kKeyG = 34;
constexpr int kKeyH = 35;
constexpr int kKeyC = 46;
constexpr int kKeyV = 47;
constexpr int kKeyM = 50;
constexpr int kKeySpace = 57;
constexpr int kKeyUp = 72;
constexpr int kKeyLeft = 75;
constexpr int kKeyRight = 77;
constexpr int kKeyDown = 80;

void InstallKeyboardHandler();
// Puts the saved handler back, when there is one, and in every case empties
// the system's keyboard buffer.
void RemoveKeyboardHandler();
// Entered by the keyboard interrupt, not called by the program.
void KeyboardInterruptHandler();

}  // namespace tintor
