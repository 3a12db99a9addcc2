// chromo as a whole process: usage texts, the palette file, failures.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/harness.h"
#include "tests/lbm_fixtures.h"
#include "tests/run_program.h"

namespace {

// Runs the chromo binary as a process of its own, each test in a fresh TempDir, and checks the
// exit status, the messages and the files left behind. Bare names such as out.pal are taken
// relative to that directory, so the checks reach the same files through dir.File. Expected bytes
// come from the sample files or from small LBM forms built in memory.
const std::string kSamplePicture = SAMPLE_DIR "/sample.lbm";

ProgramRun Chromo(const std::vector<std::string>& arguments, const std::string& directory,
                  std::string* errors = nullptr) {
  return RunProgram(CHROMO_BINARY, arguments, directory, STDOUT_FILENO, errors);
}

// A 2x2 "PBM " picture with the given colour map.
std::string SmallPicture(const Bytes& colorMap) {
  // Four BODY bytes, one for each pixel; the tests that use this picture check only the palette.
  return AsText(Form("PBM ", Bmhd(2, 2) + Chunk("CMAP", colorMap) + Chunk("BODY", {1, 2, 3, 4})));
}

// A usage text is a failure: nothing was done. An empty output name is no
// name, even beside a picture that can be read.
TEST(ChromoRun, UsageTextsEndWithStatusOne) {
  TempDir dir;
  const std::string reminder =
      "You must specify two names\nUSAGE: chromo filename.lbm output.pal\n";
  struct Case {
    std::vector<std::string> arguments;
    std::string output;
  };
  // The last two rows name a readable picture, so the empty name alone brings the reminder. In the
  // last, out.pal does not step in for the empty name before it.
  const Case cases[] = {
      {{}, "CHROMO palette extractor\n\nUSAGE: chromo filename.LBM  output.pal\n\n"},
      {{"picture.lbm"}, reminder},
      {{kSamplePicture, ""}, reminder},
      {{kSamplePicture, "", "out.pal"}, reminder},
  };
  for (const auto& c : cases) {
    std::string errors;
    ProgramRun run = Chromo(c.arguments, dir.path, &errors);
    EXPECT_EQ(run.status, 1) << c.arguments.size() << " arguments";
    EXPECT_EQ(run.output, c.output);
    EXPECT_EQ(errors, "");
  }
  EXPECT_TRUE(FileNames(dir.path).empty());
}

TEST(ChromoRun, WritesTheSamplePaletteByteForByte) {
  TempDir dir;
  // 5000 bytes are more than the palette's 768, so a write that kept the old length would leave
  // 4232 bytes of x and fail the comparison.
  WriteFileBytes(dir.File("out.pal"), std::string(5000, 'x'));  // replaced whole
  ProgramRun run = Chromo({kSamplePicture, "out.pal", "ignored", "also ignored"}, dir.path);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "Done!\n");
  std::string palette = ReadFileBytes(dir.File("out.pal"));
  EXPECT_EQ(palette, ReadFileBytes(SAMPLE_DIR "/sample.pal"));
  // The offset 48 is 12 bytes of FORM header, 28 of BMHD chunk (8 + 20) and 8 of CMAP header; 768
  // is 256 colours of 3 bytes.
  EXPECT_EQ(palette, ReadFileBytes(kSamplePicture).substr(48, 768));  // the CMAP data
}

TEST(ChromoRun, WritesThePaletteOfTheSampleAsBitPlanes) {
  TempDir dir;
  const std::string sample = ReadFileBytes(kSamplePicture);
  const std::string palette = sample.substr(48, 768);  // the CMAP data
  // The pixels follow the colour map and the 8-byte BODY header: 48 + 768 + 8 = 824. The 64000
  // bytes are 320 x 200 pixels, one byte each.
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

TEST(ChromoRun, ColorsTheMapLacksAreBlack) {
  TempDir dir;
  WriteFileBytes(dir.File("p.lbm"), SmallPicture(Colors(16)));
  ProgramRun run = Chromo({"p.lbm", "p.pal"}, dir.path);
  EXPECT_EQ(run.status, 0);
  // 16 colours fill 48 bytes and the 720 zeros are the other 240, so a short map still gives a
  // file of 768 bytes.
  EXPECT_EQ(ReadFileBytes(dir.File("p.pal")), AsText(Colors(16) + Repeat(720, 0)));
}

TEST(ChromoRun, NamesOfAnyLengthAreHeldWhole) {
  TempDir dir;
  // Both names are 124 characters and differ only in the last four, so cutting either short would
  // miss its file.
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
  WriteFileBytes(dir.File("empty.lbm"), "");
  WriteFileBytes(dir.File("no-bmhd.lbm"), AsText(Form("PBM ", Cmap() + Chunk("BODY", {1, 2}))));
  std::filesystem::create_directory(dir.File("folder.lbm"));
  // Opening a FIFO for reading normally waits for a writer, so a plain blocking open would hang
  // the run here.
  ASSERT_EQ(mkfifo(dir.File("fifo.lbm").c_str(), 0600), 0);  // no writer ever comes
  struct Case {
    std::string picture;
    std::string output;
    std::string errors;
  };
  // The empty file and the one without a BMHD print the same Malloc line on standard output; only
  // the reason on standard error tells them apart.
  const Case cases[] = {
      {"planes.lbm", "Can't munge 24 bit planes!\n\n", ""},
      {"text.lbm", "No FORM ID at start of file!\n\n",
       "chromo: text.lbm: not a picture or palette the kit reads (LBM, indexed PNG, PCX, GIMP, "
       "JASC, Paint.NET, hex list, ACT, PALETTE.DAT, LOOKUP.DAT:palette or raw palette)\n"},
      {"missing.lbm", "Error opening missing.lbm: No such file or directory\n", ""},
      {"empty.lbm", "Malloc failure for 0 bytes\n", "empty.lbm is empty\n"},
      {"no-bmhd.lbm", "Malloc failure for 0 bytes\n",
       "chromo: no-bmhd.lbm: no BMHD chunk before the BODY\n"},
      {"folder.lbm", "Error opening folder.lbm: Not a regular file\n", ""},
      {"fifo.lbm", "Error opening fifo.lbm: Not a regular file\n", ""},
      {"/dev/zero", "Error opening /dev/zero: Not a regular file\n", ""},
  };
  for (const auto& c : cases) {
    std::string errors;
    ProgramRun run = Chromo({c.picture, "out.pal"}, dir.path, &errors);
    EXPECT_EQ(run.status, 1) << c.picture;
    EXPECT_EQ(run.output, c.output);
    EXPECT_EQ(errors, c.errors);
    EXPECT_FALSE(FileExists(dir.File("out.pal"))) << c.picture;
  }
}

TEST(ChromoRun, AnOutputThatIsThePictureIsRefused) {
  TempDir dir;
  const std::string picture = ReadFileBytes(kSamplePicture);
  WriteFileBytes(dir.File("pic.lbm"), picture);
  std::filesystem::create_symlink("pic.lbm", dir.File("link.pal"));
  std::filesystem::create_hard_link(dir.File("pic.lbm"), dir.File("hard.pal"));
  // Four ways to reach one file: its name, another spelling, a symbolic link and a hard link.
  // Comparing the names as text would catch only the first.
  for (const char* output : {"pic.lbm", "./pic.lbm", "link.pal", "hard.pal"}) {
    ProgramRun run = Chromo({"pic.lbm", output}, dir.path);
    EXPECT_EQ(run.status, 1) << output;
    EXPECT_EQ(run.output, "Output " + std::string(output) + " is the picture pic.lbm itself\n");
    EXPECT_EQ(ReadFileBytes(dir.File("pic.lbm")), picture) << output;
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 3);
}

TEST(ChromoRun, PaletteFileFailures) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("in-the-way.pal"));
  struct Case {
    std::string output;
    std::string message;
    std::string errors;
  };
  // The first two fail on opening. The third opens and fails on writing, because /dev/full answers
  // writes with no space left.
  const Case cases[] = {
      {"no/such/dir/out.pal", "Error opening no/such/dir/out.pal: No such file or directory\n", ""},
      {"in-the-way.pal", "Error opening in-the-way.pal: Is a directory\n", ""},
      {"/dev/full", "File write failure\n", "chromo: /dev/full: No space left on device\n"},
  };
  for (const auto& c : cases) {
    std::string errors;
    ProgramRun run = Chromo({kSamplePicture, c.output}, dir.path, &errors);
    EXPECT_EQ(run.status, 1) << c.output;
    EXPECT_EQ(run.output, c.message);
    EXPECT_EQ(errors, c.errors);
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.File("in-the-way.pal")));
}

}  // namespace
