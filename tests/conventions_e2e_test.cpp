// The command-line conventions all the tools share, as whole processes:
// --help and --version, "-" for standard input and standard output, the
// word on standard error for a flag given after the last name read, and
// how a fatal error ends, and inputs that are refused at once.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <regex>
#include <set>
#include <sstream>

#include "tests/harness.h"
#include "tests/run_program.h"

namespace {

const std::string kSamplePicture = SAMPLE_DIR "/sample.lbm";
const std::string kSamplePalette = SAMPLE_DIR "/sample.pal";

struct Tool {
  std::string name;
  std::string binary;
};

const Tool kTools[] = {
    {"lumbrel", LUMBREL_BINARY},
    {"tintor", TINTOR_BINARY},
    {"chromo", CHROMO_BINARY},
    {"lumpic", LUMPIC_BINARY},
    {"mixel", MIXEL_BINARY},
    {"rampel", RAMPEL_BINARY},
    {"packel", PACKEL_BINARY},
};

// --help prints the usage text that a run without arguments prints, less
// what a failed run adds after it, with status 0; --version one line.
TEST(Conventions, HelpAndVersionAnswerOnStandardOutputWithStatusZero) {
  TempDir dir;
  struct Ending {
    std::string ofUsageError;  // after the usage text on a usage error
    std::string ofHelp;
  };
  const Ending endings[] = {
      {"\n\n", "\n"}, {"Clean Exit\n", ""}, {"", ""}, {"", ""}, {"", ""}, {"", ""}, {"", ""}};
  for (size_t i = 0; i < std::size(kTools); i++) {
    const Tool& tool = kTools[i];
    ProgramRun usageError = RunProgram(tool.binary, {}, dir.path);
    EXPECT_EQ(usageError.status, 1) << tool.name;
    const std::string& output = usageError.output;
    const std::string& tail = endings[i].ofUsageError;
    ASSERT_TRUE(output.ends_with(tail)) << tool.name;
    const std::string usage = output.substr(0, output.size() - tail.size());

    std::string errors;
    ProgramRun help =
        RunProgram(tool.binary, {"--help", "ignored"}, dir.path, STDOUT_FILENO, &errors);
    EXPECT_EQ(help.status, 0) << tool.name;
    EXPECT_EQ(help.output, usage + endings[i].ofHelp) << tool.name;
    ProgramRun version = RunProgram(tool.binary, {"--version"}, dir.path, STDOUT_FILENO, &errors);
    EXPECT_EQ(version.status, 0) << tool.name;
    EXPECT_EQ(version.output, tool.name + " (colormap kit) " KIT_VERSION "\n");
    EXPECT_EQ(errors, "") << tool.name;
  }
  // Only the first argument asks: elsewhere they are what they always were.
  EXPECT_EQ(RunProgram(LUMBREL_BINARY, {"-S", "--help"}, dir.path).status, 1);
  EXPECT_EQ(RunProgram(TINTOR_BINARY, {"-S", "--version"}, dir.path).status, 1);
  EXPECT_TRUE(FileNames(dir.path).empty());
}

// The flags a text names, each by its letters ("CR" of "-CRnum"): in a
// usage text the flag lines, in a manual page the tags of its OPTIONS
// (--help and --version, which every tool takes, are not flags of its own).
std::set<std::string> UsageFlags(const std::string& usage) {
  std::set<std::string> flags;
  const std::regex flagLine("^ +-([A-Z]+)[a-z-]* +- ");
  std::istringstream lines(usage);
  std::smatch match;
  for (std::string line; std::getline(lines, line);) {
    if (std::regex_search(line, match, flagLine)) flags.insert(match[1].str());
  }
  return flags;
}

// The lines of a manual page's section, from its .SH line to the next.
std::vector<std::string> ManSection(const std::string& page, const std::string& heading) {
  std::vector<std::string> section;
  std::istringstream lines(page);
  bool inside = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with(".SH ")) inside = line == ".SH " + heading;
    if (inside) section.push_back(line);
  }
  return section;
}

std::set<std::string> ManFlags(const std::string& page) {
  std::set<std::string> flags;
  const std::regex flag(R"(\\-([A-Z]+))");
  const std::vector<std::string> options = ManSection(page, "OPTIONS");
  for (size_t i = 0; i + 1 < options.size(); i++) {
    if (options[i] != ".TP") continue;
    const std::string& tag = options[i + 1];
    for (std::sregex_iterator it(tag.begin(), tag.end(), flag), end; it != end; ++it) {
      flags.insert((*it)[1].str());
    }
  }
  return flags;
}

// Each tool's --help and its manual page name the same flags, and each page
// points to the other tools.
TEST(Conventions, EveryManualPageListsTheFlagsOfItsUsageTextAndTheOtherTools) {
  TempDir dir;
  for (const Tool& tool : kTools) {
    const std::string page = ReadFileBytes(MAN_DIR "/" + tool.name + ".1");
    const std::string usage = RunProgram(tool.binary, {"--help"}, dir.path).output;
    EXPECT_EQ(ManFlags(page), UsageFlags(usage)) << tool.name;
    std::string seeAlso;
    for (const std::string& line : ManSection(page, "SEE ALSO")) seeAlso += line + "\n";
    for (const Tool& other : kTools) {
      if (other.name == tool.name) continue;
      EXPECT_NE(seeAlso.find(".BR " + other.name + " (1)"), std::string::npos)
          << tool.name << "(1) does not name " << other.name << "(1)";
    }
  }
  // The readings are those of the texts as they stand.
  EXPECT_EQ(UsageFlags("                -CRnum - Red\n       -Onum-num - one\n"
                       "                NOTE:    You must\n"),
            (std::set<std::string>{"CR", "O"}));
  EXPECT_EQ(ManFlags(".SH OPTIONS\n.TP\n.B \\-\\-help\n.TP\n.BI \\-FR num \" \\-FG\" num\n"
                     ".TP\n.BI \\-O num\\-num\n.SH SEE ALSO\n.TP\n.B \\-X\n"),
            (std::set<std::string>{"FR", "FG", "O"}));
}

TEST(Conventions, AnInputOfMinusIsReadFromStandardInput) {
  TempDir dir;
  const std::string picture = ReadFileBytes(kSamplePicture);
  const std::string palette = ReadFileBytes(kSamplePalette);
  // A file of the name "-" (an empty one, which lumpic takes as no tables)
  // is not what "-" reads.
  WriteFileBytes(dir.File("-"), "");
  ProgramStreams streams{.input = &picture};

  std::string errors;
  ProgramRun chromo = RunProgramWith(CHROMO_BINARY, {"-", "out.pal"}, dir.path, streams, &errors);
  EXPECT_EQ(chromo.status, 0) << errors;
  EXPECT_EQ(chromo.output, "Done!\n");
  EXPECT_EQ(ReadFileBytes(dir.File("out.pal")), palette);

  TempDir named;
  ASSERT_EQ(RunProgram(LUMBREL_BINARY, {"-R", "8", kSamplePicture}, named.path).status, 0);
  const std::string colormap = ReadFileBytes(named.File("colormap.lmp"));
  const std::string altmap = ReadFileBytes(named.File("altmap.lmp"));
  ProgramRun lumbrel = RunProgramWith(LUMBREL_BINARY, {"-", "-R", "8", "-"}, dir.path, streams);
  EXPECT_EQ(lumbrel.status, 0) << lumbrel.output;
  EXPECT_EQ(ReadFileBytes(dir.File("colormap.lmp")), colormap);
  EXPECT_EQ(ReadFileBytes(dir.File("altmap.lmp")), altmap);

  // lumpic's palette, then its tables, then its picture.
  ProgramRun tablesToPicture =
      RunProgramWith(LUMPIC_BINARY, {"-", "colormap.lmp", "map.png"}, dir.path, streams);
  EXPECT_EQ(tablesToPicture.status, 0) << tablesToPicture.output;
  const std::string png = ReadFileBytes(dir.File("map.png"));
  ProgramRun fromTables = RunProgramWith(LUMPIC_BINARY, {kSamplePalette, "-", "again.png"},
                                         dir.path, {.input = &colormap});
  EXPECT_EQ(fromTables.status, 0) << fromTables.output;
  EXPECT_EQ(ReadFileBytes(dir.File("again.png")), png);
  ProgramRun fromPicture =
      RunProgramWith(LUMPIC_BINARY, {kSamplePalette, "-", "back.lmp"}, dir.path, {.input = &png});
  EXPECT_EQ(fromPicture.status, 0) << fromPicture.output;
  EXPECT_EQ(ReadFileBytes(dir.File("back.lmp")), colormap);
  EXPECT_EQ(ReadFileBytes(dir.File("-")), "");
}

// Every message goes to standard error then, so the bytes alone come out.
TEST(Conventions, AnOutputOfMinusIsStandardOutputAlone) {
  TempDir dir;
  const std::string palette = ReadFileBytes(kSamplePalette);
  // A name "-" that is the picture itself must not stop the run.
  ASSERT_EQ(link(kSamplePicture.c_str(), dir.File("-").c_str()), 0);
  std::string errors;
  ProgramRun chromo = RunProgramWith(CHROMO_BINARY, {kSamplePicture, "-"}, dir.path, {}, &errors);
  EXPECT_EQ(chromo.status, 0);
  EXPECT_EQ(chromo.output, palette);
  EXPECT_EQ(errors, "Done!\n");

  ASSERT_EQ(RunProgram(LUMBREL_BINARY, {"8", kSamplePicture}, dir.path).status, 0);
  ProgramRun picture =
      RunProgramWith(LUMPIC_BINARY, {kSamplePalette, "colormap.lmp", "-"}, dir.path, {}, &errors);
  EXPECT_EQ(picture.status, 0);
  EXPECT_EQ(errors, "");
  WriteFileBytes(dir.File("map.png"), picture.output);
  ProgramRun tables =
      RunProgramWith(LUMPIC_BINARY, {kSamplePalette, "map.png", "-"}, dir.path, {}, &errors);
  EXPECT_EQ(tables.status, 0);
  EXPECT_EQ(tables.output, ReadFileBytes(dir.File("colormap.lmp")));

  // A failure says so on standard error, and nothing on standard output.
  const std::string notAPicture = "nothing";
  ProgramRun refused =
      RunProgramWith(CHROMO_BINARY, {"-", "-"}, dir.path, {.input = &notAPicture}, &errors);
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.output, "");
  EXPECT_EQ(errors,
            "chromo: standard input: not a picture or palette the kit reads (LBM, indexed PNG, "
            "PCX, GIMP, JASC, Paint.NET, hex list, ACT, PALETTE.DAT, LOOKUP.DAT:palette or raw "
            "palette)\n"
            "No FORM ID at start of file!\n\n");
  EXPECT_EQ(ReadFileBytes(dir.File("-")), ReadFileBytes(kSamplePicture));
}

TEST(Conventions, AFailedWriteToStandardOutputFailsTheRun) {
  TempDir dir;
  struct Case {
    ProgramStreams streams;
    std::string reason;
  };
  const Case cases[] = {
      {{.closedOutput = true}, "Bad file descriptor"},
      {{.readerGone = true}, "Broken pipe"},
  };
  for (const auto& c : cases) {
    std::string errors;
    ProgramRun chromo =
        RunProgramWith(CHROMO_BINARY, {kSamplePicture, "-"}, dir.path, c.streams, &errors);
    EXPECT_EQ(chromo.status, 1);
    EXPECT_EQ(errors, "chromo: standard output: " + c.reason + "\nFile write failure\n");
    ProgramRun lumpic = RunProgramWith(LUMPIC_BINARY, {kSamplePalette, kSamplePalette, "-"},
                                       dir.path, c.streams, &errors);
    EXPECT_EQ(lumpic.status, 1);
    EXPECT_EQ(errors, "lumpic: standard output: " + c.reason + "\nFile write failure\n");
  }
}

// A line that cannot be written (its stream full) fails a run that would
// have succeeded, as bytes that do not reach standard output do; the files
// are written all the same, and a word goes where it still can.
TEST(Conventions, ALineThatCannotBeWrittenFailsTheRun) {
  TempDir dir;
  ASSERT_EQ(RunProgram(LUMBREL_BINARY, {"-S", "8", kSamplePalette}, dir.path).status, 0);
  WriteFileBytes(dir.File("script"), "down esc\n");
  const std::string full = "cannot write to standard output: No space left on device\n";
  struct Case {
    std::string redirection;
    std::vector<std::string> command;
    int status;
    std::string errors;
  };
  const Case cases[] = {
      {">/dev/full", {MIXEL_BINARY, kSamplePalette, "t.lmp"}, 1, "mixel: " + full},
      {">/dev/full", {CHROMO_BINARY, kSamplePalette, "o.pal"}, 1, "chromo: " + full},
      {">/dev/full", {LUMBREL_BINARY, "--help"}, 1, "lumbrel: " + full},
      {">/dev/full",
       {"/usr/bin/env", "COLORMAP_KIT_SCRIPT=script", TINTOR_BINARY, kSamplePalette,
        "colormap.lmp", FONT_FILE},
       1, "tintor: " + full},
      {">/dev/full",
       {LUMPIC_BINARY, kSamplePalette, "colormap.lmp", "colormap.lmp"},
       2, "Cannot write the comparison: No space left on device\n"},
      // The picture on standard output, the report on a full standard error.
      {"2>/dev/full", {LUMPIC_BINARY, kSamplePalette, "colormap.lmp", "colormap.lmp", "-"}, 2, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"-c", "exec \"$0\" \"$@\" " + c.redirection};
    arguments.insert(arguments.end(), c.command.begin(), c.command.end());
    std::string errors;
    ProgramRun run = RunProgram("/bin/sh", arguments, dir.path, STDOUT_FILENO, &errors);
    EXPECT_EQ(run.status, c.status) << c.command[0];
    if (c.redirection == ">/dev/full") {
      EXPECT_EQ(errors, c.errors) << c.command[0];
    }
  }
  EXPECT_EQ(ReadFileBytes(dir.File("o.pal")), ReadFileBytes(kSamplePalette));
  EXPECT_EQ(ReadFileBytes(dir.File("t.lmp")).size(), 65536u);
}

// A fatal error ends a tool through the platform, as its normal end does:
// a scripted run still writes its tone log (empty here) when it fails.
TEST(Conventions, AFatalErrorEndsThroughThePlatform) {
  TempDir dir;
  WriteFileBytes(dir.File("script"), "");
  struct Case {
    std::vector<std::string> command;
    std::string missing;
  };
  const Case cases[] = {
      {{LUMBREL_BINARY, "32", "missing.lbm"}, "missing.lbm"},
      {{TINTOR_BINARY, "missing.pal", "map.lmp", "font.fnt"}, "missing.pal"},
      {{CHROMO_BINARY, "missing.lbm", "out.pal"}, "missing.lbm"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = {"COLORMAP_KIT_SCRIPT=script", "COLORMAP_KIT_TONES=tones"};
    arguments.insert(arguments.end(), c.command.begin(), c.command.end());
    ProgramRun failed = RunProgram("/usr/bin/env", arguments, dir.path);
    EXPECT_EQ(failed.status, 1) << c.command[0];
    EXPECT_EQ(failed.output, "Error opening " + c.missing + ": No such file or directory\n");
    EXPECT_TRUE(FileExists(dir.File("tones"))) << c.command[0];
    EXPECT_EQ(ReadFileBytes(dir.File("tones")), "") << c.command[0];
    unlink(dir.File("tones").c_str());
  }
}

// A program on the formats alone, with no PC under it, ends a fatal error
// by printing the message and exiting with 1.
TEST(Conventions, AFatalErrorWithNoPlatformPrintsAndExits) {
  TempDir dir;
  ProgramRun failed = RunProgram(MAKE_SAMPLE_BINARY, {"none/a.lbm", "a.pal"}, dir.path);
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.output, "Error opening none/a.lbm: No such file or directory\n");
  EXPECT_TRUE(FileNames(dir.path).empty());
}

TEST(Conventions, StandardInputIsReadOnlyToItsLimitAndOnlyOnce) {
  TempDir dir;
  const std::string tooLong(64 << 20 | 1, '\0');
  std::string errors;
  ProgramRun chromo =
      RunProgramWith(CHROMO_BINARY, {"-", "out.pal"}, dir.path, {.input = &tooLong}, &errors);
  EXPECT_EQ(chromo.status, 1);
  EXPECT_EQ(chromo.output, "Standard input is longer than 64 MiB, the most a tool reads from it\n");
  const std::string palette = ReadFileBytes(kSamplePalette);
  ProgramRun lumpic =
      RunProgramWith(LUMPIC_BINARY, {"-", "-", "out.png"}, dir.path, {.input = &palette}, &errors);
  EXPECT_EQ(lumpic.status, 1);
  EXPECT_EQ(lumpic.output, "The palette and the input cannot both come from standard input\n");
  // Standard input that is the output file is refused as the file would be.
  WriteFileBytes(dir.File("old.pal"), palette);
  ProgramRun same =
      RunProgram("/bin/sh", {"-c", "exec \"$0\" - old.pal < old.pal", CHROMO_BINARY}, dir.path);
  EXPECT_EQ(same.status, 1);
  EXPECT_EQ(same.output, "Output old.pal is the picture standard input itself\n");
  EXPECT_EQ(FileNames(dir.path), std::vector<std::string>{"old.pal"});
}

// The plain tables all the same, and one line for each flag passed over.
TEST(Conventions, AFlagAfterTheLastNameIsIgnoredWithAWord) {
  TempDir dir;
  ASSERT_EQ(RunProgram(LUMBREL_BINARY, {"4", kSamplePicture}, dir.path).status, 0);
  const std::string plain = ReadFileBytes(dir.File("colormap.lmp"));
  struct Case {
    std::string binary;
    std::vector<std::string> arguments;
    int status;
    std::string warnings;
  };
  const Case cases[] = {
      {LUMBREL_BINARY,
       {"4", kSamplePicture, "-Q", "extra", "-r"},
       0,
       "lumbrel: -Q after the file name is ignored\nlumbrel: -r after the file name is ignored\n"},
      {LUMBREL_BINARY, {"-", "4", kSamplePicture, "extra"}, 0, ""},
      {CHROMO_BINARY,
       {kSamplePicture, "out.pal", "-x"},
       0,
       "chromo: -x after the file names is ignored\n"},
      {TINTOR_BINARY,
       {"missing.pal", "map", "font", "-S"},
       1,
       "tintor: -S after the file names is ignored\n"},
  };
  for (const auto& c : cases) {
    std::string errors;
    ProgramRun run = RunProgram(c.binary, c.arguments, dir.path, STDOUT_FILENO, &errors);
    EXPECT_EQ(run.status, c.status) << c.arguments[0];
    EXPECT_EQ(errors, c.warnings) << c.arguments[0];
  }
  EXPECT_EQ(ReadFileBytes(dir.File("colormap.lmp")), plain);
}

// A FIFO that no process writes, as any file a tool reads (an output's old
// bytes too, and a scripted run's script), is refused at once with the
// tool's message: none waits for a writer.
// An empty file is named as such by every tool; where loading a whole file
// always ended on one with "Malloc failure", the line comes beside it. A
// palette of no colours is refused by name, status 1, nothing written.
TEST(Conventions, AnEmptyFileAndAPaletteOfNoColoursAreRefusedByName) {
  TempDir dir;
  WriteFileBytes(dir.File("e.pal"), "");
  WriteFileBytes(dir.File("none.gpl"), "GIMP Palette\nName: none\n");
  WriteFileBytes(dir.File("none.pal"), "JASC-PAL\n0100\n0\n");
  ASSERT_EQ(RunProgram(LUMBREL_BINARY, {"-S", "8", kSamplePalette}, dir.path).status, 0);
  const std::string colormap = ReadFileBytes(dir.File("colormap.lmp"));
  const std::string empty;
  struct Case {
    std::string binary;
    std::vector<std::string> arguments;
    std::string output, errors;
    const std::string* input = nullptr;
  };
  const std::string mallocFailure = "Malloc failure for 0 bytes\n";
  const Case cases[] = {
      {LUMBREL_BINARY, {"8", "e.pal"}, mallocFailure, "e.pal is empty\n"},
      {LUMBREL_BINARY, {"8", "-"}, mallocFailure, "standard input is empty\n", &empty},
      {CHROMO_BINARY, {"e.pal", "out.pal"}, mallocFailure, "e.pal is empty\n"},
      {TINTOR_BINARY, {"e.pal", "colormap.lmp", FONT_FILE}, "File read failure\n",
       "e.pal is empty\n"},
      {TINTOR_BINARY, {kSamplePalette, "e.pal", FONT_FILE}, "e.pal is empty\n", ""},
      {LUMPIC_BINARY, {"e.pal", "colormap.lmp", "out.png"}, "e.pal is empty\n", ""},
      {LUMPIC_BINARY, {kSamplePalette, "e.pal", "out.png"}, "e.pal is empty\n", ""},
      {MIXEL_BINARY, {"e.pal", "out.lmp"}, "e.pal is empty\n", ""},
      {MIXEL_BINARY, {"-", "out.lmp"}, "standard input is empty\n", "", &empty},
      {LUMBREL_BINARY, {"8", "none.gpl"}, "none.gpl holds no colours\n", ""},
      {CHROMO_BINARY, {"none.pal", "out.pal"}, "none.pal holds no colours\n", ""},
      {TINTOR_BINARY, {"none.gpl", "colormap.lmp", FONT_FILE}, "none.gpl holds no colours\n", ""},
      {LUMPIC_BINARY, {"none.pal", "colormap.lmp", "out.png"}, "none.pal holds no colours\n", ""},
      {MIXEL_BINARY, {"none.gpl", "out.lmp"}, "none.gpl holds no colours\n", ""},
  };
  for (const Case& c : cases) {
    std::string errors;
    ProgramRun run = RunProgramWith(c.binary, c.arguments, dir.path, {.input = c.input}, &errors);
    const std::string what = c.binary + " " + c.arguments[0] + " " + c.arguments[1];
    EXPECT_EQ(run.status, 1) << what;
    EXPECT_EQ(run.output, c.output) << what;
    EXPECT_EQ(errors, c.errors) << what;
  }
  EXPECT_EQ(FileNames(dir.path),
            (std::vector<std::string>{"colormap.lmp", "e.pal", "none.gpl", "none.pal"}));
  EXPECT_EQ(ReadFileBytes(dir.File("colormap.lmp")), colormap);
}

TEST(Conventions, AFifoWithoutAWriterIsRefusedAtOnceWhereverAFileIsRead) {
  TempDir dir;
  for (const char* name : {"fifo", "colormap.lmp"}) {  // no writer ever comes
    ASSERT_EQ(mkfifo(dir.File(name).c_str(), 0600), 0);
  }
  WriteFileBytes(dir.File("map.lmp"), std::string(2 * 256, '\1'));
  ASSERT_EQ(RunProgram(LUMPIC_BINARY, {kSamplePalette, "map.lmp", "map.png"}, dir.path).status, 0);
  auto run = [&](const std::string& binary, const std::vector<std::string>& arguments,
                 std::string* errors) {
    return RunProgramWith(binary, arguments, dir.path, {.secondsAllowed = 20}, errors);
  };
  const std::string refused = "Error opening fifo: Not a regular file\n";
  const std::string unread = ": no process reads the FIFO\n";
  struct Case {
    std::string binary;
    std::vector<std::string> arguments;
    std::string output;
  };
  const Case cases[] = {
      {CHROMO_BINARY, {"fifo", "out.pal"}, refused},
      {LUMBREL_BINARY, {"8", "fifo"}, refused},
      {LUMBREL_BINARY, {"8", kSamplePicture}, "Error opening colormap.lmp" + unread},
      {TINTOR_BINARY, {"fifo", "map.lmp", FONT_FILE}, refused},
      {TINTOR_BINARY, {kSamplePalette, "fifo", FONT_FILE}, refused},
      {TINTOR_BINARY, {kSamplePalette, "map.lmp", "fifo"}, refused},
      {LUMPIC_BINARY, {"fifo", "map.lmp", "out.png"}, refused},
      {LUMPIC_BINARY, {kSamplePalette, "fifo", "out.png"}, refused},
      {LUMPIC_BINARY, {kSamplePalette, "map.png", "fifo"}, "Error opening fifo" + unread},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.binary + " " + c.arguments[0] + " " + c.arguments[1]);
    std::string errors;
    ProgramRun refusal = run(c.binary, c.arguments, &errors);
    EXPECT_EQ(refusal.status, 1);
    EXPECT_EQ(refusal.output, c.output);
    EXPECT_EQ(errors, "");
  }
  setenv("COLORMAP_KIT_SCRIPT", "fifo", 1);
  std::string errors;
  ProgramRun scripted = run(TINTOR_BINARY, {}, &errors);
  unsetenv("COLORMAP_KIT_SCRIPT");
  EXPECT_EQ(scripted.status, 2);  // a bad script's
  EXPECT_EQ(errors, "Cannot read the script fifo: Not a regular file\n");
  EXPECT_EQ(FileNames(dir.path),
            (std::vector<std::string>{"colormap.lmp", "fifo", "map.lmp", "map.png"}));
}

}  // namespace
