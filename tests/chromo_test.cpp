// chromo in-process on the headless backend: what the screen showed while
// the palette file was written, for pictures in bytes and in bit planes.
#include "chromo/chromo.h"

#include <gtest/gtest.h>

#include "formats/lbm_write.h"
#include "formats/picture_read.h"
#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "tests/harness.h"
#include "tests/lbm_fixtures.h"

namespace chromo {
namespace {

// Runs ChromoMain inside the test process and compares the last frame the headless backend showed
// with the picture that went in. A test typically makes a Picture, writes it as a file, calls
// Chromo and hands the frame to ExpectShown. The frame outlives a run, so Chromo forgets it before
// each one; otherwise LastShownFrame could answer with an earlier run's. The argv pointers lead
// into the strings of arguments, which must stay in place until ChromoMain returns.
Outcome Chromo(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "chromo");
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  ForgetShownFrame();
  return RunCatchingExit(
      [&] { PlatformExit(ChromoMain(static_cast<int>(arguments.size()), argv.data())); });
}

struct Picture {
  int width;
  int height;
  std::vector<uint8_t> pixels;
  std::vector<uint8_t> palette;
};

// Neighbouring bytes differ in both buffers, so data shifted by one byte shows up. Values wrap at
// 256: pixel 320 is 320 * 7 + 1 = 2241, stored as 193, and palette byte 256 is 255 again.
Picture MakePicture(int width, int height) {
  Picture picture{width, height, std::vector<uint8_t>(width * height), std::vector<uint8_t>(768)};
  for (size_t i = 0; i < picture.pixels.size(); i++)
    picture.pixels[i] = static_cast<uint8_t>(i * 7 + i / 320);
  for (size_t i = 0; i < 768; i++) picture.palette[i] = static_cast<uint8_t>(255 - i);
  return picture;
}

// The screen shows the pixel buffer's first 64000 bytes in rows of 320, as
// far as the picture has pixels, in the picture's colours at 6 bits.
void ExpectShown(const Picture& picture, const ShownFrame& frame) {
  // A 641 x 150 picture has 96150 pixels and is cut at 64000; a 100 x 30 one has 3000, and the
  // other 61000 screen bytes must be 0.
  size_t shown = std::min<size_t>(picture.pixels.size(), kScreenBytes);
  for (size_t i = 0; i < kScreenBytes; i++) {
    // ASSERT stops at the first wrong byte, but it leaves only this helper; the calling test goes
    // on.
    ASSERT_EQ(frame.pixels[i], i < shown ? picture.pixels[i] : 0) << "screen byte " << i;
  }
  for (int i = 0; i < kDacBytes; i++) ASSERT_EQ(frame.dac[i], picture.palette[i] >> 2) << i;
}

TEST(ChromoScreen, ShowsThePictureWhileThePaletteIsWritten) {
  TempDir dir;
  for (auto [width, height] : {std::pair{320, 200}, {641, 150}, {100, 30}}) {
    Picture picture = MakePicture(width, height);
    WriteLbm(dir.File("p.lbm").c_str(), picture.pixels.data(), width, height,
             picture.palette.data());
    Outcome outcome = Chromo({dir.File("p.lbm"), dir.File("p.pal")});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.output, "Done!\n");
    EXPECT_EQ(WindowTitle(), "chromo");
    EXPECT_EQ(CurrentVideoMode(), kTextMode);
    ShownFrame frame;
    ASSERT_TRUE(LastShownFrame(&frame)) << width << "x" << height;
    ExpectShown(picture, frame);
  }
}

// A palette alone is shown as its 256 colours in 16 x 16 swatches of 20 x 12
// pixels over the top 320 x 192 of the screen.
TEST(ChromoScreen, ShowsAPaletteAloneAsSwatches) {
  TempDir dir;
  Picture swatches = MakePicture(320, 192);
  PictureOrPalette palette;
  GiveSwatchesToPalette(&palette);
  // The size and palette stay those of MakePicture; only the pixels are replaced by the swatches.
  // They cover 61440 bytes, so the last 8 screen rows are expected to be 0.
  swatches.pixels = palette.pixels;
  std::string raw(swatches.palette.begin(), swatches.palette.end());
  WriteFileBytes(dir.File("lump"), raw + raw + raw);
  Outcome outcome = Chromo({dir.File("lump"), dir.File("p.pal")});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(ReadFileBytes(dir.File("p.pal")), raw);
  ShownFrame frame;
  ASSERT_TRUE(LastShownFrame(&frame));
  ExpectShown(swatches, frame);
}

TEST(ChromoScreen, ShowsABitPlanePictureAsItsBytes) {
  TempDir dir;
  for (auto [width, nPlanes] : {std::pair{320, 8}, {333, 5}, {17, 1}}) {
    Picture picture = MakePicture(width, 200);
    // Pixels must fit the planes, or the expected picture would hold bits the file cannot: 5
    // planes keep values 0 to 31, 1 plane keeps 0 and 1.
    for (auto& pixel : picture.pixels) pixel &= (1 << nPlanes) - 1;
    Bytes colorMap(picture.palette.begin(), picture.palette.end());
    WriteFileBytes(dir.File("p.lbm"),
                   AsText(IlbmPicture(picture.pixels, width, 200, colorMap, nPlanes, true, true)));
    Outcome outcome = Chromo({dir.File("p.lbm"), dir.File("p.pal")});
    EXPECT_EQ(outcome.output, "Done!\n");
    ShownFrame frame;
    ASSERT_TRUE(LastShownFrame(&frame)) << width << " pixels, " << nPlanes << " planes";
    ExpectShown(picture, frame);
  }
}

TEST(ChromoScreen, AFailedWriteLeavesGraphicsModeBeforeTheMessage) {
  TempDir dir;
  Picture picture = MakePicture(320, 200);
  WriteLbm(dir.File("p.lbm").c_str(), picture.pixels.data(), 320, 200, picture.palette.data());
  Outcome outcome = Chromo({dir.File("p.lbm"), "/dev/full"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.output, "File write failure\n");
  EXPECT_EQ(CurrentVideoMode(), kTextMode);
  ShownFrame frame;
  // The picture was on screen before the write failed, so a frame exists although the status is 1.
  ASSERT_TRUE(LastShownFrame(&frame));
  ExpectShown(picture, frame);
}

TEST(ChromoScreen, UsageNeverEntersGraphicsMode) {
  for (const auto& arguments : {std::vector<std::string>{}, {"only-one.lbm"}}) {
    Outcome outcome = Chromo(arguments);
    EXPECT_EQ(outcome.status, 1);
    ShownFrame frame;
    EXPECT_FALSE(LastShownFrame(&frame));
  }
}

}  // namespace
}  // namespace chromo
