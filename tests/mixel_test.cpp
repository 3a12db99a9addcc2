// mixel's command line in-process: the settings each command gives, the
// refusals of flags it cannot take, the usage text, the opacities as the
// run's line names them, and the entries a short palette leaves to choose.
#include "mixel/mixel.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>

#include "base/fatal_error.h"
#include "tests/harness.h"

namespace mixel {
namespace {

// An argument list in the form main receives. The pointers lead into this object's own strings, so
// it must outlive the parse and must not be copied: a copy's pointers would still lead to the
// first one's strings.
struct Argv {
  std::vector<std::string> strings;
  std::vector<char*> pointers;
  explicit Argv(const std::vector<std::string>& arguments) : strings(arguments) {
    // The program's name goes in before any pointer is taken, since inserting moves the strings,
    // and a short string may keep its characters inside itself.
    strings.insert(strings.begin(), "mixel");
    for (auto& s : strings) pointers.push_back(s.data());
    // A null pointer ends the list as it does in main. It is not part of argc, which counts the
    // strings.
    pointers.push_back(nullptr);
  }
  int argc() const { return static_cast<int>(strings.size()); }
};

// Every field the command line sets, on one line for readable differences.
std::string Described(const MixelSettings& s) {
  // A run without flags on p.pal reads "O 66-66 mode 0 Q0 L0 H255 E palette p.pal output
  // tranmap.lmp". The mode is printed as its number, which the cases expect to be 1 for -A and 2
  // for -U.
  std::ostringstream out;
  out << "O";
  for (const OpacityRun& run : s.opacities) out << " " << run.first << "-" << run.last;
  out << " mode " << static_cast<int>(s.mode) << " Q" << s.perceived << " L" << s.low << " H"
      << s.high << " E";
  // Excluded entries follow the one E as bare numbers, while each kept entry brings its own K.
  // Thus -K9 -k1-2 -E3 reads "E 3 K1 K2 K9", and a flag stored in the wrong set shows up.
  for (int e = 0; e < 256; e++) {
    if (s.excluded[e]) out << " " << e;
  }
  for (int e = 0; e < 256; e++) {
    if (s.kept[e]) out << " K" << e;
  }
  out << " palette " << s.paletteFile << " output " << s.outputFile;
  return out.str();
}

// What one parse left behind. The result stays false when the parser exits instead of returning,
// so the outcome has to be looked at first.
struct Parsed {
  Outcome outcome;
  bool result = false;
  MixelSettings settings;
};

Parsed Parse(const std::vector<std::string>& arguments) {
  Argv argv(arguments);
  Parsed parsed;
  // A refusal ends the program, so the call is wrapped to turn that exit into an outcome the test
  // can examine. The settings are filled in through the reference and remain readable afterwards.
  parsed.outcome = RunCatchingExit(
      [&] { parsed.result = ParseArguments(argv.argc(), argv.pointers.data(), &parsed.settings); },
      true);
  // An output of "-" sends the messages to standard error, and that choice outlasts the parse. It
  // is put back here so that the next case starts from standard output again.
  SendMessagesToStandardError(false);
  return parsed;
}

TEST(MixelArguments, EachFlagSetsItsSetting) {
  struct Case {
    std::vector<std::string> arguments;
    std::string settings;
    std::string opacities;  // as the run's line names them
    std::string warnings = "";
  };
  // The warnings begin with the name of the running process, which here is the test's and not the
  // "mixel" that Argv puts first.
  const std::string tool = program_invocation_short_name;  // the test program's own name
  // The middle part shared by the cases that change just the opacities or the names. It stops
  // before the output name, which each case adds.
  const std::string plain = " mode 0 Q0 L0 H255 E palette p.pal output ";
  // Overlapping entries count once: -E3-5 with -E4 gives 3 4 5. A range of one, -O7-7, is named as
  // the single 7 %. Giving -A twice is no conflict. In the last two cases the names end at the
  // flag: "out" behind -O50 does not become the output, and "more" behind -Q is dropped without a
  // warning.
  const Case cases[] = {
      {{"p.pal"}, "O 66-66" + plain + "tranmap.lmp", "66 %"},
      {{"-O50", "p.pal", "glass.lmp"}, "O 50-50" + plain + "glass.lmp", "50 %"},
      {{"-o25", "-O75", "p.pal"}, "O 25-25 75-75" + plain + "tranmap.lmp", "25 %, 75 %"},
      {{"-O0-99", "p.pal"}, "O 0-99" + plain + "tranmap.lmp", "0-99 %"},
      {{"-O100", "-O7-7", "-O10-20", "p.pal"},
       "O 100-100 7-7 10-20" + plain + "tranmap.lmp",
       "100 %, 7 %, 10-20 %"},
      {{"-O0-100", "p.pal"}, "O 0-100" + plain + "tranmap.lmp", "0-100 %"},
      {{"-a", "-O100", "p.pal", "fire.lmp"},
       "O 100-100 mode 1 Q0 L0 H255 E palette p.pal output fire.lmp",
       "100 %"},
      {{"-U", "p.pal"}, "O 66-66 mode 2 Q0 L0 H255 E palette p.pal output tranmap.lmp", "66 %"},
      {{"-A", "-a", "-q", "-l8", "-H200", "p.pal"},
       "O 66-66 mode 1 Q1 L8 H200 E palette p.pal output tranmap.lmp",
       "66 %"},
      {{"-L7", "-H7", "p.pal"},
       "O 66-66 mode 0 Q0 L7 H7 E palette p.pal output tranmap.lmp",
       "66 %"},
      {{"-E0", "-e254-255", "-E3-5", "-E4", "p.pal"},
       "O 66-66 mode 0 Q0 L0 H255 E 0 3 4 5 254 255 palette p.pal output tranmap.lmp",
       "66 %"},
      {{"-K9", "-k1-2", "-E3", "p.pal"},
       "O 66-66 mode 0 Q0 L0 H255 E 3 K1 K2 K9 palette p.pal output tranmap.lmp",
       "66 %"},
      {{"-O007", "-", "-"}, "O 7-7 mode 0 Q0 L0 H255 E palette - output -", "7 %"},
      // A flag after the palette is no output, and is passed over with a word.
      {{"p.pal", "-O50", "out"},
       "O 66-66" + plain + "tranmap.lmp",
       "66 %",
       tool + ": -O50 after the palette is ignored\n"},
      {{"p.pal", "out", "-Q", "more"},
       "O 66-66" + plain + "out",
       "66 %",
       tool + ": -Q after the file names is ignored\n"},
  };
  for (const Case& c : cases) {
    const Parsed parsed = Parse(c.arguments);
    // After an exit the settings would mean nothing, so the test stops here and shows the refusal
    // it got.
    ASSERT_FALSE(parsed.outcome.exited) << c.settings << ": " << parsed.outcome.output;
    EXPECT_TRUE(parsed.result);
    EXPECT_EQ(Described(parsed.settings), c.settings);
    EXPECT_EQ(OpacityList(parsed.settings.opacities), c.opacities) << c.settings;
    EXPECT_EQ(parsed.outcome.output, "") << c.settings;
    EXPECT_EQ(parsed.outcome.errors, c.warnings) << c.settings;
  }
}

// One line and status 1; with the output on standard output, on standard error.
TEST(MixelArguments, AFlagItCannotTakeIsRefusedWithOneLine) {
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  // The tails of the messages for flags that take a number or a range. -L and -H take one number,
  // so their cases spell out a shorter ending.
  const std::string opacity = ": not a number from 0 to 100 or a range of two\n";
  const std::string entry = ": not a number from 0 to 255 or a range of two\n";
  // Well-formed ranges in the wrong order, like -O75-25, get a line of their own, while -O5- is
  // simply not a number. -O99999999999 is too large for a 32-bit int and must be refused, not
  // wrapped into range. The table count includes repeats: -O0-100 makes 101, and -O50 brings it to
  // 102 although 50 is among them.
  const Case cases[] = {
      {{"-O101", "p"}, "Bad opacity -O101" + opacity},
      {{"-O", "p"}, "Bad opacity -O" + opacity},
      {{"-O5x", "p"}, "Bad opacity -O5x" + opacity},
      {{"-O-5", "p"}, "Bad opacity -O-5" + opacity},
      {{"-O+5", "p"}, "Bad opacity -O+5" + opacity},
      {{"-O5-", "p"}, "Bad opacity -O5-" + opacity},
      {{"-O5-101", "p"}, "Bad opacity -O5-101" + opacity},
      {{"-O1-2-3", "p"}, "Bad opacity -O1-2-3" + opacity},
      {{"-O99999999999", "p"}, "Bad opacity -O99999999999" + opacity},
      {{"-O75-25", "p"}, "Bad opacity range -O75-25: its low end must come first\n"},
      {{"-E256", "p"}, "Bad entry -E256" + entry},
      {{"-e9-8", "p"}, "Bad entry range -e9-8: its low end must come first\n"},
      {{"-K256", "p"}, "Bad entry -K256" + entry},
      {{"-k7-", "p"}, "Bad entry -k7-" + entry},
      {{"-L256", "p"}, "Bad entry -L256: not a number from 0 to 255\n"},
      {{"-H", "p"}, "Bad entry -H: not a number from 0 to 255\n"},
      {{"-H1-2", "p"}, "Bad entry -H1-2: not a number from 0 to 255\n"},
      {{"-A", "-u", "p"}, "-A and -U cannot both be given: a table adds light or takes it away\n"},
      {{"-Z", "p"}, "Unknown flag -Z: mixel --help lists the flags, each its own argument\n"},
      {{"-AQ", "p"}, "Unknown flag -AQ: mixel --help lists the flags, each its own argument\n"},
      {{"-O50", "--help", "p"},
       "Unknown flag --help: mixel --help lists the flags, each its own argument\n"},
      {{"-L20", "-H10", "p"},
       "Bad colour range 20 to 10: it must lie within 0 to 255, low not above high\n"},
      {{"-O0-100", "-O50", "p"},
       "Too many tables: 102 asked for, at most 101 (one for every opacity)\n"},
  };
  for (const Case& c : cases) {
    // Each command is run once with a named output and once with "-", because the output's name
    // decides which stream carries the refusal.
    for (const char* output : {"out", "-"}) {
      std::vector<std::string> arguments = c.arguments;
      arguments.push_back(output);
      const Parsed parsed = Parse(arguments);
      EXPECT_TRUE(parsed.outcome.exited) << c.message;
      EXPECT_EQ(parsed.outcome.status, 1) << c.message;
      const bool toErrors = std::string(output) == "-";
      EXPECT_EQ(toErrors ? parsed.outcome.errors : parsed.outcome.output, c.message);
      // The other stream must stay empty, so a message sent to both would fail.
      EXPECT_EQ(toErrors ? parsed.outcome.output : parsed.outcome.errors, "") << c.message;
    }
  }
}

TEST(MixelArguments, NoPaletteGivesTheUsageText) {
  // The text of an empty command line serves as the measure for the rest. Its beginning is checked
  // first, or an empty text would agree with itself.
  const Parsed shown = Parse({});
  const std::string& usage = shown.outcome.output;
  ASSERT_TRUE(
      usage.starts_with("MIXEL blend table maker\n\nUSAGE: mixel -<flags> <palette> "
                        "[<output>]\n"))
      << usage;
  // The last command holds an unknown flag and an entry out of range, yet it gets the usage text:
  // a missing palette is noticed before the flags are judged.
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{}, {"-O50"}, {"-O50", "-Z", "-E300"}}) {
    const Parsed parsed = Parse(arguments);
    // Showing the usage is a plain return of false, not an exit, so the status is left to the
    // caller.
    EXPECT_FALSE(parsed.outcome.exited);
    EXPECT_FALSE(parsed.result);
    EXPECT_EQ(parsed.outcome.output, usage) << arguments.size();
  }
}

TEST(MixelArguments, TheTablesAreTheOpacitiesInTheOrderGiven) {
  EXPECT_EQ(TableOpacities({{66, 66}}), std::vector<int>{66});
  // Each run is spread out where it stands and nothing is sorted: 3 to 5 becomes 3, 4, 5 between
  // the 75 and the 0.
  EXPECT_EQ(TableOpacities({{75, 75}, {3, 5}, {0, 0}}), (std::vector<int>{75, 3, 4, 5, 0}));
  // Both ends of a range are included, so 0 to 100 makes 101 tables, the most that ParseArguments
  // accepts.
  EXPECT_EQ(TableOpacities({{0, 100}}).size(), 101u);
}

// Entries low to high less the kept and excluded ones, among the palette's own
// colours: a short palette's line on standard error, and a refusal when none
// is left.
TEST(MixelEntries, OnlyThePalettesOwnColoursLowToHighLessTheExcludedMayBeChosen) {
  // A case with an output is a refusal and its allowed list is not looked at. In the others an
  // empty list stands for all 256 entries.
  struct Case {
    int low, high, colorCount;
    std::vector<int> excluded;
    std::vector<int> allowed;  // all of them, when few; else the count
    std::string output;
    std::string errors;
    std::vector<int> kept = {};
  };
  // A short palette cuts the range before the exclusions are applied: 2 to 255 of 4 colours
  // becomes 2 to 3, and without 3 leaves 2. The warning depends on the colour count, not on high,
  // so 0 to 0 of 1 colour still gets it. A refusal replaces the warning, and it names the cut
  // range, as in "0 to 2" for 3 colours.
  const Case cases[] = {
      {0, 255, 256, {}, {}, "", ""},
      {0, 255, 4, {}, {0, 1, 2, 3}, "", "p.gpl has 4 colours: entries 4 to 255 are never chosen\n"},
      {2, 255, 4, {3}, {2}, "", "p.gpl has 4 colours: entries 4 to 255 are never chosen\n"},
      {1, 3, 256, {2}, {1, 3}, "", ""},
      {250,
       255,
       255,
       {},
       {250, 251, 252, 253, 254},
       "",
       "p.gpl has 255 colours: entry 255 is never chosen\n"},
      {4,
       255,
       4,
       {},
       {},
       "Bad colour range 4 to 255: p.gpl has 4 colours, none from entry 4 on\n",
       ""},
      {0, 0, 1, {}, {0}, "", "p.gpl has 1 colour: entries 1 to 255 are never chosen\n"},
      {1,
       255,
       1,
       {},
       {},
       "Bad colour range 1 to 255: p.gpl has 1 colour, none from entry 1 on\n",
       ""},
      {1,
       3,
       256,
       {1, 2, 3},
       {},
       "Every entry from 1 to 3 is excluded: none is left to choose\n",
       ""},
      {0,
       255,
       3,
       {0, 1, 2},
       {},
       "Every entry from 0 to 2 is excluded: none is left to choose\n",
       ""},
      {1, 3, 256, {}, {1}, "", "", {2, 3}},
      {1,
       3,
       256,
       {2},
       {},
       "Every entry from 1 to 3 is kept or excluded: none is left to choose\n",
       "",
       {1, 3}},
  };
  for (const Case& c : cases) {
    MixelSettings settings;
    settings.low = c.low;
    settings.high = c.high;
    for (int e : c.excluded) settings.excluded[e] = true;
    for (int e : c.kept) settings.kept[e] = true;
    // Assigned when the call returns, so after a refusal it is still all false and says nothing
    // about the entries. The loop therefore moves on before reading it.
    std::array<bool, 256> allowed{};
    const Outcome outcome =
        RunCatchingExit([&] { allowed = AllowedEntries(settings, "p.gpl", c.colorCount); }, true);
    SCOPED_TRACE(std::to_string(c.low) + " to " + std::to_string(c.high) + " of " +
                 std::to_string(c.colorCount));
    // Refusals are expected on standard output and warnings on standard error, so a case with
    // output must have exited and a case with just a warning must not.
    EXPECT_EQ(outcome.exited, !c.output.empty());
    EXPECT_EQ(outcome.output, c.output);
    EXPECT_EQ(outcome.errors, c.errors);
    if (outcome.exited) continue;
    std::vector<int> chosen;
    for (int e = 0; e < 256; e++) {
      if (allowed[e]) chosen.push_back(e);
    }
    if (c.allowed.empty()) {
      EXPECT_EQ(chosen.size(), 256u);
    } else {
      EXPECT_EQ(chosen, c.allowed);
    }
  }
}

}  // namespace
}  // namespace mixel
