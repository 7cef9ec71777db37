#pragma once
// ALSA prints its errors on stderr by default; the player reports device failures itself.

namespace kv::playback {

// Installs a silent ALSA error handler; once per process, safe from any thread.
void SilenceAlsaErrors();

}  // namespace kv::playback
