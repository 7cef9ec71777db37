// The engine's commands: transport, modes, direct track entry, the previous/next buttons with
// scanning, custom play list, volume and CDDB.

#include <algorithm>

#include "platform/string_table.h"
#include "player/playback/engine_text.h"
#include "player/playback/player_engine.h"

namespace kv::playback {

// --- transport --------------------------------------------------------------------------------

void PlayerEngine::Play() {
  // Any transport command ends intro scan and leaves plain continuous play. Without an audio disc
  // or a device, or while already playing, only the pending redraw happens.
  if (playMode_ == PlayMode::IntroScan) playMode_ = PlayMode::Continuous;
  if (!audioDisc_ || !device_ || playing_) {
    Flush();
    return;
  }
  device_->Play();
  playing_ = true;
  paused_ = false;
  // Repeat-track fixes the entry to repeat at the moment play starts.
  if (playMode_ == PlayMode::RepeatTrack) repeatIndex_ = currentIndex_;
  Changed(kPartAll);
  Flush();
}

void PlayerEngine::Pause() {
  if (playMode_ == PlayMode::IntroScan) playMode_ = PlayMode::Continuous;
  if (audioDisc_ && device_) {
    // Toggles between playing and paused; when stopped, with neither flag set, the device is left
    // alone but the buttons are still redrawn.
    if (playing_ && !paused_) {
      device_->Pause();
      playing_ = false;
      paused_ = true;
    } else if (paused_ && !playing_) {
      device_->Play();
      playing_ = true;
      paused_ = false;
    }
    Changed(kPartButtons);
  }
  Flush();
}

void PlayerEngine::PlayPause() {
  if (playing_) {
    Pause();
  } else {
    Play();
  }
}

void PlayerEngine::Stop() {
  if (playMode_ == PlayMode::IntroScan) playMode_ = PlayMode::Continuous;
  DeviceStop();
  Flush();
}

void PlayerEngine::Eject() {
  if (!device_) return;
  // noDisc_ follows the door: one call stops play and opens it, and the next call closes it and
  // clears the flag.
  if (noDisc_) {
    noDisc_ = false;
    device_->SetDoor(false);
  } else {
    noDisc_ = true;
    DeviceStop();
    device_->SetDoor(true);
  }
  Changed(kPartIndicators);
  Flush();
}

// --- modes ------------------------------------------------------------------------------------

void PlayerEngine::SetPlayMode(PlayMode mode) {
  playMode_ = mode;
  Changed(kPartIndicators);
  Flush();
}

void PlayerEngine::ToggleIntroScan() {
  SetPlayMode(playMode_ == PlayMode::IntroScan ? PlayMode::Continuous : PlayMode::IntroScan);
}

void PlayerEngine::ChangePlayMode() {
  // Steps through the five play modes in enum order, wrapping from the last back to the first.
  int next = (static_cast<int>(playMode_) + 1) % 5;
  playMode_ = static_cast<PlayMode>(next);
  if (playMode_ == PlayMode::RepeatTrack) repeatIndex_ = currentIndex_;
  Changed(kPartIndicators);
  Flush();
}

void PlayerEngine::SetTimeMode(int mode) {
  if (mode < 0 || mode > 5) return;
  // userTimeMode_ keeps the user's choice so that ScanReleased can restore it after a scan has
  // forced mode 0.
  settings_.timeMode = mode;
  userTimeMode_ = mode;
  Changed(kPartTime);
  Flush();
}

void PlayerEngine::ChangeTimeMode() { SetTimeMode((settings_.timeMode + 1) % 6); }

void PlayerEngine::SetTitleMode(int mode) {
  if (mode < 0 || mode > 2) return;
  // The title mode picks ShowTitles' two lines: 0 shows artist and title, 1 shows title and track
  // text, 2 shows artist and track text.
  settings_.afficheTitre = mode;
  ShowTitles();
  Flush();
}

void PlayerEngine::ChangeTitleMode() { SetTitleMode((settings_.afficheTitre + 1) % 3); }

// --- track changes ----------------------------------------------------------------------------

void PlayerEngine::GoToEntry(int index) {
  if (disc_.TrackCount() == 0) return;
  changeGuard_ = 1;
  const int count = EntryCount();
  if (count == 0) return;
  // Out-of-range indices are clamped, so -1 goes to the first entry and a large number to the
  // last; an entry that names no track stops the change.
  index = std::clamp(index, 0, count - 1);
  const int track = EntryTrackIndex(index);
  if (track < 0) return;
  positionTrack_ = track;
  display_.waitCursor = true;
  SeekToTrackStart(track);
  // Both the current entry and the repeat entry move, so a chosen entry becomes the one that
  // repeat-track returns to.
  currentIndex_ = repeatIndex_ = index;
  display_.waitCursor = false;
  Changed(kPartTrackNumber);
  ShowTitles();
  Flush();
}

void PlayerEngine::TrackButton(int button) {
  if (!audioDisc_ || button < 1 || button > 10) return;
  int target;
  // Buttons 1 to 9 add to the tens prefix and button 10 stands for zero. Example: tensDigit_ 2
  // with button 3 gives entry 23, and button 10 gives 20, or 10 without a prefix; the result is
  // capped at the entry count.
  if (button == 10) {
    target = tensDigit_ > 0 ? tensDigit_ * 10 : 10;
  } else {
    target = tensDigit_ * 10 + button;
  }
  target = std::min(target, EntryCount());
  // The chosen number is shown only when a tens prefix was entered.
  if (tensDigit_ != 0) ShowMessage(FormatString(18, target), 10);
  GoToEntry(target - 1);
  if (!playing_) Play();
  Flush();
}

void PlayerEngine::Over10Button() {
  if (!audioDisc_) return;
  // The prefix runs 1 to 9 and then wraps back to 1; the trailing "_" asks for the units digit.
  tensDigit_ = tensDigit_ >= 9 ? 1 : tensDigit_ + 1;
  ShowMessage(FormatString(18, tensDigit_) + "_", 50);
  Flush();
}

// --- previous / next and scanning ---------------------------------------------------------------

void PlayerEngine::ClickPrevious() {
  if (!audioDisc_) return;
  // Past two seconds into an entry, Previous restarts it (in shuffle it picks another entry);
  // earlier than that it goes back one entry, and on the first entry it does nothing.
  if (elapsedSec_ > 2) {
    GoToEntry(playMode_ == PlayMode::Shuffle ? ShufflePick() : currentIndex_);
  } else if (currentIndex_ > 0) {
    GoToEntry(currentIndex_ - 1);
  }
}

void PlayerEngine::ClickNext() {
  if (!audioDisc_) return;
  if (playMode_ == PlayMode::Shuffle) {
    GoToEntry(ShufflePick());
  } else if (currentIndex_ < EntryCount() - 1) {
    GoToEntry(currentIndex_ + 1);
  }
}

void PlayerEngine::ScanPressed(int direction) {
  // The message at the press only counts the press.
  (direction > 0 ? forwardCount_ : backwardCount_) = 0;
  Flush();
}

void PlayerEngine::ScanRepeat(int direction) {
  if (!audioDisc_) return;
  int& count = direction > 0 ? forwardCount_ : backwardCount_;
  ++count;
  // The first repeat sets up the scan: a disc time mode falls back to elapsed track time, the
  // device is paused, and the scan starts from the shown position.
  if (count == 1) {
    if (settings_.timeMode > 1) settings_.timeMode = 0;
    Changed(kPartTime);
    if (playing_ && device_) device_->Pause();
    scanTarget_ = elapsedMin_ * 60 + elapsedSec_;
  }
  int step = 1;
  // The step grows the longer the button is held: 1 second for repeats 1 to 15, 3 seconds for 16
  // to 30, and 11 seconds from 31 on.
  if (count >= 16 && count <= 30) step += 2;
  if (count >= 31) step += 10;
  const db::CTrackObject* track =
      positionTrack_ >= 0 && positionTrack_ < disc_.TrackCount() ? &disc_.Tracks[positionTrack_] : nullptr;
  // Without a current track the limit is 0, so a forward scan stays at 0.
  const int limit = track ? track->LengthSeconds : 0;
  scanTarget_ = direction > 0 ? std::min(scanTarget_ + step, limit) : std::max(scanTarget_ - step, 0);
  // With positionLive_ false, Flush recomputes the shown time from the scanned elapsedMin_ and
  // elapsedSec_, even while seekGuard_ is set.
  positionLive_ = false;
  elapsedMin_ = scanTarget_ / 60;
  elapsedSec_ = scanTarget_ % 60;
  Changed(kPartTime);
  Flush();
}

void PlayerEngine::ScanReleased(int direction) {
  int& count = direction > 0 ? forwardCount_ : backwardCount_;
  // A count above zero means at least one repeat arrived, so the release ends a scan; otherwise
  // the short press acts as Previous or Next.
  const bool repeated = count > 0;
  count = 0;
  if (repeated) {
    // The scan showed the track time; the user's own time mode comes back, so what is shown
    // agrees with what is kept.
    if (settings_.timeMode != userTimeMode_) {
      settings_.timeMode = userTimeMode_;
      Changed(kPartTime);
    }
    SeekToTime(positionTrack_, scanTarget_ / 60, scanTarget_ % 60);
    // With seekGuard_ at 1 and positionLive_ true, Flush leaves the shown time alone until
    // seekGuard_ is cleared.
    seekGuard_ = 1;
    positionLive_ = true;
    scanTarget_ = 0;
  } else if (direction > 0) {
    ClickNext();
  } else {
    ClickPrevious();
  }
  Flush();
}

void PlayerEngine::SeekInTrack(int seconds) {
  if (!audioDisc_ || !device_ || positionTrack_ < 0 || positionTrack_ >= disc_.TrackCount()) return;
  const int length = disc_.Tracks[static_cast<size_t>(positionTrack_)].LengthSeconds;
  // Clamped to the last whole second of the track; a track of 0 or 1 second seeks to 0.
  seconds = std::clamp(seconds, 0, std::max(length - 1, 0));
  SeekToTime(positionTrack_, seconds / 60, seconds % 60);
  seekGuard_ = 1;
  elapsedMin_ = seconds / 60;
  elapsedSec_ = seconds % 60;
  Changed(kPartTime);
  Flush();
}

// --- custom play list -------------------------------------------------------------------------

void PlayerEngine::CustomPlayList() {
  if (!audioDisc_) return;
  if (customMode_) {
    customMode_ = false;
    // Leaving custom mode maps the current entry back to plain track order through positionTrack_.
    currentIndex_ = positionTrack_;
  } else {
    if (disc_.PlayList.empty()) {
      // With no play list yet, the user is asked first and then edits a copy; the disc takes the
      // copy only when the editor accepts it.
      if (prompter_.Ask(50, platform::LoadString(50)) && editor_) {
        db::CDisqueObject copy;
        copy.CopyFrom(disc_);
        if (editor_->EditPlayList(copy)) {
          disc_.CopyFrom(copy);
          disc_.Modified = 1;
          ShowTitles();
        }
      }
    }
    // Custom mode starts only when a play list exists; a declined or cancelled edit leaves it off.
    if (!disc_.PlayList.empty()) {
      currentIndex_ = 0;
      customMode_ = true;
      GoToEntry(0);
    }
  }
  Changed(kPartAll);
  Flush();
}

void PlayerEngine::EditCustomPlayList() {
  if (!audioDisc_ || !editor_) return;
  db::CDisqueObject copy;
  copy.CopyFrom(disc_);
  if (!editor_->EditPlayList(copy)) return;
  ApplyEditedDisc(copy);
}

void PlayerEngine::ApplyEditedDisc(const db::CDisqueObject& edited) {
  // The edit applies to the disc in play only while an audio disc with the same CddbId is loaded;
  // OwnerMark is kept across the copy because the engine's lookup sets and clears it.
  if (audioDisc_ && disc_.CddbId == edited.CddbId) {
    const uint32_t mark = disc_.OwnerMark;
    // Only a changed play list while custom mode is on sends play back to the first entry, and an
    // emptied list ends custom mode.
    if (customMode_ && edited.PlayListDiffers(disc_)) {
      if (edited.PlayList.empty()) customMode_ = false;
      disc_.CopyFrom(edited);
      disc_.OwnerMark = mark;
      GoToEntry(0);
    } else {
      disc_.CopyFrom(edited);
      disc_.OwnerMark = mark;
    }
    disc_.Modified = 1;
    ShowTitles();
    Changed(kPartAll);
  } else {
    // Another disc came in meanwhile: the edit goes to the database.
    db::CDisqueObject copy;
    copy.CopyFrom(edited);
    store_.SaveToDatabase(copy);
  }
  Flush();
}

void PlayerEngine::SaveDiscIfModified() {
  if (audioDisc_ && disc_.Modified) store_.SaveToDatabase(disc_);
}

void PlayerEngine::ReloadDisc() {
  if (audioDisc_ && disc_.TrackCount() > 0) {
    // Clearing Modified before the load means local edits give way to the stored record.
    disc_.Modified = 0;  // the stored record wins (see the header)
    store_.LoadFromDatabase(disc_);
    if (customMode_ && disc_.PlayList.empty()) {
      customMode_ = false;
      currentIndex_ = positionTrack_;
    }
    // The reloaded disc may have fewer entries, so the current index is pulled back to the last
    // one, or to 0 when there are none.
    if (currentIndex_ >= EntryCount()) currentIndex_ = std::max(0, EntryCount() - 1);
  }
  ShowTitles();
  Changed(kPartAll);
  Flush();
}

void PlayerEngine::ApplySettings(const EngineSettings& settings) {
  EngineSettings next = settings;
  // Changed by command while the engine runs: not the preferences' to set.
  next.timeMode = settings_.timeMode;
  next.afficheTitre = settings_.afficheTitre;
  next.volume = settings_.volume;
  const bool lineChanged = next.lineVolume != settings_.lineVolume;
  settings_ = std::move(next);
  if (lineChanged && volume_) volume_->SetLine(settings_.lineVolume);
  Changed(kPartWindowTitle);
  Flush();
}

// --- volume -----------------------------------------------------------------------------------

void PlayerEngine::VolumeUp() {
  if (volume_) volume_->VolumeUp();
  Flush();
}

void PlayerEngine::VolumeDown() {
  if (volume_) volume_->VolumeDown();
  Flush();
}

void PlayerEngine::VolumeReleased() {
  if (volume_) {
    volume_->Release();
    // The level reaches the settings only on release, not on each step.
    settings_.volume = volume_->Level();
  }
  Flush();
}

void PlayerEngine::SetVolume(int level) {
  if (volume_) volume_->SetLevel(level);
  Flush();
}

void PlayerEngine::ToggleMute() {
  if (volume_) volume_->ToggleMute();
  Flush();
}

void PlayerEngine::ShowVolumeText(const std::string& text) {
  display_.message = text;
  // A countdown of 0 keeps the message up until StartMessageCountdown gives it ticks.
  messageCountdown_ = 0;  // stays while the button is held
  if (volume_) settings_.volume = volume_->Level();
  Changed(kPartMessage);
}

void PlayerEngine::StartMessageCountdown(int ticks) { messageCountdown_ = ticks; }

void PlayerEngine::RedrawMute() {
  display_.muted = volume_ && volume_->Muted();
  Changed(kPartIndicators | kPartTitles);
}

// --- CDDB -------------------------------------------------------------------------------------

void PlayerEngine::QueryCddb() {
  if (!audioDisc_) return;
  queryByUser_ = true;
  // A repeated query while this disc's lookup runs only marks the lookup as the user's, so its end
  // gets reported; otherwise a fresh lookup is scheduled from the current tick.
  if (lookupRunning_ && !lookupStale_) return;  // this disc's lookup runs: its end is reported now
  queryScheduleTick_ = tickCount_;
  queryStarted_ = false;
}

bool PlayerEngine::OtherLookupsInProgress() const {
  // The engine's own lookup counts in the process-wide count from Start until its end is collected.
  return cddb_.LookupsInProgress() - (lookupRunning_ ? 1 : 0) > 0;
}

void PlayerEngine::StartDueLookup() {
  // A cancelled lookup of the previous disc still ending: this one starts once it has ended.
  if (lookupRunning_) return;
  if (!cddb_.Start(disc_, settings_.cddbSite, settings_.cddbSitePort)) {
    // A refused start while the service is running leaves the schedule and the user flag as they
    // are; with no service the request is dropped.
    if (!cddb_.Running()) {  // nothing can look it up
      queryScheduleTick_ = 0;
      queryByUser_ = false;
    }
    return;
  }
  queryStarted_ = true;
  lookupRunning_ = true;
  lookupStale_ = false;
  lookupShown_ = true;
  display_.cddbActive = true;
  Changed(kPartIndicators);
  ShowTitles();
  // OwnerMark 1 marks the disc as taken by the engine's lookup; OnCddbFinished clears it only
  // after a user query.
  disc_.OwnerMark = 1;
}

void PlayerEngine::EndLookupDisplay() {
  if (!lookupShown_ && !display_.cddbActive) return;
  lookupShown_ = false;
  display_.cddbActive = false;
  Changed(kPartIndicators);
  ShowTitles();
}

void PlayerEngine::OnCddbFinished(CddbResult result, const std::string& limitReason) {
  // A stale result only clears the running flags, and the display, the schedule and the disc now
  // loaded stay as they are.
  const bool stale = lookupStale_;
  lookupRunning_ = false;
  lookupStale_ = false;
  if (stale) {
    // The lookup of a disc that has gone: nothing of the disc now in the drive changes.
    Flush();
    return;
  }
  EndLookupDisplay();
  if (result == CddbResult::Success) {
    ShowTitles();
    Changed(kPartAll);
  }
  queryScheduleTick_ = 0;
  queryStarted_ = false;
  // Only a lookup the user asked for reports its end through the prompter.
  if (queryByUser_) {
    queryByUser_ = false;
    disc_.OwnerMark = 0;
    cddb::TellLookupEnd(prompter_, result, settings_.cddbSite, limitReason);
  }
  Flush();
}

}  // namespace kv::playback
