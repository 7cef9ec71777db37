/*
 * Plays a disc digitally by putting a TransportState behind mutex_ and feeding AudioOut. Load and
 * Unload swap the table and the reader while holding both mutexes. Each command changes the state
 * through Command, which bumps generation_ and then wakes or flushes the output outside the lock.
 * Fill, on the audio thread, takes a snapshot under mutex_, reads sectors without it, and advances
 * only if generation_ has not moved.
 */
#include "player/playback/digital_transport.h"

#include <algorithm>
#include <cstring>

namespace kv::playback {

DigitalTransport::DigitalTransport(AudioOut& out, const SoftwareGain& gain) : out_(out), gain_(gain) {
  // Once attached, AudioOut's thread may call Fill; the destructor detaches before the members go.
  out_.SetSource(this);
}

DigitalTransport::~DigitalTransport() { out_.ClearSource(this); }

void DigitalTransport::Load(const TableOfContents& toc, SectorReader* reader) {
  // scoped_lock takes both mutexes without deadlock. Holding readMutex_ means any running Fill has
  // finished before the table and reader change.
  std::scoped_lock lock(readMutex_, mutex_);
  state_.Load(toc);
  reader_ = reader;
  ++generation_;
}

void DigitalTransport::Unload() {
  {
    std::scoped_lock lock(readMutex_, mutex_);
    state_.Unload();
    reader_ = nullptr;
    ++generation_;
  }
  out_.Discard();
}

TableOfContents DigitalTransport::TocCopy() const {
  std::lock_guard lock(mutex_);
  // A copy, so the caller never holds a reference that a later Load replaces.
  return state_.Toc();
}

bool DigitalTransport::Loaded() const {
  std::lock_guard lock(mutex_);
  return state_.Loaded();
}

DriveMode DigitalTransport::Mode() const {
  std::lock_guard lock(mutex_);
  return state_.Mode();
}

int DigitalTransport::PositionFrame() const {
  std::lock_guard lock(mutex_);
  return state_.PositionFrame();
}

template <typename F>
bool DigitalTransport::Command(F&& change, bool wake) {
  bool ok;
  {
    std::lock_guard lock(mutex_);
    ok = change(state_);
    ++generation_;
  }
  // Never under mutex_: the audio thread holds AudioOut's source lock while it waits for mutex_.
  if (wake) {
    out_.Wake();
  } else {
    out_.Discard();
  }
  return ok;
}

bool DigitalTransport::Play() {
  return Command([](TransportState& s) { return s.Play(); }, true);
}
bool DigitalTransport::Pause() {
  return Command([](TransportState& s) { return s.Pause(); }, false);
}
bool DigitalTransport::Stop() {
  return Command([](TransportState& s) { return s.Stop(); }, false);
}
bool DigitalTransport::SeekFrame(int absoluteFrame) {
  return Command([absoluteFrame](TransportState& s) { return s.SeekFrame(absoluteFrame); }, false);
}
bool DigitalTransport::SeekTrackTime(const Tmsf& to) {
  return Command([&to](TransportState& s) { return s.SeekTrackTime(to); }, false);
}

size_t DigitalTransport::Fill(int16_t* out, size_t maxFrames) {
  std::lock_guard readLock(readMutex_);
  // Load and Unload need readMutex_, so the table stays put while we hold it.
  const TableOfContents& toc = state_.Toc();
  // A command that lands during the read makes the read stale; try again with the new state.
  for (int attempt = 0; attempt < 3; ++attempt) {
    int64_t position;
    int64_t playable;
    uint64_t generation;
    SectorReader* reader;
    {
      std::lock_guard lock(mutex_);
      playable = state_.PlayableSamples();
      // Nothing to play, or no medium: an empty fill.
      if (playable == 0 || !reader_) return 0;
      position = state_.PositionSample();
      generation = generation_;
      reader = reader_;
    }
    const int64_t n = std::min<int64_t>(static_cast<int64_t>(maxFrames), playable);
    const int first = static_cast<int>(position / kSamplesPerFrame);
    // Covers the sectors holding samples `position` through `position + n - 1`.
    const int last = static_cast<int>((position + n - 1) / kSamplesPerFrame);
    const int count = last - first + 1;
    sectors_.resize(static_cast<size_t>(count) * kBytesPerFrame);
    // A sector that cannot be read, lies in the lead-in or belongs to a data track plays as silence.
    if (first < kLeadInFrames || !reader->ReadAudio(first - kLeadInFrames, count, sectors_.data()))
      std::fill(sectors_.begin(), sectors_.end(), 0);
    // Sectors of data tracks are blanked one by one, even after a successful read.
    for (int i = 0; i < count; ++i) {
      int track = toc.TrackAt(first + i);
      if (track > 0 && !toc.IsAudioTrack(track))
        std::memset(sectors_.data() + static_cast<size_t>(i) * kBytesPerFrame, 0, kBytesPerFrame);
    }
    {
      std::lock_guard lock(mutex_);
      // A command came in during the read, so the bytes are dropped and the loop retries with the
      // new position.
      if (generation != generation_) continue;
      state_.Advance(n);
    }
    // The first sample may lie inside the first sector; each stereo 16-bit sample takes 4 bytes.
    const size_t offset = static_cast<size_t>(position % kSamplesPerFrame) * 4;
    std::memcpy(out, sectors_.data() + offset, static_cast<size_t>(n) * 4);
    // Two int16 values per sample, one for each channel.
    gain_.Apply(out, static_cast<size_t>(n) * 2);
    return static_cast<size_t>(n);
  }
  // Three stale reads in a row: this call gives no audio.
  return 0;
}

}  // namespace kv::playback
