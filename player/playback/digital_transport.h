#pragma once
// The transport of a drive played digitally: the position, play/pause/stop/seek, and the audio
// thread's PcmSource that reads the disc's sectors at the position and moves it on.
//
// Threads: commands and queries come from the player's thread; Fill runs on AudioOut's thread.
// `mutex_` guards the state; sectors are read outside it, so a slow read never holds up a command
// (a command that lands during a read makes Fill throw that read away). The owner never calls
// AudioOut while it holds `mutex_`, and the reader is used only by Fill.

#include <cstdint>
#include <mutex>
#include <vector>

#include "player/playback/audio_out.h"
#include "player/playback/software_gain.h"
#include "player/playback/transport_state.h"

namespace kv::playback {

class SectorReader {
 public:
  virtual ~SectorReader() = default;
  // Reads `count` raw audio sectors (2352 bytes each) from logical sector `lsn` into `out`.
  // The caller never asks past the lead-out. False on a read error.
  virtual bool ReadAudio(int lsn, int count, uint8_t* out) = 0;
};

class DigitalTransport final : public PcmSource {
 public:
  // `out` and `gain` must outlive the transport; the transport attaches itself to `out`.
  DigitalTransport(AudioOut& out, const SoftwareGain& gain);
  ~DigitalTransport() override;  // detaches from AudioOut first

  // The medium the reader reads; nullptr with Unload.
  void Load(const TableOfContents& toc, SectorReader* reader);
  void Unload();

  TableOfContents TocCopy() const;
  bool Loaded() const;
  DriveMode Mode() const;
  int PositionFrame() const;

  bool Play();
  bool Pause();
  bool Stop();
  bool SeekFrame(int absoluteFrame);
  bool SeekTrackTime(const Tmsf& to);

  size_t Fill(int16_t* out, size_t maxFrames) override;

 private:
  template <typename F>
  bool Command(F&& change, bool wake);

  AudioOut& out_;
  const SoftwareGain& gain_;
  mutable std::mutex mutex_;
  TransportState state_;
  SectorReader* reader_ = nullptr;
  uint64_t generation_ = 0;  // changes with every command; a read of an older one is thrown away
  std::mutex readMutex_;     // the reader is used by one Fill at a time (and never during Unload)
  std::vector<uint8_t> sectors_;
};

}  // namespace kv::playback
