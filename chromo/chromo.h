// chromo: writes the palette of an LBM picture as a raw 768-byte file,
// showing the picture in its own colours meanwhile.
#pragma once

namespace chromo {

int ChromoMain(int argc, char** argv);

}  // namespace chromo
