// lumbrel as a whole process: "colormap.lmp" and "altmap.lmp" byte for
// byte against the plain tables, on the sample picture (also as bit planes)
// and on palettes full of ties, blacks and duplicate colours; usage texts
// and failures.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/harness.h"
#include "tests/lbm_fixtures.h"
#include "tests/lumbrel_texts.h"
#include "tests/plain_tables.h"
#include "tests/run_program.h"

namespace {

const std::string kSamplePicture = SAMPLE_DIR "/sample.lbm";

ProgramRun Lumbrel(const std::vector<std::string>& arguments, const std::string& directory) {
  return RunProgram(LUMBREL_BINARY, arguments, directory);
}

std::string Joined(const std::vector<std::string>& arguments) {
  std::string joined;
  for (const auto& a : arguments) joined += "[" + a + "]";
  return joined;
}

// A 2x2 "PBM " picture with a full colour map.
std::string SmallPicture(const Bytes& palette) {
  return AsText(Form("PBM ", Bmhd(2, 2) + Chunk("CMAP", palette) + Chunk("BODY", {1, 2, 3, 4})));
}

// Components from 0, 50, ..., 250: many targets lie halfway between two
// entries. The last 40 entries repeat earlier ones.
Bytes LatticePalette() {
  Bytes palette;
  for (int i = 0; i < 256; i++) {
    int k = i < 216 ? i : (i - 216) * 5;
    for (int v : {k % 6, k / 6 % 6, k / 36}) palette.push_back(static_cast<uint8_t>(v * 50));
  }
  return palette;
}

// Every fourth entry black, the others eight colours over and over, some
// of them nearly black.
Bytes BlacksAndDuplicatesPalette() {
  const uint8_t colors[8][3] = {{1, 0, 0},     {0, 0, 2},     {200, 30, 30},   {30, 200, 30},
                                {30, 30, 200}, {128, 128, 0}, {255, 255, 255}, {90, 90, 90}};
  Bytes palette;
  for (int i = 0; i < 256; i++) {
    if (i % 4 == 0) {
      palette.insert(palette.end(), 3, 0);
    } else {
      const uint8_t* c = colors[i / 4 % 8];
      palette.insert(palette.end(), c, c + 3);
    }
  }
  return palette;
}

struct TablesCase {
  std::vector<std::string> flags;
  std::string levels;
  int n;
  int low, high;
  bool saturation, intensity;
  PlainTints tints;
};

const PlainTints kNoTints{false, false, false, false, false, false, -1, -1, -1};

TEST(LumbrelRun, WritesBothFilesByteForByte) {
  TempDir pictures;
  WriteFileBytes(pictures.File("lattice.lbm"), SmallPicture(LatticePalette()));
  WriteFileBytes(pictures.File("blacks.lbm"), SmallPicture(BlacksAndDuplicatesPalette()));
  WriteFileBytes(pictures.File("ramp.lbm"), SmallPicture(Colors(256)));
  // The sample as bit planes, compressed: the same tables.
  const std::string sample = ReadFileBytes(kSamplePicture);
  WriteFileBytes(
      pictures.File("planes.lbm"),
      AsText(IlbmPicture(Bytes(sample.begin() + 824, sample.end()), 320, 200,
                         Bytes(sample.begin() + 48, sample.begin() + 816), 8, false, true)));
  const std::string pictureFiles[] = {kSamplePicture, pictures.File("lattice.lbm"),
                                      pictures.File("blacks.lbm"), pictures.File("ramp.lbm"),
                                      pictures.File("planes.lbm")};

  auto tints = [](bool r, bool g, bool b, bool y, bool x) {
    return PlainTints{r, g, b, y, x, false, -1, -1, -1};
  };
  const TablesCase cases[] = {
      {{}, "8", 8, 0, 255, true, true, kNoTints},
      {{"-S"}, "5", 5, 0, 255, true, false, kNoTints},
      {{"-i"}, "5", 5, 0, 255, false, true, kNoTints},
      {{"-SI", "-Y"}, "5", 5, 0, 255, false, false, tints(false, false, false, true, false)},
      // 512 bytes: red, then inverted gray, whatever the order of the flags.
      {{"-X", "-R"}, "3", 3, 0, 255, true, true, tints(true, false, false, false, true)},
      {{"-L16", "-H200", "-RB"},
       "6",
       6,
       16,
       200,
       true,
       true,
       tints(true, false, true, false, false)},
      {{"-L255"}, "2", 2, 255, 255, true, true, kNoTints},
      {{"-H0", "-G"}, "2", 2, 0, 0, true, true, tints(false, true, false, false, false)},
      {{"-RGBYX", "-CR300", "-CG-40", "-CB128"},
       "64",
       64,
       0,
       255,
       true,
       true,
       {true, true, true, true, true, true, 300, -40, 128}},
      {{"-R"}, "0", 0, 0, 255, true, true, tints(true, false, false, false, false)},
      {{}, " -3", 0, 0, 255, true, true, kNoTints},
  };
  // A fade toward black is the same as none.
  const std::vector<std::string> fades[] = {{}, {"-FR0", "-FG0", "-FB0"}, {"-fr0", "-Fg0", "-fB0"}};
  for (const auto& picture : pictureFiles) {
    const std::string paletteBytes = ReadFileBytes(picture).substr(48, 768);  // the CMAP data
    const auto* palette = reinterpret_cast<const uint8_t*>(paletteBytes.data());
    for (const auto& c : cases) {
      for (const auto& fade : fades) {
        std::vector<std::string> arguments = fade;
        arguments.insert(arguments.end(), c.flags.begin(), c.flags.end());
        arguments.push_back(c.levels);
        arguments.push_back(picture);
        SCOPED_TRACE(Joined(arguments));
        // No levels asked for: no colormap, not even an empty one.
        const bool colormap = c.n > 0 && (c.saturation || c.intensity);
        const auto& t = c.tints;
        const bool altmap = t.red || t.green || t.blue || t.gray || t.inverseGray || t.custom;
        TempDir dir;
        // Files of these names are replaced whole, or kept as they were when
        // the run does not write them.
        const std::string earlier(70000, 'x');
        WriteFileBytes(dir.File("colormap.lmp"), earlier);
        WriteFileBytes(dir.File("altmap.lmp"), earlier);

        ProgramRun run = Lumbrel(arguments, dir.path);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(
            ReadFileBytes(dir.File("colormap.lmp")),
            colormap ? AsText(PlainColormap(palette, c.n, c.low, c.high, c.saturation, c.intensity))
                     : earlier);
        EXPECT_EQ(ReadFileBytes(dir.File("altmap.lmp")),
                  altmap ? AsText(PlainAltmap(palette, c.low, c.high, c.tints)) : earlier);
      }
    }
  }
}

// The sample and two small pictures, written into dir, whose palettes
// make equal distances and black entries common.
std::vector<std::string> MatchingPictures(const TempDir& dir) {
  WriteFileBytes(dir.File("lattice.lbm"), SmallPicture(LatticePalette()));
  WriteFileBytes(dir.File("blacks.lbm"), SmallPicture(BlacksAndDuplicatesPalette()));
  return {kSamplePicture, dir.File("lattice.lbm"), dir.File("blacks.lbm")};
}

// lumbrel in dir, which must end with status 0 and print nothing.
void ExpectQuietRun(const std::vector<std::string>& arguments, const TempDir& dir) {
  ProgramRun run = Lumbrel(arguments, dir.path);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "");
}

// A run of lumbrel with the flags on each matching picture.
struct MatchingCase {
  std::vector<std::string> flags;
  int n, low, high;
  bool saturation, intensity;
  PlainColor fade;
  bool tints;  // all six, the custom terms 300, 200, 100
  PlainMarks marks = {};
};

// Each case's colormap.lmp (and altmap.lmp) as the plain rule gives them,
// by RGB distance or, perceived, by OKLab measure.
void ExpectMatchingAsPlain(const std::vector<MatchingCase>& cases, bool perceived) {
  TempDir pictures;
  for (const auto& picture : MatchingPictures(pictures)) {
    const std::string paletteBytes = ReadFileBytes(picture).substr(48, 768);
    const auto* palette = reinterpret_cast<const uint8_t*>(paletteBytes.data());
    for (const auto& c : cases) {
      std::vector<std::string> arguments = c.flags;
      arguments.push_back(std::to_string(c.n));
      arguments.push_back(picture);
      SCOPED_TRACE(Joined(arguments));
      TempDir dir;
      ExpectQuietRun(arguments, dir);
      EXPECT_EQ(ReadFileBytes(dir.File("colormap.lmp")),
                AsText(PlainColormap(palette, c.n, c.low, c.high, c.saturation, c.intensity, c.fade,
                                     perceived, c.marks)));
      if (c.tints) {
        const PlainTints all = {true, true, true, true,      true,   true,
                                300,  200,  100,  perceived, c.marks};
        EXPECT_EQ(ReadFileBytes(dir.File("altmap.lmp")),
                  AsText(PlainAltmap(palette, c.low, c.high, all)));
      }
    }
  }
}

TEST(LumbrelRun, FadesTowardAColourByteForByte) {
  ExpectMatchingAsPlain(
      {
          {{"-FR128", "-FG128", "-FB128"}, 8, 0, 255, true, true, {128, 128, 128}, false},  // fog
          {{"-FR0", "-FG0", "-FB64", "-I"}, 16, 0, 255, false, true, {0, 0, 64}, false},    // water
          {{"-FB64", "-FG0", "-FR0", "-L16", "-H200"}, 64, 16, 200, true, true, {0, 0, 64}, false},
          {{"-FR255", "-FG255", "-FB255", "-I"}, 5, 0, 255, false, true, {255, 255, 255}, false},
          {{"-FR200", "-FG20", "-FB10", "-L255"}, 3, 255, 255, true, true, {200, 20, 10}, false},
      },
      false);
}

TEST(LumbrelRun, PerceivedMatchingByteForByte) {
  ExpectMatchingAsPlain(
      {
          {{"-Q"}, 8, 0, 255, true, true, {0, 0, 0}, false},
          {{"-Q", "-RGBYX", "-CR300", "-CG200", "-CB100"}, 64, 0, 255, true, true, {0, 0, 0}, true},
          {{"-qI", "-FR0", "-FG0", "-FB64", "-L16", "-H200"},
           16,
           16,
           200,
           false,
           true,
           {0, 0, 64},
           false},
          {{"-SQ", "-L255", "-RGBYX", "-CR300", "-CG200", "-CB100"},
           3,
           255,
           255,
           true,
           false,
           {0, 0, 0},
           true},
      },
      true);
}

// Entries first to last of each run, kept or excluded.
PlainMarks Marks(std::vector<std::pair<int, int>> kept, std::vector<std::pair<int, int>> excluded) {
  PlainMarks marks;
  for (auto [first, last] : kept) std::fill(&marks.kept[first], &marks.kept[last] + 1, true);
  for (auto [first, last] : excluded)
    std::fill(&marks.excluded[first], &marks.excluded[last] + 1, true);
  return marks;
}

TEST(LumbrelRun, KeptAndExcludedEntriesByteForByte) {
  const PlainColor black = {0, 0, 0};
  ExpectMatchingAsPlain(
      {
          {{"-K224-255", "-RGBYX", "-CR300", "-CG200", "-CB100"},
           32,
           0,
           255,
           true,
           true,
           black,
           true,
           Marks({{224, 255}}, {})},
          {{"-E0", "-e16-31", "-IK3", "-FR0", "-FG0", "-FB64"},
           16,
           0,
           255,
           false,
           true,
           {0, 0, 64},
           false,
           Marks({{3, 3}}, {{0, 0}, {16, 31}})},
          // Kept entries outside -L..-H, excluded ones inside.
          {{"-L16", "-H200", "-K0-7", "-K250", "-E16", "-RGBYX", "-CR300", "-CG200", "-CB100"},
           8,
           16,
           200,
           true,
           true,
           black,
           true,
           Marks({{0, 7}, {250, 250}}, {{16, 16}})},
      },
      false);
  ExpectMatchingAsPlain(
      {
          {{"-Q", "-K224-255", "-E0-3", "-RGBYX", "-CR300", "-CG200", "-CB100"},
           16,
           0,
           255,
           true,
           true,
           black,
           true,
           Marks({{224, 255}}, {{0, 3}})},
      },
      true);
}

TEST(LumbrelRun, FailuresPrintTheirMessageAndWriteNothing) {
  const std::string colorRange = ": it must lie within 0 to 255, low not above high\n";
  const std::string fadeColor = ": each term must lie within 0 to 255\n";
  const std::string entry = ": not a number from 0 to 255 or a range of two\n";
  struct Case {
    std::vector<std::string> arguments;
    std::string output;
  };
  const Case cases[] = {
      {{}, kUsage + "\n\n"},
      {{"-R", "4"}, kUsage + "\n\n"},
      {{"-CR1", "-CG2", "4", kSamplePicture}, kUsage + "\n\n"},
      {{"65", kSamplePicture}, "The maximum levels that can be specified is 64\n\n\n"},
      // The range is refused before the picture is looked for.
      {{"-L-1", "4", "missing.lbm"}, "Bad colour range -1 to 255" + colorRange},
      {{"-H256", "4", "missing.lbm"}, "Bad colour range 0 to 256" + colorRange},
      {{"-L10", "-H9", "4", "missing.lbm"}, "Bad colour range 10 to 9" + colorRange},
      {{"-FR256", "-FG0", "-FB0", "4", "missing.lbm"}, "Bad fade colour 256, 0, 0" + fadeColor},
      {{"-FR0", "-FG-1", "-FB9", "4", "missing.lbm"}, "Bad fade colour 0, -1, 9" + fadeColor},
      {{"-FR1", "-FG2", "-FB2147483647", "4", "missing.lbm"},
       "Bad fade colour 1, 2, 2147483647" + fadeColor},
      {{"-FR1", "-FG2", "4", kSamplePicture}, kUsage + "\n\n"},
      {{"-F", "4", kSamplePicture}, kUsage + "\n\n"},
      {{"4", "missing.lbm"}, "Error opening missing.lbm: No such file or directory\n"},
      // Mistyped numbers are refused, not read as 0.
      {{"l6", kSamplePicture}, kUsage + "\n\n"},
      {{"0x10", kSamplePicture}, kUsage + "\n\n"},
      {{"4294967297", kSamplePicture}, "The maximum levels that can be specified is 64\n\n\n"},
      {{"-Habc", "4", kSamplePicture}, kUsage + "\n\n"},
      // Kept and excluded entries: the numbers, then what they leave.
      {{"-K256", "4", kSamplePicture}, "Bad entry -K256" + entry},
      {{"-SE", "4", kSamplePicture}, "Bad entry -SE" + entry},
      {{"-e5x", "4", kSamplePicture}, "Bad entry -E5X" + entry},
      {{"-K1-2-3", "4", kSamplePicture}, "Bad entry -K1-2-3" + entry},
      {{"-K-1", "4", kSamplePicture}, "Bad entry -K-1" + entry},
      {{"-E9-3", "4", kSamplePicture}, "Bad entry range -E9-3: its low end must come first\n"},
      {{"-K0-127", "-E128-255", "4", kSamplePicture},
       "Every entry from 0 to 255 is kept or excluded: none is left to choose\n"},
      {{"-L10", "-H20", "-E10-20", "-R", "4", kSamplePicture},
       "Every entry from 10 to 20 is excluded: none is left to choose\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    // The user's tables of an earlier run stay as they are.
    WriteFileBytes(dir.File("colormap.lmp"), "earlier");
    ProgramRun run = Lumbrel(c.arguments, dir.path);
    EXPECT_EQ(run.status, 1) << Joined(c.arguments);
    EXPECT_EQ(run.output, c.output) << Joined(c.arguments);
    EXPECT_EQ(ReadFileBytes(dir.File("colormap.lmp")), "earlier") << Joined(c.arguments);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1);
  }
}

TEST(LumbrelRun, APictureThatIsAnOutputFileIsRefused) {
  const std::string picture = ReadFileBytes(kSamplePicture);
  struct Case {
    std::vector<std::string> arguments;
    std::string holder;  // the file that holds the picture; link.lbm leads to colormap.lmp
    std::string output;  // "" for a run that goes ahead
  };
  const Case cases[] = {
      {{"4", "colormap.lmp"},
       "colormap.lmp",
       "Output colormap.lmp is the picture colormap.lmp itself\n"},
      {{"-R", "4", "altmap.lmp"},
       "altmap.lmp",
       "Output altmap.lmp is the picture altmap.lmp itself\n"},
      {{"4", "link.lbm"}, "colormap.lmp", "Output colormap.lmp is the picture link.lbm itself\n"},
      // Files the run does not write may be the picture.
      {{"-SI", "-R", "4", "colormap.lmp"}, "colormap.lmp", ""},
      {{"-R", "0", "colormap.lmp"}, "colormap.lmp", ""},
      {{"4", "altmap.lmp"}, "altmap.lmp", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Joined(c.arguments));
    TempDir dir;
    WriteFileBytes(dir.File(c.holder), picture);
    std::filesystem::create_symlink("colormap.lmp", dir.File("link.lbm"));
    ProgramRun run = Lumbrel(c.arguments, dir.path);
    EXPECT_EQ(run.status, c.output.empty() ? 0 : 1);
    EXPECT_EQ(run.output, c.output);
    EXPECT_EQ(ReadFileBytes(dir.File(c.holder)), picture);
  }
}

TEST(LumbrelRun, AFileItReplacesWithOtherBytesIsKeptAsBak) {
  const std::vector<std::string> arguments = {"-R", "4", kSamplePicture};
  TempDir first;
  ASSERT_EQ(Lumbrel(arguments, first.path).status, 0);
  const std::string colormap = ReadFileBytes(first.File("colormap.lmp"));
  const std::string altmap = ReadFileBytes(first.File("altmap.lmp"));
  using NameList = std::vector<std::string>;
  struct Case {
    std::string oldColormap;  // "": no file
    std::string oldAltmap;
    std::string inTheWay;  // a directory where this backup would go
    std::string output;    // "": the run writes both files
    NameList names;        // what the directory holds after the run
  };
  const Case cases[] = {
      {"", "", "", "", {"altmap.lmp", "colormap.lmp"}},
      // A file that holds the new bytes already loses nothing.
      {"edited", altmap, "", "", {"altmap.lmp", "colormap.lmp", "colormap.lmp.bak"}},
      {"edited",
       "also edited",
       "",
       "",
       {"altmap.lmp", "altmap.lmp.bak", "colormap.lmp", "colormap.lmp.bak"}},
      // Nothing is replaced when a backup cannot be made, whichever it is.
      {"edited",
       "also edited",
       "colormap.lmp.bak",
       "Cannot replace colormap.lmp: cannot keep colormap.lmp.bak: Is a directory\n",
       {"altmap.lmp", "colormap.lmp", "colormap.lmp.bak"}},
      {"edited",
       "also edited",
       "altmap.lmp.bak",
       "Cannot replace altmap.lmp: cannot keep altmap.lmp.bak: Is a directory\n",
       {"altmap.lmp", "altmap.lmp.bak", "colormap.lmp", "colormap.lmp.bak"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.oldColormap + ", " + c.oldAltmap.substr(0, 12) + ", " + c.inTheWay);
    TempDir dir;
    const std::pair<std::string, std::string> old[] = {{"colormap.lmp", c.oldColormap},
                                                       {"altmap.lmp", c.oldAltmap}};
    for (const auto& [name, bytes] : old) {
      if (bytes.empty()) continue;
      WriteFileBytes(dir.File(name), bytes);
      std::filesystem::permissions(dir.File(name), std::filesystem::perms(0640));
    }
    if (!c.inTheWay.empty()) std::filesystem::create_directory(dir.File(c.inTheWay));
    ProgramRun run = Lumbrel(arguments, dir.path);
    EXPECT_EQ(run.status, c.output.empty() ? 0 : 1);
    EXPECT_EQ(run.output, c.output);
    EXPECT_EQ(FileNames(dir.path), c.names);
    const bool written = c.output.empty();
    EXPECT_EQ(ReadFileBytes(dir.File("colormap.lmp")), written ? colormap : c.oldColormap);
    EXPECT_EQ(ReadFileBytes(dir.File("altmap.lmp")), written ? altmap : c.oldAltmap);
    for (const auto& [name, bytes] : old) {
      const std::string backup = dir.File(name + ".bak");
      if (name + ".bak" == c.inTheWay || !FileExists(backup)) continue;
      EXPECT_EQ(ReadFileBytes(backup), bytes) << name;
      EXPECT_EQ(std::filesystem::status(backup).permissions(), std::filesystem::perms(0640));
    }
  }
}

}  // namespace
