// The texts and values the engine shows: title lines, track text, time value, window title.

#include <algorithm>
#include <cstdio>

#include "platform/string_table.h"
#include "player/playback/engine_text.h"
#include "player/playback/player_engine.h"

namespace kv::playback {

std::string PlayerEngine::TrackText() const {
  // A titled track shows as "Title (m:ss)", so 185 seconds gives "(3:05)"; an untitled track uses
  // string 17 with the entry number, minutes and seconds.
  const db::CTrackObject* track = currentIndex_ >= 0 ? EntryTrack(currentIndex_) : nullptr;
  const int length = track ? track->LengthSeconds : 0;
  if (track && !track->Title.empty())
    return track->Title + " (" + std::to_string(length / 60) + ":" + (length % 60 < 10 ? "0" : "") +
           std::to_string(length % 60) + ")";
  return FormatString(17, currentIndex_ + 1, length / 60, length % 60);
}

void PlayerEngine::ShowTitles() {
  titleLine3_.clear();
  if (!audioDisc_) {
    titleLine1_ = platform::LoadString(5);
    titleLine2_ = platform::LoadString(6);
    titleLine3_ = platform::LoadString(53);
  } else {
    // A missing artist or title falls back to a stock string before the mode picks the two lines.
    const std::string artist = disc_.Artist.empty() ? platform::LoadString(16) : disc_.Artist;
    const std::string title = disc_.Title.empty() ? platform::LoadString(7) : disc_.Title;
    switch (settings_.afficheTitre) {
      case 1:
        titleLine1_ = title;
        titleLine2_ = TrackText();
        break;
      case 2:
        titleLine1_ = artist;
        titleLine2_ = TrackText();
        break;
      default:
        titleLine1_ = artist;
        titleLine2_ = title;
        break;
    }
  }
  // While the player's lookup runs its two texts stand in for the titles, which come back after.
  std::string line1 = lookupShown_ ? platform::LoadString(291) : titleLine1_;
  std::string line2 = lookupShown_ ? platform::LoadString(55093) : titleLine2_;
  // The titles part is marked changed only when a shown line differs, so repeated calls cause no
  // redraw.
  if (line1 != display_.line1 || line2 != display_.line2 || titleLine3_ != display_.line3) {
    display_.line1 = std::move(line1);
    display_.line2 = std::move(line2);
    display_.line3 = titleLine3_;
    Changed(kPartTitles);
  }
}

void PlayerEngine::RefreshTitles() {
  ShowTitles();
  Flush();
}

std::vector<PlayerEngine::TrackMenuItem> PlayerEngine::TrackMenu() const {
  std::vector<TrackMenuItem> items;
  if (!audioDisc_) return items;
  for (int i = 0; i < EntryCount(); ++i) {
    const db::CTrackObject* track = EntryTrack(i);
    if (!track) continue;
    char number[16];
    std::snprintf(number, sizeof number, "%02d.  ", i + 1);
    char length[32];
    std::snprintf(length, sizeof length, "  (%d:%02d)", track->LengthSeconds / 60, track->LengthSeconds % 60);
    // An untitled track is named by its disc track number, which in custom mode can differ from
    // its menu position.
    const std::string title = track->Title.empty() ? FormatString(48, EntryTrackIndex(i) + 1) : track->Title;
    std::string text;
    for (char c : number + title + length) {
      text += c;
      // Example: "Rock & Roll" becomes "Rock && Roll".
      if (c == '&') text += '&';  // a menu would take a lone "&" for an accelerator
    }
    items.push_back({std::move(text), i == currentIndex_});
  }
  return items;
}

int PlayerEngine::TimeValue() const {
  const db::CTrackObject* track = currentIndex_ >= 0 ? EntryTrack(currentIndex_) : nullptr;
  if (!track) return 0;
  const int elapsed = elapsedMin_ * 60 + elapsedSec_;
  int mode = settings_.timeMode;
  // In a compact view, modes 3 to 5 fall back to elapsed track time.
  if (view_.IsCompact() && mode >= 3) mode = 0;
  switch (mode) {
    case 1:
      // Remaining times never go below 0.
      return std::max(0, track->LengthSeconds - elapsed);
    case 2:
      return track->LengthSeconds;
    case 3:
      return discElapsed_;
    case 4:
      return std::max(0, TotalTime() - discElapsed_);
    case 5:
      return TotalTime();
    default:
      return elapsed;
  }
}

std::string PlayerEngine::WindowTitle() const {
  if (!audioDisc_ || !settings_.showInfosInTaskBar) return platform::LoadString(113);
  const db::CTrackObject* track = currentIndex_ >= 0 ? EntryTrack(currentIndex_) : nullptr;
  const int elapsed = elapsedMin_ * 60 + elapsedSec_;
  int seconds = elapsed;
  // The window title follows only the three track modes; modes 3 to 5 show elapsed track time
  // there.
  if (settings_.timeMode == 1) seconds = std::max(0, (track ? track->LengthSeconds : 0) - elapsed);
  if (settings_.timeMode == 2) seconds = track ? track->LengthSeconds : 0;
  return FormatString(40, seconds / 60, seconds % 60, currentIndex_ + 1);
}

void PlayerEngine::UpdateTime() {
  display_.timeMode = settings_.timeMode;
  display_.timeSeconds = TimeValue();
  display_.windowTitle = WindowTitle();
}

void PlayerEngine::ShowMessage(const std::string& text, int ticks) {
  display_.message = text;
  messageCountdown_ = ticks;
  Changed(kPartMessage);
}

void PlayerEngine::Flush() {
  // The state the view sees is always whole; `pending_` only says what to redraw.
  display_.titleMode = settings_.afficheTitre;
  // Track number 0 means none is shown, either because there is no audio disc or because there is
  // no current entry.
  display_.trackNumber = audioDisc_ && currentIndex_ >= 0 ? currentIndex_ + 1 : 0;
  display_.entryCount = audioDisc_ ? EntryCount() : 0;
  display_.tensDigit = tensDigit_;
  display_.audioDisc = audioDisc_;
  display_.noDisc = noDisc_;
  display_.playing = playing_;
  display_.paused = paused_;
  display_.customPlayList = customMode_;
  display_.playMode = playMode_;
  display_.muted = volume_ && volume_->Muted();
  // The time is recomputed unless a guarded seek meets a live position; only a real change in the
  // value or the window title adds the time or title part.
  if (seekGuard_ == 0 || !positionLive_) {
    const int before = display_.timeSeconds;
    const std::string title = display_.windowTitle;
    UpdateTime();
    if (display_.timeSeconds != before) pending_ |= kPartTime;
    if (display_.windowTitle != title) pending_ |= kPartWindowTitle;
  }
  if (pending_ == 0) return;
  // pending_ is cleared before Refresh, so parts marked during the redraw are kept for the next
  // Flush.
  unsigned parts = pending_;
  pending_ = 0;
  view_.Refresh(display_, parts);
}

}  // namespace kv::playback
