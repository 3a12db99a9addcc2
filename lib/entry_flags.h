// The flags that take palette entries out of a tool's matching, "-Knum" or
// "-Knum-num" to keep them and "-Enum" or "-Enum-num" to exclude them (each
// may be given again), the reader of their numbers and ranges, and the
// entries a match may then choose.
#pragma once

#include <array>

// Numbers first to last, both in.
struct NumberRun {
  int first;
  int last;
};

// The decimal number at *text, digits only and at most most; *text is moved
// past it. False when there is none.
bool ReadNumber(const char** text, int most, int* value);

// "num" or "num-num" at text, up to its end: numbers from 0 to most, the
// low end first. Anything else ends the program through FatalError with
// one line that names the argument and what its numbers are ("entry",
// "opacity").
NumberRun ReadNumberRun(const char* argument, const char* text, const char* what, int most);

// Flags the entries that the "num" or "num-num" at text names (0 to 255),
// refused as ReadNumberRun refuses.
void MarkEntries(const char* argument, const char* text, std::array<bool, 256>* entries);

// The usage text's lines of -K and -E, as lumbrel and tintor print them;
// keeping says what keeping an entry does in the tool.
void PrintEntryFlagUsage(const char* keeping);

// The entries a match may choose: low to high, no further than the last
// colour of a palette of colorCount colours (LastChoosableEntry), neither
// kept nor excluded. None left ends the program through FatalError.
std::array<bool, 256> ChoosableEntries(int low, int high, const std::array<bool, 256>& kept,
                                       const std::array<bool, 256>& excluded,
                                       const char* paletteName, int colorCount);
// The same, then ReportShortPalette's line for a palette of fewer than 256
// colours: what a tool that matches asks before it matches.
std::array<bool, 256> ChoosableEntriesReported(int low, int high,
                                               const std::array<bool, 256>& kept,
                                               const std::array<bool, 256>& excluded,
                                               const char* paletteName, int colorCount);
