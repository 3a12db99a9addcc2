// The ranges of a translation, as the engines that read translations as
// text write them: read from their text, and applied in order to a table
// that starts as the identity.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "base/palette.h"
#include "match/matcher.h"

namespace rampel {

enum class Form {
  kIndices,      // a:b=c:d
  kColours,      // a:b=[r,g,b]:[r,g,b]
  kDesaturated,  // a:b=%[r,g,b]:[r,g,b], terms 0.0 to 2.0
  kColourised,   // a:b=#[r,g,b]
  kTinted,       // a:b=@n[r,g,b]
};

struct Range {
  Form form = Form::kIndices;
  int first = 0, last = 0;  // a and b as written
  int start = 0, end = 0;   // kIndices: c and d
  Rgb from{}, to{};         // kColours: both; kColourised and kTinted: from
  std::array<double, 3> fromTerms{}, toTerms{};  // kDesaturated, clamped
  int percent = 0;                               // kTinted
};

using Translation = std::vector<Range>;

// The ranges of the text: one or more, comma-separated, no spaces; entries,
// colour terms and c, d from 0 to 255, percentages from 0 to 100. Anything
// else ends the program through FatalError with one line, the text and
// what was expected where ("112:127=96:: expected a number after ':'").
Translation ParseTranslation(const char* text);

// The table of the translation: each entry its own index, then every range
// in order. The colour forms take entries' own colours from the palette
// and choose their entries through the matcher (unbounded).
std::array<uint8_t, 256> MakeTable(const Translation& translation, const Palette& palette,
                                   const Matcher& matcher);

}  // namespace rampel
