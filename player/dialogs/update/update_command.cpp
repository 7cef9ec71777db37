/*
 * Drives the online update command as a loop of the connection page and the progress page. Each
 * round stores the accepted entries in the session, builds the worker's request from the stored
 * settings and runs a fresh progress page. Its end decides what follows: another round, handing
 * the patch to applyPatch, or deleting it with DiscardPatch.
 */
#include "player/dialogs/update/update_command.h"

#include <filesystem>

#include "player/dialogs/update/connection_page.h"
#include "player/dialogs/update/progress_page.h"

namespace kv::dialogs {

void DiscardPatch(const std::string& patchPath) {
  if (patchPath.empty()) return;
  const std::filesystem::path patch(patchPath);
  // Both removals report through this error_code, so a missing file or a non-empty folder fails
  // quietly instead of throwing.
  std::error_code ignored;
  std::filesystem::remove(patch, ignored);
  // Only the worker's own folder goes, and only once nothing else is in it.
  const std::filesystem::path folder = patch.parent_path();
  if (folder.filename().string().rfind("kvcd-update-", 0) == 0) std::filesystem::remove(folder, ignored);
}

UpdateCommandEnd RunOnlineUpdate(const UpdateCommandContext& context, QWidget* parent) {
  // Carried over all rounds: once any round reached the server, Retry skips the connection page.
  bool serverReached = false;
  bool askConnection = true;
  for (;;) {
    if (askConnection) {
      CConnectionPage connection(ConnectionEntriesFrom(context.session.Current()), parent);
      if (connection.exec() != QDialog::Accepted) return UpdateCommandEnd::Cancelled;
      const ConnectionEntries entries = connection.Entries();
      context.session.Change([&entries](settings::Settings& s) { StoreConnectionEntries(entries, s); });
    }
    const net::UpdateRequest request = context.request(context.session.Current());
    CUpdateProgressPage progress(
        [request](platform::WorkerBlock& block, net::UpdateState& state) { net::RunUpdate(block, request, state); },
        parent);
    const UpdatePageEnd end = progress.Run();
    serverReached = serverReached || progress.State().serverReached.load();
    // An empty path when no patch is ready, which DiscardPatch ignores.
    const std::string patch = progress.State().patchReady.load() ? progress.State().PatchPath() : std::string();
    switch (end) {
      case UpdatePageEnd::Retry:
        askConnection = !serverReached;
        continue;
      case UpdatePageEnd::ApplyPatch:
        // Only here is the patch kept; Stopped and Closed delete it.
        context.applyPatch(patch);
        return UpdateCommandEnd::PatchApplied;
      case UpdatePageEnd::Stopped:
        DiscardPatch(patch);
        return UpdateCommandEnd::Stopped;
      case UpdatePageEnd::Closed:
        DiscardPatch(patch);
        return UpdateCommandEnd::Closed;
    }
  }
}

}  // namespace kv::dialogs
