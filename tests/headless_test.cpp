// The shared device state and the headless backend: modes, the DAC ports,
// the colours shown, and the PNG dump.
#include "platform/headless/headless.h"

#include <gtest/gtest.h>

#include <cstring>

#include "lib/vga.h"
#include "platform/frame.h"
#include "platform/headless/png_write.h"
#include "tests/harness.h"

namespace {

TEST(Device, GraphicsModeClearsTheFrameAndTextModeKeepsIt) {
  EnterGraphicsMode();
  PutScreenByte(0, 9);
  PutScreenByte(kScreenBytes - 1, 7);
  EnterTextMode();
  EXPECT_EQ(CurrentVideoMode(), kTextMode);
  EXPECT_EQ(GetScreenByte(kScreenBytes - 1), 7);
  EnterGraphicsMode();
  EXPECT_EQ(CurrentVideoMode(), kGraphicsMode);
  EXPECT_EQ(GetScreenByte(0), 0);
  EXPECT_EQ(GetScreenByte(kScreenBytes - 1), 0);
  EnterTextMode();
}

TEST(Device, DacPortsMoveOnByThemselvesAndHoldSixBits) {
  DacSetWriteIndex(254);
  for (uint8_t value : {1, 2, 3, 4, 5, 0xFF, 7, 8, 9}) DacWriteData(value);  // 254, 255, then 0
  DacSetReadIndex(254);
  std::vector<int> read;
  for (int i = 0; i < 9; i++) read.push_back(DacReadData());
  EXPECT_EQ(read, (std::vector<int>{1, 2, 3, 4, 5, 0x3F, 7, 8, 9}));
}

TEST(Device, VgaPaletteGoesOutAtSixBitsAndComesBackShifted) {
  uint8_t palette[kPaletteBytes];
  for (int i = 0; i < kPaletteBytes; i++) palette[i] = static_cast<uint8_t>(i);
  palette[0] = 255;
  palette[1] = 3;
  WriteVgaPalette(palette);
  uint8_t back[kPaletteBytes];
  ReadVgaPalette(back);
  EXPECT_EQ(back[0], 252);
  EXPECT_EQ(back[1], 0);
  for (int i = 2; i < kPaletteBytes; i++) ASSERT_EQ(back[i], (i & 0xFF) >> 2 << 2);
}

TEST(Frame, SixBitComponentsAreShownAtFullScale) {
  uint8_t dac[kDacBytes] = {0, 63, 32, 1};
  uint8_t rgb[kDacBytes];
  ExpandDac(dac, rgb);
  EXPECT_EQ(rgb[0], 0);
  EXPECT_EQ(rgb[1], 255);
  EXPECT_EQ(rgb[2], 130);
  EXPECT_EQ(rgb[3], 4);
}

TEST(Frame, ConvertsEveryPixelThroughTheDac) {
  EnterGraphicsMode();
  DacSetWriteIndex(5);
  for (uint8_t component : {63, 0, 32}) DacWriteData(component);
  PutScreenByte(321, 5);
  static ShownFrame frame;
  CaptureFrame(&frame);
  static uint32_t pixels[kScreenBytes];
  ConvertFrame(frame.pixels, frame.dac, pixels);
  EXPECT_EQ(pixels[321], 0xFF0082u);
  EnterTextMode();
}

// Reassembles the image data of a PNG made of stored deflate blocks.
std::string StoredImageData(const std::string& png) {
  std::string zlib;
  for (size_t at = 8; at + 12 <= png.size();) {
    uint32_t length = (uint8_t(png[at]) << 24) | (uint8_t(png[at + 1]) << 16) |
                      (uint8_t(png[at + 2]) << 8) | uint8_t(png[at + 3]);
    if (png.compare(at + 4, 4, "IDAT") == 0) zlib += png.substr(at + 8, length);
    at += 12 + length;
  }
  std::string raw;
  for (size_t at = 2; at + 5 <= zlib.size();) {
    size_t length = uint8_t(zlib[at + 1]) | (uint8_t(zlib[at + 2]) << 8);
    bool last = zlib[at] & 1;
    raw += zlib.substr(at + 5, length);
    at += 5 + length;
    if (last) break;
  }
  return raw;
}

TEST(Frame, PngDumpHoldsThePixelsInTheirColors) {
  ShownFrame frame{};
  frame.pixels[0] = 1;
  frame.pixels[kScreenBytes - 1] = 2;
  frame.dac[3] = 63;  // entry 1: red
  frame.dac[8] = 63;  // entry 2: blue
  TempDir dir;
  EXPECT_TRUE(WriteFramePng(dir.File("f.png").c_str(), frame));
  std::string png = ReadFileBytes(dir.File("f.png"));
  ASSERT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(png.substr(12, 12), std::string("IHDR\0\0\x01\x40\0\0\0\xc8", 12));
  std::string raw = StoredImageData(png);
  ASSERT_EQ(raw.size(), 200u * (1 + 320 * 3));
  EXPECT_EQ(raw.substr(0, 4), std::string("\0\xff\0\0", 4));          // filter, red
  EXPECT_EQ(raw.substr(raw.size() - 3), std::string("\0\0\xff", 3));  // blue
}

TEST(HeadlessBackend, WaitsAdvanceVirtualTime) {
  uint64_t start = VirtualMilliseconds();
  for (int i = 0; i < 25; i++) WaitForInterrupt();
  EXPECT_EQ(VirtualMilliseconds() - start, 25u);
}

}  // namespace
