// The numbers of the entry flags, and the entries they leave to choose.
#include "lib/entry_flags.h"

#include <cctype>
#include <cstdio>

#include "base/fatal_error.h"
#include "formats/picture_read.h"

// Reads entry numbers and ranges from flag text, and works out which palette entries a match may
// choose. ReadNumberRun calls ReadNumber once or twice, and MarkEntries sets the run it returns in
// the caller's table without clearing it, so repeated flags add up. ChoosableEntries then takes
// the kept and excluded tables out of the range. Bad text or an empty choice ends the run through
// FatalError.
bool ReadNumber(const char** text, int most, int* value) {
  const char* at = *text;
  if (!std::isdigit(static_cast<unsigned char>(*at))) return false;
  int number = 0;
  for (; std::isdigit(static_cast<unsigned char>(*at)); at++) {
    number = number * 10 + (*at - '0');
    // Tested at each digit, so a long row of digits stops early instead of growing: with most 255,
    // "256" fails at its third digit. The caller's text and value are then left untouched.
    if (number > most) return false;
  }
  *text = at;
  *value = number;
  return true;
}

NumberRun ReadNumberRun(const char* argument, const char* text, const char* what, int most) {
  NumberRun run{};
  bool read = ReadNumber(&text, most, &run.first);
  // A lone number is a run of one: "7" gives 7 to 7. "7-" fails, as no digit follows the dash.
  run.last = run.first;
  if (read && *text == '-') {
    text++;
    read = ReadNumber(&text, most, &run.last);
  }
  if (!read || *text != '\0') {
    FatalError("Bad %s %s: not a number from 0 to %d or a range of two", what, argument, most);
  }
  if (run.first > run.last) {
    FatalError("Bad %s range %s: its low end must come first", what, argument);
  }
  return run;
}

void MarkEntries(const char* argument, const char* text, std::array<bool, 256>* entries) {
  const NumberRun run = ReadNumberRun(argument, text, "entry", 255);
  for (int e = run.first; e <= run.last; e++) (*entries)[e] = true;
}

void PrintEntryFlagUsage(const char* keeping) {
  std::printf("                -Knum  - keep entry num (or num-num): %s\n", keeping);
  std::printf("                -Enum  - never choose entry num (or num-num)\n");
}

std::array<bool, 256> ChoosableEntries(int low, int high, const std::array<bool, 256>& kept,
                                       const std::array<bool, 256>& excluded,
                                       const char* paletteName, int colorCount) {
  const int last = LastChoosableEntry(paletteName, low, high, colorCount);
  std::array<bool, 256> choosable{};
  bool any = false, anyKept = false;
  // Entries outside low to last stay false. Should last be below low, nothing is visited and the
  // check below refuses the range.
  for (int c = low; c <= last; c++) {
    choosable[c] = !kept[c] && !excluded[c];
    any = any || choosable[c];
    // Counts only kept entries inside the range; it decides the wording of the message alone.
    anyKept = anyKept || kept[c];
  }
  if (!any) {
    FatalError("Every entry from %d to %d is %s: none is left to choose", low, last,
               anyKept ? "kept or excluded" : "excluded");
  }
  return choosable;
}

std::array<bool, 256> ChoosableEntriesReported(int low, int high,
                                               const std::array<bool, 256>& kept,
                                               const std::array<bool, 256>& excluded,
                                               const char* paletteName, int colorCount) {
  const std::array<bool, 256> choosable =
      ChoosableEntries(low, high, kept, excluded, paletteName, colorCount);
  ReportShortPalette(paletteName, colorCount);
  return choosable;
}
