#pragma once
// The player's CDDB lookup on a worker thread at idle priority. The worker fills a copy of the
// disc, never the player's own record (which the 100 ms tick keeps reading); the player's thread
// collects the result, puts the found texts into its disc when it is still the same disc
// (ApplyLookupResult), and saves it. From Start until Collect the lookup counts in the process-wide busy count.
//
// Threads: everything here on the player's thread; the body runs on the worker and touches only
// the copy, the server given to it and the block.

#include <functional>
#include <optional>

#include "platform/worker.h"
#include "player/cddb/cddb_query.h"
#include "player/cddb/lookup_worker.h"
#include "player/cddb/match_chooser.h"
#include "player/playback/engine_services.h"

namespace kv::playback {

class CddbLookupRunner final : public CddbQueries {
 public:
  // What the worker runs on the copy against `server`; it writes block.result (a CddbResult number)
  // and, when the whole-lookup limit ended it, why into `limitReason`.
  using Body = std::function<void(platform::WorkerBlock& block, db::CDisqueObject& copy,
                                  const cddb::CddbServer& server, std::string& limitReason)>;
  // `store` receives the disc when the lookup filled it; `server` holds the exchange options (the
  // site comes with each Start).
  CddbLookupRunner(Body body, DiscStore& store, cddb::CddbServer server = {})
      : body_(std::move(body)), store_(store), server_(std::move(server)) {}
  ~CddbLookupRunner() override;  // cancels a running lookup and waits for it

  // Changed settings (proxy, hello identity): taken by the next lookup.
  void SetServer(cddb::CddbServer server) { server_ = std::move(server); }

  bool Running() const override { return thread_.Running(); }
  int LookupsInProgress() const override { return cddb::LookupsInProgress(); }
  bool Start(db::CDisqueObject& disc, const std::string& site, int port) override;
  void Cancel() override { block_.cancel = true; }

  // Once the worker is done: its result, after the texts went into the disc (on success, when the
  // disc in the player is still the one looked up). nullopt while nothing ended.
  std::optional<CddbResult> Collect();
  // After Collect gave a result: why it failed when the whole-lookup limit ended it (else empty).
  const std::string& LimitReason() const { return limitReason_; }

 private:
  Body body_;
  DiscStore& store_;
  cddb::CddbServer server_;
  platform::WorkerBlock block_;
  platform::WorkerThread thread_;
  std::optional<cddb::LookupInProgress> counted_;
  db::CDisqueObject copy_;
  db::CDisqueObject before_;  // the disc as the lookup started
  cddb::CddbServer runServer_;
  std::string limitReason_;
  db::CDisqueObject* target_ = nullptr;
  int32_t targetCddbId_ = 0;
  int32_t targetInternalId_ = 0;
};

// What a lookup found (`found`, filled from `before`) goes into `disc`, except a text the user
// changed in `disc` while the lookup ran, and except where the entry had no text (the disc's own
// CD-TEXT stays then). The CDDB source fields come along; the disc is marked modified.
void ApplyLookupResult(const db::CDisqueObject& before, const db::CDisqueObject& found, db::CDisqueObject& disc);

// The real lookup: "cddb query" / "cddb read", matches chosen by `chooser`, at least 2 seconds in
// all unless cancelled.
CddbLookupRunner::Body PlayerLookupBody(cddb::MatchChooser& chooser);

}  // namespace kv::playback
