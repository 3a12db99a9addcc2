// lumbrel's command line: flag arguments first (several letters may share
// one), then the number of levels and the picture's name.
#include <cstdio>
#include <cstring>

#include "base/numbers.h"
#include "lumbrel/lumbrel.h"
#include "lib/command_line.h"
#include "lib/entry_flags.h"
#include "lib/fade_colour.h"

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

// Scans one flag argument (already in capitals); false on a letter that is
// no flag, or a number that is none. A bad entry of -K or -E ends the
// program with one line.
static bool ScanFlags(const char* argument) {
  size_t length = std::strlen(argument);
  for (size_t j = 1; j < length;) {
    char letter = argument[j];
    switch (letter) {
      case 'B': generator.makeBlue = true; break;
      case 'G': generator.makeGreen = true; break;
      case 'R': generator.makeRed = true; break;
      case 'Y': generator.makeGray = true; break;
      case 'X': generator.makeInverseGray = true; break;
      case 'S': generator.doIntensity = false; break;
      case 'I': generator.doSaturation = false; break;
      case 'Q': generator.perceived = true; break;
      case 'L':
      case 'H':
        if (j + 1 < length) {
          int32_t* field = letter == 'L' ? &generator.lowColor : &generator.highColor;
          if (!FlagNumber(argument + j + 1, field)) return false;
          j += kNumberSkip;
          continue;
        }
        break;
      case 'C': {
        char term = j + 1 < length ? argument[j + 1] : '\0';
        if ((term == 'R' || term == 'G' || term == 'B') && j + 2 < length) {
          int32_t* field = term == 'R'   ? &generator.customRed
                           : term == 'G' ? &generator.customGreen
                                         : &generator.customBlue;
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
                    letter == 'K' ? &generator.kept : &generator.excluded);
        return true;
      case 'F':
        // Unlike "C", an "F" must be followed by a term letter and its number.
        if (!ScanFadeTerm(argument, j, &generator.fade)) return false;
        j += kNumberSkip;
        continue;
      default: return false;
    }
    j++;
  }
  return true;
}

int ParseArguments(int argc, char** argv) {
  if (argc < 2) {
    PrintUsage();
    return -1;
  }
  int next = 1;
  for (; next < argc && argv[next][0] == '-'; next++) {
    for (char* c = argv[next]; *c; c++) {
      if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 'a' + 'A');
    }
    if (!ScanFlags(argv[next])) {
      PrintUsage();
      return -1;
    }
  }
  int given =
      (generator.customRed != -1) + (generator.customGreen != -1) + (generator.customBlue != -1);
  if (given != 0 && given != 3) {
    PrintUsage();
    return -1;
  }
  generator.makeCustom = given == 3;
  if (!FadeComplete(generator.fade)) {
    PrintUsage();
    return -1;
  }
  if (argc - next < 2) {
    PrintUsage();
    return -1;
  }
  // The count is a decimal number and nothing else; one beyond 32 bits is
  // too many levels.
  const char* end;
  DecimalScan count = ScanDecimal(argv[next], &generator.numLevels, &end);
  if (count == DecimalScan::kNoDigits || *end != '\0') {
    PrintUsage();
    return -1;
  }
  if (count == DecimalScan::kOutOfRange || generator.numLevels > kMaxLevels) {
    std::printf("The maximum levels that can be specified is 64\n");
    return -1;
  }
  generator.pictureName = argv[next + 1];
  WarnIgnoredArguments(argc, argv, next + 2, "the file name");
  return 0;
}

}  // namespace lumbrel
