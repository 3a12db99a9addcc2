// Reading a translation's text, left to right, each refusal naming what it
// expected after the last thing read; and the five forms applied as the
// engines apply them, down to their precision and their rounding.
#include "rampel/ranges.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <utility>

#include "base/fatal_error.h"
#include "rampel/index_ramp.h"

namespace rampel {

namespace {

// Where the reading is, and what it read last, as a refusal names it: a
// character in quotes or a number as written.
struct Reader {
  // The start of the whole translation, kept unchanged so that a refusal can quote all of it.
  const char* text;
  // The next character not yet read. It never passes the closing null, since each step forward
  // follows a match with a character other than null.
  const char* at;
  // Stays empty until something is read, which is how Expected knows to say "at the start".
  std::string last;

  // The hint about spaces depends on the character where reading stopped. "1:2 =3:4" stops at the
  // space, so it is refused with "expected '=' after 2" and the hint.
  [[noreturn]] void Refuse(const std::string& reason) const {
    const bool space = *at != '\0' && std::isspace(static_cast<unsigned char>(*at));
    FatalError("%s: %s%s", text, reason.c_str(), space ? " (a translation holds no spaces)" : "");
  }
  [[noreturn]] void Expected(const char* what) const {
    Refuse(std::string("expected ") + what + (last.empty() ? " at the start" : " after " + last));
  }

  // On a mismatch neither the position nor last changes, so callers can try one character after
  // another and still report the right place.
  bool Take(char c) {
    if (*at != c) return false;
    at++;
    last = std::string("'") + c + "'";
    return true;
  }
  void Expect(char c) {
    if (!Take(c)) Expected((std::string("'") + c + "'").c_str());
  }

  // A whole number from 0 to most; what names it in a refusal ("entry").
  int Number(const char* what, int most) {
    const char* begin = at;
    if (!std::isdigit(static_cast<unsigned char>(*at))) Expected("a number");
    while (std::isdigit(static_cast<unsigned char>(*at))) at++;
    // Set before the range check so that the refusal quotes the number as written, leading zeros
    // included.
    last.assign(begin, at);
    // Past its leading zeros, a number of more than three digits is too large.
    const char* significant = begin;
    while (significant < at - 1 && *significant == '0') significant++;
    // The digit count is tested before atoi, so a very long number cannot overflow it; it becomes
    // most + 1 and is refused below. "007" reads as 7, and "000" keeps its last zero and reads as
    // 0.
    const int value = at - significant > 3 ? most + 1 : std::atoi(significant);
    if (value > most) Refuse(std::string(what) + " " + last + " is outside 0 to " + std::to_string(most));
    return value;
  }

  // A desaturation term: an optional minus, digits, and a fraction after a
  // point; clamped to 0.0..2.0.
  double Term() {
    const char* begin = at;
    if (*at == '-') at++;
    if (!std::isdigit(static_cast<unsigned char>(*at))) {
      // Steps back over a lone minus, so that the refusal points at where the term began and names
      // what came before it.
      at = begin;
      Expected("a number");
    }
    while (std::isdigit(static_cast<unsigned char>(*at))) at++;
    if (*at == '.') {
      at++;
      if (!std::isdigit(static_cast<unsigned char>(*at))) {
        // Makes the refusal of "1." read "expected a digit after '.'" instead of naming the
        // character before the term.
        last = "'.'";
        Expected("a digit");
      }
      while (std::isdigit(static_cast<unsigned char>(*at))) at++;
    }
    last.assign(begin, at);
    // Converts only the characters scanned above. Given the raw text, strtod would also accept
    // forms such as "1e5"; here the 'e' is left for the caller to refuse. "-0.5" becomes 0.0 and
    // "3" becomes 2.0.
    return std::clamp(std::strtod(last.c_str(), nullptr), 0.0, 2.0);
  }

  Rgb Colour() {
    Expect('[');
    Rgb colour;
    colour.red = Number("colour term", 255);
    Expect(',');
    colour.green = Number("colour term", 255);
    Expect(',');
    colour.blue = Number("colour term", 255);
    Expect(']');
    return colour;
  }

  std::array<double, 3> Terms() {
    Expect('[');
    std::array<double, 3> terms;
    for (int c = 0; c < 3; c++) {
      terms[c] = Term();
      Expect(c < 2 ? ',' : ']');
    }
    return terms;
  }

  // The character after '=' selects the form. The first and last entries may come in either order,
  // as the Apply functions sort them. For a digit the form is not assigned here, so it stays as
  // Range initialises it.
  Range ReadRange() {
    Range range;
    range.first = Number("entry", 255);
    Expect(':');
    range.last = Number("entry", 255);
    Expect('=');
    if (std::isdigit(static_cast<unsigned char>(*at))) {
      range.start = Number("entry", 255);
      Expect(':');
      // '[' is only looked at, not taken, because Colour expects to read the bracket itself.
      range.end = Number("entry", 255);
    } else if (*at == '[') {
      range.form = Form::kColours;
      range.from = Colour();
      Expect(':');
      range.to = Colour();
    } else if (Take('%')) {
      range.form = Form::kDesaturated;
      range.fromTerms = Terms();
      Expect(':');
      range.toTerms = Terms();
    } else if (Take('#')) {
      range.form = Form::kColourised;
      range.from = Colour();
    } else if (Take('@')) {
      range.form = Form::kTinted;
      range.percent = Number("percentage", 100);
      range.from = Colour();
    } else {
      Expected("a number, '[', '%', '#' or '@'");
    }
    return range;
  }
};

// The entry nearest a colour whose terms the forms have made whole.
uint8_t Match(const Matcher& matcher, int32_t red, int32_t green, int32_t blue) {
  return static_cast<uint8_t>(matcher.Nearest({red, green, blue}, 0));
}

// Reversed entries swap their values with them, so 5:2=10:13 acts as 2:5=13:10. A single entry
// takes the first value and must return early, since IndexRamp divides by b - a. For 10:14=0:2 the
// step is 0.5 and the entries get 0, 1, 1, 2, 2.
void ApplyIndices(const Range& r, uint8_t* table) {
  int a = r.first, b = r.last, c = r.start, d = r.end;
  if (a > b) std::swap(a, b), std::swap(c, d);
  if (a == b) {
    table[a] = static_cast<uint8_t>(c);
    return;
  }
  IndexRamp ramp(a, b, c, d);
  for (int i = a; i <= b; i++) table[i] = static_cast<uint8_t>(ramp.Next());
}

// Steps each colour term in double precision and cuts the fraction off, where index ranges round.
// 0:2=[0,0,0]:[255,0,0] steps by 127.5 and looks up reds 0, 127 and 255. A single entry takes the
// first colour and avoids dividing by a span of 0.
void ApplyColours(const Range& r, const Matcher& matcher, uint8_t* table) {
  int a = r.first, b = r.last;
  Rgb from = r.from, to = r.to;
  if (a > b) std::swap(a, b), std::swap(from, to);
  if (a == b) {
    table[a] = Match(matcher, from.red, from.green, from.blue);
    return;
  }
  const double span = b - a;
  const double stepRed = (to.red - from.red) / span, stepGreen = (to.green - from.green) / span,
               stepBlue = (to.blue - from.blue) / span;
  double red = from.red, green = from.green, blue = from.blue;
  for (int i = a; i <= b; i++) {
    table[i] = Match(matcher, static_cast<int32_t>(red), static_cast<int32_t>(green),
                     static_cast<int32_t>(blue));
    // Repeated addition is part of the result: ten steps of 0.1 sum to just under 1, which is cut
    // to 0. Multiplying by the entry's offset instead could change tables.
    red += stepRed, green += stepGreen, blue += stepBlue;
  }
}

// Blends by the brightness of each entry's own colour, not by its place in the range. Swapping the
// terms with the entries therefore turns the blend round: 5:2=%[0,0,0]:[1,1,1] acts as
// 2:5=%[1,1,1]:[0,0,0], where dark entries come out light. Nothing is divided by the span, so a
// single entry needs no special case.
void ApplyDesaturated(const Range& r, const Palette& palette, const Matcher& matcher,
                      uint8_t* table) {
  int a = r.first, b = r.last;
  std::array<double, 3> from = r.fromTerms, to = r.toTerms;
  if (a > b) std::swap(a, b), std::swap(from, to);
  for (int i = a; i <= b; i++) {
    const uint8_t* own = palette.Color(i);
    const double intensity = (77 * own[0] + 143 * own[1] + 37 * own[2]) / 256.0;
    int32_t terms[3];
    for (int c = 0; c < 3; c++) {
      const double value = 255 * from[c] + intensity * (to[c] - from[c]);
      // Terms may go up to 2.0, so a value can pass 255: from 0 to 2 at intensity 200 gives 400,
      // held at 255.
      terms[c] = std::min(255, static_cast<int32_t>(value));
    }
    table[i] = Match(matcher, terms[0], terms[1], terms[2]);
  }
}

// The colour has no direction, so the ends are only put in order. Because b is left out, a range
// of a single entry changes nothing.
void ApplyColourised(const Range& r, const Palette& palette, const Matcher& matcher,
                     uint8_t* table) {
  const int a = std::min(r.first, r.last), b = std::max(r.first, r.last);
  for (int i = a; i < b; i++) {  // the engines leave b out
    const uint8_t* own = palette.Color(i);
    // The brightness as a share of 1, held there against rounding, so no term exceeds the given
    // colour. At 0.5 a red of 201 becomes 100.
    const double grey = std::min(1.0, (0.299 * own[0] + 0.587 * own[1] + 0.114 * own[2]) / 255);
    table[i] = Match(matcher, static_cast<int32_t>(r.from.red * grey),
                     static_cast<int32_t>(r.from.green * grey),
                     static_cast<int32_t>(r.from.blue * grey));
  }
}

// In single precision, every step rounded to a float, as the engines do.
int32_t Tint(uint8_t base, int32_t colour, float f) {
  const float kept = 1.0f - f;
  const float ownPart = static_cast<float>(base) * kept;
  const float tintPart = static_cast<float>(colour) * f;
  const float sum = ownPart + tintPart;
  // Cuts the fraction off, so a sum just under a whole number loses one; that makes the float
  // rounding above matter. A base of 100 and a colour of 200 at f = 0.5 give 150.
  return static_cast<int32_t>(sum);
}

// At 0 percent the entry's own colour is still looked up, so an entry that may not be chosen moves
// to another one. As with the colourised form, a single entry is left unchanged.
void ApplyTinted(const Range& r, const Palette& palette, const Matcher& matcher, uint8_t* table) {
  const int a = std::min(r.first, r.last), b = std::max(r.first, r.last);
  const float f = static_cast<float>(r.percent) * 0.01f;
  for (int i = a; i < b; i++) {  // the engines leave b out
    const uint8_t* own = palette.Color(i);
    table[i] = Match(matcher, Tint(own[0], r.from.red, f), Tint(own[1], r.from.green, f),
                     Tint(own[2], r.from.blue, f));
  }
}

}  // namespace

// After a comma another range is required, so a trailing comma is refused with "expected a number
// after ','". Anything left after the last range is refused too, never ignored.
Translation ParseTranslation(const char* text) {
  if (*text == '\0') {
    FatalError("An empty translation: give one or more ranges, such as 112:127=96:111");
  }
  Reader reader{text, text, ""};
  Translation translation = {reader.ReadRange()};
  while (reader.Take(',')) translation.push_back(reader.ReadRange());
  if (*reader.at != '\0') reader.Expected("',' or the end");
  return translation;
}

// Entries no range covers keep their own index, even when the matcher may not choose them. A later
// range overwrites an earlier one: 1:3=5:7,3:3=9:9 gives 5, 6, 9 for entries 1 to 3. The colour
// forms read the palette and not the table so far, so overlapping ranges replace each other and do
// not build up.
std::array<uint8_t, 256> MakeTable(const Translation& translation, const Palette& palette,
                                   const Matcher& matcher) {
  std::array<uint8_t, 256> table;
  for (int i = 0; i < 256; i++) table[i] = static_cast<uint8_t>(i);
  for (const Range& range : translation) {
    switch (range.form) {
      // Index ranges bypass the matcher, so the limits and exclusions set by flags do not affect
      // them.
      case Form::kIndices: ApplyIndices(range, table.data()); break;
      case Form::kColours: ApplyColours(range, matcher, table.data()); break;
      case Form::kDesaturated: ApplyDesaturated(range, palette, matcher, table.data()); break;
      case Form::kColourised: ApplyColourised(range, palette, matcher, table.data()); break;
      case Form::kTinted: ApplyTinted(range, palette, matcher, table.data()); break;
    }
  }
  return table;
}

}  // namespace rampel
