// chromo as a whole process: usage texts, the palette file, failures.
#include <gtest/gtest.h>

#include "tests/harness.h"
#include "tests/lbm_fixtures.h"
#include "tests/run_program.h"

namespace {

const std::string kSamplePicture = SAMPLE_DIR "/sample.lbm";

ProgramRun Chromo(const std::vector<std::string>& arguments, const std::string& directory) {
  return RunProgram(CHROMO_BINARY, arguments, directory);
}

// A 2x2 "PBM " picture with the given colour map.
std::string SmallPicture(const Bytes& colourMap) {
  return AsText(Form("PBM ", Bmhd(2, 2) + Chunk("CMAP", colourMap) + Chunk("BODY", {1, 2, 3, 4})));
}

TEST(ChromoRun, UsageTextsEndWithStatusZero) {
  TempDir dir;
  struct Case {
    std::vector<std::string> arguments;
    std::string output;
  };
  const Case cases[] = {
      {{}, "CHROMO palette extractor\n\nUSAGE: chromo filename.LBM  output.pal\n\n"},
      {{"picture.lbm"}, "You must specify two names\nUSAGE: chromo filename.lbm output.pal\n"},
  };
  for (const auto& c : cases) {
    ProgramRun run = Chromo(c.arguments, dir.path);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, c.output);
  }
}

TEST(ChromoRun, WritesTheSamplePaletteByteForByte) {
  TempDir dir;
  WriteFileBytes(dir.File("out.pal"), std::string(5000, 'x'));  // replaced whole
  ProgramRun run = Chromo({kSamplePicture, "out.pal", "ignored", "also ignored"}, dir.path);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "Done!\n");
  std::string palette = ReadFileBytes(dir.File("out.pal"));
  EXPECT_EQ(palette, ReadFileBytes(SAMPLE_DIR "/sample.pal"));
  EXPECT_EQ(palette, ReadFileBytes(kSamplePicture).substr(48, 768));  // the CMAP data
}

TEST(ChromoRun, WritesThePaletteOfTheSampleAsBitPlanes) {
  TempDir dir;
  const std::string sample = ReadFileBytes(kSamplePicture);
  const std::string palette = sample.substr(48, 768);  // the CMAP data
  const Bytes pixels(sample.begin() + 824, sample.begin() + 824 + 64000);
  for (bool packed : {false, true}) {
    WriteFileBytes(dir.File("planes.lbm"),
                   AsText(IlbmPicture(pixels, 320, 200, Bytes(palette.begin(), palette.end()), 8,
                                      false, packed)));
    ProgramRun run = Chromo({"planes.lbm", "out.pal"}, dir.path);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "Done!\n");
    EXPECT_EQ(ReadFileBytes(dir.File("out.pal")), palette);
  }
}

TEST(ChromoRun, ColoursTheMapLacksAreBlack) {
  TempDir dir;
  WriteFileBytes(dir.File("p.lbm"), SmallPicture(Colours(16)));
  ProgramRun run = Chromo({"p.lbm", "p.pal"}, dir.path);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(ReadFileBytes(dir.File("p.pal")), AsText(Colours(16) + Repeat(720, 0)));
}

TEST(ChromoRun, NamesOfAnyLengthAreHeldWhole) {
  TempDir dir;
  std::string longName(120, 'n');
  WriteFileBytes(dir.File(longName + ".lbm"), SmallPicture(Repeat(768, 0x11)));
  ProgramRun run = Chromo({longName + ".lbm", longName + ".pal"}, dir.path);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(ReadFileBytes(dir.File(longName + ".pal")), std::string(768, '\x11'));
}

TEST(ChromoRun, PictureFailuresWriteNoPaletteFile) {
  TempDir dir;
  WriteFileBytes(dir.File("planes.lbm"),
                 AsText(Form("ILBM", Bmhd(16, 1, 0, 24) + Cmap() + Chunk("BODY", Repeat(96, 0)))));
  WriteFileBytes(dir.File("text.lbm"), "not a picture at all");
  struct Case {
    std::string picture;
    std::string output;
  };
  const Case cases[] = {
      {"planes.lbm", "Can't munge 24 bit planes!\n\n"},
      {"text.lbm", "No FORM ID at start of file!\n\n"},
      {"missing.lbm", "Error opening missing.lbm: No such file or directory\n"},
  };
  for (const auto& c : cases) {
    ProgramRun run = Chromo({c.picture, "out.pal"}, dir.path);
    EXPECT_EQ(run.status, 1) << c.picture;
    EXPECT_EQ(run.output, c.output);
    EXPECT_FALSE(FileExists(dir.File("out.pal"))) << c.picture;
  }
}

TEST(ChromoRun, PaletteFileFailures) {
  TempDir dir;
  struct Case {
    std::string output;
    std::string message;
  };
  const Case cases[] = {
      {"no/such/dir/out.pal", "Error opening no/such/dir/out.pal: No such file or directory\n"},
      {"/dev/full", "File write failure\n"},
  };
  for (const auto& c : cases) {
    ProgramRun run = Chromo({kSamplePicture, c.output}, dir.path);
    EXPECT_EQ(run.status, 1) << c.output;
    EXPECT_EQ(run.output, c.message);
  }
}

}  // namespace
