#include "player/playback/player_engine.h"

#include <algorithm>

#include "player/playback/read_disc.h"

namespace kv::playback {

PlayerEngine::PlayerEngine(EngineSettings settings, Services services)
    : settings_(std::move(settings)),
      userTimeMode_(settings_.timeMode),
      view_(services.view),
      prompter_(services.prompter),
      store_(services.store),
      cddb_(services.cddb),
      random_(services.random),
      shuffle_(services.shuffle),
      editor_(services.editor),
      disc_(services.saver) {
  if (services.mixer)
    volume_ = std::make_unique<VolumeControl>(*services.mixer, static_cast<VolumeDisplay&>(*this), settings_.volume,
                                              settings_.lineVolume);
  display_.timeMode = settings_.timeMode;
  display_.titleMode = settings_.afficheTitre;
  if (volume_) volume_->Apply();  // the main window applies "Volume" when it is created
  ShowTitles();
  UpdateTime();
  Changed(kPartAll);
}

PlayerEngine::~PlayerEngine() = default;

// --- device -----------------------------------------------------------------------------------

void PlayerEngine::OpenDevice(std::unique_ptr<CdDevice> device) {
  CloseDevice();
  device_ = std::move(device);
  customMode_ = false;
}

void PlayerEngine::CloseDevice() {
  if (!device_) return;
  device_->Stop();
  device_.reset();
  customMode_ = false;
}

void PlayerEngine::CheckMedia() {
  if (!device_) {
    // No device open (a drive that did not open, or none chosen): no disc, nothing playing.
    mediaPresent_ = false;
    audioDisc_ = false;
    customMode_ = false;
    playing_ = paused_ = false;
    return;
  }
  std::optional<bool> present = device_->MediaPresent();
  mediaPresent_ = present.value_or(false);
  if (mediaPresent_) {
    std::optional<int> count = device_->TrackCount();
    if (!count) {
      audioDisc_ = false;
    } else {
      audioDisc_ = *count > 0 && !(*count == 1 && settings_.ignoreOneTrackCD);
    }
  } else {
    audioDisc_ = false;
    customMode_ = false;
  }
}

void PlayerEngine::PollModeAndPosition() {
  if (!device_) return;
  if (std::optional<DriveMode> mode = device_->Mode()) {
    DriveMode previous = driveMode_;
    driveMode_ = *mode;
    if (driveMode_ == DriveMode::Playing) {
      playing_ = true;
      paused_ = false;
    } else if (driveMode_ == DriveMode::Paused) {
      playing_ = false;
      paused_ = true;
    } else if (driveMode_ == DriveMode::Stopped) {
      playing_ = false;
    }
    if (driveMode_ != previous) Changed(kPartButtons);
  }
  if (std::optional<Msf> position = device_->Position()) rawPosition_ = position->ToFrames();
}

void PlayerEngine::DeviceStop() {
  if (!audioDisc_ || !device_) return;
  if (!playing_ && !paused_) return;
  playing_ = paused_ = false;
  Changed(kPartButtons);
  device_->Stop();
  GoToEntry(0);
  currentIndex_ = repeatIndex_ = 0;
  ShowTitles();
}

void PlayerEngine::SeekToTrackStart(int track) {
  if (!audioDisc_ || !device_ || track < 0 || track >= disc_.TrackCount()) return;
  const db::CTrackObject& t = disc_.Tracks[static_cast<size_t>(track)];
  device_->Pause();
  device_->Seek(Msf::FromFrames(t.StartFrames() + 2));
  if (playing_) {
    device_->Play();
  } else if (paused_) {
    device_->Pause();
  }
  ReadPositionAfterSeek();
}

void PlayerEngine::SeekToTime(int track, int minute, int second) {
  if (!audioDisc_ || !device_) return;
  device_->Pause();
  device_->Seek(Tmsf{track + 1, minute, second, 20});
  if (playing_) {
    device_->Play();
  } else if (paused_) {
    device_->Pause();
  }
  ReadPositionAfterSeek();
}

void PlayerEngine::ReadPositionAfterSeek() {
  // Without this the next ticks would place the old position (polled every 300 ms) in the new
  // track, and the track number would flicker back until the next poll.
  if (std::optional<Msf> position = device_->Position()) rawPosition_ = position->ToFrames();
}

void PlayerEngine::ResetPosition(int currentIndex) {
  currentIndex_ = currentIndex;
  positionTrack_ = std::max(currentIndex, 0);
  elapsedFrames_ = elapsedMin_ = elapsedSec_ = 0;
  discElapsed_ = 0;
}

void PlayerEngine::ReadDisc() {
  // A new disc ends the lookup of the old one (which may take a moment to end) and drops what was
  // scheduled for it.
  if (lookupRunning_ && !lookupStale_) {
    cddb_.Cancel();
    lookupStale_ = true;
  }
  EndLookupDisplay();
  queryScheduleTick_ = 0;
  queryByUser_ = false;
  queryStarted_ = false;
  if (device_) {
    ReadDiscFromDevice(*device_, audioDisc_, disc_);
  } else {
    disc_.Reset();
  }
  const DiscText* text = audioDisc_ && device_ ? device_->Text() : nullptr;
  discText_ = text ? *text : DiscText{};
  if (!audioDisc_) {
    ResetPosition(-1);
    ShowTitles();
    return;
  }
  ResetPosition(0);
  // Every disc met is stored; one the database knows no titles for takes those it carries.
  if (!store_.LoadFromDatabase(disc_)) {
    TakeDiscText();
    store_.SaveToDatabase(disc_);
  } else if (TakeDiscText()) {
    store_.SaveToDatabase(disc_);
  }

  // The automatic lookup, for a disc nobody has titled yet (its own CD-TEXT aside), unless another
  // window looks a disc up.
  if (OtherLookupsInProgress() || !settings_.socketsAvailable || !settings_.cddbAutoConnect || !AwaitsLookup())
    return;
  if (disc_.OwnerMark == 0) {
    queryScheduleTick_ = tickCount_;
    disc_.OwnerMark = 1;
  }
}

void PlayerEngine::StartUp(int requestedTrack) {
  CheckMedia();
  previousMediaPresent_ = mediaPresent_;
  noDisc_ = !mediaPresent_;
  if (device_) device_->MediaChanged();  // what we read now is no change
  ReadDisc();
  if (audioDisc_ && device_) {
    std::optional<DriveMode> mode = device_->Mode();
    driveMode_ = mode.value_or(DriveMode::NotReady);
    const int requestedIndex = requestedTrack > 0 ? requestedTrack - 1 : -1;
    if (driveMode_ == DriveMode::Playing) {
      playing_ = true;
      paused_ = false;
      if (requestedIndex >= 0) GoToEntry(requestedIndex);
    } else if (driveMode_ == DriveMode::Paused) {
      playing_ = false;
      paused_ = true;
    } else if (driveMode_ == DriveMode::Stopped) {
      // A disc found at start-up starts playing.
      playing_ = true;
      GoToEntry(requestedIndex >= 0 ? requestedIndex : 0);
    }
    if (std::optional<Msf> position = device_->Position()) rawPosition_ = position->ToFrames();
  }
  ShowTitles();
  Changed(kPartAll);
  Flush();
}

void PlayerEngine::DetectMediaChange() {
  if (tickCount_ % 15 == 0) {
    std::optional<bool> present = device_->MediaPresent();
    mediaPresent_ = present.value_or(false);
    // A medium swapped between two polls (an image loaded again) counts as a change too.
    const bool swapped = mediaPresent_ && device_->MediaChanged();
    if (mediaPresent_ != previousMediaPresent_ || swapped) {
      if (mediaPresent_) {
        std::optional<int> count = device_->TrackCount();
        if (!count) {
          mediaPresent_ = false;
          audioDisc_ = false;
        } else {
          audioDisc_ = *count > 0 && !(*count == 1 && settings_.ignoreOneTrackCD);
        }
      } else {
        audioDisc_ = false;
        customMode_ = false;
      }
      if (audioDisc_) {
        ReadDisc();
        // A newly inserted audio disc starts playing at once.
        playing_ = true;
        paused_ = false;
        GoToEntry(0);
      } else {
        ReadDisc();
      }
      ShowTitles();
      noDisc_ = !mediaPresent_;
      previousMediaPresent_ = mediaPresent_;
      Changed(kPartAll);
    }
  }
  if (tickCount_ % 3 == 0) {
    if (!audioDisc_) {
      rawPosition_ = 0;
    } else if (forwardCount_ == 0 && backwardCount_ == 0) {
      PollModeAndPosition();
    }
  }
}

// --- the timer --------------------------------------------------------------------------------

void PlayerEngine::Tick() {
  ++tickCount_;
  secondCounter_ = (secondCounter_ + 1) % 10;

  if (queryScheduleTick_ != 0 && !queryStarted_ && tickCount_ >= queryScheduleTick_ + 10) StartDueLookup();

  if (!device_) {
    if (mediaPresent_ || audioDisc_ || rawPosition_ != 0 || currentIndex_ != -1) Changed(kPartAll);
    mediaPresent_ = audioDisc_ = false;
    noDisc_ = false;
    rawPosition_ = 0;
    disc_.Reset();
    ResetPosition(-1);
  } else {
    DetectMediaChange();
  }

  if (device_ && audioDisc_) {
    const int previousTrack = positionTrack_;
    const int previousMin = elapsedMin_;
    const int previousSec = elapsedSec_;

    if (positionLive_ && !paused_ && disc_.TrackCount() > 0) {
      positionTrack_ = std::max(0, disc_.TrackAtFrame(rawPosition_));
      elapsedFrames_ = std::max(0, rawPosition_ - disc_.Tracks[static_cast<size_t>(positionTrack_)].StartFrames());
      elapsedMin_ = elapsedFrames_ / kFramesPerMinute;
      elapsedSec_ = (elapsedFrames_ / kFramesPerSecond) % 60;
    }
    if (!customMode_) currentIndex_ = positionTrack_;
    UpdateDiscElapsed();

    if (changeGuard_ != 0 && ++changeGuard_ > 10) changeGuard_ = 0;
    if (playing_ && changeGuard_ == 0) {
      // The last track of the disc never "changes" into another one: the drive just stops at the
      // lead-out. In custom play list mode its last 40 frames count as a change, so a list that
      // plays the disc's last track goes on to its next entry.
      const bool atLeadOut = customMode_ && disc_.LeadOutFrame > 0 && rawPosition_ > disc_.LeadOutFrame - 41;
      const bool trackChanged = positionTrack_ != previousTrack || atLeadOut;
      const bool discEnd = TotalTime() - discElapsed_ <= 0;
      ApplyPlayModeRule(trackChanged, discEnd);
    }
    if (seekGuard_ != 0 && ++seekGuard_ > 5) seekGuard_ = 0;

    if (elapsedMin_ != previousMin || elapsedSec_ != previousSec) Changed(kPartTime);
    if (positionTrack_ != previousTrack) {
      Changed(kPartTrackNumber);
      ShowTitles();
    }
  }

  // Display housekeeping.
  if (messageCountdown_ > 0 && --messageCountdown_ == 0) {
    tensDigit_ = 0;
    display_.message.clear();
    Changed(kPartMessage | kPartTitles);
  }
  if (playing_) Changed(kPartTime);
  Flush();
}

}  // namespace kv::playback
