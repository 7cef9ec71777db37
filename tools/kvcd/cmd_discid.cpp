// kvcd discid toc:N,OFFSET1,...,OFFSETN,LEADOUT
// Prints "CDDBID N OFFSET1 ... OFFSETN SECONDS" and "internal ID" (both ids from one place).

#include <cstdio>

#include "player/database/disc_identity.h"
#include "tools/kvcd/commands.h"

namespace kv::kvcd {

int RunDiscidCommand(const Invocation& inv) {
  if (inv.args.size() != 1 || inv.args[0].rfind("toc:", 0) != 0)
    return BadArguments("usage: kvcd discid toc:N,OFFSET1,...,OFFSETN,LEADOUT (frames, lead-in included)");
  std::string error;
  auto toc = db::ParseTocText(std::string_view(inv.args[0]).substr(4), error);
  if (!toc) return BadArguments("bad table of contents: " + error);
  db::CDisqueObject disc;
  db::FillDiscFromToc(*toc, disc);
  std::printf("%08X %zu", static_cast<unsigned>(disc.CddbId), toc->trackOffsets.size());
  for (std::int32_t offset : toc->trackOffsets) std::printf(" %d", offset);
  std::printf(" %d\n", disc.DiscLength);
  std::printf("internal %u\n", static_cast<unsigned>(disc.InternalId));
  return kExitOk;
}

}  // namespace kv::kvcd
