#pragma once
// What each part of the core takes from the settings record, in one place: a worker's block, an
// exchange or the engine gets a copy made here, so a changed preference applies to the next one.

#include <string>

#include "player/cddb/cddb_query.h"
#include "player/cddb/submission.h"
#include "player/database/disque_object.h"
#include "player/database/export_formats.h"
#include "player/net/http_options.h"
#include "player/net/update_worker.h"
#include "player/playback/engine_services.h"
#include "player/settings/settings.h"

namespace kv::playback {
class PlayerEngine;
}

namespace kv::app {

// "UseProxy", "ProxyAddress", "ProxyPort", "UseProxyAuthentication" and the login and password.
net::ProxySettings ProxyFrom(const settings::Settings& s);
// The proxy and the CDDB hello words (the two parts of "Email").
net::HttpOptions HttpOptionsFrom(const settings::Settings& s);
// "CddbSite" with the exchange options above.
cddb::CddbServer CddbServerFrom(const settings::Settings& s);
// The mail of a submission: "SmtpHost" (port 25), from "Email" to "CddbSubmitAddress".
cddb::Submission SubmissionFrom(const db::CDisqueObject& disc, const settings::Settings& s);
// The online update: the update account, the FTP firewall values (a direct log-on unless "UseProxy"
// is on), the public key, the proxy; the product code and version of the string table. `host`
// replaces the update server when not empty.
net::UpdateRequest UpdateRequestFrom(const settings::Settings& s, const std::string& host = {});
// The text export options of the "misc" values.
db::ExportOptions ExportOptionsFrom(const settings::Settings& s);
// What the engine reads; a time or title mode out of range reads as 0.
playback::EngineSettings EngineSettingsFrom(const settings::Settings& s, bool socketsAvailable = true);
// What the engine changes by command and the player keeps between runs: the user's time mode (a
// scan's forced display mode is not kept), the title mode and the volume. True when one changed.
bool KeepEngineState(const playback::PlayerEngine& engine, settings::Settings& s);

}  // namespace kv::app
