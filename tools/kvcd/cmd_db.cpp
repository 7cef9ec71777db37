// kvcd db ...: the disc database from the terminal.

#include <cstdio>
#include <filesystem>

#include "platform/codepage.h"
#include "player/database/database_file.h"
#include "tools/kvcd/commands.h"

namespace kv::kvcd {

namespace {

std::string Utf8(const std::string& ansi) { return platform::AnsiToUtf8(ansi); }

// Walks any database file from its first record; a damaged record ends the walk with exit 1.
int Dump(const std::vector<std::string>& args) {
  if (args.size() != 1) return BadArguments("usage: kvcd db dump FILE");
  auto reader = db::RecordReader::Open(args[0]);
  if (!reader) return Failed("cannot open " + args[0]);
  if (reader->FileSize() < db::kDatabaseHeaderSize) return Failed(args[0] + " is shorter than a database header");
  db::CDisqueObject disc;
  std::uint64_t position = db::kDatabaseHeaderSize;
  bool first = true;
  while (position < reader->FileSize()) {
    const bool ok = first ? reader->ReadAt(static_cast<std::int64_t>(position), disc) : reader->ReadNext(disc);
    first = false;
    if (!ok) {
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

}  // namespace

int RunDbCommand(const Invocation& inv) {
  if (inv.args.empty()) return BadArguments("usage: kvcd db dump|create|list|show|search|delete|pack ...");
  const std::string& verb = inv.args[0];
  const std::vector<std::string> rest(inv.args.begin() + 1, inv.args.end());
  if (verb == "dump") return Dump(rest);
  return BadArguments("unknown db command '" + verb + "'");
}

}  // namespace kv::kvcd
