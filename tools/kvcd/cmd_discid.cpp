// kvcd discid toc:N,OFFSET1,...,OFFSETN,LEADOUT | IMAGE | DEVICE
// Prints "CDDBID N OFFSET1 ... OFFSETN SECONDS" and "internal ID" (both ids from one place), then
// the CD-TEXT an image or a disc carries ("cd-text performer: ...", "cd-text track 01: ...").

#include <cstdio>

#include "platform/codepage.h"
#include "player/database/disc_identity.h"
#include "player/playback/source_toc.h"
#include "tools/kvcd/commands.h"
#include "tools/kvcd/disc_argument.h"

namespace kv::kvcd {

int RunDiscidCommand(const Invocation& inv) {
  if (inv.args.size() != 1)
    return BadArguments("usage: kvcd discid toc:N,OFFSET1,...,OFFSETN,LEADOUT (frames, lead-in included) | IMAGE | DEVICE");
  int status = kExitFailed;
  const std::optional<playback::SourceDisc> source = DiscOfArgument(inv.args[0], status);
  if (!source) return status;
  const db::TableOfContents& toc = source->toc;
  db::CDisqueObject disc;
  db::FillDiscFromToc(toc, disc);
  std::printf("%08X %zu", static_cast<unsigned>(disc.CddbId), toc.trackOffsets.size());
  for (std::int32_t offset : toc.trackOffsets) std::printf(" %d", offset);
  std::printf(" %d\n", disc.DiscLength);
  std::printf("internal %u\n", static_cast<unsigned>(disc.InternalId));
  // The titles an image or a drive's disc carries (CD-TEXT), for the terminal in UTF-8.
  if (const auto& text = source->text) {
    if (!text->artist.empty()) std::printf("cd-text performer: %s\n", platform::AnsiToUtf8(text->artist).c_str());
    if (!text->title.empty()) std::printf("cd-text title: %s\n", platform::AnsiToUtf8(text->title).c_str());
    for (size_t t = 0; t < text->trackTitles.size(); ++t)
      if (!text->trackTitles[t].empty())
        std::printf("cd-text track %02zu: %s\n", t + 1, platform::AnsiToUtf8(text->trackTitles[t]).c_str());
  }
  return kExitOk;
}

}  // namespace kv::kvcd
