// rampel's command line and run: flags each their own argument, the
// palettes read by the kit's one reader, one matcher for the palette the
// run chooses from, the tables written whole, one line that says what the
// file holds; and with -S each table as index ranges on standard output.
#include "rampel/rampel.h"

#include <cctype>
#include <cstdio>

#include "base/fatal_error.h"
#include "files/file_io.h"
#include "files/save_file.h"
#include "formats/picture_read.h"
#include "lib/batch_flags.h"
#include "lib/command_line.h"
#include "lib/entry_flags.h"
#include "lib/fatal_end.h"
#include "lib/whole_tables.h"
#include "rampel/shortest_ranges.h"

namespace rampel {


// Also handed to AnswerHelpOrVersion as its help text. The defaults quoted here must agree with
// the ones ParseArguments fills in for -1: 1 and 254, or 0 and 255 with -P. In the translation
// forms, "%%" prints a single percent sign.
void PrintUsage() {
  std::printf("RAMPEL translation table maker\n\n");
  std::printf("USAGE: rampel -<flags> <palette> <translation>...\n");
  std::printf("       rampel -P<palette> -<flags> <palette>\n");
  std::printf("       rampel -S -T<tables.lmp> <palette>\n");
  std::printf("Valid flags are:\n\n");
  std::printf("       -Wname    - write the tables to name; default = remap.lmp\n");
  std::printf("                   \"-\" is standard output\n");
  std::printf("       -Pname    - one table: the remap of <palette> to the palette name\n");
  std::printf("       -S        - also print each table as the fewest index ranges\n");
  std::printf("       -Tname    - with -S: print the tables of the file name instead\n");
  PrintMatchingFlagUsage("1 (with -P 0)", "254 (with -P 255)");
  std::printf("A translation is ranges, comma-separated, laid on the identity in order:\n");
  std::printf("       a:b=c:d  a:b=[r,g,b]:[r,g,b]  a:b=%%[r,g,b]:[r,g,b]\n");
  std::printf("       a:b=#[r,g,b]  a:b=@n[r,g,b]\n\n");
}

namespace {

// The name has to be joined to its letter: "-Wout.lmp" gives "out.lmp", while a bare "-W" is
// refused rather than taking the next argument, which would be the palette.
std::string TakeName(const char* argument) {
  if (argument[2] == '\0') {
    FatalError("%s needs a file name after its letter: %sname", argument, argument);
  }
  return argument + 2;
}

}  // namespace

// Works in two passes: the first steps over the leading flags to find the palette and the
// translations, the second reads those flags. The combinations are checked only after both, so the
// order of the flags does not matter. With "-Wx.lmp pal.lmp 1:2=3:4" the palette is argument 2 and
// the translation argument 3.
bool ParseArguments(int argc, char** argv, RampelSettings* settings) {
  int next = 1;
  while (next < argc && IsFlag(argv[next])) next++;
  if (next >= argc) {
    PrintUsage();
    return false;
  }
  settings->paletteFile = argv[next++];
  for (int i = next; i < argc; i++) {
    // Only words without a leading '-' are taken, so a flag placed after the palette is never read
    // as a translation, nor as a flag by the loop below.
    if (argv[i][0] != '-') settings->translations.push_back(argv[i]);
  }
  bool outputNamed = false;
  // Needs no test against argc: the palette found above is not a flag, so the loop stops there at
  // the latest.
  for (int i = 1; IsFlag(argv[i]); i++) {
    const char* argument = argv[i];
    // Letters count in either case. The cast keeps a negative char out of toupper, whose behaviour
    // would be undefined.
    switch (std::toupper(static_cast<unsigned char>(argument[1]))) {
      // The name alone cannot tell -Wremap.lmp from the default, so the flag is noted separately
      // for the -T check below.
      case 'W': settings->outputFile = TakeName(argument), outputNamed = true; break;
      case 'P': settings->targetPalette = TakeName(argument); break;
      case 'T': settings->tablesFile = TakeName(argument); break;
      case 'S': TakeLetter("rampel", argument), settings->printRanges = true; break;
      case 'Q': TakeLetter("rampel", argument), settings->perceived = true; break;
      case 'L': settings->low = ReadEntryFlag(argument); break;
      case 'H': settings->high = ReadEntryFlag(argument); break;
      case 'K': MarkEntries(argument, argument + 2, &settings->kept); break;
      case 'E': MarkEntries(argument, argument + 2, &settings->excluded); break;
      default: RefuseFlag("rampel", argument);
    }
  }
  // The output on standard output leaves the messages standard error.
  const bool toStandardOutput = IsStandardStream(settings->outputFile.c_str());
  SendMessagesToStandardError(toStandardOutput);
  const bool remap = !settings->targetPalette.empty();
  const bool tables = !settings->tablesFile.empty();
  const bool translations = !settings->translations.empty();
  if (remap && translations) {
    FatalError("-P makes one table, the remap onto its palette: give no translations with it");
  }
  if (tables && !settings->printRanges) {
    FatalError("-T names the tables -S prints: give -S with it");
  }
  if (tables && (remap || translations)) {
    FatalError("-T prints the tables of a file: give no translations and no -P with it");
  }
  if (tables && outputNamed) {
    FatalError("-T prints the tables of a file and writes nothing: give no -W with it");
  }
  // The range text and the table bytes would mix in one stream. RampelMain relies on this check
  // when it prints the ranges after saving.
  if (settings->printRanges && toStandardOutput) {
    FatalError("-S prints on standard output: write the tables to a file with -W");
  }
  // Resolved only now because the default depends on -P, which may come after -L or -H. With -P
  // and -L16 the range is 16 to 255; with -L16 alone it is 16 to 254.
  if (settings->low < 0) settings->low = remap ? 0 : 1;
  if (settings->high < 0) settings->high = remap ? 255 : 254;
  // Tested after the defaults are in, so one flag can fail against the other's default: a high of
  // 0 without -P meets the low of 1 and is refused.
  if (settings->low > settings->high) {
    FatalError("Bad colour range %d to %d: it must lie within 0 to 255, low not above high",
               settings->low, settings->high);
  }
  WarnIgnoredArguments(argc, argv, next, "the palette");
  // A palette alone, or with only -S, leaves nothing to make; RampelMain turns this false into
  // exit status 1.
  if (!remap && !tables && !translations) {
    PrintUsage();
    return false;
  }
  return true;
}

// Fills all 256 places by index, so the result is always one whole table. The colours come from
// one palette and the choices from the matcher's, which is what moves art between the two.
std::array<uint8_t, 256> RemapTable(const Palette& from, const Matcher& onto) {
  std::array<uint8_t, 256> table;
  for (int i = 0; i < 256; i++) {
    const uint8_t* c = from.Color(i);
    table[i] = static_cast<uint8_t>(onto.Nearest({c[0], c[1], c[2]}, 0));
  }
  return table;
}

namespace {

// One line per table of 256 bytes: its fewest index ranges.
void PrintRanges(const uint8_t* tables, size_t count) {
  // Tables lie end to end, so table t starts at t * kTableBytes and the lines come out in table
  // order. A count of zero prints nothing.
  for (size_t t = 0; t < count; t++) {
    const std::string text = IndexRangesText(ShortestIndexRanges(tables + t * kTableBytes, 256));
    std::printf("%s\n", text.c_str());
  }
}

// The file's tables, each printed as its ranges; nothing is written.
int PrintTablesOfFile(const char* tablesFile) {
  const std::vector<uint8_t> tables = LoadWholeTables(tablesFile);
  PrintRanges(tables.data(), tables.size() / kTableBytes);
  return 0;
}

// The matcher for the palette the run chooses from, with the run's flags.
Matcher MatcherFor(const RampelSettings& settings, const char* name, const Palette& palette) {
  // Takes low and high as ParseArguments left them; the -1 placeholders must be resolved before
  // this call.
  const std::array<bool, 256> allowed = ChoosableEntriesReported(
      settings.low, settings.high, settings.kept, settings.excluded, name, palette.count);
  const Measure measure = settings.perceived ? Measure::kPerceived : Measure::kRgb;
  return Matcher(palette, allowed, {measure, Ties::kLowestIndex});
}

}  // namespace

// Everything that can be refused from the command line alone is refused before a palette is read,
// and the output is saved only once every table is complete. A refused translation therefore
// leaves an existing output file as it was.
int RampelMain(int argc, char** argv) {
  SetPcFatalEnd();
  AnswerHelpOrVersion(argc, argv, "rampel", PrintUsage);
  RampelSettings settings;
  if (!ParseArguments(argc, argv, &settings)) return 1;
  const char* palette = settings.paletteFile.c_str();
  const char* output = settings.outputFile.c_str();
  const char* target = settings.targetPalette.c_str();
  const char* paletteName = InputName(palette);
  const bool toStandardOutput = IsStandardStream(output);
  const bool remap = !settings.targetPalette.empty();
  const bool fromTables = !settings.tablesFile.empty();
  // Standard input can be read only once, so two inputs cannot share it. ParseArguments has
  // already refused -P with -T, so the message has just one of the two to name.
  if (IsStandardStream(palette) && ((remap && IsStandardStream(target)) ||
                                    (fromTables && IsStandardStream(settings.tablesFile.c_str())))) {
    FatalError("The palette and the %s cannot both come from standard input",
               remap ? "palette of -P" : "tables of -T");
  }
  std::vector<Translation> translations;
  for (const std::string& text : settings.translations) {
    translations.push_back(ParseTranslation(text.c_str()));
  }
  // Saving over an input would destroy the palette the tables were made from. The check is skipped
  // for -T, which saves nothing, and for standard output, which names no file to compare.
  if (!fromTables && !toStandardOutput) {
    if (InputIsFile(palette, output)) FatalError("Output %s is the palette %s itself", output, paletteName);
    if (remap && InputIsFile(target, output)) {
      FatalError("Output %s is the palette %s itself", output, InputName(target));
    }
  }
  const Palette colours = ReadPictureOrPalette(palette, EmptyInput::kNamed).palette;
  if (fromTables) return PrintTablesOfFile(settings.tablesFile.c_str());

  std::vector<uint8_t> tables;
  if (remap) {
    const Palette onto = ReadPictureOrPalette(target, EmptyInput::kNamed).palette;
    // Here the entries are chosen from the -P palette, so the flags' range and exclusions apply to
    // its entries, not to those of the first palette.
    const std::array<uint8_t, 256> table =
        RemapTable(colours, MatcherFor(settings, InputName(target), onto));
    tables.assign(table.begin(), table.end());
  } else {
    // Translations choose from the same palette they recolour, so one matcher serves them all.
    const Matcher matcher = MatcherFor(settings, paletteName, colours);
    for (const Translation& translation : translations) {
      const std::array<uint8_t, 256> table = MakeTable(translation, colours, matcher);
      // Appended in command-line order: the second translation's table starts at byte 256, and two
      // translations make 512 bytes.
      tables.insert(tables.end(), table.begin(), table.end());
    }
  }
  const int32_t length = static_cast<int32_t>(tables.size());
  SaveOutputFile(output, tables.data(), length);
  const size_t count = tables.size() / kTableBytes;
  std::fprintf(MessageStream(), "Translations written to %s (%d bytes: %zu %s)\n",
               toStandardOutput ? "standard output" : output, length, count,
               count == 1 ? "table" : "tables");
  // Comes after the save, so the ranges appear only for tables already handed to SaveOutputFile.
  if (settings.printRanges) PrintRanges(tables.data(), count);
  return 0;
}

}  // namespace rampel
