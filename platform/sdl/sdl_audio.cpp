// The tone: the program thread sets the frequency, SDL's audio thread turns
// it into a square wave. The wave's phase runs on across buffers and changes
// of frequency, so a sweep sounds as one glide.
#include "platform/sdl/sdl_audio.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdint>

#include "platform/sdl/quiet.h"

// On the PC a change of the speaker's frequency took a few microseconds of
// port writes, so the editor's sweeps of thousands of steps lasted tens of
// milliseconds. A change while a tone sounds is held until this long after
// the one before, which keeps those sweeps audible here.
constexpr std::chrono::microseconds kToneStepTime{6};

// Shared with the audio thread; 0 is silence.
static std::atomic<int> toneHertz{0};

// The program thread's own.
static bool toneSounding = false;
static std::chrono::steady_clock::time_point lastChange;

// Runs on SDL's audio thread. The phase counts in 1/kToneSampleRate of a
// cycle, so a frequency that divides the rate gives equal half periods.
static void FillTone(void*, Uint8* stream, int length) {
  static int64_t phase = 0;
  int64_t hertz = toneHertz.load(std::memory_order_relaxed);
  int16_t* samples = reinterpret_cast<int16_t*>(stream);
  int count = length / static_cast<int>(sizeof(int16_t));
  for (int i = 0; i < count; i++) {
    if (hertz == 0) {
      samples[i] = 0;
      continue;
    }
    samples[i] = phase < kToneSampleRate / 2 ? kToneAmplitude : -kToneAmplitude;
    phase = (phase + hertz) % kToneSampleRate;
  }
}

// A device that cannot be had leaves the run silent.
void SdlOpenSound() {
  RunWithStderrMuted([] {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec wanted = {};
    wanted.freq = kToneSampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = kToneBufferSamples;
    wanted.callback = FillTone;
    // No changes allowed: SDL converts to whatever the device takes.
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device == 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return;
    }
    SDL_PauseAudioDevice(device, 0);
  });
}

void SdlStartTone(int hertz) {
  if (toneSounding) {
    while (std::chrono::steady_clock::now() - lastChange < kToneStepTime) {
    }
  }
  toneHertz.store(hertz > 0 ? hertz : 0, std::memory_order_relaxed);
  lastChange = std::chrono::steady_clock::now();
  toneSounding = hertz > 0;
}

void SdlStopTone() {
  toneHertz.store(0, std::memory_order_relaxed);
  toneSounding = false;
}
