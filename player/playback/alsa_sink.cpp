#include <alsa/asoundlib.h>

#include "player/playback/alsa_quiet.h"
#include "player/playback/audio_sink.h"
#include "player/playback/cd_types.h"

namespace kv::playback {
namespace {

// About 100 ms of buffer: enough to ride out a busy moment, short enough that pause and seek are
// heard at once (Drop discards it anyway).
constexpr unsigned kLatencyMicroseconds = 100000;

class AlsaSink final : public AudioSink {
 public:
  AlsaSink(std::string device, snd_pcm_t* pcm) : device_(std::move(device)), pcm_(pcm) {}
  ~AlsaSink() override { Close(); }
  std::string Name() const override { return "alsa:" + device_; }
  bool IsVirtual() const override { return false; }

  bool Write(const int16_t* samples, size_t frames) override {
    if (!pcm_) return false;
    while (frames > 0) {
      snd_pcm_sframes_t n = snd_pcm_writei(pcm_, samples, frames);
      if (n < 0) {
        // Underrun or suspend: recover once and go on; anything else is a device error.
        if (snd_pcm_recover(pcm_, static_cast<int>(n), 1) < 0) return false;
        continue;
      }
      samples += static_cast<size_t>(n) * 2;
      frames -= static_cast<size_t>(n);
    }
    return true;
  }

  void Drop() override {
    if (!pcm_) return;
    snd_pcm_drop(pcm_);
    snd_pcm_prepare(pcm_);
  }

  bool Close() override {
    if (pcm_) {
      snd_pcm_drain(pcm_);
      snd_pcm_close(pcm_);
      pcm_ = nullptr;
    }
    return true;
  }

 private:
  std::string device_;
  snd_pcm_t* pcm_;
};

}  // namespace

std::unique_ptr<AudioSink> OpenAlsaSink(const std::string& device, std::string& error) {
  SilenceAlsaErrors();
  snd_pcm_t* pcm = nullptr;
  int rc = snd_pcm_open(&pcm, device.c_str(), SND_PCM_STREAM_PLAYBACK, 0);
  if (rc < 0) {
    error = "cannot open the sound device " + device + ": " + snd_strerror(rc);
    return nullptr;
  }
  rc = snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 2, kSampleRate,
                          1, kLatencyMicroseconds);
  if (rc < 0) {
    snd_pcm_close(pcm);
    error = "the sound device " + device + " does not take 44.1 kHz 16-bit stereo: " + snd_strerror(rc);
    return nullptr;
  }
  return std::make_unique<AlsaSink>(device, pcm);
}

}  // namespace kv::playback
