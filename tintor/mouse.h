// The editor's mouse: the driver's events keep the pointer position and the
// button flags up to date, and the editor's own 8x9 arrow is drawn into the
// screen with a save-under. Every drawing of the program is made with the
// pointer hidden.
#pragma once

#include <atomic>
#include <cstdint>

namespace tintor {

// The hot spot (the arrow's tip) in screen pixels, and the buttons (1 while
// held); written at interrupt time.
extern std::atomic<int32_t> pointerX;
extern std::atomic<int32_t> pointerY;
extern std::atomic<int32_t> leftButton;
extern std::atomic<int32_t> rightButton;
extern std::atomic<int32_t> middleButton;

// The arrow, 9 rows of 8 bytes; 255 is transparent. At start 1 marks the
// outline and 2 the fill.
constexpr int kPointerWidth = 8;
constexpr int kPointerHeight = 9;
extern uint8_t pointerImage[kPointerWidth * kPointerHeight];

// 1 when a mouse driver answers its reset.
int MousePresent();
// Registers the event handler for all events, confines the pointer to the
// screen and puts it at (160, 100), hidden.
void InstallMouseHandler();
void RemoveMouseHandler();
// The mouse as a run starts with it: no handler, the pointer at (0, 0), no
// button held and the arrow not yet coloured (a program run again in one
// process, as tests do, starts afresh).
void ResetMouse();
// Paints the arrow: outline in interface colour 0, fill in colour 15.
void ColorPointerImage();
// Called by the driver at interrupt time: condition bits, and the position
// in driver units (horizontal in half pixels).
void MouseEventHandler(int condition, int horizontal, int vertical);
void SetPointerRange(int left, int top, int right, int bottom);
// Shown and hidden are a switch, not a count; both do nothing until the
// handler is installed.
void ShowPointer();
void HidePointer();
void MovePointer(int x, int y);
int PointerInRect(int left, int top, int right, int bottom);

}  // namespace tintor
