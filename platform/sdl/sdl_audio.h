// The PC speaker's tones through SDL audio: a square wave on a sound device
// opened as the run of a tool that sounds starts, or silence for the whole
// run when there is none. The tones are the program thread's.
#pragma once

// What SDL is asked for: signed 16-bit mono samples in small buffers, so a
// change of tone is heard within a few milliseconds.
constexpr int kToneSampleRate = 48000;
constexpr int kToneBufferSamples = 512;
constexpr int kToneAmplitude = 4096;  // 1/8 of full scale

// Opens the sound device, with standard error muted for the libraries that
// complain of finding none. Called once, before the program thread starts:
// the mute is the whole process's, and nothing else writes then.
void SdlOpenSound();

// Starts (or changes at once) a square-wave tone of the given frequency.
void SdlStartTone(int hertz);
// Silences it.
void SdlStopTone();
