// mixel's command line and run: flags each their own argument, the palette
// read by the kit's one reader, every table built, the file written whole,
// one line that says what it holds.
#include "mixel/mixel.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "base/fatal_error.h"
#include "files/file_io.h"
#include "files/save_file.h"
#include "formats/picture_read.h"
#include "lib/batch_flags.h"
#include "lib/command_line.h"
#include "lib/entry_flags.h"
#include "lib/fatal_end.h"

namespace mixel {

// Used when no -O flag is given. The usage text spells the number out for itself, so a change here
// needs one in PrintUsage too.
constexpr int kDefaultOpacity = 66;

// A replacement gets room for exactly opacities.size() tables and has to have filled them all by
// the time it returns, since MixelMain saves the buffer straight after the call.
TablesBuilder buildTables = BuildBlendTables;

void PrintUsage() {
  std::printf("MIXEL blend table maker\n\n");
  std::printf("USAGE: mixel -<flags> <palette> [<output>]\n");
  std::printf("Valid flags are:\n\n");
  std::printf("       -Onum     - opacity of the foreground, 0 to 100 percent\n");
  std::printf("       -Onum-num - one table per opacity, low to high\n");
  std::printf("                   -O again adds tables; default = 66\n");
  std::printf("       -A        - additive: the foreground's light is added\n");
  std::printf("       -U        - subtractive: the foreground's light is taken away\n");
  PrintMatchingFlagUsage("0", "255");
  std::printf("The output is tranmap.lmp unless named; \"-\" is standard output.\n\n");
}

// Works in two passes: the first only steps over the flags to find the file names, the second
// reads the flags. The names come first because the output's name decides where messages go, and
// that must be settled before a flag can raise one.
bool ParseArguments(int argc, char** argv, MixelSettings* settings) {
  int next = 1;
  while (next < argc && IsFlag(argv[next])) next++;
  if (next >= argc) {
    PrintUsage();
    return false;
  }
  settings->paletteFile = argv[next++];
  // A second argument that looks like a flag is not taken as the output: the default name stays,
  // and the argument is left to WarnIgnoredArguments.
  const bool outputNamed = next < argc && !IsFlag(argv[next]);
  if (outputNamed) settings->outputFile = argv[next++];
  // The output on standard output leaves the messages standard error.
  SendMessagesToStandardError(IsStandardStream(settings->outputFile.c_str()));

  bool additive = false;
  bool subtractive = false;
  // Needs no test against argc: the palette found above is not a flag, so the loop stops there at
  // the latest.
  for (int i = 1; IsFlag(argv[i]); i++) {
    const char* argument = argv[i];
    switch (std::toupper(static_cast<unsigned char>(argument[1]))) {
      case 'O':
        // Runs add up rather than replace each other: -O25 -O50-52 leaves two runs, which make
        // four tables.
        settings->opacities.push_back(ReadNumberRun(argument, argument + 2, "opacity", 100));
        break;
      case 'A': TakeLetter("mixel", argument), additive = true; break;
      case 'U': TakeLetter("mixel", argument), subtractive = true; break;
      case 'Q': TakeLetter("mixel", argument), settings->perceived = true; break;
      case 'L': settings->low = ReadEntryFlag(argument); break;
      case 'H': settings->high = ReadEntryFlag(argument); break;
      case 'K': MarkEntries(argument, argument + 2, &settings->kept); break;
      case 'E': MarkEntries(argument, argument + 2, &settings->excluded); break;
      default: RefuseFlag("mixel", argument);
    }
  }
  // Tested after the loop, so the order of the two flags makes no difference.
  if (additive && subtractive) {
    FatalError("-A and -U cannot both be given: a table adds light or takes it away");
  }
  settings->mode = additive ? BlendMode::kAdditive
                   : subtractive ? BlendMode::kSubtractive
                                 : BlendMode::kBlend;
  if (settings->low > settings->high) {
    FatalError("Bad colour range %d to %d: it must lie within 0 to 255, low not above high",
               settings->low, settings->high);
  }
  if (settings->opacities.empty()) settings->opacities.push_back({kDefaultOpacity, kDefaultOpacity});
  size_t tables = 0;
  // Both ends of a run count, so 0-100 makes 101 tables, just the limit. Repeats count as well:
  // -O0-100 -O50 asks for 102 and is refused.
  for (const OpacityRun& run : settings->opacities) tables += run.last - run.first + 1;
  if (tables > kMostTables) {
    FatalError("Too many tables: %zu asked for, at most %d (one for every opacity)", tables,
               kMostTables);
  }
  WarnIgnoredArguments(argc, argv, next, outputNamed ? "the file names" : "the palette");
  return true;
}

// Order and repeats are kept, because the position in this list is the table's position in the
// file: runs 50-52 and 25 give 50, 51, 52, 25, and the table for 25 starts at byte 3 * 65536 =
// 196608.
std::vector<int> TableOpacities(const std::vector<OpacityRun>& runs) {
  std::vector<int> opacities;
  for (const OpacityRun& run : runs) {
    for (int p = run.first; p <= run.last; p++) opacities.push_back(p);
  }
  return opacities;
}

// The sign follows each run, not each number: runs 25-25 and 0-2 give "25 %, 0-2 %".
std::string OpacityList(const std::vector<OpacityRun>& runs) {
  std::string list;
  for (const OpacityRun& run : runs) {
    if (!list.empty()) list += ", ";
    list += std::to_string(run.first);
    if (run.last != run.first) {
      list += '-';
      list += std::to_string(run.last);
    }
    list += " %";
  }
  return list;
}

std::array<bool, 256> AllowedEntries(const MixelSettings& settings, const char* paletteName,
                                     int colorCount) {
  return ChoosableEntriesReported(settings.low, settings.high, settings.kept, settings.excluded,
                                  paletteName, colorCount);
}

int MixelMain(int argc, char** argv) {
  SetPcFatalEnd();
  AnswerHelpOrVersion(argc, argv, "mixel", PrintUsage);
  MixelSettings settings;
  if (!ParseArguments(argc, argv, &settings)) return 1;
  // These point into the strings of settings, which must stay unchanged while they are in use.
  const char* palette = settings.paletteFile.c_str();
  const char* output = settings.outputFile.c_str();
  const char* paletteName = InputName(palette);
  const bool toStandardOutput = IsStandardStream(output);
  // Tested before anything is read or built, since saving would replace the palette with the
  // tables. Standard output has no file to compare.
  if (!toStandardOutput && InputIsFile(palette, output)) {
    FatalError("Output %s is the palette %s itself", output, paletteName);
  }
  const PictureOrPalette input = ReadPictureOrPalette(palette, EmptyInput::kNamed);
  // The values are matched to BlendSettings' fields by position, so a new or moved field there
  // must be followed here.
  const BlendSettings blend{input.palette,
                            AllowedEntries(settings, paletteName, input.palette.count),
                            settings.mode, settings.perceived};

  const std::vector<int> opacities = TableOpacities(settings.opacities);
  std::vector<uint8_t> tables(opacities.size() * kBlendTableBytes);
  buildTables(blend, opacities, tables.data());
  // Fits easily: the limit of 101 tables keeps the size to 6,619,136 bytes.
  const int32_t length = static_cast<int32_t>(tables.size());
  SaveOutputFile(output, tables.data(), length);
  std::fprintf(MessageStream(), "Blend tables written to %s (%d bytes: %s)\n",
               toStandardOutput ? "standard output" : output, length,
               OpacityList(settings.opacities).c_str());
  return 0;
}

}  // namespace mixel
