#pragma once
// What the engine needs from the rest of the player, as small interfaces: the database lookup and
// save of a disc, the CDDB worker, the random numbers of shuffle, the disc properties editor, and
// the settings it reads. The application wires the real ones; tests use fakes. Player's thread only
// (the CDDB worker runs elsewhere, but Start/Busy/Cancel are called here).

#include <cstdint>
#include <string>

#include "player/cddb/cddb_result.h"
#include "player/database/disque_object.h"

namespace kv::playback {

// Settings the engine reads (copied from the settings record and given again by ApplySettings when
// they change). Time mode, title mode and volume are the engine's own once it runs: it changes them
// by command, and the application reads them back (PlayerEngine::Settings, UserTimeMode).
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

// Results of a CDDB lookup: the CDDB client's own.
using CddbResult = cddb::CddbQueryResult;

class CddbQueries {
 public:
  virtual ~CddbQueries() = default;
  // True from Start until the end of the player's own lookup was collected (a cancelled one too).
  virtual bool Running() const = 0;
  // Lookups in progress anywhere in the process (the player's own, other windows', a batch).
  virtual int LookupsInProgress() const = 0;
  // Starts the lookup of `disc` at idle priority against site:port; false (nothing started) while
  // the previous one still runs. When it ends, the owner calls PlayerEngine::OnCddbFinished on the
  // player's thread.
  virtual bool Start(db::CDisqueObject& disc, const std::string& site, int port) = 0;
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
