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
static bool WritesColormap() {
  return generator.numLevels > 0 && (generator.doSaturation || generator.doIntensity);
}

// The shade levels in file order: both ramps, or the one that was built.
static FileBytes ColormapFile() {
  const int n = generator.numLevels;
  if (generator.doSaturation && generator.doIntensity) {
    return {"colormap.lmp", generator.shadeLevels[0], 2 * n * 256};
  }
  if (generator.doSaturation) return {"colormap.lmp", generator.shadeLevels[0], n * 256};
  return {"colormap.lmp", generator.shadeLevels[n], n * 256};
}

// The selected tint tables one after the other, red to custom, in buffer
// (room for six).
static FileBytes AltmapFile(uint8_t* buffer) {
  int32_t filled = 0;
  auto append = [&](bool selected, const uint8_t* table) {
    if (!selected) return;
    std::memcpy(buffer + filled, table, 256);
    filled += 256;
  };
  append(generator.makeRed, generator.redMap);
  append(generator.makeGreen, generator.greenMap);
  append(generator.makeBlue, generator.blueMap);
  append(generator.makeGray, generator.grayMap);
  append(generator.makeInverseGray, generator.inverseGrayMap);
  append(generator.makeCustom, generator.customMap);
  return {"altmap.lmp", buffer, filled};
}

// The picture may not be one of the files the run writes over.
static void RefusePictureAsOutput(const char* output) {
  if (SameFile(generator.pictureName.c_str(), output)) {
    FatalError("Output %s is the picture %s itself", output,
               InputName(generator.pictureName.c_str()));
  }
}

// The entries matching may choose: -L..-H among the palette's own colours
// (a short palette's are fewer), less the kept and excluded ones.
static void ChooseEntries(int colorCount) {
  const char* name = generator.pictureName.c_str();
  generator.choosable = ChoosableEntries(generator.lowColor, generator.highColor, generator.kept,
                                         generator.excluded, name, colorCount);
  ReportShortPalette(name, colorCount);
}

int LumbrelMain(int argc, char** argv) {
  SetPcFatalEnd();
  // The usage text ends in no line break of its own.
  AnswerHelpOrVersion(argc, argv, "lumbrel", [] {
    PrintUsage();
    std::printf("\n");
  });
  if (ParseArguments(argc, argv) != 0) FatalError("\n");
  if (generator.numLevels < 0) generator.numLevels = 0;
  if (generator.lowColor < 0 || generator.highColor > 255 ||
      generator.lowColor > generator.highColor) {
    FatalError("Bad colour range %d to %d: it must lie within 0 to 255, low not above high",
               generator.lowColor, generator.highColor);
  }
  RefuseBadFadeColour(generator.fade.color);

  const bool tints = generator.makeRed || generator.makeGreen || generator.makeBlue ||
                     generator.makeGray || generator.makeInverseGray || generator.makeCustom;
  if (WritesColormap()) RefusePictureAsOutput("colormap.lmp");
  if (tints) RefusePictureAsOutput("altmap.lmp");

  PictureOrPalette input =
      ReadPictureOrPalette(generator.pictureName.c_str(), EmptyInput::kMallocFailure);
  ChooseEntries(input.palette.count);
  GiveSwatchesToPalette(&input);
  std::memcpy(generator.palette.data(), input.palette.colors.data(), kPaletteBytes);

  SetWindowTitle("lumbrel - press a key to close");
  EnterGraphicsMode();
  WriteVgaPalette(input.palette.colors.data());
  ShowPicture(input.pixels.data(), input.width, input.height);
  input = PictureOrPalette();

  BuildShadeLevels();
  std::vector<FileBytes> files;
  if (WritesColormap()) files.push_back(ColormapFile());
  OwnedBytes altmap;
  if (tints) {
    BuildTintTables();
    altmap.reset(static_cast<uint8_t*>(AllocOrDie(6 * 256)));
    files.push_back(AltmapFile(altmap.get()));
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
