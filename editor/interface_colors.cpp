// The 16 palette entries in which the editor draws its own interface: for
// each fixed display colour, the nearest entry of the palette.
#include "editor/drawing.h"
#include "editor/editor_state.h"
#include "lib/nearest_colour.h"

const uint8_t referenceColors[16][3] = {
    {0, 0, 0},       {0, 0, 171},     {0, 171, 0},    {0, 171, 171},
    {171, 0, 0},     {171, 0, 171},   {171, 87, 0},   {171, 171, 171},
    {87, 87, 87},    {87, 87, 255},   {87, 255, 87},  {87, 255, 255},
    {255, 87, 87},   {255, 87, 255},  {255, 255, 87}, {255, 255, 255},
};

int NearestColor(int red, int green, int blue, const uint8_t* palette) {
  MatchPalette columns = PrepareMatchPalette(palette);
  int32_t bound = 2 * (red * red + green * green + blue * blue);
  return NearestEntryInRange(columns, red, green, blue, 0, 255, bound, 0);
}

void ChooseInterfaceColors(const uint8_t* palette) {
  for (int i = 0; i < 16; i++) {
    const uint8_t* colour = referenceColors[i];
    editor.interfaceColors[i] =
        static_cast<uint8_t>(NearestColor(colour[0], colour[1], colour[2], palette));
  }
}
