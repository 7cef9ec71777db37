#pragma once
// "Free &Online Update (Internet)...": the connection page, then the progress page, as often as
// " << &Retry " asks (straight to a new progress page once the server was reached in this command),
// and "&Apply Patch..." handing the verified patch program on. A patch program that is not applied
// is deleted with its private folder. User-interface thread only.

#include <QWidget>

#include <functional>
#include <string>

#include "player/app/settings_session.h"
#include "player/net/update_worker.h"

namespace kv::dialogs {

struct UpdateCommandContext {
  app::SettingsSession& session;
  // The worker's request from the settings the connection page has just stored.
  std::function<net::UpdateRequest(const settings::Settings&)> request;
  // "&Apply Patch...": given the path of the patch program whose package's signature checked out.
  std::function<void(const std::string& patchPath)> applyPatch;
};

enum class UpdateCommandEnd { Cancelled, Stopped, Closed, PatchApplied };

UpdateCommandEnd RunOnlineUpdate(const UpdateCommandContext& context, QWidget* parent = nullptr);

// Deletes a patch program the worker left and the private folder it lies in.
void DiscardPatch(const std::string& patchPath);

}  // namespace kv::dialogs
