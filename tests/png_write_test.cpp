// The PNG writer: what it encodes decodes to the same indices and palette,
// and what libpng refuses comes back as a reason, not an end.
#include "formats/png_write.h"

#include <gtest/gtest.h>

#include "formats/png_read.h"

namespace {

TEST(PngWrite, IndicesAndPaletteComeBackAsTheyWere) {
  std::vector<uint8_t> palette(768);
  // The bytes step by 5 modulo 256, so colour e starts with the byte 15e + 1 and no two colours
  // share a first byte: a misplaced entry shows in the comparison.
  for (int i = 0; i < 768; i++) palette[i] = static_cast<uint8_t>(i * 5 + 1);
  for (auto [width, height] : {std::pair{1, 1}, {256, 3}, {13, 7}}) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height);
    // The cast keeps the low eight bits, so the indices run down from 255 and wrap: pixel 86 is
    // 255 - 258, stored as 253. As 3 is odd, a row of 256 pixels holds all 256 indices.
    for (size_t i = 0; i < pixels.size(); i++) pixels[i] = static_cast<uint8_t>(255 - i * 3);
    std::vector<uint8_t> png;
    std::string reason;
    ASSERT_TRUE(EncodeIndexedPng(pixels.data(), width, height, palette.data(), &png, &reason))
        << reason;
    PngPicture picture = DecodePng("p.png", png);
    EXPECT_TRUE(picture.indexed);
    EXPECT_EQ(picture.width, width);
    EXPECT_EQ(picture.height, height);
    EXPECT_EQ(picture.pixels, pixels);
    EXPECT_EQ(std::vector<uint8_t>(picture.palette.colors.begin(), picture.palette.colors.end()),
              palette);
  }
}

// The alphas become its tRNS, beside the kit's own chunk, and come back.
TEST(PngWrite, AlphasBecomeItsTrnsAndComeBack) {
  const std::vector<uint8_t> palette(768, 9);
  const std::vector<uint8_t> pixels = {0, 1, 2, 3, 200, 255};
  const std::vector<uint8_t> trailing = {7, 8};
  // The lists hold 0, 1, 3 and 256 alphas. They must come back at their own length, so a short
  // list filled up to 256 would fail.
  for (const std::vector<uint8_t>& alphas :
       {std::vector<uint8_t>{}, {0}, {255, 128, 0}, std::vector<uint8_t>(256, 3)}) {
    std::vector<uint8_t> png;
    std::string reason;
    ASSERT_TRUE(
        EncodeIndexedPng(pixels.data(), 3, 2, palette.data(), &png, &reason, trailing, alphas))
        << reason;
    PngPicture picture = DecodePng("p.png", png);
    EXPECT_EQ(picture.pixels, pixels);
    EXPECT_EQ(picture.alphas, alphas);
    EXPECT_EQ(picture.trailing, trailing);
  }
}

TEST(PngWrite, ASizeLibpngRefusesGivesItsReason) {
  const std::vector<uint8_t> palette(768);
  const uint8_t pixel = 0;
  for (auto [width, height] : {std::pair{0, 1}, {1, 0}}) {
    // The bytes put in beforehand make the last check mean something: a refusal has to clear what
    // the caller's vector held.
    std::vector<uint8_t> png = {1, 2, 3};
    std::string reason;
    EXPECT_FALSE(EncodeIndexedPng(&pixel, width, height, palette.data(), &png, &reason));
    // The text is libpng's own, passed on unchanged.
    EXPECT_EQ(reason, "Invalid IHDR data");
    EXPECT_TRUE(png.empty());
  }
}

}  // namespace
