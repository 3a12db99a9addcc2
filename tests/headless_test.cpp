// The shared device state and the headless backend: modes, the DAC ports,
// the colours shown, and the PNG dump.
#include "platform/headless/headless.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>

#include "lib/vga.h"
#include "platform/frame.h"
#include "platform/headless/png_write.h"
#include "tests/harness.h"

namespace {

// Only the first and last bytes are set, so a clear that stops short at either end shows up as the
// 7 or the 9 left behind.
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

// The index moves on after three components: 1, 2, 3 fill entry 254, 4, 5, 0xFF fill entry 255,
// and 7, 8, 9 wrap to entry 0. 0xFF loses its top two bits and reads back as 0x3F.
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
  // The byte stored at i has wrapped past 255, hence the mask. Its low two bits are lost on the
  // way: i = 259 stores 3 and gives 0, i = 7 gives 4.
  for (int i = 2; i < kPaletteBytes; i++) ASSERT_EQ(back[i], (i & 0xFF) >> 2 << 2);
}

TEST(Frame, SixBitComponentsAreShownAtFullScale) {
  uint8_t dac[kDacBytes] = {0, 63, 32, 1};
  uint8_t rgb[kDacBytes];
  ExpandDac(dac, rgb);
  EXPECT_EQ(rgb[0], 0);
  EXPECT_EQ(rgb[1], 255);
  // Full scale means 63 reaches 255, so 32 becomes 130; a bare shift by two would give 252 and
  // 128.
  EXPECT_EQ(rgb[2], 130);
  EXPECT_EQ(rgb[3], 4);
}

TEST(Frame, ConvertsEveryPixelThroughTheDac) {
  EnterGraphicsMode();
  DacSetWriteIndex(5);
  for (uint8_t component : {63, 0, 32}) DacWriteData(component);
  // On rows of 320 pixels, offset 321 is the second pixel of the second row.
  PutScreenByte(321, 5);
  static ShownFrame frame;
  CaptureFrame(&frame);
  static uint32_t pixels[kScreenBytes];
  ConvertFrame(frame.pixels, frame.dac, pixels);
  // Red sits in bits 16 to 23 and blue in the low byte: 63, 0, 32 become 0xFF, 0x00, 0x82.
  EXPECT_EQ(pixels[321], 0xFF0082u);
  EnterTextMode();
}

// A PNG's pixels as red, green, blue bytes, decoded by libpng.
std::string DecodedColors(const std::string& png) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  // A failure returns libpng's message in place of pixels; the caller's size check then fails and
  // prints it.
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return image.message;
  image.format = PNG_FORMAT_RGB;
  std::string rgb(PNG_IMAGE_SIZE(image), '\0');
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return image.message;
  return rgb;
}

// The frame's indices with the DAC's colours as their palette: small, and
// decoded to exactly the colours the monitor shows.
TEST(Frame, PngDumpHoldsThePixelsInTheirColors) {
  ShownFrame frame{};
  frame.pixels[0] = 1;
  frame.pixels[kScreenBytes - 1] = 2;
  frame.dac[3] = 63;  // entry 1: red
  frame.dac[8] = 32;  // entry 2: a 6-bit blue, shown as 0x82
  TempDir dir;
  EXPECT_TRUE(WriteFramePng(dir.File("f.png").c_str(), frame));
  std::string png = ReadFileBytes(dir.File("f.png"));
  ASSERT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  // 320 x 200, 8 bits, indexed, then PLTE of 256 entries.
  EXPECT_EQ(png.substr(12, 14), std::string("IHDR\0\0\x01\x40\0\0\0\xc8\x08\x03", 14));
  // Offset 33 follows the 8-byte signature and the 25-byte IHDR chunk. The length 0x300 is 256
  // entries of 3 bytes.
  EXPECT_EQ(png.substr(33, 8), std::string("\0\0\x03\0PLTE", 8));
  EXPECT_LT(png.size(), 2000u);
  std::string rgb = DecodedColors(png);
  ASSERT_EQ(rgb.size(), 3u * kScreenBytes) << rgb;
  EXPECT_EQ(rgb.substr(0, 6), std::string("\xff\0\0\0\0\0", 6));
  EXPECT_EQ(rgb.substr(rgb.size() - 3), std::string("\0\0\x82", 3));
}

TEST(HeadlessBackend, WaitsAdvanceVirtualTime) {
  // Only the difference counts, as the clock may already have been moved on by earlier waits.
  uint64_t start = VirtualMilliseconds();
  for (int i = 0; i < 25; i++) WaitForInterrupt();
  EXPECT_EQ(VirtualMilliseconds() - start, 25u);
}

// The host sharing the thread gets its turn at every tick, whichever wait
// makes it.
int ticksSeen = 0;

TEST(HeadlessBackend, TheTickHandlerRunsAtEveryTick) {
  ticksSeen = 0;
  SetHeadlessTickHandler([] { ticksSeen++; });
  uint64_t start = VirtualMilliseconds();
  for (int i = 0; i < 25; i++) WaitForInterrupt();
  WaitMilliseconds(40);
  SetHeadlessTickHandler(nullptr);
  WaitForInterrupt();
  EXPECT_EQ(VirtualMilliseconds() - start, 66u);
  EXPECT_EQ(ticksSeen, 65);
}

}  // namespace
