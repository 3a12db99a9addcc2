// The flags of the batch tools' command lines (mixel, rampel, packel, lumpic's
// redrawing): a flag is "-" and more, each its own argument, and what is
// refused is refused in one line naming the tool.
#pragma once

// An argument that is a flag: "-" and more; "-" alone is a stream.
bool IsFlag(const char* argument);
// The entry number after the flag's letter (-L, -H); anything else ends the
// program with "Bad entry <flag>: not a number from 0 to 255".
int ReadEntryFlag(const char* argument);
// Ends the program: "Unknown flag <flag>: <tool> --help lists the flags,
// each its own argument".
[[noreturn]] void RefuseFlag(const char* tool, const char* argument);
// A flag of a letter alone: anything after the letter is refused as above.
void TakeLetter(const char* tool, const char* argument);
// The usage text's lines of the matching flags, -Q, -L and -H with their
// defaults, -E and -K (kept entries never chosen, as excluded ones), and a
// blank line.
void PrintMatchingFlagUsage(const char* lowDefault, const char* highDefault);
