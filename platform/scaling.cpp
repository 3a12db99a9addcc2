// The screen's area in a window, its enlargement, and window points against
// mouse driver units.
#include "platform/scaling.h"

#include <algorithm>
#include <cstring>

// a / b rounded down, b > 0, for points left of or above the area too.
static int FloorDivide(long long a, long long b) {
  long long quotient = a / b;
  return static_cast<int>(quotient * b > a ? quotient - 1 : quotient);
}

static int CeilDivide(long long a, long long b) { return -FloorDivide(-a, b); }

ScreenArea ScreenAreaIn(int width, int height) {
  int areaWidth = width, areaHeight = height;
  if (width * kShownHeight > height * kShownWidth) {
    areaWidth = std::min(width, (2 * height * kShownWidth + kShownHeight) / (2 * kShownHeight));
  } else {
    areaHeight = std::min(height, (2 * width * kShownHeight + kShownWidth) / (2 * kShownWidth));
  }
  areaWidth = std::max(1, areaWidth);
  areaHeight = std::max(1, areaHeight);
  return {(width - areaWidth) / 2, (height - areaHeight) / 2, areaWidth, areaHeight};
}

void EnlargementFactors(const ScreenArea& area, int* across, int* down) {
  *across = std::max(1, CeilDivide(area.width, kScreenWidth));
  *down = std::max(1, CeilDivide(area.height, kScreenHeight));
}

void EnlargeLine(const uint32_t* line, int across, int down, uint8_t* rows, int pitch) {
  const size_t rowBytes = sizeof(uint32_t) * kScreenWidth * across;
  uint8_t* to = rows;
  for (const uint32_t* from = line; to < rows + rowBytes; from++) {
    for (int i = 0; i < across; i++, to += sizeof *from) std::memcpy(to, from, sizeof *from);
  }
  for (int i = 1; i < down; i++) std::memcpy(rows + static_cast<size_t>(pitch) * i, rows, rowBytes);
}

void WindowToDriver(const ScreenArea& area, int x, int y, int* horizontal, int* vertical) {
  *horizontal = FloorDivide(static_cast<long long>(x - area.x) * kDriverWidth, area.width);
  *vertical = FloorDivide(static_cast<long long>(y - area.y) * kDriverHeight, area.height);
}

// The first window column (or row) that maps to the unit, if any does.
static int FirstPoint(int start, int unit, int units, int size) {
  return start + CeilDivide(static_cast<long long>(unit) * size, units);
}

// Under 640 columns some half pixels have no column of their own; the
// pixel's first column stands for them.
void DriverToWindow(const ScreenArea& area, int horizontal, int vertical, int* x, int* y) {
  int back, unused;
  *x = FirstPoint(area.x, horizontal, kDriverWidth, area.width);
  WindowToDriver(area, *x, area.y, &back, &unused);
  if (back != horizontal) *x = FirstPoint(area.x, horizontal & ~1, kDriverWidth, area.width);
  *y = FirstPoint(area.y, vertical, kDriverHeight, area.height);
}
