#pragma once
// The player as every front end runs it, without windows: the audio output, the source chosen at
// start, the engine with its database, CDDB lookups and mixer wired in, "Select drive n", what a
// second start's command line asks for, the open-database notification and the exit sequence of
// the core. The window (and kvcd play) own one, give it their view and prompter, drive Tick() every
// 100 ms and call the rest from their commands.
//
// Thread rules: every member on the player's (user-interface) thread. A change made through the
// settings session reaches the running engine (ApplySettings) and the next lookup's server.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/prompter.h"
#include "player/app/command_line.h"
#include "player/app/import_file.h"
#include "player/app/player_database.h"
#include "player/app/settings_session.h"
#include "player/app/single_instance.h"
#include "player/app/source_choice.h"
#include "player/cddb/match_chooser.h"
#include "player/playback/audio_out.h"
#include "player/playback/cddb_lookup_runner.h"
#include "player/playback/engine_defaults.h"
#include "player/playback/mixer.h"
#include "player/playback/player_engine.h"
#include "player/playback/shuffle_history.h"
#include "player/playback/software_gain.h"

namespace kv::app {

// What the front end lends the core; everything must outlive it.
struct PlayerFrontEnd {
  playback::PlayerView& view;
  platform::Prompter& prompter;
  cddb::MatchChooser& chooser;                 // asked on the lookup worker
  platform::Dispatcher* dispatcher = nullptr;  // where the open-database notification is posted; null: at once
  ImportFrontEnd* import = nullptr;            // progress and options of that import; null: at once, Keep
  playback::DiscEditor* editor = nullptr;
};

class PlayerCore {
 public:
  // `database`: the player's, opened (null: discs are neither looked up nor stored). `sink`: where
  // digital audio goes (see ChooseAudioSink). `seed`: the shuffle generator's.
  PlayerCore(SettingsSession& settings, PlayerDatabase* database, SourceOpener& sources,
             std::unique_ptr<playback::AudioSink> sink, PlayerFrontEnd frontEnd, bool socketsAvailable,
             std::uint32_t seed);
  ~PlayerCore();
  PlayerCore(const PlayerCore&) = delete;
  PlayerCore& operator=(const PlayerCore&) = delete;

  // Opens the source (ChooseSource: the request's drive or image first; the one letter of the
  // Windows form names no drive here) and runs the engine's start-up with the requested track. A
  // requested drive of the drive list becomes "CDROMUsed". A database path of the request becomes
  // the pending one and the open-database notification is posted. False (with `error`, which names
  // the source) when nothing could be opened: the player then shows no disc.
  bool Start(const CommandLineRequest& request, std::string& error);
  // What Start opened.
  const SourceChoice& Source() const { return source_; }

  // The 100 ms timer: a finished lookup is collected, then the engine ticks.
  void Tick();

  // "Select drive n": stores "CDROMUsed", closes the open drive, opens drive n, reads its disc and
  // refreshes the display. False when drive n can't be opened (no device is open then).
  bool SelectDrive(int index);
  std::vector<std::string> Drives() const { return sources_.Drives(); }
  // Index of the open drive in the drive list; -1 when none or not listed (the demo disc).
  int OpenDriveIndex() const { return openDrive_; }
  const std::string& OpenDriveName() const { return openName_; }

  // A command line handed over by a second start (the text of its buffer): a "play" request changes
  // the drive and plays the track as asked; a database path becomes the pending one and the
  // open-database notification is posted. The window raises itself in any case.
  void OnSecondStart(const std::string& commandLine);
  // A second start as received: a command line that did not fit the buffer is refused with the
  // error kSecondStartTooLongText and nothing else changes; else as above.
  void OnSecondStart(const SecondStart& start);
  // Makes `path` the pending database and posts the open-database notification.
  void OpenDatabaseLater(const std::string& path);
  // The open-database notification: imports the pending file, re-reads the current disc and
  // refreshes its titles when that worked; the pending path is emptied in every case.
  void OnOpenDatabase();
  const std::string& PendingDatabasePath() const { return pendingDatabasePath_; }

  // The exit sequence of the core: playback stopped unless "StopOnClose" is 0, an edited disc
  // saved, what the engine keeps (time and title modes, volume) into the settings, the settings
  // saved, the index saved when it changed. False when something could not be saved.
  bool Exit();
  // What Exit keeps, without stopping: for the end of the desktop session, which may still be
  // cancelled. False when something could not be saved.
  bool SaveState();
  // Why the last Exit or SaveState could not save everything (the settings' cause, then the
  // index's); empty when it could, or when no cause was given.
  const std::string& LastProblem() const { return lastProblem_; }
  // Closes the open drive and finishes the audio output (a WAV file gets its header); false when the
  // output could not be written.
  bool FinishAudio();

  // "&Disc Properties...": `edit` shows the disc properties on a copy of the current disc; closed
  // with OK (true), the copy replaces the disc, or goes to the database when another disc came in
  // meanwhile (PlayerEngine::ApplyEditedDisc), and the edit is saved at once. False without an
  // audio disc or when the sheet was cancelled.
  bool EditDiscProperties(const std::function<bool(db::CDisqueObject&)>& edit);
  // The custom play list commands (the engine's, through the front end's DiscEditor), with a disc
  // the sheet changed saved at once.
  void CustomPlayList();
  void EditCustomPlayList();

  playback::PlayerEngine& Engine() { return *engine_; }
  playback::AudioOut& Audio() { return out_; }

 private:
  class DatabaseStore;
  void Open(std::unique_ptr<playback::CdDevice> device, int index, const std::string& name);
  void PlayTrack(int track);
  void ReloadCurrentDisc();
  void SettingsChanged(const settings::Settings& s);
  void Post(std::function<void()> fn);

  SettingsSession& settings_;
  PlayerDatabase* database_;
  SourceOpener& sources_;
  PlayerFrontEnd frontEnd_;
  bool socketsAvailable_;
  std::string lastProblem_;

  playback::AudioOut out_;
  playback::SoftwareGain gain_;
  std::unique_ptr<playback::MixerBackend> softwareMixer_;
  std::unique_ptr<playback::MixerBackend> alsaMixer_;
  playback::Mixer mixer_;
  std::unique_ptr<playback::DiscStore> store_;
  playback::CddbLookupRunner cddb_;
  playback::SeededRandom random_;
  playback::ShuffleHistory shuffle_;
  std::unique_ptr<playback::PlayerEngine> engine_;
  SettingsSubscription subscription_;

  SourceChoice source_;
  int openDrive_ = -1;
  std::string openName_;
  std::string pendingDatabasePath_;
};

// What a program tells when its exit could not save everything: "the settings or the disc index
// could not be saved", with `why` (PlayerCore::LastProblem) after it when there is one.
std::string NotSavedText(const std::string& why);

}  // namespace kv::app
