// The four short speaker sounds with which the editor answers the user.
// Each plays to its end before it returns.
#pragma once

namespace tintor {

void SoundConfirm();  // two-tone beep, 33 ms
void SoundRise();     // rising sweep, 50 to 5999 Hz
void SoundTick();     // 10 ms tick, then 80 ms of silence
void SoundFall();     // falling sweep, 6000 to 51 Hz

}  // namespace tintor
