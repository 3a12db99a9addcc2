// Makes the kit's sample picture: a 320x200 landscape in a 256-colour
// palette laid out like a game's (16 ramps of 16 shades: greys and hues),
// with the whole palette as a chart along the bottom. Writes the picture
// and its raw palette file.
//   make_sample sample.lbm sample.pal
#include <cmath>
#include <cstdio>

#include "formats/lbm_write.h"
#include "base/palette.h"
#include "files/save_file.h"

// The darkest and the lightest colour of each ramp; shades run between them.
struct Ramp {
  int dark[3];
  int light[3];
};

static const Ramp kRamps[16] = {
    {{0, 0, 0}, {255, 255, 255}},     // greys, black to white
    {{40, 20, 8}, {236, 196, 150}},   // skin and wood
    {{48, 24, 0}, {200, 140, 72}},    // browns
    {{60, 0, 0}, {255, 96, 96}},      // reds
    {{72, 28, 0}, {255, 188, 80}},    // oranges
    {{64, 56, 0}, {255, 255, 128}},   // yellows
    {{0, 40, 0}, {140, 255, 120}},    // greens
    {{16, 32, 8}, {150, 196, 96}},    // olive greens
    {{0, 40, 40}, {120, 255, 240}},   // cyans
    {{0, 16, 64}, {140, 190, 255}},   // sky blues
    {{0, 0, 56}, {100, 100, 255}},    // deep blues
    {{32, 0, 56}, {200, 140, 255}},   // violets
    {{56, 0, 40}, {255, 140, 220}},   // pinks
    {{40, 40, 48}, {200, 200, 220}},  // cool greys
    {{48, 36, 24}, {220, 208, 180}},  // stone
    {{64, 16, 0}, {255, 240, 160}},   // fire
};

static void MakePalette(uint8_t* palette) {
  for (int ramp = 0; ramp < 16; ramp++) {
    for (int shade = 0; shade < 16; shade++) {
      for (int c = 0; c < 3; c++) {
        int dark = kRamps[ramp].dark[c];
        int light = kRamps[ramp].light[c];
        palette[(ramp * 16 + shade) * 3 + c] =
            static_cast<uint8_t>(dark + (light - dark) * shade / 15);
      }
    }
  }
}

// Palette index of shade 0..15 (clamped) of a ramp.
static uint8_t Shade(int ramp, double shade) {
  int s = static_cast<int>(shade);
  s = s < 0 ? 0 : s > 15 ? 15 : s;
  return static_cast<uint8_t>(ramp * 16 + s);
}

static void MakePicture(uint8_t* pixels) {
  const int chartTop = 168;
  for (int y = 0; y < 200; y++) {
    for (int x = 0; x < 320; x++) {
      uint8_t color;
      double sunDistance = std::hypot(x - 240.0, y - 40.0);
      double farHill = 100 + 12 * std::sin(x / 23.0) + 6 * std::sin(x / 7.0 + 1);
      double nearHill = 130 + 10 * std::sin(x / 41.0 + 2) + 4 * std::sin(x / 11.0);
      if (y >= chartTop) {
        // 32 swatches of 10x4 pixels a row, 8 rows: the whole palette.
        color = static_cast<uint8_t>((y - chartTop) / 4 * 32 + x / 10);
      } else if (y >= 150) {
        color = Shade(2, 11 - (y - 150) / 3.0 + ((x / 8 + y / 4) % 2));  // ploughed field
      } else if (y >= nearHill) {
        color = Shade(6, 12 - (y - nearHill) / 2.5);
      } else if (y >= farHill) {
        color = Shade(7, 9 - (y - farHill) / 4.0);
      } else if (sunDistance < 22) {
        color = Shade(5, 15 - sunDistance / 5.0);
      } else if (sunDistance < 30) {
        color = Shade(15, 15 - (sunDistance - 22));
      } else {
        color = Shade(9, 15 - y / 8.0);  // sky, pale at the horizon
      }
      pixels[y * 320 + x] = color;
    }
  }
}

int main(int argc, char** argv) {
  if (argc != 3) {
    std::printf("USAGE: make_sample picture.lbm palette.pal\n");
    return 1;
  }
  static uint8_t palette[kPaletteBytes];
  static uint8_t pixels[320 * 200];
  MakePalette(palette);
  MakePicture(pixels);
  WriteLbm(argv[1], pixels, 320, 200, palette);
  SaveWholeFile(argv[2], palette, kPaletteBytes);
  return 0;
}
