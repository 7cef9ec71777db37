#pragma once
// Where digital audio goes: 44.1 kHz, 16-bit, stereo, interleaved sample frames.
// A sink belongs to the AudioOut that owns it and is used only on AudioOut's thread (Open and
// Close excepted, which AudioOut calls before starting and after joining that thread).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace kv::playback {

class AudioSink {
 public:
  virtual ~AudioSink() = default;
  virtual std::string Name() const = 0;
  // True when the sink keeps no time of its own (a file, nothing): the player's clock is then
  // advanced by the audio consumed rather than by the wall clock.
  virtual bool IsVirtual() const = 0;
  // Blocks as long as the device needs to take `frames` stereo frames; false on a device error.
  virtual bool Write(const int16_t* samples, size_t frames) = 0;
  // Throws away what the device still holds (pause, seek): the next Write is heard at once.
  virtual void Drop() {}
  // Finishes the output (a file gets its final header); idempotent.
  virtual bool Close() { return true; }
};

// ALSA PCM `device` ("default", "null", "hw:0", ...); nullptr (with `error`) when it cannot be
// opened at 44.1 kHz 16-bit stereo. ALSA's own error printing is silenced once per process.
std::unique_ptr<AudioSink> OpenAlsaSink(const std::string& device, std::string& error);

// A WAV file (RIFF, PCM 44.1 kHz 16-bit stereo) written beside `path` and moved over it on Close.
std::unique_ptr<AudioSink> OpenWavSink(const std::string& path, std::string& error);

// Consumes audio and keeps nothing.
std::unique_ptr<AudioSink> MakeNullSink();

}  // namespace kv::playback
