// The screen's area in the SDL window: the largest centred 4:3 area, an
// enlargement at least as large and its pixels, and window points against mouse driver
// units both ways at window sizes that are and are not whole multiples.
#include "platform/scaling.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TEST(Scaling, TheAreaIsTheLargestCentredFourByThreeFitAndTheEnlargementCoversIt) {
  struct Case {
    int width, height;
    ScreenArea area;
    int across, down;
  };
  // At 1000x700 the height decides: 700 * 4 / 3 gives 933, and half of the 67 columns left over is
  // 33. The factors round up, so the enlargement is never smaller than the area: 933 over 320
  // gives 3, not 2.
  for (Case c : {Case{320, 240, {0, 0, 320, 240}, 1, 2},
                 {960, 720, {0, 0, 960, 720}, 3, 4},
                 {1000, 700, {33, 0, 933, 700}, 3, 4},
                 {700, 1000, {0, 237, 700, 525}, 3, 3},
                 {1366, 768, {171, 0, 1024, 768}, 4, 4},
                 {1920, 1080, {240, 0, 1440, 1080}, 5, 6}}) {
    ScreenArea area = ScreenAreaIn(c.width, c.height);
    EXPECT_EQ(area.x, c.area.x) << c.width << "x" << c.height;
    EXPECT_EQ(area.y, c.area.y) << c.width << "x" << c.height;
    EXPECT_EQ(area.width, c.area.width) << c.width << "x" << c.height;
    EXPECT_EQ(area.height, c.area.height) << c.width << "x" << c.height;
    int across, down;
    EnlargementFactors(area, &across, &down);
    EXPECT_EQ(across, c.across) << c.width << "x" << c.height;
    EXPECT_EQ(down, c.down) << c.width << "x" << c.height;
  }
}

TEST(Scaling, TheEnlargementRepeatsEveryPixelOfALineAcrossAndDownIntoPaddedRows) {
  uint32_t line[kScreenWidth];
  // Each x gives a different value, and both the lowest and the highest byte change with it, so a
  // pixel from the wrong column or with its bytes misplaced is seen.
  for (int x = 0; x < kScreenWidth; x++) line[x] = 0x01000001u * x + 7;
  for (auto [across, down] : {std::pair{1, 1}, {3, 4}, {5, 6}}) {
    // At three across, a row has 3840 bytes of picture and 12 of padding, which must keep the 0xEE
    // filled in below.
    const int pitch = 4 * kScreenWidth * across + 12;  // rows may be longer than the picture
    std::vector<uint8_t> rows(static_cast<size_t>(pitch) * down, 0xEE);
    EnlargeLine(line, across, down, rows.data(), pitch);
    for (int y = 0; y < down; y++) {
      for (int x = 0; x < kScreenWidth * across; x++) {
        uint32_t pixel;
        // The rows are plain bytes, so the pixel is copied out instead of read through a cast
        // pointer.
        std::memcpy(&pixel, &rows[static_cast<size_t>(pitch) * y + 4 * x], 4);
        // With three across, x = 0, 1 and 2 show pixel 0 and x = 3 begins pixel 1.
        ASSERT_EQ(pixel, line[x / across]) << across << "x" << down << " at " << x << "," << y;
      }
      for (int pad = 4 * kScreenWidth * across; pad < pitch; pad++) {
        ASSERT_EQ(rows[static_cast<size_t>(pitch) * y + pad], 0xEE) << "padding written";
      }
    }
  }
}

TEST(Scaling, WindowPointsAndDriverUnitsAgreeBothWays) {
  for (auto [width, height] :
       {std::pair{320, 240}, {333, 250}, {640, 480}, {1000, 700}, {700, 1000}, {1920, 1080}}) {
    ScreenArea area = ScreenAreaIn(width, height);
    for (int horizontal = 0; horizontal < kDriverWidth; horizontal++) {
      for (int vertical = 0; vertical < kDriverHeight; vertical++) {
        int x, y, backHorizontal, backVertical;
        DriverToWindow(area, horizontal, vertical, &x, &y);
        ASSERT_TRUE(x >= area.x && x < area.x + area.width && y >= area.y &&
                    y < area.y + area.height);
        WindowToDriver(area, x, y, &backHorizontal, &backVertical);
        ASSERT_EQ(backVertical, vertical) << width << "x" << height;
        // Two horizontal units share one screen pixel. In an area with fewer columns than units,
        // two units can fall on one column, so only the pixel has to come back; the exact unit is
        // asked for where there are columns enough.
        ASSERT_EQ(backHorizontal / 2, horizontal / 2) << width << "x" << height;
        if (area.width >= kDriverWidth) {
          ASSERT_EQ(backHorizontal, horizontal);
        }
      }
    }
    // The area's corners are the screen's; points beside it fall outside.
    int horizontal, vertical;
    WindowToDriver(area, area.x + area.width - 1, area.y + area.height - 1, &horizontal, &vertical);
    EXPECT_EQ(horizontal / 2, kScreenWidth - 1);
    EXPECT_EQ(vertical, kDriverHeight - 1);
    // One step outside must come out negative. Division that rounds toward zero would turn so
    // small a negative offset into 0, a point on the screen.
    WindowToDriver(area, area.x - 1, area.y - 1, &horizontal, &vertical);
    EXPECT_LT(horizontal, 0);
    EXPECT_LT(vertical, 0);
  }
}

}  // namespace
