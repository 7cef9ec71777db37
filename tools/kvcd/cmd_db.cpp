// kvcd db ...: the disc database from the terminal (all commands take --data-dir DIR).

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/worker.h"
#include "player/app/player_database.h"
#include "player/app/settings_session.h"
#include "player/database/database.h"
#include "player/database/pack.h"
#include "tools/kvcd/commands.h"
#include "tools/kvcd/terminal_prompter.h"

namespace kv::kvcd {

namespace {

// Converts single-byte database text to UTF-8 for the terminal.
std::string Utf8(std::string_view ansi) { return platform::AnsiToUtf8(ansi); }

// --data-dir takes precedence; without it the platform's data folder is used.
std::filesystem::path Folder(const Invocation& inv) {
  return inv.dataDir.empty() ? std::filesystem::path(platform::DataFolder()) : std::filesystem::path(inv.dataDir);
}

}  // namespace

// The callback handed to every PlayerDatabase here. The notice is printed first, and any status
// other than kPackDone is reported as a failed pack.
void ReportAutomaticPack(const db::PackOutcome& outcome) {
  if (!outcome.notice.empty()) std::fprintf(stderr, "kvcd: %s\n", Utf8(outcome.notice).c_str());
  if (outcome.status == db::kPackDone)
    std::fprintf(stderr, "kvcd: the database was packed automatically (%zu discs)\n", outcome.discs);
  else
    std::fprintf(stderr, "kvcd: the automatic pack of the database failed; the database is unchanged\n");
}

namespace {

// "WHAT: why" when the database knows why its last write failed.
std::string WithCause(const std::string& what, const db::Database& database) {
  // The cause is appended only when the database recorded one, and it is converted to UTF-8.
  return database.LastFailure().empty() ? what : what + ": " + Utf8(database.LastFailure());
}

// Prints one line per disc: the CDDB id as eight upper-case hex digits, the internal id, the
// record position, the track count, the length, then artist / title.
void PrintEntry(const db::IndexEntryView& v) {
  std::printf("%08X %u %d %d %d %s / %s\n", static_cast<unsigned>(v.CddbId), static_cast<unsigned>(v.InternalId),
              v.RecordPos, v.TrackCount, v.DiscLength, Utf8(v.Artist).c_str(), Utf8(v.Title).c_str());
}

// ID: eight hex digits (CDDB id) or i:DECIMAL (internal id).
bool ParseDiscId(const std::string& text, std::int32_t& cddbId, std::int32_t& internalId) {
  // On success exactly one of the two ids carries the parsed value and the other stays 0.
  cddbId = internalId = 0;
  std::uint32_t value = 0;
  // The "i:" prefix is matched at position 0 only. "i:" alone, "i:12x" and values above 32 bits
  // all fail, and the value is cast to int32 keeping its bit pattern.
  if (text.rfind("i:", 0) == 0) {
    auto [end, ec] = std::from_chars(text.data() + 2, text.data() + text.size(), value, 10);
    if (text.size() == 2 || ec != std::errc() || end != text.data() + text.size()) return false;
    internalId = static_cast<std::int32_t>(value);
    return true;
  }
  // from_chars accepts no "0x" prefix and no sign, and the length must be exactly 8. So "0000001A"
  // is accepted and "1A" is refused.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (text.size() != 8 || ec != std::errc() || end != text.data() + text.size()) return false;
  cddbId = static_cast<std::int32_t>(value);
  return true;
}

// Walks any database file from its first record; a damaged record ends the walk with exit 1.
int Dump(const std::vector<std::string>& args) {
  // Reads the file directly without opening a PlayerDatabase, so any copy of a database file can
  // be walked.
  if (args.size() != 1) return BadArguments("usage: kvcd db dump FILE");
  auto reader = db::RecordReader::Open(args[0]);
  if (!reader) return Failed("cannot open " + args[0]);
  // The size is checked before the signature, so a short file gets its own message.
  if (reader->FileSize() < db::kDatabaseHeaderSize) return Failed(args[0] + " is shorter than a database header");
  if (!reader->HasDatabaseHeader())
    return Failed(args[0] + " is not a database: it does not begin with \"" + db::kDatabaseSignature + "\"");
  db::CDisqueObject disc;
  std::uint64_t position = db::kDatabaseHeaderSize;
  bool first = true;
  while (position < reader->FileSize()) {
    // The first record is read by position just after the header, and later records follow on.
    // Reading the position back from the reader keeps every printed position at the start of a
    // record.
    const bool ok = first ? reader->ReadAt(static_cast<std::int64_t>(position), disc) : reader->ReadNext(disc);
    first = false;
    if (!ok) {
      // stdout is flushed so the records already listed appear before the error.
      std::fflush(stdout);
      return Failed("damaged record at position " + std::to_string(position) + " (" + reader->FailureReason() +
                    "); the walk stops here");
    }
    std::printf("%llu %08X %u %d %s / %s\n", static_cast<unsigned long long>(position),
                static_cast<unsigned>(disc.CddbId), static_cast<unsigned>(disc.InternalId), disc.TrackCount(),
                Utf8(disc.Artist).c_str(), Utf8(disc.Title).c_str());
    position = reader->Position();
  }
  return kExitOk;
}

// Opens the database of the data folder; nullptr (after a message) when there is none.
enum class IndexUse { Read, Write, None };
// Checks that the database file exists before anything is opened. Write calls Open, Read calls
// OpenForReading and None opens neither; the result of either Open is not checked here.
std::unique_ptr<app::PlayerDatabase> OpenExisting(const Invocation& inv, app::SettingsSession& session,
                                                  platform::Prompter& prompter, IndexUse use) {
  auto database = std::make_unique<app::PlayerDatabase>(session, prompter, ReportAutomaticPack, Folder(inv));
  if (!std::filesystem::exists(database->Database().DatabasePath())) {
    Failed("no database in " + Folder(inv).string() + " (see kvcd db create)");
    return nullptr;
  }
  if (use == IndexUse::Write)
    database->Open();
  else if (use == IndexUse::Read)
    database->OpenForReading();
  return database;
}

void ProgressBar(const platform::WorkerBlock& block) {
  const long long total = block.total.load(), done = block.progress.load();
  const int width = 40;
  // The bar has 40 cells: for example, 30 done of 120 fills 30*40/120 = 10 cells. A total of 0
  // leaves the bar empty instead of dividing by zero.
  const int filled = total > 0 ? static_cast<int>(done * width / total) : 0;
  // The leading carriage return redraws the bar in place on stderr.
  std::fprintf(stderr, "\r[%-*s] %lld/%lld", width, std::string(static_cast<std::size_t>(filled), '#').c_str(), done,
               total);
  std::fflush(stderr);
}

int Pack(db::Database& database) {
  platform::WorkerBlock block;
  db::PackOutcome outcome;
  platform::RunAndWait(block, [&](platform::WorkerBlock& b) { outcome = db::ReindexAndPack(database, b); },
                       ProgressBar);
  // Ends the progress line before any later message.
  std::fprintf(stderr, "\n");
  // The append count is reset whatever the pack's outcome.
  database.AppendCount().Set(0);
  if (!outcome.notice.empty()) std::fprintf(stderr, "kvcd: %s\n", Utf8(outcome.notice).c_str());
  if (outcome.status != db::kPackDone) return Failed("the database could not be packed; it is unchanged");
  std::printf("packed: %zu discs, %llu bytes\n", outcome.discs,
              static_cast<unsigned long long>(std::filesystem::file_size(database.DatabasePath())));
  return kExitOk;
}

int Show(db::Database& database, const std::string& idText) {
  std::int32_t cddbId, internalId;
  if (!ParseDiscId(idText, cddbId, internalId))
    return BadArguments("ID is eight hexadecimal digits (CDDB id) or i:DECIMAL (internal id)");
  // The disc the index knows under this id, loaded by both its ids as the player would.
  const db::DiscIndex::EntryId entry = database.Index().FirstMatching(cddbId, internalId);
  if (entry == db::DiscIndex::kNoEntry) return Failed("no disc " + idText + " in the database");
  db::CDisqueObject disc;
  disc.CddbId = database.Index().View(entry).CddbId;
  disc.InternalId = database.Index().View(entry).InternalId;
  if (!database.LoadFromDatabase(disc)) return Failed("the record of disc " + idText + " can't be read");
  auto line = [](const char* name, const std::string& text) {
    std::printf("%s: %s\n", name, Utf8(text).c_str());
  };
  line("Title", disc.Title);
  line("Artist", disc.Artist);
  line("Copyright", disc.Copyright);
  line("Category", disc.Category);
  line("Year", disc.Year);
  line("ExtendedData", disc.ExtendedData);
  std::printf("Revision: %d\nDiscLength: %d\nInternalId: %u\nCddbId: %08X\n", disc.Revision, disc.DiscLength,
              static_cast<unsigned>(disc.InternalId), static_cast<unsigned>(disc.CddbId));
  std::printf("LeadOut: %d:%02d (%d frames)\n", disc.LeadOutMin, disc.LeadOutSec, disc.LeadOutFrame);
  line("CddbServer", disc.CddbServer);
  std::printf("CddbDate: %d\nCddbTime: %d\nTracks: %d\n", disc.CddbDate, disc.CddbTime, disc.TrackCount());
  for (int i = 0; i < disc.TrackCount(); ++i) {
    const db::CTrackObject& t = disc.Tracks[static_cast<std::size_t>(i)];
    // Each track prints its number, start as m:ss.ff, length as m:ss.ff, length in seconds and
    // title, with extended data in brackets when there is any.
    std::printf("  %2d %d:%02d.%02d %d:%02d.%02d %ds %s", i + 1, t.StartMin, t.StartSec, t.StartFrame, t.LengthMin,
                t.LengthSec, t.LengthFrame, t.LengthSeconds, Utf8(t.Title).c_str());
    if (!t.ExtendedData.empty()) std::printf(" [%s]", Utf8(t.ExtendedData).c_str());
    std::printf("\n");
  }
  std::printf("PlayList:");
  // Play-list entries are stored from 0 and printed from 1.
  for (std::uint32_t p : disc.PlayList) std::printf(" %u", p + 1);
  std::printf("\n");
  return kExitOk;
}

int Search(db::Database& database, const std::vector<std::string>& args) {
  Options options;
  std::string error;
  if (!SplitOptions(args, {"--title", "--artist", "--category", "--copyright", "--year", "--extended"}, {}, options,
                    error))
    return BadArguments(error);
  if (!options.words.empty()) return BadArguments("unexpected '" + options.words[0] + "'");
  // Each criterion typed in UTF-8 is converted to single-byte text; an absent option gives an
  // empty string.
  auto value = [&](const char* name) {
    const std::string* v = options.Find(name);
    return v ? platform::Utf8ToAnsi(*v) : std::string();
  };
  // The values are given by position, so their order must match the member order of
  // SearchCriteria.
  const db::SearchCriteria criteria{value("--title"),     value("--artist"), value("--category"),
                                    value("--copyright"), value("--year"),   value("--extended")};
  platform::WorkerBlock block;
  std::vector<db::DiscIndex::EntryId> found;
  platform::RunAndWait(block, [&](platform::WorkerBlock& b) { found = database.SearchDiscs(criteria, b); });
  // Found entries are printed in the order the search returns them.
  for (db::DiscIndex::EntryId id : found) PrintEntry(database.Index().View(id));
  return kExitOk;
}

}  // namespace

int RunDbCommand(const Invocation& inv) {
  if (inv.args.empty())
    return BadArguments("usage: kvcd db create|list|show ID|search [...]|delete ID|pack|dump FILE");
  const std::string& verb = inv.args[0];
  const std::vector<std::string> rest(inv.args.begin() + 1, inv.args.end());
  // dump, import and export are dispatched before the session and prompter are created.
  if (verb == "dump") return Dump(rest);
  if (verb == "import" || verb == "export") return RunDbImportExport(inv);

  TerminalPrompter prompter;
  const auto session = app::SettingsSession::OpenProgram();
  if (verb == "create") {
    if (!rest.empty()) return BadArguments("usage: kvcd db create");
    app::PlayerDatabase database(*session, prompter, ReportAutomaticPack, Folder(inv));
    if (!database.Open()) return Failed("cannot create " + database.Database().DatabasePath().string());
    // The index is written when it changed or when its file is missing, so create leaves an index
    // file next to a new database.
    if ((database.Database().IndexChanged() || !std::filesystem::exists(database.Database().IndexPath())) &&
        !database.Database().SaveIndex())
      return Failed(WithCause("the index could not be saved", database.Database()));
    return kExitOk;
  }
  if (verb == "list") {
    if (!rest.empty()) return BadArguments("usage: kvcd db list");
    auto database = OpenExisting(inv, *session, prompter, IndexUse::Read);
    if (!database) return kExitFailed;
    const db::DiscIndex& index = database->Database().Index();
    // Lists the discs in index order, reading only the index.
    for (std::size_t i = 0; i < index.Count(); ++i) PrintEntry(index.ViewAt(i));
    return kExitOk;
  }
  if (verb == "show") {
    if (rest.size() != 1) return BadArguments("usage: kvcd db show ID");
    auto database = OpenExisting(inv, *session, prompter, IndexUse::Read);
    if (!database) return kExitFailed;
    return Show(database->Database(), rest[0]);
  }
  if (verb == "search") {
    auto database = OpenExisting(inv, *session, prompter, IndexUse::Read);
    if (!database) return kExitFailed;
    return Search(database->Database(), rest);
  }
  if (verb == "delete") {
    if (rest.size() != 1) return BadArguments("usage: kvcd db delete ID");
    std::int32_t cddbId, internalId;
    if (!ParseDiscId(rest[0], cddbId, internalId))
      return BadArguments("ID is eight hexadecimal digits (CDDB id) or i:DECIMAL (internal id)");
    auto database = OpenExisting(inv, *session, prompter, IndexUse::Write);
    if (!database) return kExitFailed;
    db::Database& discs = database->Database();
    // The existence check comes first, so an unknown id gives "no disc" and not a deletion
    // failure.
    if (discs.Index().FirstMatching(cddbId, internalId) == db::DiscIndex::kNoEntry)
      return Failed("no disc " + rest[0] + " in the database");
    // The deletion saves the index itself, under the same lock.
    if (!discs.DeleteDisc(cddbId, internalId)) return Failed(WithCause("the disc was not deleted", discs));
    // A recorded failure after a successful deletion means the index save failed.
    if (!discs.LastFailure().empty())
      return Failed("the disc was deleted, but the index could not be saved (" + Utf8(discs.LastFailure()) +
                    "); it is rebuilt at the next start");
    return kExitOk;
  }
  if (verb == "pack") {
    if (!rest.empty()) return BadArguments("usage: kvcd db pack");
    // The pack rebuilds the index from the file (and keeps a damaged tail aside itself).
    auto database = OpenExisting(inv, *session, prompter, IndexUse::None);
    if (!database) return kExitFailed;
    return Pack(database->Database());
  }
  // Any other verb is reported as an unknown db command.
  return BadArguments("unknown db command '" + verb + "'");
}

}  // namespace kv::kvcd
