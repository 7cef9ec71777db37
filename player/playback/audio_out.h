#pragma once
// Digital playback: one thread that pulls sample frames from a PcmSource (the playing drive) and
// hands them to an AudioSink.
//
// Threads: every public member is called from the player's thread (the one that drives the CD
// device); PcmSource::Fill runs on AudioOut's own thread. A sound card paces that thread in real
// time. A virtual sink (WAV file, null) has no time of its own: the audio thread then consumes only
// what RunFor allows, so the player's clock advances by the audio consumed, as fast as the machine
// goes, and every command lands on an exact sample.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "player/playback/audio_sink.h"

namespace kv::playback {

class PcmSource {
 public:
  virtual ~PcmSource() = default;
  // Called on the audio thread: writes up to `maxFrames` stereo frames to `out` and returns how
  // many; 0 when there is nothing to play now (stopped, paused, end of disc).
  virtual size_t Fill(int16_t* out, size_t maxFrames) = 0;
};

class AudioOut {
 public:
  explicit AudioOut(std::unique_ptr<AudioSink> sink);
  ~AudioOut();  // stops the thread, then closes the sink
  AudioOut(const AudioOut&) = delete;
  AudioOut& operator=(const AudioOut&) = delete;

  bool IsVirtual() const { return virtual_; }
  std::string SinkName() const { return sinkName_; }

  // Attaches the source to pull from (nullptr detaches). Returns once the audio thread no longer
  // uses the previous source, so that one may then be destroyed.
  void SetSource(PcmSource* source);
  // Detaches `source` only if it is still the one attached: a source being destroyed must not
  // silence the one that replaced it. Returns once the audio thread no longer uses `source`.
  void ClearSource(PcmSource* source);
  // The source has audio again (play, resume, seek): the real-time thread stops idling.
  void Wake();
  // Drops what the sound device still holds (pause, seek, stop).
  void Discard();

  // Virtual sinks: lets the audio thread consume up to `frames` frames, waits until it has or until
  // the source had nothing more, and returns the frames consumed. Real-time sinks: returns 0.
  int64_t RunFor(int64_t frames);

  // Frames handed to the sink so far; false from the sink's last write.
  int64_t FramesWritten() const { return written_.load(); }
  bool SinkFailed() const { return sinkFailed_.load(); }

  // Finishes the sink (a WAV file gets its header and its name); the thread stops first.
  bool Close();

 private:
  void RunRealTime();
  void RunVirtual();
  size_t Pull(size_t maxFrames);
  void StopThread();

  std::unique_ptr<AudioSink> sink_;
  const bool virtual_;
  const std::string sinkName_;
  std::vector<int16_t> buffer_;

  std::mutex sourceMutex_;        // held while the audio thread calls Fill
  PcmSource* source_ = nullptr;

  std::mutex mutex_;              // guards the fields below
  std::condition_variable wake_;
  std::condition_variable done_;
  bool quit_ = false;
  bool woken_ = false;
  int64_t budget_ = 0;            // virtual: frames still allowed in this RunFor
  int64_t consumedInRun_ = 0;

  std::atomic<bool> discard_{false};
  std::atomic<int64_t> written_{0};
  std::atomic<bool> sinkFailed_{false};
  bool closed_ = false;
  std::thread thread_;
};

}  // namespace kv::playback
