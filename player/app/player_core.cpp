/*
 * Wires the audio output, mixers, disc store, CDDB runner and engine into one player and routes
 * the front end's commands to it. The constructor builds these pieces in member order and
 * subscribes so later settings changes reach both the lookup server and the engine. Open picks the
 * mixer backend and records the open drive before handing the device to the engine; Start,
 * SelectDrive and FinishAudio all go through it. Database paths are kept as pending and imported
 * later through Post, and the exit path saves the edited disc, the engine state, the settings and
 * the index in that order.
 */
#include "player/app/player_core.h"

#include <utility>

#include "player/app/settings_mappings.h"
#include "player/database/import_types.h"

namespace kv::app {

// The player's database behind the engine: the lookup and save of the discs met, each a step of
// the database's owner (a save asked while a worker's long step runs is written after it).
class PlayerCore::DatabaseStore final : public playback::DiscStore {
 public:
  explicit DatabaseStore(db::DatabaseOwner& owner) : owner_(owner) {}
  bool LoadFromDatabase(db::CDisqueObject& disc) override { return owner_.LoadFromDatabase(disc); }
  bool SaveToDatabase(db::CDisqueObject& disc) override { return owner_.SaveToDatabase(disc); }

 private:
  db::DatabaseOwner& owner_;
};

// The initializers rely on declaration order: gain_ comes before softwareMixer_, both backends
// before mixer_, and store_ before cddb_, which takes *store_.
PlayerCore::PlayerCore(SettingsSession& settings, PlayerDatabase* database, SourceOpener& sources,
                       std::unique_ptr<playback::AudioSink> sink, PlayerFrontEnd frontEnd, bool socketsAvailable,
                       std::uint32_t seed)
    : settings_(settings),
      database_(database),
      sources_(sources),
      frontEnd_(frontEnd),
      socketsAvailable_(socketsAvailable),
      out_(std::move(sink)),
      softwareMixer_(playback::MakeSoftwareGainMixer(gain_)),
      alsaMixer_(playback::MakeAlsaMixer()),
      mixer_(*softwareMixer_),
      store_(database ? std::unique_ptr<playback::DiscStore>(new DatabaseStore(database->Owner()))
                      : std::make_unique<playback::NoDatabase>()),
      cddb_(playback::PlayerLookupBody(frontEnd_.chooser), *store_, CddbServerFrom(settings.Current())),
      random_(seed) {
  // The engine is made after every service it references exists; without a database it gets no
  // owner.
  engine_ = std::make_unique<playback::PlayerEngine>(
      EngineSettingsFrom(settings.Current(), socketsAvailable_),
      playback::PlayerEngine::Services{frontEnd_.view, frontEnd_.prompter, *store_, cddb_, random_, shuffle_,
                                       frontEnd_.editor, &mixer_, database ? &database->Owner() : nullptr});
  // engine_ is set before the subscription is made, so SettingsChanged has an engine to apply to.
  subscription_ = settings_.Subscribe([this](const settings::Settings& s) { SettingsChanged(s); });
}

PlayerCore::~PlayerCore() = default;

// The sockets flag given at construction goes into each new engine settings value.
void PlayerCore::SettingsChanged(const settings::Settings& s) {
  cddb_.SetServer(CddbServerFrom(s));
  engine_->ApplySettings(EngineSettingsFrom(s, socketsAvailable_));
}

// Without a dispatcher the function runs at once, inside the caller.
void PlayerCore::Post(std::function<void()> fn) {
  if (frontEnd_.dispatcher)
    frontEnd_.dispatcher->Post(std::move(fn));
  else
    fn();
}

void PlayerCore::Open(std::unique_ptr<playback::CdDevice> device, int index, const std::string& name) {
  // A digitally playing device uses the software gain mixer, any other the ALSA mixer; a null
  // device leaves the backend as it was.
  if (device) mixer_.SetBackend(device->PlaysDigitally() ? *softwareMixer_ : *alsaMixer_);
  openDrive_ = device ? index : -1;
  openName_ = device ? name : std::string();
  engine_->OpenDevice(std::move(device));
}

bool PlayerCore::Start(const CommandLineRequest& request, std::string& error) {
  const settings::Settings& s = settings_.Current();
  // The Windows form names a drive by its letter, which names no drive here: the saved one is used.
  const std::string requested = request.drive.size() == 1 ? std::string() : request.drive;
  source_ = ChooseSource(sources_, out_, gain_, requested, s.cdromUsed, s.ignoreOneTrackCD != 0);
  const bool opened = source_.device != nullptr;
  // Only a listed drive is stored as cdromUsed; an image or the demo disc leaves it unchanged.
  if (opened && source_.listed) settings_.Change([&](settings::Settings& edit) { edit.cdromUsed = source_.driveIndex; });
  if (!opened) error = source_.error;
  // Open runs even when nothing opened, so the engine gets a null device and the open drive
  // becomes -1.
  Open(std::move(source_.device), source_.driveIndex, source_.name);
  engine_->StartUp(request.track);
  if (!request.databasePath.empty()) OpenDatabaseLater(request.databasePath);
  return opened;
}

void PlayerCore::Tick() {
  // The lookup result is handed over before the engine's own tick, so that tick already sees it.
  if (std::optional<playback::CddbResult> result = cddb_.Collect())
    engine_->OnCddbFinished(*result, cddb_.LimitReason());
  engine_->Tick();
}

bool PlayerCore::SelectDrive(int index) {
  // The index is stored even when it is out of range or fails to open.
  settings_.Change([&](settings::Settings& s) { s.cdromUsed = index; });
  Open(nullptr, -1, {});
  const std::vector<std::string> drives = sources_.Drives();
  std::unique_ptr<playback::CdDevice> device;
  if (index >= 0 && static_cast<std::size_t>(index) < drives.size()) {
    std::string ignored;
    // The opener's error text is dropped here; only the boolean result is returned.
    device = sources_.Open(static_cast<std::size_t>(index), out_, gain_, ignored);
  }
  const bool opened = device != nullptr;
  // drives[index] is read only when a device opened, which required the index to be in range.
  if (opened) Open(std::move(device), index, drives[static_cast<std::size_t>(index)]);
  engine_->StartUp();
  return opened;
}

void PlayerCore::PlayTrack(int track) {
  // Pause cleared, playing, then the track from its start.
  engine_->Play();
  // Tracks are 1-based and engine entries 0-based: track 1 is entry 0.
  engine_->GoToEntry(track - 1);
}

void PlayerCore::OnSecondStart(const std::string& commandLine) {
  const CommandLineRequest request = ParseCommandLine(commandLine);
  if (!request.drive.empty()) {
    // An image named by a second start joins the drive list, as the drive menu shows it.
    if (request.drive.size() > 1) sources_.AddImage(request.drive);
    const std::vector<std::string> drives = sources_.Drives();
    const auto isDrive = [&drives](const std::string& name) {
      for (const std::string& d : drives)
        if (d == name) return true;
      return false;
    };
    const SecondStartPlan plan =
        PlanSecondStart(request, openName_, engine_->CurrentIndex() + 1, isDrive);
    if (plan.changeDrive) {
      engine_->Stop();
      // SelectDrive is called for each entry whose name matches, so with duplicate names the last
      // one stays open.
      for (std::size_t i = 0; i < drives.size(); ++i)
        if (drives[i] == plan.drive) SelectDrive(static_cast<int>(i));
    }
    if (plan.playTrack) PlayTrack(plan.track);
  }
  // A database path is handled even when no drive was named.
  if (!request.databasePath.empty()) OpenDatabaseLater(request.databasePath);
}

bool PlayerCore::EditDiscProperties(const std::function<bool(db::CDisqueObject&)>& edit) {
  if (!engine_->AudioDisc()) return false;
  db::CDisqueObject copy;
  // The edit works on a copy, so a cancelled sheet leaves the engine's disc untouched.
  copy.CopyFrom(engine_->Disc());
  if (!edit(copy)) return false;
  engine_->ApplyEditedDisc(copy);
  engine_->SaveDiscIfModified();
  return true;
}

void PlayerCore::CustomPlayList() {
  engine_->CustomPlayList();
  engine_->SaveDiscIfModified();
}

void PlayerCore::EditCustomPlayList() {
  engine_->EditCustomPlayList();
  engine_->SaveDiscIfModified();
}

void PlayerCore::OnSecondStart(const SecondStart& start) {
  if (start.tooLong) {
    frontEnd_.prompter.Error(0, kSecondStartTooLongText);
    return;
  }
  OnSecondStart(start.commandLine);
}

void PlayerCore::ReloadCurrentDisc() {
  if (database_ && engine_->AudioDisc()) engine_->ReloadDisc();
}

void PlayerCore::OpenDatabaseLater(const std::string& path) {
  // A second call before the post runs overwrites the path: the first posted call imports the
  // latest path and the second finds it empty and returns.
  pendingDatabasePath_ = path;
  Post([this] { OnOpenDatabase(); });
}

void PlayerCore::OnOpenDatabase() {
  if (pendingDatabasePath_.empty()) return;
  const std::string path = pendingDatabasePath_;
  if (database_) {
    // atOnce is used only when the front end lends no importer, and lives only for this call.
    ImportAtOnce atOnce(db::ImportMode::Keep);
    ImportFrontEnd& importer = frontEnd_.import ? *frontEnd_.import : atOnce;
    const ImportResult result = ImportFile(*database_, path, importer);
    if (result.outcome == ImportOutcome::NothingToImport) frontEnd_.prompter.Error(0, db::kNothingToImportText);
    if (!result.merge.notice.empty()) frontEnd_.prompter.Inform(0, result.merge.notice);
    if (result.outcome == ImportOutcome::Imported) ReloadCurrentDisc();
  }
  // Cleared even without a database, so the pending path is emptied in every case.
  pendingDatabasePath_.clear();
}

bool PlayerCore::Exit() {
  if (settings_.Current().stopOnClose != 0) engine_->Stop();
  return SaveState();
}

bool PlayerCore::SaveState() {
  // An edited disc not saved yet is kept before the index is written.
  engine_->SaveDiscIfModified();
  settings_.Change([this](settings::Settings& s) { KeepEngineState(*engine_, s); });
  lastProblem_.clear();
  bool ok = settings_.Save();
  if (!ok) lastProblem_ = settings_.LastProblem();
  std::string why;
  // The index save is tried even after the settings failed; both causes are joined as "settings
  // cause; index cause".
  if (database_ && !database_->SaveIndexIfChanged(&why)) {
    ok = false;
    if (!why.empty()) lastProblem_ += (lastProblem_.empty() ? "" : "; ") + why;
  }
  return ok;
}

bool PlayerCore::FinishAudio() {
  // The drive is closed before the output is finished.
  Open(nullptr, -1, {});
  return out_.Close();
}

std::string NotSavedText(const std::string& why) {
  std::string text = "the settings or the disc index could not be saved";
  return why.empty() ? text : text + ": " + why;
}

}  // namespace kv::app
