// The fade colour of the flags -FRnum, -FGnum and -FBnum, read alike by the
// tools that take it: each term its own flag, all three or none.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

struct FadeTerms {
  std::array<int32_t, 3> color{};  // red, green, blue; black unless given
  std::array<bool, 3> given{};
};

// Reads the term whose "F" stands at argument[at]: the letter R, G or B
// right after it, then the number right after that (as -L's number is
// read). False when the letter or the number is missing.
bool ScanFadeTerm(const char* argument, size_t at, FadeTerms* fade);

// The usage text's lines of the three flags.
void PrintFadeTermUsage();

// All three terms given, or none.
bool FadeComplete(const FadeTerms& fade);

// Ends the run with "Bad fade colour R, G, B: each term must lie within 0 to
// 255" unless every term does.
void RefuseBadFadeColour(const std::array<int32_t, 3>& color);
