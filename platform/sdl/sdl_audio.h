// The PC speaker's tones through SDL audio: a square wave on a sound device
// opened at the first tone, or silence for the whole run when there is none.
// Called from the program thread only.
#pragma once

// What SDL is asked for: signed 16-bit mono samples in small buffers, so a
// change of tone is heard within a few milliseconds.
constexpr int kToneSampleRate = 48000;
constexpr int kToneBufferSamples = 512;
constexpr int kToneAmplitude = 4096;  // 1/8 of full scale

// Starts (or changes at once) a square-wave tone of the given frequency.
void SdlStartTone(int hertz);
// Silences it.
void SdlStopTone();
