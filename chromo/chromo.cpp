// chromo: takes the palette out of a picture or a palette file (any kind the
// library reads) and writes it as a raw palette file of 256 red, green, blue
// triples, 8 bits each.
#include "chromo/chromo.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <string>

#include "base/fatal_error.h"
#include "files/file_io.h"
#include "files/save_file.h"
#include "formats/picture_read.h"
#include "lib/command_line.h"
#include "lib/fatal_end.h"
#include "lib/vga.h"
#include "platform/platform.h"

namespace chromo {

// The first 64000 bytes of the pixels in rows of 320, as far as the
// picture has bytes; the rest of the screen stays index 0.
static void ShowPicture(std::span<const uint8_t> pixels) {
  const size_t count = std::min(pixels.size(), static_cast<size_t>(kScreenBytes));
  for (size_t i = 0; i < count; i++) PutScreenByte(static_cast<int>(i), pixels[i]);
}

static void PrintUsage() {
  std::printf("CHROMO palette extractor\n\n");
  std::printf("USAGE: chromo filename.LBM  output.pal\n\n");
}

int ChromoMain(int argc, char** argv) {
  SetPcFatalEnd();
  AnswerHelpOrVersion(argc, argv, "chromo", PrintUsage);
  if (argc < 2) {
    PrintUsage();
    return 1;
  }
  // An empty output name is no name: no file could be written under it.
  if (argc < 3 || argv[2][0] == '\0') {
    EnterTextMode();
    std::printf("You must specify two names\n");
    std::printf("USAGE: chromo filename.lbm output.pal\n");
    return 1;
  }
  const std::string pictureName = argv[1];
  const std::string paletteName = argv[2];
  // The palette on standard output leaves the messages standard error.
  const bool toStandardOutput = IsStandardStream(paletteName.c_str());
  SendMessagesToStandardError(toStandardOutput);
  WarnIgnoredArguments(argc, argv, 3, "the file names");
  if (!toStandardOutput && InputIsFile(pictureName.c_str(), paletteName.c_str())) {
    FatalError("Output %s is the picture %s itself", paletteName.c_str(),
               InputName(pictureName.c_str()));
  }

  PictureOrPalette input = ReadPictureOrPalette(pictureName.c_str(), EmptyInput::kMallocFailure);
  GiveSwatchesToPalette(&input);

  SetWindowTitle("chromo");
  EnterGraphicsMode();
  WriteVgaPalette(input.palette.colors.data());
  ShowPicture(input.pixels);
  SaveOutputFile(paletteName.c_str(), input.palette.colors.data(), kPaletteBytes);
  EnterTextMode();

  input = PictureOrPalette();
  std::fprintf(MessageStream(), "Done!\n");
  return 0;
}

}  // namespace chromo
