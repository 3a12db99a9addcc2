// mixel as a whole process: its tables byte for byte against the table
// builder in-process, several opacities in the order given, the flags
// reaching the builder, a short palette, standard input and output, the
// refusals, which leave the output as it was, and the usage text.
#include <gtest/gtest.h>

#include <algorithm>

#include "match/blend_table.h"
#include "tests/harness.h"
#include "tests/run_program.h"

namespace {

// SAMPLE_DIR has to be a string literal, since the path is joined to it at compile time. The
// programs run with a temporary directory as their own, so the path must lead to the sample from
// there as well as from the test.
const std::string kSamplePalette = SAMPLE_DIR "/sample.pal";

// One table expected of the builder. The defaults are the settings of a run without flags, so
// {{66}} names an opacity and nothing else. Both low and high are themselves allowed.
struct Table {
  int opacity;
  BlendMode mode = BlendMode::kBlend;
  bool perceived = false;
  int low = 0;
  int high = 255;
  std::vector<int> excluded = {};
};

// The tables one after the other as the builder makes them of the palette.
std::string Tables(const std::string& palette, const std::vector<Table>& tables) {
  // The order of the list is the order of the bytes: {{75}, {25}} gives 131072 bytes, the table
  // for 75 % in the first 65536.
  std::string bytes;
  for (const Table& t : tables) {
    // The allowed entries start out cleared, so the loop below has to turn on each one wanted: low
    // 8 and high 200 turn on 193 of them.
    BlendSettings settings{{}, {}, t.mode, t.perceived};
    // The copy takes kPaletteBytes whatever the string's length, so a shorter palette must be
    // filled up first, as FourColorPalette does.
    std::copy_n(palette.begin(), kPaletteBytes, settings.palette.colors.begin());
    for (int c = t.low; c <= t.high; c++) settings.allowed[c] = true;
    // Taken off after the range is turned on, so an entry that is both in range and excluded ends
    // up not allowed.
    for (int c : t.excluded) settings.allowed[c] = false;
    // The builder writes through a bare pointer, so the string needs its full size beforehand.
    std::string table(kBlendTableBytes, '\0');
    BuildBlendTable(settings, t.opacity, reinterpret_cast<uint8_t*>(table.data()));
    bytes += table;
  }
  return bytes;
}

// A GIMP palette of four colours, and the 768 bytes it stands for.
const char kFourColors[] = "GIMP Palette\n  0   0   0\n255 255 255\n200  40  40\n 40  40 200\n";
// The twelve colour bytes come first and the zeros behind them make entries 4 to 255 black. The
// bytes are unsigned because 200 and 255 need not fit a plain char.
std::string FourColorPalette() {
  std::string palette(768, '\0');
  const unsigned char colors[] = {0, 0, 0, 255, 255, 255, 200, 40, 40, 40, 40, 200};
  for (size_t i = 0; i < sizeof colors; i++) palette[i] = static_cast<char>(colors[i]);
  return palette;
}

TEST(MixelRun, WritesTheTablesTheBuilderMakesWithOneLine) {
  TempDir dir;
  WriteFileBytes(dir.File("four.gpl"), kFourColors);
  const std::string sample = ReadFileBytes(kSamplePalette);
  // The warnings come last with an empty default, so a case names them just when it expects some.
  struct Case {
    std::vector<std::string> arguments;
    std::string output;
    std::string palette;
    std::vector<Table> tables;
    std::string line;
    std::string errors = "";
  };
  // The first case leaves out both opacity and output, which gives 66 % and tranmap.lmp. In the
  // last one -E0 removes entry 0 and the palette ends at entry 3, so the expected table allows 1
  // to 3, though no -L or -H was given.
  const Case cases[] = {
      {{kSamplePalette},
       "tranmap.lmp",
       sample,
       {{66}},
       "Blend tables written to tranmap.lmp (65536 bytes: 66 %)\n"},
      {{"-O75", "-o25", kSamplePalette, "two.lmp"},
       "two.lmp",
       sample,
       {{75}, {25}},
       "Blend tables written to two.lmp (131072 bytes: 75 %, 25 %)\n"},
      {{"-a", "-Q", "-L8", "-h200", "-E16-31", "-E100", "-O50", kSamplePalette, "fire.lmp"},
       "fire.lmp",
       sample,
       {{50,
         BlendMode::kAdditive,
         true,
         8,
         200,
         {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 100}}},
       "Blend tables written to fire.lmp (65536 bytes: 50 %)\n"},
      // A kept entry is never chosen, as an excluded one.
      {{"-K16-31", "-k100", "-O50", kSamplePalette, "kept.lmp"},
       "kept.lmp",
       sample,
       {{50,
         BlendMode::kBlend,
         false,
         0,
         255,
         {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 100}}},
       "Blend tables written to kept.lmp (65536 bytes: 50 %)\n"},
      {{"-U", "-E0", "-O100", "four.gpl", "dark.lmp"},
       "dark.lmp",
       FourColorPalette(),
       {{100, BlendMode::kSubtractive, false, 1, 3}},
       "Blend tables written to dark.lmp (65536 bytes: 100 %)\n",
       "four.gpl has 4 colours: entries 4 to 255 are never chosen\n"},
  };
  // The cases share one directory, so each needs an output name of its own: a table left by an
  // earlier case could otherwise pass for a later one's.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    std::string errors;
    const ProgramRun run = RunProgram(MIXEL_BINARY, c.arguments, dir.path, STDOUT_FILENO, &errors);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, c.line);
    EXPECT_EQ(errors, c.errors);
    // Compared inside EXPECT_TRUE, so that a difference does not print 65536 bytes or more of
    // table.
    EXPECT_TRUE(ReadFileBytes(dir.File(c.output)) == Tables(c.palette, c.tables));
  }
}

// The palette from standard input, the tables on standard output, and the
// line on standard error; a file named "-" is neither.
TEST(MixelRun, MinusIsStandardInputAndOutput) {
  TempDir dir;
  // A real file of that name is there to be noticed: reading it would give no palette, and writing
  // it would lose the word checked at the end.
  WriteFileBytes(dir.File("-"), "kept");
  const std::string palette = ReadFileBytes(kSamplePalette);
  std::string errors;
  const ProgramRun run =
      RunProgramWith(MIXEL_BINARY, {"-O40", "-", "-"}, dir.path, {.input = &palette}, &errors);
  EXPECT_EQ(run.status, 0);
  // The output must be the table and nothing more, so the run's line has to go to the other stream
  // here.
  EXPECT_TRUE(run.output == Tables(palette, {{40}}));
  EXPECT_EQ(errors, "Blend tables written to standard output (65536 bytes: 40 %)\n");
  EXPECT_EQ(ReadFileBytes(dir.File("-")), "kept");
}

// Each refusal is one line and status 1, and the output stays as it was.
TEST(MixelRun, RefusalsLeaveTheOutputAsItWas) {
  TempDir dir;
  WriteFileBytes(dir.File("out"), "kept");
  WriteFileBytes(dir.File("four.gpl"), kFourColors);
  struct Case {
    std::vector<std::string> arguments;
    std::string output;
  };
  // In the -E1-3 case the range ends at 3 and not 255, because four.gpl has no further colours.
  // The last case spells one file in two ways, out and ./out, so comparing the names as text would
  // not find it. That file holds no palette, yet the message is about the output.
  const Case cases[] = {
      {{"-O101", kSamplePalette, "out"},
       "Bad opacity -O101: not a number from 0 to 100 or a range of two\n"},
      {{"-O60-50", kSamplePalette, "out"},
       "Bad opacity range -O60-50: its low end must come first\n"},
      {{"-A", "-U", kSamplePalette, "out"},
       "-A and -U cannot both be given: a table adds light or takes it away\n"},
      {{"-X", kSamplePalette, "out"},
       "Unknown flag -X: mixel --help lists the flags, each its own argument\n"},
      {{"-L9", "-H8", kSamplePalette, "out"},
       "Bad colour range 9 to 8: it must lie within 0 to 255, low not above high\n"},
      {{"-E1-3", "-L1", "four.gpl", "out"},
       "Every entry from 1 to 3 is excluded: none is left to choose\n"},
      {{"missing.pal", "out"}, "Error opening missing.pal: No such file or directory\n"},
      {{"out", "./out"}, "Output ./out is the palette out itself\n"},
  };
  for (const Case& c : cases) {
    std::string errors;
    const ProgramRun run = RunProgram(MIXEL_BINARY, c.arguments, dir.path, STDOUT_FILENO, &errors);
    EXPECT_EQ(run.status, 1) << c.output;
    EXPECT_EQ(run.output, c.output);
    EXPECT_EQ(errors, "") << c.output;
    EXPECT_EQ(ReadFileBytes(dir.File("out")), "kept") << c.output;
  }
  // The listing shows that no refusal left a new file behind, neither a partly written one nor
  // tranmap.lmp.
  EXPECT_EQ(FileNames(dir.path), (std::vector<std::string>{"four.gpl", "out"}));
}

TEST(MixelRun, NoPaletteGivesTheUsageText) {
  TempDir dir;
  // The whole text is compared here, while the in-process test looks at its beginning alone, so a
  // changed flag description has to be changed here too.
  const std::string usage =
      "MIXEL blend table maker\n\n"
      "USAGE: mixel -<flags> <palette> [<output>]\n"
      "Valid flags are:\n\n"
      "       -Onum     - opacity of the foreground, 0 to 100 percent\n"
      "       -Onum-num - one table per opacity, low to high\n"
      "                   -O again adds tables; default = 66\n"
      "       -A        - additive: the foreground's light is added\n"
      "       -U        - subtractive: the foreground's light is taken away\n"
      "       -Q        - match by perceived colour\n"
      "       -Lnum     - lowcolor for colors to use when mapping\n"
      "                   default = 0\n"
      "       -Hnum     - highcolor for colors to use when mapping\n"
      "                   default = 255\n"
      "       -Enum     - entry never to use (a transparent one, say)\n"
      "       -Enum-num - entries never to use; -E again adds more\n"
      "       -Knum     - entry kept for itself (or num-num): never chosen, as -E\n\n"
      "The output is tranmap.lmp unless named; \"-\" is standard output.\n\n";
  // Flags without a palette count as no palette: the second command gets the same text and the
  // same status as an empty one.
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{}, {"-O50", "-A"}}) {
    const ProgramRun run = RunProgram(MIXEL_BINARY, arguments, dir.path);
    EXPECT_EQ(run.status, 1) << arguments.size();
    EXPECT_EQ(run.output, usage);
  }
  EXPECT_TRUE(FileNames(dir.path).empty());
}

}  // namespace
