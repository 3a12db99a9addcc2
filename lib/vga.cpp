// The VGA's colour registers and its two video modes.
#include "lib/vga.h"
#include "platform/platform.h"

void WriteVgaPalette(const uint8_t* palette) {
  DacSetWriteIndex(0);
  // The DAC takes 6 bits a component, so 255 goes out as 63.
  for (int i = 0; i < kPaletteBytes; i++) DacWriteData(palette[i] >> 2);
}

void ReadVgaPalette(uint8_t* palette) {
  DacSetReadIndex(0);
  // The low two bits come back as zero: 255 written reads as 252.
  for (int i = 0; i < kPaletteBytes; i++) palette[i] = static_cast<uint8_t>(DacReadData() << 2);
}

void EnterGraphicsMode() { SetVideoMode(kGraphicsMode); }

void EnterTextMode() { SetVideoMode(kTextMode); }
