#pragma once
// What the engine needs from the rest of the player, as small interfaces: the database lookup and
// save of a disc, the CDDB worker, the random numbers of shuffle, the disc properties editor, and
// the settings it reads. The application wires the real ones; tests use fakes. Player's thread only
// (the CDDB worker runs elsewhere, but Start/Busy/Cancel are called here).

#include <cstdint>
#include <string>

#include "player/database/disque_object.h"

namespace kv::playback {

// Settings the engine reads (copied from the settings record; time and title mode are written
// back by the engine and read back by the application at exit).
struct EngineSettings {
  int ignoreOneTrackCD = 1;
  int dureeIntro = 10;
  int timeMode = 0;
  int afficheTitre = 0;
  int showInfosInTaskBar = 1;
  int cddbAutoConnect = 1;
  std::string cddbSite;
  int cddbSitePort = 888;
  int volume = 50;
  int lineVolume = 1;
  bool socketsAvailable = true;
};

class DiscStore {
 public:
  virtual ~DiscStore() = default;
  // Looks the disc up by CddbId, then InternalId, and brings in the stored titles; false when it
  // is not in the database.
  virtual bool LoadFromDatabase(db::CDisqueObject& disc) = 0;
  // Appends or replaces the disc's record; false when it could not be written.
  virtual bool SaveToDatabase(db::CDisqueObject& disc) = 0;
};

// Results of a CDDB lookup, as the worker reports them.
enum class CddbResult : int { Success = 0, Cancelled = 1, Failed = 2, NoMatch = 3 };

class CddbQueries {
 public:
  virtual ~CddbQueries() = default;
  // True while a lookup worker runs (any window's: a process-wide count).
  virtual bool Busy() const = 0;
  // Starts the lookup of `disc` at idle priority against site:port. When it ends, the owner calls
  // PlayerEngine::OnCddbFinished on the player's thread.
  virtual void Start(db::CDisqueObject& disc, const std::string& site, int port) = 0;
  // Sets the running lookup's cancel flag (a new disc ends the lookup of the old one).
  virtual void Cancel() = 0;
};

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // A non-negative pseudo-random number (the generator is seeded once at start-up).
  virtual uint32_t Next() = 0;
};

class DiscEditor {
 public:
  virtual ~DiscEditor() = default;
  // Shows the disc properties on `copy` at the play-list page; true when closed with OK.
  virtual bool EditPlayList(db::CDisqueObject& copy) = 0;
};

}  // namespace kv::playback
