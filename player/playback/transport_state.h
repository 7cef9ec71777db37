#pragma once
// The transport of a drive that keeps its own position (an image, a drive read digitally, the
// simulated drive): stopped, playing or paused at a position counted in sample frames, playing from
// the position to the end of the disc. Not thread-safe; the owner guards it.

#include <cstdint>
#include <optional>

#include "player/playback/cd_types.h"
#include "player/playback/cd_types.h"

namespace kv::playback {

class TransportState {
 public:
  // A disc comes in (stopped at the first track) or goes out.
  void Load(const TableOfContents& toc);
  void Unload();
  bool Loaded() const { return loaded_; }
  const TableOfContents& Toc() const { return toc_; }

  DriveMode Mode() const { return loaded_ ? mode_ : DriveMode::NotReady; }
  // Absolute frame of the position; past the last sound it reads as the disc's last frame.
  int PositionFrame() const;
  int64_t PositionSample() const { return position_; }

  // Play from the position to the end of the disc (resumes a pause).
  bool Play();
  // Pauses play; a stopped drive becomes paused where it is.
  bool Pause();
  bool Stop();
  // Moves to an absolute frame, clamped to the disc's audio; play stops (the caller resumes).
  bool SeekFrame(int absoluteFrame);
  // Moves to a time within a track; false for a track that does not exist.
  bool SeekTrackTime(const Tmsf& to);

  // Sample frames left before the lead-out while playing (0 otherwise).
  int64_t PlayableSamples() const;
  // Moves the position on by up to `samples` while playing; reaching the lead-out stops the
  // drive. Returns the samples actually moved.
  int64_t Advance(int64_t samples);

 private:
  TableOfContents toc_;
  bool loaded_ = false;
  DriveMode mode_ = DriveMode::NotReady;
  int64_t position_ = 0;  // absolute sample frame
};

}  // namespace kv::playback
