/*
 * Loads the settings record once through a SettingsStore over a registry and a secret store, then
 * keeps it and tells every subscriber after each Change. The session either owns the registry and
 * store (OpenProgram) or borrows them (tests). Subscriptions hold only a weak pointer to the
 * shared listener list, so one that outlives its session finds nothing to remove. The database
 * append count lives in an atomic store seeded from the loaded record. Change and Save copy that
 * count into the record first, and setting it writes the profile value at once.
 */
#include "player/app/settings_session.h"

#include <algorithm>
#include <utility>

namespace kv::app {

// Ids start at 1 and only grow, so 0 can mean "no subscription" and an ended id is never handed
// out again; entries stay in subscription order, which is the call order.
struct SettingsSubscription::Listeners {
  int nextId = 1;
  std::vector<std::pair<int, SettingsSession::Listener>> entries;
};

SettingsSubscription::SettingsSubscription(SettingsSubscription&& other) noexcept
    : listeners_(std::move(other.listeners_)), id_(std::exchange(other.id_, 0)) {}

// The subscription this one held is ended first; `other` is left with id 0, so its own destructor
// removes nothing.
SettingsSubscription& SettingsSubscription::operator=(SettingsSubscription&& other) noexcept {
  if (this != &other) {
    Reset();
    listeners_ = std::move(other.listeners_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

// When the session is gone the lock yields null and there is nothing to remove; afterwards id 0
// makes a second Reset, or the destructor, do nothing.
void SettingsSubscription::Reset() {
  if (auto listeners = listeners_.lock()) {
    auto& entries = listeners->entries;
    entries.erase(std::remove_if(entries.begin(), entries.end(), [&](const auto& e) { return e.first == id_; }),
                  entries.end());
  }
  listeners_.reset();
  id_ = 0;
}

// False after Reset, after being moved from, or once the session and its listener list are gone.
bool SettingsSubscription::Active() const { return id_ != 0 && !listeners_.expired(); }

std::unique_ptr<SettingsSession> SettingsSession::OpenProgram(std::FILE* secretWarnings) {
  return std::unique_ptr<SettingsSession>(
      new SettingsSession(std::make_unique<platform::Registry>(), platform::OpenSecretStore(secretWarnings)));
}

// The owning members are declared before the references, and store_ before settings_, so each is
// built before it is used.
SettingsSession::SettingsSession(std::unique_ptr<platform::Registry> registry,
                                 std::unique_ptr<platform::SecretStore> secrets)
    : ownRegistry_(std::move(registry)),
      ownSecrets_(std::move(secrets)),
      registry_(*ownRegistry_),
      secrets_(*ownSecrets_),
      store_(registry_, secrets_),
      settings_(store_.Load()),
      listeners_(std::make_shared<SettingsSubscription::Listeners>()) {
  // Reset, not Set: seeding the count from the value just loaded writes nothing back to the
  // profile.
  appendCount_.Reset(settings_.databaseAppendCount);
}

SettingsSession::SettingsSession(platform::Registry& registry, platform::SecretStore& secrets)
    : registry_(registry),
      secrets_(secrets),
      store_(registry_, secrets_),
      settings_(store_.Load()),
      listeners_(std::make_shared<SettingsSubscription::Listeners>()) {
  appendCount_.Reset(settings_.databaseAppendCount);
}

SettingsSession::~SettingsSession() = default;

void SettingsSession::Change(const std::function<void(settings::Settings&)>& edit) {
  // The count lives in its own store: the record's copy is brought up to date for the edit, and a
  // count the edit set is taken over.
  const int count = appendCount_.Get();
  settings_.databaseAppendCount = count;
  edit(settings_);
  if (settings_.databaseAppendCount != count) appendCount_.Reset(settings_.databaseAppendCount);
  // A listener may end its own or another subscription: call a copy, skipping the ended ones.
  const auto snapshot = listeners_->entries;
  // A listener subscribed during this loop is not in the snapshot, so it is first called on the
  // next Change.
  for (const auto& entry : snapshot) {
    const auto& now = listeners_->entries;
    const int id = entry.first;
    if (std::any_of(now.begin(), now.end(), [id](const auto& e) { return e.first == id; })) entry.second(settings_);
  }
}

// A worker may have changed the count through AppendCount since the last Change, so the record
// takes the current value before it is written.
bool SettingsSession::Save() {
  settings_.databaseAppendCount = appendCount_.Get();
  return store_.Save(settings_);
}

bool SettingsSession::WriteProfileInteger(const char* section, const char* name, std::int32_t value) {
  return store_.WriteProfileInteger(section, name, value);
}

// The subscription gets only a weak pointer, so the session stays the one owner of the list.
SettingsSubscription SettingsSession::Subscribe(Listener listener) {
  const int id = listeners_->nextId++;
  listeners_->entries.emplace_back(id, std::move(listener));
  return SettingsSubscription(listeners_, id);
}

// The value is written to "misc"/"DatabaseAppendCount" at once through the session's store, so the
// count is kept without a Save.
void SettingsSession::SessionAppendCount::Set(int count) {
  count_ = count;
  session_.WriteProfileInteger("misc", "DatabaseAppendCount", count);
}

}  // namespace kv::app
