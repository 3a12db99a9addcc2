// packel's command line: the kind's word after the flags, then its files;
// flags each their own argument, a flag of another kind refused in one line.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "base/fatal_error.h"
#include "files/file_io.h"
#include "lib/batch_flags.h"
#include "lib/command_line.h"
#include "lib/entry_flags.h"
#include "packel/packel.h"

namespace packel {

// Turns the command line into a PackelSettings in several passes, because what a flag may mean
// depends on a word that stands after it. ParseArguments first steps over the leading flags to
// find the kind and the files, and only then hands those flags to ReadFlag, which has RequireKind
// test each kind-bound letter against the kind. Small readers parse the values, and the rules that
// tie settings together are checked last, when no flag can change them. Too few words print the
// usage text and return false; a bad value ends in FatalError.
void PrintUsage() {
  std::printf("PACKEL engine file maker\n\n");
  std::printf("USAGE: packel -<flags> palette <palette>\n");
  std::printf("       packel -<flags> lookup <palette> [<remaps.lmp>]\n");
  std::printf("       packel -<flags> colormap <palette>\n");
  std::printf("       packel -<flags> pcx <palette>\n");
  std::printf("Valid flags are:\n\n");
  std::printf("       -Wname    - write the file to name; \"-\" is standard output\n");
  std::printf("                   default = PALETTE.DAT, LOOKUP.DAT, colormap.lmp or\n");
  std::printf("                   colormap.pcx\n");
  std::printf("palette: Build's PALETTE.DAT, the palette, shades and translucency table\n");
  std::printf("       -Snum     - shades, 1 to 256; default = 32\n");
  std::printf("       -Rnum     - translucency: the column's part of 256; default = 170\n");
  std::printf("       -Xtable   - one more table after it, -X again adds more: n=r at\n");
  std::printf("                   ratio r, n=+p adding p percent of the column's light,\n");
  std::printf("                   n=-p taking it away (as mixel -A, -U); n its index\n");
  std::printf("       -Anum     - with -X: the extension's last byte, 1 to 7\n");
  std::printf("lookup: Build's LOOKUP.DAT, the remaps of <remaps.lmp> and five palettes\n");
  std::printf("       -Nlist    - the remaps' palette numbers in order (1-5,9), below 252\n");
  std::printf("                   default = 1 up to the remaps' count\n");
  std::printf("       -PWname   - the water palette; default = <palette>\n");
  std::printf("       -PSname   - the slime palette\n");
  std::printf("       -PTname   - the title palette\n");
  std::printf("       -PLname   - the logo palette\n");
  std::printf("       -PEname   - the ending palette\n");
  std::printf("colormap: 64 light levels and the fullbright count, 16385 bytes\n");
  std::printf("       -Bnum     - fullbright entries at the palette's end, 0 to 255\n");
  std::printf("                   default = 32\n");
  std::printf("pcx: a 256 x 320 picture, 64 light levels above the blend table\n");
  std::printf("       -Onum     - the blend's opacity, 0 to 100 percent; default = 66\n");
  std::printf("palette, colormap and pcx:\n");
  PrintFadeTermUsage();
  PrintMatchingFlagUsage("0", "255 (colormap: 254, and below the fullbrights)");
}

namespace {

// In the order of Kind, as are kDefaultOutputs and the kind bits below: ParseArguments casts the
// index found here to a Kind, so a new kind must take the same place in each of them and raise the
// 4 of the search.
constexpr const char* kKindWords[] = {"palette", "lookup", "colormap", "pcx"};
constexpr const char* kDefaultOutputs[] = {"PALETTE.DAT", "LOOKUP.DAT", "colormap.lmp",
                                           "colormap.pcx"};

// Only word is folded, so lower must be lower-case already. A shorter word stops the loop at its
// own terminator, and both must have ended: "PCX" matches pcx, "pc" and "pcxs" do not.
bool SameWord(const char* word, const char* lower) {
  size_t k = 0;
  while (lower[k] && std::tolower(static_cast<unsigned char>(word[k])) == lower[k]) k++;
  return lower[k] == '\0' && word[k] == '\0';
}

// letters counts the flag's letters after the dash, so the name starts at letters + 1: "-Wout.dat"
// with 1 gives "out.dat", "-PTt.pal" with 2 gives "t.pal". Callers have matched those letters
// already, which keeps the index within the argument.
std::string TakeName(const char* argument, size_t letters) {
  if (argument[letters + 1] == '\0') {
    FatalError("%s needs a file name after its letter%s: %sname", argument, letters == 1 ? "" : "s",
               argument);
  }
  return argument + letters + 1;
}

// The number after the flag's letter, low to most.
int ReadFlagNumber(const char* argument, const char* what, int low, int most) {
  const char* text = argument + 2;
  int value;
  // value is looked at only after ReadNumber has succeeded, and text must then stand at the end,
  // so "-S32x" is refused instead of being taken as 32.
  if (!ReadNumber(&text, most, &value) || *text != '\0' || value < low) {
    FatalError("Bad %s %s: not a number from %d to %d", what, argument, low, most);
  }
  return value;
}

// -Xn=r, -Xn=+p or -Xn=-p.
ExtraTable ReadExtraTable(const char* argument) {
  const char* text = argument + 2;
  ExtraTable extra{};
  // The = is stepped over only once the index has been read, and a failure here skips the rule and
  // goes straight to the message. "-X3=+50" gives index 3, kAdditive, 50; "-X3=128" gives index 3,
  // kRatio, 128.
  bool read = ReadNumber(&text, 255, &extra.index) && *text++ == '=';
  if (read) {
    extra.rule = *text == '+'   ? ExtraRule::kAdditive
                 : *text == '-' ? ExtraRule::kSubtractive
                                : ExtraRule::kRatio;
    // The sign only picks the rule and must be passed before the digits are read; a ratio has no
    // sign, so text already stands on its number.
    if (extra.rule != ExtraRule::kRatio) text++;
    read = ReadNumber(&text, extra.rule == ExtraRule::kRatio ? kMostRatio : 100, &extra.amount) &&
           *text == '\0';
  }
  if (!read) {
    FatalError(
        "Bad table %s: -Xn=ratio, -Xn=+percent or -Xn=-percent, n from 0 to 255, "
        "the ratio 0 to 256, the percent 0 to 100",
        argument);
  }
  return extra;
}

// -N's numbers and ranges, comma-separated, each below the reserved ones
// and none twice.
std::vector<int> ReadPaletteNumbers(const char* argument) {
  std::vector<int> numbers;
  std::array<bool, 256> given{};
  const char* text = argument + 2;
  // One number or range a turn; each break leads to the shared message below. "-N1-5,9" pushes 1
  // to 5, steps over the comma, pushes 9 and returns at the end of the text. The order given is
  // kept, since the remaps take their numbers by position.
  for (;;) {
    int first;
    if (!ReadNumber(&text, 255, &first)) break;
    int last = first;
    if (*text == '-') {
      text++;
      // A range that runs backwards, such as 5-1, is refused here; the loop below would otherwise
      // add nothing for it without a word.
      if (!ReadNumber(&text, 255, &last) || last < first) break;
    }
    for (int n = first; n <= last; n++) {
      // Numbers are read up to 255 and not 251 so that 252 to 255 reach this message, which gives
      // the reason, instead of the general one.
      if (n >= kFirstReservedNumber) {
        FatalError("Palette number %d in %s is one engines reserve (252 to 255)", n, argument);
      }
      if (given[n]) FatalError("Palette number %d is given twice in %s", n, argument);
      given[n] = true;
      numbers.push_back(n);
    }
    if (*text == '\0') return numbers;
    if (*text++ != ',') break;
  }
  FatalError(
      "Bad palette numbers %s: numbers and ranges from 0 to 251, comma-separated "
      "(-N1-5,9)",
      argument);
}

// The kinds a flag belongs to, one bit each by Kind.
constexpr unsigned kPaletteKind = 1, kLookupKind = 2, kColormapKind = 4, kPcxKind = 8;
// All but lookup, the one kind that chooses no nearest colours; RequireKind's first message relies
// on that.
constexpr unsigned kMatchingKinds = kPaletteKind | kColormapKind | kPcxKind;

// settings.kind must be set before this is called. The kind's value is the number of its bit: pcx
// is 3, so 1u << 3 is 8, and -B with kColormapKind, 4, shares no bit with it and is refused.
void RequireKind(const PackelSettings& settings, const char* argument, unsigned kinds) {
  if (kinds & 1u << static_cast<int>(settings.kind)) return;
  const char* word = kKindWords[static_cast<int>(settings.kind)];
  // The refused kind is outside the flag's set, and only lookup is outside this one, so the
  // message can name it.
  if (kinds == kMatchingKinds) {
    FatalError("packel lookup matches no colours: %s is not one of its flags", argument);
  }
  FatalError("%s is not a flag of packel %s: packel --help lists each kind's flags", argument,
             word);
}

// The letter may be given in either case. A repeated flag with a single value, such as -S,
// replaces the earlier one, while each -X adds a table.
void ReadFlag(const char* argument, PackelSettings* settings) {
  const int letter = std::toupper(static_cast<unsigned char>(argument[1]));
  switch (letter) {
    // No RequireKind, as each kind writes a file; the name replaces the default that
    // ParseArguments set beforehand.
    case 'W': settings->outputFile = TakeName(argument, 1); return;
    case 'S':
      RequireKind(*settings, argument, kPaletteKind);
      settings->shades = ReadFlagNumber(argument, "shade count", 1, kMostShades);
      return;
    case 'R':
      RequireKind(*settings, argument, kPaletteKind);
      settings->ratio = ReadFlagNumber(argument, "ratio", 0, kMostRatio);
      return;
    case 'X': {
      RequireKind(*settings, argument, kPaletteKind);
      const ExtraTable extra = ReadExtraTable(argument);
      for (const ExtraTable& other : settings->extras) {
        if (other.index == extra.index) {
          FatalError("Table index %d is given twice: each table of the extension has its own",
                     extra.index);
        }
      }
      // Indexes run from 0 to 255, so 256 different ones could be asked for; the last is refused
      // because a count of 256 would be stored as 0 in its byte.
      if (settings->extras.size() == kMostExtraTables) {
        FatalError("Too many tables: the extension holds at most %zu, its count one byte",
                   kMostExtraTables);
      }
      settings->extras.push_back(extra);
      return;
    }
    case 'A':
      RequireKind(*settings, argument, kPaletteKind);
      // Starts at 1 because 0 in the settings means that no such byte is written.
      settings->alphaLogarithm = ReadFlagNumber(argument, "alpha logarithm", 1, 7);
      return;
    case 'N':
      RequireKind(*settings, argument, kLookupKind);
      // A second -N replaces the whole list, so numbers are compared for repeats only within one
      // argument.
      settings->numbers = ReadPaletteNumbers(argument), settings->numbered = true;
      return;
    case 'P': {
      RequireKind(*settings, argument, kLookupKind);
      // The palettes' letters in the file's order: water, slime, title, logo, ending.
      static const char kLetters[] = "WSTLE";
      const char second = static_cast<char>(std::toupper(static_cast<unsigned char>(argument[2])));
      // strchr also finds the terminator, so a bare -P would match at index 5, past the last
      // palette; the test for '\0' sends it to RefuseFlag.
      const char* at = second != '\0' ? std::strchr(kLetters, second) : nullptr;
      if (at == nullptr) RefuseFlag("packel", argument);
      // The letter's place is the palette's index: T stands at 2, so -PTname fills
      // lookupPalettes[2].
      settings->lookupPalettes[at - kLetters] = TakeName(argument, 2);
      return;
    }
    case 'B':
      RequireKind(*settings, argument, kColormapKind);
      settings->fullbrights = ReadFlagNumber(argument, "fullbright count", 0, 255);
      return;
    case 'O':
      RequireKind(*settings, argument, kPcxKind);
      settings->opacity = ReadFlagNumber(argument, "opacity", 0, 100);
      return;
    case 'F':
      RequireKind(*settings, argument, kMatchingKinds);
      if (!ScanFadeTerm(argument, 1, &settings->fade)) RefuseFlag("packel", argument);
      return;
    case 'Q':
      RequireKind(*settings, argument, kMatchingKinds);
      TakeLetter("packel", argument), settings->perceived = true;
      return;
    case 'L':
      RequireKind(*settings, argument, kMatchingKinds);
      settings->low = ReadEntryFlag(argument);
      return;
    case 'H':
      RequireKind(*settings, argument, kMatchingKinds);
      settings->high = ReadEntryFlag(argument);
      return;
    case 'K':
    case 'E':
      RequireKind(*settings, argument, kMatchingKinds);
      MarkEntries(argument, argument + 2, letter == 'K' ? &settings->kept : &settings->excluded);
      return;
    default: RefuseFlag("packel", argument);
  }
}

}  // namespace

bool ParseArguments(int argc, char** argv, PackelSettings* settings) {
  // This pass only counts the flags, as ReadFlag cannot judge them before the kind is known.
  int next = 1;
  while (next < argc && IsFlag(argv[next])) next++;
  // A kind and a palette are the least that must follow: "packel -S16 palette" leaves one word and
  // gets the usage text.
  if (argc - next < 2) {
    PrintUsage();
    return false;
  }
  const char* word = argv[next++];
  int kind = 0;
  while (kind < 4 && !SameWord(word, kKindWords[kind])) kind++;
  if (kind == 4)
    FatalError("Unknown kind %s: packel makes a palette, lookup, colormap or pcx", word);
  settings->kind = static_cast<Kind>(kind);
  // Set before the flags are read, so that -W can replace it.
  settings->outputFile = kDefaultOutputs[kind];
  // At least two words were left, so argv[next] exists. Without this test a flag put after the
  // kind would be taken as the palette's name.
  if (IsFlag(argv[next])) {
    FatalError("%s comes after the kind %s: the flags come before it", argv[next], word);
  }
  settings->paletteFile = argv[next++];
  if (settings->kind == Kind::kLookup && next < argc && !IsFlag(argv[next])) {
    settings->remapsFile = argv[next++];
  }
  // Needs no bound: the kind's word is not a flag, so the loop ends there at the latest.
  for (int i = 1; IsFlag(argv[i]); i++) ReadFlag(argv[i], settings);
  // The output on standard output leaves the messages standard error.
  SendMessagesToStandardError(IsStandardStream(settings->outputFile.c_str()));
  // Further names are an error here, while flags after the files are passed over and left to
  // WarnIgnoredArguments.
  for (int i = next; i < argc; i++) {
    if (IsFlag(argv[i])) continue;
    FatalError("packel %s takes %s: %s is one name too many", word,
               settings->kind == Kind::kLookup ? "a palette and the remaps" : "one palette",
               argv[i]);
  }
  if (!FadeComplete(settings->fade)) {
    FatalError("The fade colour takes all three terms: -FR, -FG and -FB");
  }
  // PaletteDatBytes writes this byte after the extra tables and returns early when there are none,
  // so -A alone would have no effect.
  if (settings->alphaLogarithm > 0 && settings->extras.empty()) {
    FatalError("-A is the extension's last byte: give -X with it");
  }
  // ReadRemaps returns before it looks at the numbers when no file is named.
  if (settings->numbered && settings->remapsFile.empty()) {
    FatalError("-N numbers the remaps: name a file of them after the palette");
  }
  // The highest entry that may be chosen. A colormap's stays below its fullbrights and never
  // reaches 255: -B32 gives 223, -B0 gives 254, -B255 gives 0.
  const int limit =
      settings->kind == Kind::kColormap ? std::min(254, 255 - settings->fullbrights) : 255;
  // A negative value means -H was not given. It must be replaced before the comparisons below, so
  // -L230 in a colormap with 32 fullbrights fails against 223 even without -H.
  if (settings->high < 0) settings->high = limit;
  if (settings->high > limit) {
    FatalError("-H%d would choose a fullbright entry or entry 255: with -B%d at most -H%d",
               settings->high, settings->fullbrights, limit);
  }
  if (settings->low > settings->high) {
    FatalError("Bad colour range %d to %d: it must lie within 0 to 255, low not above high",
               settings->low, settings->high);
  }
  WarnIgnoredArguments(argc, argv, next,
                       settings->remapsFile.empty() ? "the palette" : "the remaps");
  return true;
}

}  // namespace packel
