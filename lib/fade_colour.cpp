// The fade colour's flags: a term letter and its number, and the range its
// terms must lie in.
#include "lib/fade_colour.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/fatal_error.h"
#include "base/numbers.h"

// Gathers the fade colour one term per flag, then judges it as a whole. ScanFadeTerm stores a term
// and marks it given without testing its range, so FadeComplete and RefuseBadFadeColour have their
// say once the flags are read.
bool ScanFadeTerm(const char* argument, size_t at, FadeTerms* fade) {
  static const char kTerms[] = "RGB";
  const char letter = argument[at + 1];
  // The test for the end of the text must come first: strchr also finds a string's terminator,
  // which would give index 3, past the last term.
  const char* term = letter != '\0' ? std::strchr(kTerms, letter) : nullptr;
  if (term == nullptr) return false;
  const size_t k = static_cast<size_t>(term - kTerms);
  const char* end;
  if (ScanDecimal(argument + at + 2, &fade->color[k], &end) != DecimalScan::kNumber) return false;
  fade->given[k] = true;
  return true;
}

void PrintFadeTermUsage() {
  std::printf("                -FRnum - Red   term of the fade colour (0 to 255)\n");
  std::printf("                -FGnum - Green term of the fade colour\n");
  std::printf("                -FBnum - Blue  term of the fade colour\n");
}

bool FadeComplete(const FadeTerms& fade) {
  // Each true counts as 1, so red and green without blue make 2, which is incomplete.
  const int given = fade.given[0] + fade.given[1] + fade.given[2];
  return given == 0 || given == 3;
}

void RefuseBadFadeColour(const std::array<int32_t, 3>& color) {
  if (std::all_of(color.begin(), color.end(),
                  [](int32_t term) { return term >= 0 && term <= 255; }))
    return;
  FatalError("Bad fade colour %d, %d, %d: each term must lie within 0 to 255", color[0], color[1],
             color[2]);
}
