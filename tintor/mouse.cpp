// The mouse driver calls of the editor, its event handler and the drawn
// pointer with its save-under, which the handler moves at interrupt time.
// The pointer routines hold interrupts off while they touch the save-under.
#include "tintor/mouse.h"

#include <algorithm>
#include <array>

#include "tintor/editor_state.h"
#include "platform/platform.h"

namespace tintor {

std::atomic<int32_t> pointerX{0};
std::atomic<int32_t> pointerY{0};
std::atomic<int32_t> leftButton{0};
std::atomic<int32_t> rightButton{0};
std::atomic<int32_t> middleButton{0};

constexpr uint8_t T = 255;  // transparent
// The arrow as it is drawn, coloured by ColorPointerImage.
uint8_t pointerImage[kPointerWidth * kPointerHeight] = {
    1, 1, T, T, T, T, T, T,  //
    1, 2, 1, T, T, T, T, T,  //
    1, 2, 2, 1, T, T, T, T,  //
    1, 2, 2, 2, 1, T, T, T,  //
    1, 2, 2, 2, 2, 1, T, T,  //
    1, 2, 2, 2, 2, 2, 1, T,  //
    1, 2, 2, 2, 2, 2, 2, 1,  //
    1, 1, 1, 2, 2, 2, 1, T,  //
    T, T, T, 1, 1, 1, T, T,  //
};
// The arrow before it is coloured: 1 the outline, 2 the fill.
static const std::array<uint8_t, kPointerWidth * kPointerHeight> kPointerShape =
    std::to_array(pointerImage);

// 1 while the event handler is installed, and while the arrow is drawn.
static int mouseInstalled = 0;
static int pointerVisible = 0;

// The screen under the drawn pointer: where it was taken and its size,
// clipped at the right and bottom edges.
static struct {
  int x, y;
  int width, height;
  uint8_t pixels[kPointerWidth * kPointerHeight];
} saveUnder;

static int X() { return pointerX.load(std::memory_order_relaxed); }
static int Y() { return pointerY.load(std::memory_order_relaxed); }

static void SaveUnderPointer() {
  int x = X(), y = Y();
  int width = kScreenWidth - x < kPointerWidth ? kScreenWidth - x : kPointerWidth;
  int height = kScreenHeight - y < kPointerHeight ? kScreenHeight - y : kPointerHeight;
  for (int row = 0; row < height; row++) {
    for (int column = 0; column < width; column++) {
      saveUnder.pixels[row * width + column] = GetScreenPixel(x + column, y + row);
    }
  }
  saveUnder.width = width;
  saveUnder.height = height;
}

static void RestoreUnderPointer() {
  for (int row = 0; row < saveUnder.height; row++) {
    for (int column = 0; column < saveUnder.width; column++) {
      PutScreenPixel(saveUnder.x + column, saveUnder.y + row,
                     saveUnder.pixels[row * saveUnder.width + column]);
    }
  }
  saveUnder.x = X();
  saveUnder.y = Y();
}

static void DrawPointerImage() {
  int x = X(), y = Y();
  for (int row = 0; row < saveUnder.height; row++) {
    for (int column = 0; column < saveUnder.width; column++) {
      uint8_t pixel = pointerImage[row * kPointerWidth + column];
      if (pixel != T) PutScreenPixel(x + column, y + row, pixel);
    }
  }
}

int MousePresent() { return MouseReset() == kMouseDriverPresent ? 1 : 0; }

void InstallMouseHandler() {
  MouseSetHandler(0x7F, MouseEventHandler);
  SetPointerRange(0, 0, kScreenWidth - 7, kScreenHeight - 8);
  pointerX = 160;
  pointerY = 100;
  saveUnder.x = 160;
  saveUnder.y = 100;
  saveUnder.width = kPointerWidth;
  saveUnder.height = kPointerHeight;
  mouseInstalled = 1;
}

// The screen is left as it is; a shown pointer counts as hidden from now on.
void RemoveMouseHandler() {
  if (!mouseInstalled) return;
  MouseReset();
  InterruptsOff off;  // an event already under way may still look
  mouseInstalled = 0;
  pointerVisible = 0;
}

void ResetMouse() {
  RemoveMouseHandler();
  pointerX = pointerY = 0;
  leftButton = rightButton = middleButton = 0;
  std::copy(kPointerShape.begin(), kPointerShape.end(), pointerImage);
}

// Coloured from the shape, so a program run again in one process (as tests
// do) colours the arrow anew.
void ColorPointerImage() {
  for (int i = 0; i < kPointerWidth * kPointerHeight; i++) {
    uint8_t pixel = kPointerShape[i];
    pointerImage[i] = pixel == 1   ? editor.interfaceColors[0]
                      : pixel == 2 ? editor.interfaceColors[15]
                                   : pixel;
  }
}

void MouseEventHandler(int condition, int horizontal, int vertical) {
  InterruptsOff off;
  pointerX.store(horizontal >> 1, std::memory_order_relaxed);
  pointerY.store(vertical, std::memory_order_relaxed);
  if (condition & kRightPressed) {
    rightButton.store(1, std::memory_order_relaxed);
  } else if (condition & kRightReleased) {
    rightButton.store(0, std::memory_order_relaxed);
  }
  if (condition & kLeftPressed) {
    leftButton.store(1, std::memory_order_relaxed);
  } else if (condition & kLeftReleased) {
    leftButton.store(0, std::memory_order_relaxed);
  }
  if (condition & kMiddlePressed) {
    middleButton.store(1, std::memory_order_relaxed);
  } else if (condition & kMiddleReleased) {
    middleButton.store(0, std::memory_order_relaxed);
  }
  if (pointerVisible && (X() != saveUnder.x || Y() != saveUnder.y)) {
    RestoreUnderPointer();
    SaveUnderPointer();
    DrawPointerImage();
  }
}

void SetPointerRange(int left, int top, int right, int bottom) {
  MouseSetHorizontalRange(2 * left, 2 * right);
  MouseSetVerticalRange(top, bottom);
}

void ShowPointer() {
  if (pointerVisible || !mouseInstalled) return;
  InterruptsOff off;
  saveUnder.x = X();
  saveUnder.y = Y();
  SaveUnderPointer();
  DrawPointerImage();
  pointerVisible = 1;
}

void HidePointer() {
  if (!pointerVisible || !mouseInstalled) return;
  InterruptsOff off;
  RestoreUnderPointer();
  pointerVisible = 0;
}

// A shown pointer is moved with interrupts off, as the handler would move it.
void MovePointer(int x, int y) {
  if (!mouseInstalled) return;
  InterruptsOff off;
  if (pointerVisible) RestoreUnderPointer();
  MouseSetPosition(2 * x, y);
  pointerX = x;
  pointerY = y;
  saveUnder.x = x;
  saveUnder.y = y;
  if (pointerVisible) {
    SaveUnderPointer();
    DrawPointerImage();
  }
}

int PointerInRect(int left, int top, int right, int bottom) {
  int x = X();
  int y = Y();
  return left <= x && x <= right && top <= y && y <= bottom ? 1 : 0;
}

}  // namespace tintor
