/*
 * Keeps a drive's transport as a mode plus a position counted in samples. Load and Unload set up
 * and clear the disc. Play, Pause, Stop and the seeks change the mode or position. The owner
 * repeatedly asks PlayableSamples and calls Advance while sound is produced, and Advance stops the
 * drive once it reaches the lead-out.
 */
#include "player/playback/transport_state.h"

#include <algorithm>

namespace kv::playback {

void TransportState::Load(const TableOfContents& toc) {
  toc_ = toc;
  loaded_ = true;
  mode_ = DriveMode::Stopped;
  // The start is the first track's frame, not 0: a first track at frame 150 starts at sample 150 ×
  // kSamplesPerFrame.
  position_ = toc_.trackOffsets.empty() ? 0 : int64_t{toc_.trackOffsets.front()} * kSamplesPerFrame;
}

void TransportState::Unload() {
  toc_ = TableOfContents{};
  loaded_ = false;
  mode_ = DriveMode::NotReady;
  position_ = 0;
}

int TransportState::PositionFrame() const {
  int frame = static_cast<int>(position_ / kSamplesPerFrame);
  // A position at the lead-out reports leadOut - 1, so callers always see a frame inside the disc.
  if (!toc_.trackOffsets.empty()) frame = std::min(frame, toc_.leadOut - 1);
  return frame;
}

bool TransportState::Play() {
  if (!loaded_ || toc_.trackOffsets.empty()) return false;
  // Refusing here keeps a drive that has already played to the end from entering Playing with
  // nothing left to play.
  if (position_ >= int64_t{toc_.leadOut} * kSamplesPerFrame) return false;  // at the end already
  mode_ = DriveMode::Playing;
  return true;
}

bool TransportState::Pause() {
  if (!loaded_ || toc_.trackOffsets.empty()) return false;
  mode_ = DriveMode::Paused;
  return true;
}

bool TransportState::Stop() {
  if (!loaded_) return false;
  mode_ = DriveMode::Stopped;
  return true;
}

bool TransportState::SeekFrame(int absoluteFrame) {
  if (!loaded_ || toc_.trackOffsets.empty()) return false;
  // Any request is pulled into [first track, leadOut - 1]; for example, a frame past the lead-out
  // lands on the last audio frame.
  int frame = std::clamp(absoluteFrame, toc_.trackOffsets.front(), toc_.leadOut - 1);
  position_ = int64_t{frame} * kSamplesPerFrame;
  mode_ = DriveMode::Stopped;
  return true;
}

bool TransportState::SeekTrackTime(const Tmsf& to) {
  if (!loaded_ || to.track < 1 || to.track > toc_.TrackCount()) return false;
  // Converts the minute, second and frame into frames from the track's start; the sum may run past
  // the track, and SeekFrame's clamp then bounds it to the disc.
  int offset = to.minute * kFramesPerMinute + to.second * kFramesPerSecond + to.frame;
  return SeekFrame(toc_.trackOffsets[to.track - 1] + offset);
}

int64_t TransportState::PlayableSamples() const {
  // Paused or stopped yields 0, which makes Advance a no-op in those modes.
  if (!loaded_ || mode_ != DriveMode::Playing) return 0;
  return std::max<int64_t>(0, int64_t{toc_.leadOut} * kSamplesPerFrame - position_);
}

int64_t TransportState::Advance(int64_t samples) {
  int64_t n = std::clamp<int64_t>(samples, 0, PlayableSamples());
  position_ += n;
  // Stops on the advance that consumes the last sample, so the next Play returns false until a
  // seek.
  if (mode_ == DriveMode::Playing && PlayableSamples() == 0) mode_ = DriveMode::Stopped;
  return n;
}

}  // namespace kv::playback
