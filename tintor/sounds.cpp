// The editor's speaker sounds: tones of fixed frequencies and waits, and
// two sweeps that step 1 Hz at a time with no wait between the steps.
#include "tintor/sounds.h"

#include "platform/platform.h"

namespace tintor {

void SoundConfirm() {
  StartTone(800);
  WaitMilliseconds(3);
  StopTone();
  StartTone(500);
  WaitMilliseconds(30);
  StopTone();
}

void SoundRise() {
  for (int hertz = 50; hertz <= 5999; hertz++) StartTone(hertz);
  StopTone();
}

void SoundTick() {
  StartTone(50);
  WaitMilliseconds(10);
  StopTone();
  WaitMilliseconds(80);
}

void SoundFall() {
  for (int hertz = 6000; hertz >= 51; hertz--) StartTone(hertz);
  StopTone();
}

}  // namespace tintor
