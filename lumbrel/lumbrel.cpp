// lumbrel's run: read the picture, show it, build and draw the shade levels
// and tint tables, write "colormap.lmp" and "altmap.lmp" (keeping the files
// they replace as backups), wait for a key.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/alloc.h"
#include "base/fatal_error.h"
#include "files/file_io.h"
#include "formats/picture_read.h"
#include "files/save_file.h"
#include "lumbrel/lumbrel.h"
#include "lib/command_line.h"
#include "lib/entry_flags.h"
#include "lib/fatal_end.h"
#include "lib/vga.h"
#include "platform/platform.h"

namespace lumbrel {

LevelsBuilder buildShadeLevels = BuildShadeLevels;

// The picture at the top left of the screen; what does not fit is cut, and
// what it does not cover keeps index 0.
static void ShowPicture(const uint8_t* pixels, int width, int height) {
  for (int y = 0; y < height && y < kScreenHeight; y++) {
    for (int x = 0; x < width && x < kScreenWidth; x++) {
      PutScreenByte(y * kScreenWidth + x, pixels[static_cast<size_t>(y) * width + x]);
    }
  }
}

// Whether "colormap.lmp" is written: some levels were asked for. A file of
// no levels would only replace the user's colormap with nothing.
static bool WritesColormap(const LumbrelSettings& settings) {
  return settings.numLevels > 0 && (settings.doSaturation || settings.doIntensity);
}

static bool MakesTints(const LumbrelSettings& settings) {
  return settings.makeRed || settings.makeGreen || settings.makeBlue || settings.makeGray ||
         settings.makeInverseGray || settings.makeCustom;
}

// The shade levels in file order: both ramps, or the one that was built.
static FileBytes ColormapFile(const LumbrelSettings& settings, const ShadeLevels& levels) {
  const int n = settings.numLevels;
  if (settings.doSaturation && settings.doIntensity) {
    return {"colormap.lmp", levels.level[0], 2 * n * 256};
  }
  if (settings.doSaturation) return {"colormap.lmp", levels.level[0], n * 256};
  return {"colormap.lmp", levels.level[n], n * 256};
}

// The selected tint tables one after the other, red to custom, in buffer
// (room for six).
static FileBytes AltmapFile(const LumbrelSettings& settings, const TintTables& tables,
                            uint8_t* buffer) {
  int32_t filled = 0;
  auto append = [&](bool selected, const uint8_t* table) {
    if (!selected) return;
    std::memcpy(buffer + filled, table, 256);
    filled += 256;
  };
  append(settings.makeRed, tables.redMap);
  append(settings.makeGreen, tables.greenMap);
  append(settings.makeBlue, tables.blueMap);
  append(settings.makeGray, tables.grayMap);
  append(settings.makeInverseGray, tables.inverseGrayMap);
  append(settings.makeCustom, tables.customMap);
  return {"altmap.lmp", buffer, filled};
}

// The picture may not be one of the files the run writes over.
static void RefusePictureAsOutput(const std::string& picture, const char* output) {
  if (InputIsFile(picture.c_str(), output)) {
    FatalError("Output %s is the picture %s itself", output, InputName(picture.c_str()));
  }
}

// The entries matching may choose: -L..-H among the palette's own colours
// (a short palette's are fewer), less the kept and excluded ones.
static std::array<bool, 256> ChooseEntries(const LumbrelSettings& settings,
                                           const Palette& palette) {
  const char* name = settings.pictureName.c_str();
  return ChoosableEntriesReported(settings.lowColor, settings.highColor, settings.kept,
                                  settings.excluded, name, palette.count);
}

int LumbrelMain(int argc, char** argv) {
  SetPcFatalEnd();
  // The usage text ends in no line break of its own.
  AnswerHelpOrVersion(argc, argv, "lumbrel", [] {
    PrintUsage();
    std::printf("\n");
  });
  std::optional<LumbrelSettings> parsed = ParseArguments(argc, argv);
  if (!parsed) FatalError("\n");
  LumbrelSettings& settings = *parsed;
  if (settings.numLevels < 0) settings.numLevels = 0;
  if (settings.lowColor < 0 || settings.highColor > 255 || settings.lowColor > settings.highColor) {
    FatalError("Bad colour range %d to %d: it must lie within 0 to 255, low not above high",
               settings.lowColor, settings.highColor);
  }
  RefuseBadFadeColour(settings.fade.color);

  if (WritesColormap(settings)) RefusePictureAsOutput(settings.pictureName, "colormap.lmp");
  if (MakesTints(settings)) RefusePictureAsOutput(settings.pictureName, "altmap.lmp");

  PictureOrPalette input =
      ReadPictureOrPalette(settings.pictureName.c_str(), EmptyInput::kMallocFailure);
  const Palette palette = input.palette;
  const std::array<bool, 256> choosable = ChooseEntries(settings, palette);
  GiveSwatchesToPalette(&input);

  SetWindowTitle("lumbrel - press a key to close");
  EnterGraphicsMode();
  WriteVgaPalette(palette.colors.data());
  ShowPicture(input.pixels.data(), input.width, input.height);
  input = PictureOrPalette();

  const std::unique_ptr<ShadeLevels> levels = buildShadeLevels(settings, palette, choosable);
  std::vector<FileBytes> files;
  if (WritesColormap(settings)) files.push_back(ColormapFile(settings, *levels));
  OwnedBytes altmap;
  if (MakesTints(settings)) {
    const TintTables tints = BuildTintTables(settings, palette, choosable);
    DrawTintTables(settings, tints);
    altmap.reset(static_cast<uint8_t*>(AllocOrDie(6 * 256)));
    files.push_back(AltmapFile(settings, tints, altmap.get()));
  }
  // A file replaced with other bytes (a map just edited in tintor, say) is
  // kept as "<name>.bak" first; both new files are written whole before
  // either is replaced, so a full disk leaves both as they were.
  SaveKeepingBackups(files);

  WaitForKey();
  EnterTextMode();
  return 0;
}

}  // namespace lumbrel
