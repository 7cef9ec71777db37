// kvcd update [--apply] [--server HOST]
// The online update: check, download, signature check and expansion; prints the progress page's
// result line, then its second line on errors or the patch program's path on success. The patch is
// started only with --apply.

#include <cstdio>
#include <unistd.h>

#include "platform/codepage.h"
#include "platform/files.h"
#include "player/app/settings_mappings.h"
#include "player/app/settings_session.h"
#include "player/net/patch_launcher.h"
#include "player/net/update_texts.h"
#include "player/net/update_worker.h"
#include "tools/kvcd/commands.h"

namespace kv::kvcd {
namespace {

void Print(const std::string& ansi) { std::printf("%s\n", platform::AnsiToUtf8(ansi).c_str()); }

}  // namespace

int RunUpdateCommand(const Invocation& inv) {
  Options options;
  std::string error;
  if (!SplitOptions(inv.args, {"--server"}, {"--apply"}, options, error)) return BadArguments(error);
  if (!options.words.empty()) return BadArguments("usage: kvcd update [--apply] [--server HOST]");
  const std::string* server = options.Find("--server");

  const auto session = app::SettingsSession::OpenProgram();
  const net::UpdateRequest request = app::UpdateRequestFrom(session->Current(), server ? *server : std::string());
  net::UpdateState state;
  platform::WorkerBlock block;
  // On a terminal, the progress page's download lines, refreshed as the page does (every 600 ms).
  const bool terminal = ::isatty(2) != 0;
  int ticks = 0;
  bool shown = false;
  platform::RunAndWait(
      block, [&](platform::WorkerBlock& b) { net::RunUpdate(b, request, state); },
      [&](const platform::WorkerBlock&) {
        if (!terminal || state.stage != static_cast<int>(net::UpdateStage::Downloading) || ++ticks % 6 != 0) return;
        std::string line = net::DownloadingLine(state.download.expectedSize);
        if (state.download.received > 0) line += "  " + net::ReceivedLine(state.download.received);
        std::fprintf(stderr, "\r%s   ", line.c_str());
        shown = true;
      });
  if (shown) std::fprintf(stderr, "\n");

  const int result = block.result;
  const net::UpdateResultLines lines = net::ResultLines(result);
  Print(lines.first);
  if (result == net::kUpdateNoNewer) return kExitOk;
  if (result != net::kUpdateSuccess) {
    if (!lines.second.empty()) Print(lines.second);
    return kExitFailed;
  }
  const std::string patch = state.PatchPath();
  // File-system bytes, printed as they are: no code-page conversion.
  std::printf("%s\n", patch.c_str());
  if (!options.Has("--apply")) return kExitOk;
  if (!net::ApplyPatch(patch, platform::ProgramFolder())) return Failed("the patch program could not be started");
  return kExitOk;
}

}  // namespace kv::kvcd
