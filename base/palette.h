// A palette as the files hold it.
#pragma once

// 256 entries of red, green, blue, 8 bits each.
constexpr int kPaletteBytes = 768;
