// lumbrel's run: read the picture, show it, build and draw the shade levels
// and tint tables, write "colormap.lmp" and "altmap.lmp", wait for a key.
#include <cstring>

#include "generator/generator.h"
#include "lib/lbm.h"
#include "lib/support.h"
#include "platform/platform.h"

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
  return settings.numLevels > 0 && (settings.doSaturation || settings.doIntensity);
}

// The shade levels in file order: both ramps, or the one that was built.
static void SaveColormap() {
  const int n = settings.numLevels;
  if (!WritesColormap()) return;
  if (settings.doSaturation && settings.doIntensity) {
    SaveWholeFile("colormap.lmp", settings.shadeLevels[0], 2 * n * 256);
  } else if (settings.doSaturation) {
    SaveWholeFile("colormap.lmp", settings.shadeLevels[0], n * 256);
  } else {
    SaveWholeFile("colormap.lmp", settings.shadeLevels[n], n * 256);
  }
}

// The selected tint tables one after the other, red to custom.
static void SaveAltmap() {
  OwnedBytes buffer(static_cast<uint8_t*>(AllocOrDie(6 * 256)));
  int32_t filled = 0;
  auto append = [&](bool selected, const uint8_t* table) {
    if (!selected) return;
    std::memcpy(buffer.get() + filled, table, 256);
    filled += 256;
  };
  append(settings.makeRed, settings.redMap);
  append(settings.makeGreen, settings.greenMap);
  append(settings.makeBlue, settings.blueMap);
  append(settings.makeGray, settings.grayMap);
  append(settings.makeInverseGray, settings.inverseGrayMap);
  append(settings.makeCustom, settings.customMap);
  SaveWholeFile("altmap.lmp", buffer.get(), filled);
}

// The picture may not be one of the files the run writes over.
static void RefusePictureAsOutput(const char* output) {
  if (SameFile(settings.pictureName.c_str(), output)) {
    FatalError("Output %s is the picture %s itself", output, settings.pictureName.c_str());
  }
}

int LumbrelMain(int argc, char** argv) {
  if (ParseArguments(argc, argv) != 0) FatalError("\n");
  if (settings.numLevels < 0) settings.numLevels = 0;
  if (settings.lowColor < 0 || settings.highColor > 255 || settings.lowColor > settings.highColor) {
    FatalError("Bad colour range %d to %d: it must lie within 0 to 255, low not above high",
               settings.lowColor, settings.highColor);
  }

  const bool tints = settings.makeRed || settings.makeGreen || settings.makeBlue ||
                     settings.makeGray || settings.makeInverseGray || settings.makeCustom;
  if (WritesColormap()) RefusePictureAsOutput("colormap.lmp");
  if (tints) RefusePictureAsOutput("altmap.lmp");

  uint8_t* pixelBuffer;
  uint8_t* paletteBuffer;
  int width;
  int height;
  ReadLbm(settings.pictureName.c_str(), &pixelBuffer, &paletteBuffer, &width, &height);
  OwnedBytes pixels(pixelBuffer);
  OwnedBytes palette(paletteBuffer);
  std::memcpy(settings.palette.data(), palette.get(), kPaletteBytes);

  SetWindowTitle("lumbrel - press a key to close");
  EnterGraphicsMode();
  WriteVgaPalette(palette.get());
  ShowPicture(pixels.get(), width, height);
  pixels.reset();

  BuildShadeLevels();
  SaveColormap();
  if (tints) {
    BuildTintTables();
    SaveAltmap();
  }

  WaitForKey();
  EnterTextMode();
  return 0;
}
