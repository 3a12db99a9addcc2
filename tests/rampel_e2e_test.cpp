// rampel as a whole process: its tables byte for byte against the
// routines in-process, the remap onto a short palette, the printed ranges
// of the sample's colormap read back by the tool itself, standard output,
// the refusals, which leave the output as it was, and the usage text.
#include <gtest/gtest.h>

#include <sstream>

#include "formats/picture_read.h"
#include "rampel/rampel.h"
#include "tests/harness.h"
#include "tests/run_program.h"

namespace {

// Both the test and the child process open these paths, and the child first changes to its
// temporary directory, so SAMPLE_DIR has to be an absolute path. It must also be a string literal,
// as it is joined to the next one by the compiler.
const std::string kSamplePalette = SAMPLE_DIR "/sample.pal";
const std::string kSamplePicture = SAMPLE_DIR "/sample.lbm";

// The tables the routines make of the sample palette, entries low to high
// less the excluded ones.
std::string Tables(const std::vector<std::string>& texts, Measure measure = Measure::kRgb,
                   int low = 1, int high = 254, const std::vector<int>& excluded = {}) {
  const Palette palette = ReadPictureOrPalette(kSamplePalette.c_str(), EmptyInput::kNamed).palette;
  std::array<bool, 256> allowed{};
  for (int i = low; i <= high; i++) allowed[i] = true;
  // The exclusions come after the range is set, so an entry in both is left out.
  for (int i : excluded) allowed[i] = false;
  const Matcher matcher(palette, allowed, {measure, Ties::kLowestIndex});
  std::string bytes;
  for (const std::string& text : texts) {
    // Each text starts again from the identity and adds 256 bytes, in the order of the arguments.
    // Ranges joined by a comma share one table instead.
    const auto table = rampel::MakeTable(rampel::ParseTranslation(text.c_str()), palette, matcher);
    bytes.append(table.begin(), table.end());
  }
  return bytes;
}

// Entries 0 to 3 are black, white, a red and a blue. Black at entry 0 is what the remap test
// relies on when it looks at the first byte.
const char kFourColours[] = "GIMP Palette\n  0   0   0\n255 255 255\n200  40  40\n 40  40 200\n";

TEST(RampelRun, WritesTheTablesOfTheTranslationsWithOneLine) {
  TempDir dir;
  // Together the texts use all five forms: indices, a colour ramp, %, # and @. In the last one
  // 70:70 lies inside 64:80, so entry 70 also shows that a later range overwrites an earlier one.
  const std::vector<std::string> texts = {"112:127=96:111", "0:15=[255,255,0]:[64,32,0]",
                                          "32:47=%[0,0,0]:[1.5,1,0.5],48:55=#[255,128,0]",
                                          "64:80=@30[0,0,255],70:70=1:1"};
  std::string errors;
  ProgramRun run = RunProgram(RAMPEL_BINARY, {kSamplePalette, texts[0], texts[1], texts[2], texts[3]},
                              dir.path, STDOUT_FILENO, &errors);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "Translations written to remap.lmp (1024 bytes: 4 tables)\n");
  EXPECT_EQ(errors, "");
  // Compared inside EXPECT_TRUE, so a mismatch does not print a kilobyte of binary.
  EXPECT_TRUE(ReadFileBytes(dir.File("remap.lmp")) == Tables(texts));

  // The matching flags reach every colour form.
  struct Case {
    std::vector<std::string> flags;
    std::string tables;
  };
  // This is the set that -E1-31 and -K200 should give together: 32 entries out of 1 to 254, with
  // 222 left to choose from.
  std::vector<int> excluded = {200};
  for (int i = 1; i <= 31; i++) excluded.push_back(i);
  const Case cases[] = {
      {{"-Q"}, Tables(texts, Measure::kPerceived)},
      {{"-L0", "-H100"}, Tables(texts, Measure::kRgb, 0, 100)},
      {{"-E1-31", "-K200"}, Tables(texts, Measure::kRgb, 1, 254, excluded)},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = c.flags;
    arguments.push_back("-Wflags.lmp");
    arguments.push_back(kSamplePalette);
    arguments.insert(arguments.end(), texts.begin(), texts.end());
    EXPECT_EQ(RunProgram(RAMPEL_BINARY, arguments, dir.path).status, 0) << c.flags[0];
    EXPECT_TRUE(ReadFileBytes(dir.File("flags.lmp")) == c.tables) << c.flags[0];
    // Without this check a flag that the tool ignored could go unnoticed. The difference has to
    // come from the colour forms, as the index form takes its entries whether or not the matcher
    // allows them.
    EXPECT_FALSE(c.tables == Tables(texts)) << c.flags[0];
  }

  // Again to standard output, the line on standard error; a file named "-"
  // is not written.
  WriteFileBytes(dir.File("-"), "kept");
  // The tables now fill the captured stream, so the report has to move to the other one. The pipe
  // is read by byte count, which keeps the zero bytes of a table.
  run = RunProgram(RAMPEL_BINARY, {"-W-", kSamplePalette, texts[0]}, dir.path, STDOUT_FILENO,
                   &errors);
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.output == Tables({texts[0]}));
  EXPECT_EQ(errors, "Translations written to standard output (256 bytes: 1 table)\n");
  EXPECT_EQ(ReadFileBytes(dir.File("-")), "kept");
}

// Onto a palette of four colours: every entry of the sample goes to one
// of them, and the line says only they are chosen.
TEST(RampelRun, MovesArtToAShortPalette) {
  TempDir dir;
  WriteFileBytes(dir.File("four.gpl"), kFourColours);
  std::string errors;
  ProgramRun run = RunProgram(RAMPEL_BINARY, {"-Pfour.gpl", "-Wfour.lmp", kSamplePalette},
                              dir.path, STDOUT_FILENO, &errors);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "Translations written to four.lmp (256 bytes: 1 table)\n");
  // A palette shorter than 256 is a notice, not a refusal: it goes to standard error while the
  // status stays 0.
  EXPECT_EQ(errors, "four.gpl has 4 colours: entries 4 to 255 are never chosen\n");
  const std::string table = ReadFileBytes(dir.File("four.lmp"));
  const Palette sample = ReadPictureOrPalette(kSamplePalette.c_str(), EmptyInput::kNamed).palette;
  const Palette four = ReadPictureOrPalette(dir.File("four.gpl").c_str(), EmptyInput::kNamed).palette;
  std::array<bool, 256> allowed{};
  for (int i = 0; i < 4; i++) allowed[i] = true;
  // The matcher is built on the new palette and the sample supplies the colours to look up.
  // Swapped, the table would hold entries of the sample instead. Entries from 4 up are barred
  // because four.gpl has no colours there.
  const auto expected = rampel::RemapTable(sample, Matcher(four, allowed, {}));
  EXPECT_TRUE(table == std::string(expected.begin(), expected.end()));
  EXPECT_EQ(static_cast<uint8_t>(table[0]), 0);
  // Where char is signed, a byte of 200 would read as -56 and pass as less than 4; the cast keeps
  // it 200.
  for (char entry : table) EXPECT_LT(static_cast<uint8_t>(entry), 4);
}

// lumbrel's colormap of the sample as ranges, one line a level, and the
// lines made into tables again by rampel itself: the same bytes.
TEST(RampelRun, TheRangesOfAColormapGiveItBack) {
  TempDir dir;
  ASSERT_EQ(RunProgram(LUMBREL_BINARY, {"2", kSamplePicture}, dir.path).status, 0);
  const std::string colormap = ReadFileBytes(dir.File("colormap.lmp"));
  std::string errors;
  ProgramRun printed = RunProgram(RAMPEL_BINARY, {"-S", "-Tcolormap.lmp", kSamplePalette},
                                  dir.path, STDOUT_FILENO, &errors);
  ASSERT_EQ(printed.status, 0) << errors;
  std::vector<std::string> arguments = {"-L0", "-Wback.lmp", kSamplePalette};
  std::istringstream lines(printed.output);
  for (std::string line; std::getline(lines, line);) {
    // A table equal to the identity needs no ranges and prints as an empty line, but the tool
    // refuses an empty translation. 0:0=0:0 sends entry 0 to itself, which makes the same identity
    // table.
    arguments.push_back(line.empty() ? "0:0=0:0" : line);
  }
  // Three fixed arguments and one line for each 256 bytes: a colormap of 8704 bytes, say, would be
  // 34 tables and give 37 arguments. A lost or extra line is caught here, before the bytes are
  // compared.
  ASSERT_EQ(arguments.size(), 3 + colormap.size() / 256);
  ASSERT_EQ(RunProgram(RAMPEL_BINARY, arguments, dir.path).status, 0);
  EXPECT_TRUE(ReadFileBytes(dir.File("back.lmp")) == colormap);
  // There is no remap.lmp, the default output, so the run with -S and -T printed its ranges
  // without writing a table.
  EXPECT_EQ(FileNames(dir.path), (std::vector<std::string>{"back.lmp", "colormap.lmp"}));

  // With a file: the table written, its line, and its ranges.
  ProgramRun both = RunProgram(RAMPEL_BINARY, {"-S", kSamplePalette, "0:15=0:7,3:3=9:9"}, dir.path);
  EXPECT_EQ(both.status, 0);
  // The printed ranges differ from those given but make the same table. 0:15=0:7 sends entry i to
  // i / 2 rounded down, so entry 0 stays itself and needs no range. 1:15=0:7 steps by 0.5 and
  // rounds halves up: entry 2 is 0.5, so 1, and entry 4 is 1.5, so 2, as before. Entry 3,
  // overwritten with 9, keeps a range of its own.
  EXPECT_EQ(both.output,
            "Translations written to remap.lmp (256 bytes: 1 table)\n1:15=0:7,3:3=9:9\n");
}

// Each refusal is one line and status 1, and the output stays as it was.
TEST(RampelRun, RefusalsLeaveTheOutputAsItWas) {
  TempDir dir;
  // remap.lmp is the output when no -W is given, so a run that opened it before finding its
  // mistake would lose this text.
  WriteFileBytes(dir.File("remap.lmp"), "kept");
  // One whole table of 256 bytes and 44 bytes over.
  WriteFileBytes(dir.File("odd.lmp"), std::string(300, '\1'));
  WriteFileBytes(dir.File("four.gpl"), kFourColours);
  struct Case {
    std::vector<std::string> arguments;
    std::string output;
  };
  // The first case puts a good translation before the bad one: both must parse before anything is
  // written. With -E1-3 the default range of 1 to 254 ends at 3, the last colour of four.gpl, so
  // excluding three entries leaves none. The last two cases name the output as a palette being
  // read, once as the main argument and once through -P.
  const Case cases[] = {
      {{kSamplePalette, "1:2=3:4", "112:127=96:"}, "112:127=96:: expected a number after ':'\n"},
      {{kSamplePalette, "1:2=[0,0,256]:[0,0,0]"},
       "1:2=[0,0,256]:[0,0,0]: colour term 256 is outside 0 to 255\n"},
      {{"-Pfour.gpl", kSamplePalette, "1:2=3:4"},
       "-P makes one table, the remap onto its palette: give no translations with it\n"},
      {{"-Todd.lmp", kSamplePalette}, "-T names the tables -S prints: give -S with it\n"},
      {{"-S", "-Todd.lmp", kSamplePalette}, "odd.lmp is 300 bytes long: not a whole number of "
                                            "256-byte tables\n"},
      {{"-S", "-Todd.lmp", kSamplePalette, "1:2=3:4"},
       "-T prints the tables of a file: give no translations and no -P with it\n"},
      {{"-S", "-Todd.lmp", "-Wx", kSamplePalette},
       "-T prints the tables of a file and writes nothing: give no -W with it\n"},
      {{"-W", kSamplePalette, "1:2=3:4"}, "-W needs a file name after its letter: -Wname\n"},
      {{"-X", kSamplePalette, "1:2=3:4"},
       "Unknown flag -X: rampel --help lists the flags, each its own argument\n"},
      {{"-L9", "-H8", kSamplePalette, "1:2=3:4"},
       "Bad colour range 9 to 8: it must lie within 0 to 255, low not above high\n"},
      {{"-E1-3", "four.gpl", "1:2=[0,0,0]:[1,1,1]"},
       "Every entry from 1 to 3 is excluded: none is left to choose\n"},
      {{"-E256", kSamplePalette, "1:2=3:4"},
       "Bad entry -E256: not a number from 0 to 255 or a range of two\n"},
      {{"missing.pal", "1:2=3:4"}, "Error opening missing.pal: No such file or directory\n"},
      {{"-Wfour.gpl", "four.gpl", "1:2=3:4"}, "Output four.gpl is the palette four.gpl itself\n"},
      {{"-Wfour.gpl", "-Pfour.gpl", kSamplePalette},
       "Output four.gpl is the palette four.gpl itself\n"},
  };
  for (const Case& c : cases) {
    std::string errors;
    // The cases share one directory, so files changed by one refusal would be met by the next.
    const ProgramRun run = RunProgram(RAMPEL_BINARY, c.arguments, dir.path, STDOUT_FILENO, &errors);
    EXPECT_EQ(run.status, 1) << c.output;
    EXPECT_EQ(run.output, c.output);
    EXPECT_EQ(errors, "") << c.output;
    EXPECT_EQ(ReadFileBytes(dir.File("remap.lmp")), "kept") << c.output;
  }
  // With the output on standard output, the line goes to standard error.
  std::string errors;
  // Here standard output is kept for the tables, even though none are made: a reader of the pipe
  // must not take the message for table bytes.
  const ProgramRun both =
      RunProgram(RAMPEL_BINARY, {"-S", "-W-", kSamplePalette, "1:2=3:4"}, dir.path, STDOUT_FILENO,
                 &errors);
  EXPECT_EQ(both.status, 1);
  EXPECT_EQ(both.output, "");
  EXPECT_EQ(errors, "-S prints on standard output: write the tables to a file with -W\n");
  // The names also show that the refused -Wx left no file x behind.
  EXPECT_EQ(FileNames(dir.path), (std::vector<std::string>{"four.gpl", "odd.lmp", "remap.lmp"}));
}

TEST(RampelRun, NoPaletteOrNothingToMakeGivesTheUsageText) {
  TempDir dir;
  const std::string usage =
      "RAMPEL translation table maker\n\n"
      "USAGE: rampel -<flags> <palette> <translation>...\n"
      "       rampel -P<palette> -<flags> <palette>\n"
      "       rampel -S -T<tables.lmp> <palette>\n"
      "Valid flags are:\n\n"
      "       -Wname    - write the tables to name; default = remap.lmp\n"
      "                   \"-\" is standard output\n"
      "       -Pname    - one table: the remap of <palette> to the palette name\n"
      "       -S        - also print each table as the fewest index ranges\n"
      "       -Tname    - with -S: print the tables of the file name instead\n"
      "       -Q        - match by perceived colour\n"
      "       -Lnum     - lowcolor for colors to use when mapping\n"
      "                   default = 1 (with -P 0)\n"
      "       -Hnum     - highcolor for colors to use when mapping\n"
      "                   default = 254 (with -P 255)\n"
      "       -Enum     - entry never to use (a transparent one, say)\n"
      "       -Enum-num - entries never to use; -E again adds more\n"
      "       -Knum     - entry kept for itself (or num-num): never chosen, as -E\n\n"
      "A translation is ranges, comma-separated, laid on the identity in order:\n"
      "       a:b=c:d  a:b=[r,g,b]:[r,g,b]  a:b=%[r,g,b]:[r,g,b]\n"
      "       a:b=#[r,g,b]  a:b=@n[r,g,b]\n\n";
  // No arguments, a flag without a palette, and a palette with neither a translation nor -P. Their
  // lengths of 0, 1 and 2 tell them apart in a failure message.
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{}, {"-Q"}, {"-Q", kSamplePalette}}) {
    const ProgramRun run = RunProgram(RAMPEL_BINARY, arguments, dir.path);
    EXPECT_EQ(run.status, 1) << arguments.size();
    EXPECT_EQ(run.output, usage);
  }
  // Not even the default remap.lmp is created.
  EXPECT_TRUE(FileNames(dir.path).empty());
}

}  // namespace
