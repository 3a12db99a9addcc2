// Opens the sound device and plays tones and a sweep where SDL finds no
// sound driver, for the tones' tests: it must print nothing and end with
// status 0.
#include <SDL.h>

#include <cstdlib>

#include "platform/sdl/sdl_audio.h"

int main() {
  setenv("SDL_AUDIODRIVER", "nonexistent", 1);
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 2;
  SdlOpenSound();
  SdlStartTone(440);
  SdlStopTone();
  for (int hertz = 6000; hertz > 50; hertz--) SdlStartTone(hertz);
  SdlStopTone();
  return 0;
}
