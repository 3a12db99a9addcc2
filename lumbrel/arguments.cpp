// lumbrel's command line: flag arguments first (several letters may share
// one), then the number of levels and the picture's name.
#include <cstdio>
#include <cstring>

#include "base/numbers.h"
#include "lib/command_line.h"
#include "lib/entry_flags.h"
#include "lib/fade_colour.h"
#include "lumbrel/lumbrel.h"

namespace lumbrel {

void PrintUsage() {
  std::printf("\nLUMBREL colormap generator\n");
  std::printf("USAGE:  lumbrel -<flags> <numlevels> <file.lbm>\n");
  std::printf("Valid flags are:\n\n");
  std::printf("                -Lnum  - lowcolor for colors to use when mapping\n");
  std::printf("                         default = 0\n");
  std::printf("                -Hnum  - highcolor for colors to use when mapping\n");
  std::printf("                         default = 255\n");
  std::printf("                -S     - perform saturation mapping only (to white)\n");
  std::printf("                -I     - perform intensity mapping only (to black)\n");
  std::printf("                -R     - create special RED map\n");
  std::printf("                -G     - create special GREEN map\n");
  std::printf("                -B     - create special BLUE map\n");
  std::printf("                -Y     - create special GRAY map\n");
  std::printf("                -X     - create special inverted GRAY map\n");
  std::printf("                -CRnum - Red   term of custom map\n");
  std::printf("                -CGnum - Green term of custom map\n");
  std::printf("                -CBnum - Blue  term of custom map\n");
  std::printf("                NOTE:    You must specify all three custom terms\n");
  std::printf("                         or omit all of them\n");
  PrintFadeTermUsage();
  std::printf("                NOTE:    The levels toward black fade toward this colour;\n");
  std::printf("                         give all three terms or none (black)\n");
  std::printf("                -Q     - match by perceived colour, keeping saturation\n");
  PrintEntryFlagUsage("it shows itself at every level");
  std::printf("\n                         default operation is both saturation and intensity");
}

// After a number the scan resumes 21 characters after its flag letter.
static constexpr size_t kNumberSkip = 21;

// The number after a flag letter; what follows its digits is passed over.
// False when there is no digit or it does not fit in 32 bits.
static bool FlagNumber(const char* text, int32_t* value) {
  const char* end;
  return ScanDecimal(text, value, &end) == DecimalScan::kNumber;
}

// Scans one flag argument (already in capitals) into the settings; false on
// a letter that is no flag, or a number that is none. A bad entry of -K or
// -E ends the program with one line.
static bool ScanFlags(const char* argument, LumbrelSettings* settings) {
  size_t length = std::strlen(argument);
  for (size_t j = 1; j < length;) {
    char letter = argument[j];
    switch (letter) {
      case 'B': settings->makeBlue = true; break;
      case 'G': settings->makeGreen = true; break;
      case 'R': settings->makeRed = true; break;
      case 'Y': settings->makeGray = true; break;
      case 'X': settings->makeInverseGray = true; break;
      case 'S': settings->doIntensity = false; break;
      case 'I': settings->doSaturation = false; break;
      case 'Q': settings->perceived = true; break;
      case 'L':
      case 'H':
        if (j + 1 < length) {
          int32_t* field = letter == 'L' ? &settings->lowColor : &settings->highColor;
          if (!FlagNumber(argument + j + 1, field)) return false;
          j += kNumberSkip;
          continue;
        }
        break;
      case 'C': {
        char term = j + 1 < length ? argument[j + 1] : '\0';
        if ((term == 'R' || term == 'G' || term == 'B') && j + 2 < length) {
          int32_t* field = term == 'R'   ? &settings->customRed
                           : term == 'G' ? &settings->customGreen
                                         : &settings->customBlue;
          if (!FlagNumber(argument + j + 2, field)) return false;
          j += kNumberSkip;
          continue;
        }
        break;  // the "C" alone is skipped; the next character is a flag of its own
      }
      case 'K':
      case 'E':
        // The entry or range runs to the end of the argument.
        MarkEntries(argument, argument + j + 1,
                    letter == 'K' ? &settings->kept : &settings->excluded);
        return true;
      case 'F':
        // Unlike "C", an "F" must be followed by a term letter and its number.
        if (!ScanFadeTerm(argument, j, &settings->fade)) return false;
        j += kNumberSkip;
        continue;
      default: return false;
    }
    j++;
  }
  return true;
}

std::optional<LumbrelSettings> ParseArguments(int argc, char** argv) {
  LumbrelSettings settings;
  if (argc < 2) {
    PrintUsage();
    return std::nullopt;
  }
  int next = 1;
  for (; next < argc && argv[next][0] == '-'; next++) {
    for (char* c = argv[next]; *c; c++) {
      if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 'a' + 'A');
    }
    if (!ScanFlags(argv[next], &settings)) {
      PrintUsage();
      return std::nullopt;
    }
  }
  int given =
      (settings.customRed != -1) + (settings.customGreen != -1) + (settings.customBlue != -1);
  if (given != 0 && given != 3) {
    PrintUsage();
    return std::nullopt;
  }
  settings.makeCustom = given == 3;
  if (!FadeComplete(settings.fade)) {
    PrintUsage();
    return std::nullopt;
  }
  if (argc - next < 2) {
    PrintUsage();
    return std::nullopt;
  }
  // The count is a decimal number and nothing else; one beyond 32 bits is
  // too many levels.
  const char* end;
  DecimalScan count = ScanDecimal(argv[next], &settings.numLevels, &end);
  if (count == DecimalScan::kNoDigits || *end != '\0') {
    PrintUsage();
    return std::nullopt;
  }
  if (count == DecimalScan::kOutOfRange || settings.numLevels > kMaxLevels) {
    std::printf("The maximum levels that can be specified is 64\n");
    return std::nullopt;
  }
  settings.pictureName = argv[next + 1];
  WarnIgnoredArguments(argc, argv, next + 2, "the file name");
  return settings;
}

}  // namespace lumbrel
