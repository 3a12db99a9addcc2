// Where the 320x200 screen goes in a window or on a page: the largest area of a 4:3
// monitor's shape that fits, centred; the whole-factor enlargement drawn
// first (nearest neighbour) and then reduced smoothly onto that area; and
// window points against the mouse driver's units. Sizes are in the pixels
// of whatever is drawn on (the window, or the renderer's output).
#pragma once

#include <cstdint>

#include "platform/platform.h"

// 200 lines on a 4:3 monitor: shown 240 tall for 320 across.
constexpr int kShownWidth = kScreenWidth;
constexpr int kShownHeight = 240;
// The mouse driver counts half pixels across, pixels down.
constexpr int kDriverWidth = 2 * kScreenWidth;
constexpr int kDriverHeight = kScreenHeight;

struct ScreenArea {
  int x, y, width, height;
};

// The 4:3 area in a window of the given size (at least 1x1).
ScreenArea ScreenAreaIn(int width, int height);

// The smallest whole factors across and down that enlarge the 320x200
// frame to at least the area's size.
void EnlargementFactors(const ScreenArea& area, int* across, int* down);

// One line of the frame (320 pixels), each pixel repeated across times, as
// down rows of pitch bytes.
void EnlargeLine(const uint32_t* line, int across, int down, uint8_t* rows, int pitch);

// A window point in driver units (not kept in any range).
void WindowToDriver(const ScreenArea& area, int x, int y, int* horizontal, int* vertical);
// The window point of a driver position, chosen so that WindowToDriver
// gives the same screen pixel back (and the same half pixel where the area
// is at least 640 wide).
void DriverToWindow(const ScreenArea& area, int horizontal, int vertical, int* x, int* y);
