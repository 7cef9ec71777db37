// The play-mode rules, entries and disc time.

#include <algorithm>

#include "player/playback/player_engine.h"

namespace kv::playback {

int PlayerEngine::EntryCount() const {
  // In custom mode entries are play list positions; otherwise they are disc tracks in order.
  return customMode_ ? disc_.PlayListSize() : disc_.TrackCount();
}

int PlayerEngine::EntryTrackIndex(int index) const {
  if (customMode_) {
    if (index < 0 || index >= disc_.PlayListSize()) return -1;
    const uint32_t track = disc_.PlayList[static_cast<size_t>(index)];
    // A play list item that names no track on the disc gives -1, which EntryTrack turns into
    // nullptr and EntryLengthFrames into 0.
    return track < disc_.Tracks.size() ? static_cast<int>(track) : -1;
  }
  return index >= 0 && index < disc_.TrackCount() ? index : -1;
}

const db::CTrackObject* PlayerEngine::EntryTrack(int index) const {
  int track = EntryTrackIndex(index);
  return track < 0 ? nullptr : &disc_.Tracks[static_cast<size_t>(track)];
}

int PlayerEngine::EntryLengthFrames(int index) const {
  const db::CTrackObject* t = EntryTrack(index);
  return t ? t->LengthMin * kFramesPerMinute + t->LengthSec * kFramesPerSecond + t->LengthFrame : 0;
}

int PlayerEngine::TotalTime() const {
  int64_t frames = 0;
  for (int i = 0; i < EntryCount(); ++i) frames += EntryLengthFrames(i);
  // Lengths are summed in frames and divided once, so the partial seconds of each track add up
  // instead of being lost.
  return static_cast<int>(frames / kFramesPerSecond);
}

void PlayerEngine::UpdateDiscElapsed() {
  int64_t frames = elapsedFrames_;
  for (int i = 0; i < currentIndex_ && i < EntryCount(); ++i) frames += EntryLengthFrames(i);
  // The 40 added frames push part seconds of the sum up to the next whole second once they reach
  // kFramesPerSecond minus 40.
  discElapsed_ = static_cast<int>((frames + 40) / kFramesPerSecond);
}

int PlayerEngine::ShufflePick() {
  const int count = EntryCount();
  return count > 0 ? shuffle_.Pick(count, random_) : 0;
}

void PlayerEngine::NextEntryOrWrap() {
  GoToEntry(currentIndex_ < EntryCount() - 1 ? currentIndex_ + 1 : 0);
}

void PlayerEngine::ApplyPlayModeRule(bool trackChanged, bool discEnd) {
  // Without a custom list, only the disc end (and, for repeat-track and shuffle, a move off
  // repeatIndex_) causes a change; with a list, each track change advances through it.
  switch (playMode_) {
    case PlayMode::Continuous:
      if (!customMode_) {
        if (discEnd) DeviceStop();
      } else if (trackChanged) {
        if (currentIndex_ < EntryCount() - 1) {
          GoToEntry(currentIndex_ + 1);
        } else {
          DeviceStop();
        }
      }
      break;
    case PlayMode::RepeatAll:
      if (!customMode_) {
        if (discEnd) GoToEntry(0);
      } else if (trackChanged) {
        NextEntryOrWrap();
      }
      break;
    case PlayMode::RepeatTrack:
      if (!customMode_) {
        if (currentIndex_ != repeatIndex_ || discEnd) GoToEntry(repeatIndex_);
      } else if (trackChanged) {
        currentIndex_ = repeatIndex_;
        GoToEntry(currentIndex_);
      }
      break;
    case PlayMode::Shuffle:
      if (!customMode_) {
        // repeatIndex_ is set by GoToEntry to each picked entry, so moving on to any other entry
        // triggers a new pick.
        if (currentIndex_ != repeatIndex_ || discEnd) GoToEntry(ShufflePick());
      } else if (trackChanged) {
        currentIndex_ = ShufflePick();
        GoToEntry(currentIndex_);
      }
      break;
    case PlayMode::IntroScan:
      // Intro scan moves on once the elapsed seconds pass dureeIntro, wrapping to the first entry
      // after the last.
      if (elapsedSec_ > settings_.dureeIntro) NextEntryOrWrap();
      break;
  }
}

}  // namespace kv::playback
