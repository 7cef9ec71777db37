#pragma once
// The player engine: turns the drive's position into the current entry and the time played,
// applies the play mode at track and disc ends, carries out track changes, scanning, direct track
// entry and the transport commands, starts the automatic CDDB lookup of a new disc, and keeps the
// display state. Driven by Tick() every 100 ms and by the commands below.
//
// Threads: everything here runs on the player's thread (the one that owns the device and the
// view); only OnCddbFinished is the answer of the CDDB worker, delivered on that thread too.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/prompter.h"
#include "player/database/disque_object.h"
#include "player/playback/cd_device.h"
#include "player/playback/engine_services.h"
#include "player/playback/player_view.h"
#include "player/playback/shuffle_history.h"
#include "player/playback/volume_control.h"

namespace kv::playback {

class PlayerEngine final : private VolumeDisplay {
 public:
  struct Services {
    PlayerView& view;
    platform::Prompter& prompter;
    DiscStore& store;
    CddbQueries& cddb;
    RandomSource& random;
    ShuffleHistory& shuffle;   // process-wide
    DiscEditor* editor = nullptr;
    Mixer* mixer = nullptr;    // volume and mute do nothing without one
    db::RecordSaver* saver = nullptr;  // given to the current disc (saves it on Reset when modified)
  };

  PlayerEngine(EngineSettings settings, Services services);
  ~PlayerEngine() override;

  // --- the device -------------------------------------------------------------------------------
  // Open: a device already open is stopped and closed first; custom play list mode goes off.
  // nullptr leaves no device open.
  void OpenDevice(std::unique_ptr<CdDevice> device);
  void CloseDevice();
  CdDevice* Device() const { return device_.get(); }
  // What the main window does once it is created: check the media, read the disc and start playing
  // from `requestedTrack` (1-based; 0 for none). Also run after a drive change (without a track).
  void StartUp(int requestedTrack = 0);

  // --- the 100 ms timer -------------------------------------------------------------------------
  void Tick();

  // --- commands ---------------------------------------------------------------------------------
  void Play();
  void Pause();           // the pause toggle
  void PlayPause();       // Enter and Space: Pause when playing, else Play
  void Stop();
  void Eject();
  void SetPlayMode(PlayMode mode);
  void ToggleIntroScan();
  void ChangePlayMode();
  void SetTimeMode(int mode);
  void ChangeTimeMode();
  void SetTitleMode(int mode);
  void ChangeTitleMode();
  void CustomPlayList();
  void EditCustomPlayList();
  void TrackButton(int button);  // 1..10
  void Over10Button();
  void GoToEntry(int index);
  // The previous and next buttons: press, repeat while held (from 600 ms on, every 100 ms), release.
  void PreviousPressed() { ScanPressed(-1); }
  void PreviousRepeat() { ScanRepeat(-1); }
  void PreviousReleased() { ScanReleased(-1); }
  void NextPressed() { ScanPressed(+1); }
  void NextRepeat() { ScanRepeat(+1); }
  void NextReleased() { ScanReleased(+1); }
  // Volume buttons (press and each repeat), their release, and mute.
  void VolumeUp();
  void VolumeDown();
  void VolumeReleased();
  void ToggleMute();
  // The volume set at once (0..100; a desktop's volume control), shown like a button step.
  void SetVolume(int level);
  // Moves to `seconds` into the current track (clamped to the track), playing or paused as before.
  void SeekInTrack(int seconds);
  // Query CDDB by command: starts one second later (or, while a cancelled lookup of the previous
  // disc is still ending, as soon as it has ended); its failure is reported. Asked while the
  // lookup of this disc runs, it makes that one the user's.
  void QueryCddb();
  // The CDDB worker has ended with `result` (`limitReason`: why, when the whole-lookup limit ended
  // it; the user's failed lookup says so).
  void OnCddbFinished(CddbResult result, const std::string& limitReason = {});

  // --- what the windows ask of the engine -------------------------------------------------------
  // Changed preferences: the intro length, the one-track rule (from the next media check on), the
  // task-bar titles, the automatic lookup and its site (from the next disc and lookup on) and the
  // mixer line (the volume moves to it at once). Time mode, title mode and volume stay the
  // engine's own (see EngineSettings).
  void ApplySettings(const EngineSettings& settings);
  // The titles again from the current disc record (after its texts were changed in place).
  void RefreshTitles();
  // The current disc looked up in the database again (after the database manager, an import or
  // the disc properties changed its record there), then its titles shown. Save an edited disc
  // first (SaveDiscIfModified): the stored record wins.
  void ReloadDisc();
  // Saves the current disc when it was edited and not saved yet.
  void SaveDiscIfModified();
  // A copy of the current disc edited by the disc properties and closed with OK: it replaces the
  // disc when the same disc is still in the drive (marked modified, titles refreshed; a changed
  // play list restarts custom play from its first entry), else it is saved to the database.
  void ApplyEditedDisc(const db::CDisqueObject& edited);
  // The track-list pop-up: one item per entry, "%02d.  %s  (%d:%02d)" with the entry number, the
  // title (or "Track %d" with the disc track number) and the length, every "&" doubled; the
  // current entry checked. Choosing item i is GoToEntry(i).
  struct TrackMenuItem {
    std::string text;
    bool checked = false;
  };
  std::vector<TrackMenuItem> TrackMenu() const;

  // --- state ------------------------------------------------------------------------------------
  const DisplayState& Display() const { return display_; }
  const EngineSettings& Settings() const { return settings_; }
  // The time mode the user chose: the one to keep between runs (a scan forces another one for the
  // display only).
  int UserTimeMode() const { return userTimeMode_; }
  db::CDisqueObject& Disc() { return disc_; }
  PlayMode Mode() const { return playMode_; }
  bool Playing() const { return playing_; }
  bool Paused() const { return paused_; }
  bool AudioDisc() const { return audioDisc_; }
  bool CustomMode() const { return customMode_; }
  int CurrentIndex() const { return currentIndex_; }
  int PositionTrack() const { return positionTrack_; }
  int RepeatIndex() const { return repeatIndex_; }
  int ElapsedMinutes() const { return elapsedMin_; }
  int ElapsedSeconds() const { return elapsedSec_; }
  int DiscElapsed() const { return discElapsed_; }
  int TotalTime() const;
  int EntryCount() const;
  int TensDigit() const { return tensDigit_; }
  int ScanTarget() const { return scanTarget_; }
  int TickCount() const { return tickCount_; }
  int QueryScheduleTick() const { return queryScheduleTick_; }
  // True while the player's lookup of the current disc runs (its texts are on the display).
  bool CddbLookupShown() const { return lookupShown_; }
  const VolumeControl* Volume() const { return volume_.get(); }
  // The time value of the time display and the window title, as shown now.
  int TimeValue() const;
  std::string TrackText() const;
  std::string WindowTitle() const;

 private:
  // Device primitives with the player's flags.
  void CheckMedia();
  void PollModeAndPosition();
  void DeviceStop();
  void SeekToTrackStart(int track);
  void SeekToTime(int track, int minute, int second);
  void ReadPositionAfterSeek();
  void ReadDisc();
  void DetectMediaChange();
  // The disc's own titles (CD-TEXT).
  bool TakeDiscText();
  bool AwaitsLookup() const;
  // Play-mode rules and helpers.
  void ApplyPlayModeRule(bool trackChanged, bool discEnd);
  void NextEntryOrWrap();
  int ShufflePick();
  const db::CTrackObject* EntryTrack(int index) const;
  int EntryTrackIndex(int index) const;
  int EntryLengthFrames(int index) const;
  void UpdateDiscElapsed();
  // Held previous/next buttons.
  void ScanPressed(int direction);
  void ScanRepeat(int direction);
  void ScanReleased(int direction);
  void ClickPrevious();
  void ClickNext();
  // CDDB.
  void StartDueLookup();
  void EndLookupDisplay();
  bool OtherLookupsInProgress() const;
  // Display.
  void ShowTitles();
  void UpdateTime();
  void ShowMessage(const std::string& text, int ticks);
  void Flush();
  void Changed(unsigned parts) { pending_ |= parts; }
  void ResetPosition(int currentIndex);

  // VolumeDisplay
  void SaveNormalTexts() override {}
  void ShowVolumeText(const std::string& text) override;
  void StartMessageCountdown(int ticks) override;
  bool IsCompact() const override { return view_.IsCompact(); }
  void RedrawMute() override;

  EngineSettings settings_;
  int userTimeMode_ = 0;
  PlayerView& view_;
  platform::Prompter& prompter_;
  DiscStore& store_;
  CddbQueries& cddb_;
  RandomSource& random_;
  ShuffleHistory& shuffle_;
  DiscEditor* editor_;
  std::unique_ptr<VolumeControl> volume_;

  std::unique_ptr<CdDevice> device_;
  db::CDisqueObject disc_;
  DiscText discText_;  // the CD-TEXT of the disc in the drive (empty without)

  // Device state.
  bool mediaPresent_ = false;
  bool previousMediaPresent_ = false;
  bool audioDisc_ = false;
  bool noDisc_ = true;
  DriveMode driveMode_ = DriveMode::NotReady;
  int rawPosition_ = 0;  // frames
  bool playing_ = false;
  bool paused_ = false;

  // Engine state.
  PlayMode playMode_ = PlayMode::Continuous;
  bool customMode_ = false;
  int currentIndex_ = -1;
  int positionTrack_ = 0;
  int repeatIndex_ = 0;
  int elapsedFrames_ = 0;
  int elapsedMin_ = 0;
  int elapsedSec_ = 0;
  int discElapsed_ = 0;
  int tickCount_ = 31;
  int secondCounter_ = 0;
  int changeGuard_ = 0;
  int seekGuard_ = 0;
  bool positionLive_ = true;
  int forwardCount_ = 0;
  int backwardCount_ = 0;
  int scanTarget_ = 0;
  int tensDigit_ = 0;
  int messageCountdown_ = 0;
  int queryScheduleTick_ = 0;
  bool queryByUser_ = false;
  bool queryStarted_ = false;   // the scheduled lookup was handed to the worker
  bool lookupRunning_ = false;  // a lookup the engine started has not reported its end yet
  bool lookupStale_ = false;    // ... and it belongs to a disc that has gone (cancelled)
  bool lookupShown_ = false;    // "Accessing CDDB(TM)" / "Please wait..." on the display
  // The normal title lines, shown unless the lookup's texts stand in for them.
  std::string titleLine1_, titleLine2_, titleLine3_;

  DisplayState display_;
  unsigned pending_ = 0;
};

}  // namespace kv::playback
