// packel's run: the palette and the other inputs read by the kit's one
// reader, the kind's file built, written whole, one line that says what it
// holds.
#include "packel/packel.h"

#include <cstdio>
#include <string>

#include "base/fatal_error.h"
#include "files/file_io.h"
#include "files/save_file.h"
#include "formats/pcx.h"
#include "formats/picture_read.h"
#include "lib/batch_flags.h"
#include "lib/command_line.h"
#include "lib/entry_flags.h"
#include "lib/fatal_end.h"
#include "lib/whole_tables.h"
#include "packel/light_levels.h"
#include "packel/lookup_dat.h"
#include "packel/palette_dat.h"

namespace packel {

namespace {

// An input file and what it is to the run, for the messages.
struct Input {
  const char* what;
  // Borrowed from the settings' strings, so the settings must outlive the list and stay unchanged
  // while it is used.
  const char* name;
};

// Lists only the files that were named: a lookup palette left empty falls back to the base palette
// and opens nothing of its own.
std::vector<Input> Inputs(const PackelSettings& settings) {
  std::vector<Input> inputs = {{"palette", settings.paletteFile.c_str()}};
  if (!settings.remapsFile.empty()) inputs.push_back({"remaps", settings.remapsFile.c_str()});
  for (int i = 0; i < kLookupPalettes; i++) {
    const std::string& name = settings.lookupPalettes[i];
    if (!name.empty()) inputs.push_back({kLookupPaletteNames[i], name.c_str()});
  }
  return inputs;
}

// At most one input from standard input, and none that is the output.
void RefuseCrossedFiles(const PackelSettings& settings) {
  const std::vector<Input> inputs = Inputs(settings);
  const char* output = settings.outputFile.c_str();
  // Points into inputs, which the loop does not change, so it stays valid for the message about a
  // second one.
  const Input* fromStandardInput = nullptr;
  for (const Input& input : inputs) {
    if (IsStandardStream(input.name)) {
      if (fromStandardInput) {
        FatalError("The %s and the %s cannot both come from standard input",
                   fromStandardInput->what, input.what);
      }
      fromStandardInput = &input;
    }
    // An output of "-" is a stream and not a file, so it is left out of the comparison; any other
    // output must not replace a file this run reads.
    if (!IsStandardStream(output) && InputIsFile(input.name, output)) {
      FatalError("Output %s is the %s %s itself", output, input.what, InputName(input.name));
    }
  }
}

std::array<bool, 256> AllowedEntries(const PackelSettings& settings, const char* paletteName,
                                     int colorCount) {
  return ChoosableEntriesReported(settings.low, settings.high, settings.kept, settings.excluded,
                                  paletteName, colorCount);
}

// Serves the colormap and the picture; the palette file matches through SixBitMatch instead.
Matcher LevelMatcher(const PackelSettings& settings, const Palette& palette,
                     const std::array<bool, 256>& allowed) {
  return Matcher(palette, allowed,
                 {settings.perceived ? Measure::kPerceived : Measure::kRgb, Ties::kLowestIndex});
}

// "1 shade", "32 shades".
std::string Count(size_t count, const char* one) {
  // Zero takes the plural too: "0 remaps".
  return std::to_string(count) + " " + one + (count == 1 ? "" : "s");
}

// The lookup file's remaps, and their numbers: as -N gives them, or 1 up.
std::vector<uint8_t> ReadRemaps(const PackelSettings& settings, std::vector<int>* numbers) {
  // numbers stays empty as well, so the lookup file gets a count of 0 and goes straight on to its
  // palettes.
  if (settings.remapsFile.empty()) return {};
  const char* name = settings.remapsFile.c_str();
  std::vector<uint8_t> remaps = LoadWholeTables(name);
  const size_t count = remaps.size() / kTableBytes;
  if (settings.numbered) {
    // LookupDatBytes copies one table for each number, so too many numbers would read past the
    // remaps and too few would drop tables.
    if (settings.numbers.size() != count) {
      FatalError("-N gives %zu palette numbers, and %s holds %s", settings.numbers.size(),
                 InputName(name), Count(count, "remap").c_str());
    }
    *numbers = settings.numbers;
  } else {
    // 251 remaps are the most that can be numbered from 1; the 252nd would take the first reserved
    // number.
    if (count >= kFirstReservedNumber) {
      FatalError(
          "%s holds %zu remaps: numbered from 1 they would reach 252, which engines "
          "reserve; number them with -N",
          InputName(name), count);
    }
    for (size_t k = 1; k <= count; k++) numbers->push_back(static_cast<int>(k));
  }
  return remaps;
}

}  // namespace

// Checks the command line first, then reads, builds the whole file in memory and saves it last, so
// an error while reading or building comes before the output is written. Returns 1 only after the
// usage text for too few words; other errors end in FatalError.
int PackelMain(int argc, char** argv) {
  SetPcFatalEnd();
  AnswerHelpOrVersion(argc, argv, "packel", PrintUsage);
  PackelSettings settings;
  if (!ParseArguments(argc, argv, &settings)) return 1;
  RefuseBadFadeColour(settings.fade.color);
  // Comes before the first read, so that a clash of names is reported before standard input is
  // used up.
  RefuseCrossedFiles(settings);
  const char* palette = settings.paletteFile.c_str();
  const char* paletteName = InputName(palette);
  const char* output = settings.outputFile.c_str();
  // Read once and used by each kind; the lookup file reuses it for the palettes not named.
  const Palette colours = ReadPictureOrPalette(palette, EmptyInput::kNamed).palette;

  std::vector<uint8_t> file;
  std::string holds;
  switch (settings.kind) {
    case Kind::kPalette: {
      // The palette file is worked out in the 6-bit terms it stores, so shades and tables are
      // matched against the colours in the file and not the 8-bit ones.
      uint8_t terms[kPaletteBytes];
      SixBitTermsOf(colours, terms);
      file = PaletteDatBytes(settings, terms, AllowedEntries(settings, paletteName, colours.count));
      holds = Count(settings.shades, "shade") + ", translucency " + std::to_string(settings.ratio);
      if (!settings.extras.empty()) holds += ", " + Count(settings.extras.size(), "more table");
      break;
    }
    case Kind::kLookup: {
      std::vector<int> numbers;
      const std::vector<uint8_t> remaps = ReadRemaps(settings, &numbers);
      std::array<Palette, kLookupPalettes> palettes;
      for (int i = 0; i < kLookupPalettes; i++) {
        const std::string& name = settings.lookupPalettes[i];
        // Copies the palette already read instead of opening it again, which matters when it came
        // from standard input.
        palettes[i] =
            name.empty() ? colours : ReadPictureOrPalette(name.c_str(), EmptyInput::kNamed).palette;
      }
      file = LookupDatBytes(numbers, remaps, palettes);
      holds = Count(numbers.size(), "remap") + ", 5 palettes";
      break;
    }
    case Kind::kColormap: {
      // ParseArguments has already held settings.high below the fullbrights, so the range given to
      // the matcher ends at 223 for the default 32.
      const Matcher matcher =
          LevelMatcher(settings, colours, AllowedEntries(settings, paletteName, colours.count));
      file = ColormapBytes(colours, matcher, settings.fade.color, settings.fullbrights);
      holds = Count(kLightLevels, "level") + ", " + Count(settings.fullbrights, "fullbright");
      break;
    }
    case Kind::kPcx: {
      // One set of entries serves both the matcher and the blend table, so both halves of the
      // picture choose from the same colours.
      const std::array<bool, 256> allowed = AllowedEntries(settings, paletteName, colours.count);
      const BlendSettings blend{colours, allowed, BlendMode::kBlend, settings.perceived};
      const std::vector<uint8_t> pixels =
          LightAndBlendPixels(colours, LevelMatcher(settings, colours, allowed),
                              settings.fade.color, blend, settings.opacity);
      file = EncodePcx(pixels, kPictureWidth, kPictureHeight, colours);
      holds = Count(kLightLevels, "level") + ", blend " + std::to_string(settings.opacity) + " %";
      break;
    }
  }
  // Indexed by Kind, so it follows the enum's order.
  static const char* const kWhat[] = {"Build palette", "Build lookup", "Colormap",
                                      "Light and blend picture"};
  // Fits easily: even 255 extra tables of 65,537 bytes come to under 17 million.
  const int32_t length = static_cast<int32_t>(file.size());
  SaveOutputFile(output, file.data(), length);
  // ParseArguments moved the messages to standard error if the file goes to standard output, so
  // this line does not mix with its bytes.
  std::fprintf(MessageStream(), "%s written to %s (%d bytes: %s)\n",
               kWhat[static_cast<int>(settings.kind)],
               IsStandardStream(output) ? "standard output" : output, length, holds.c_str());
  return 0;
}

}  // namespace packel
