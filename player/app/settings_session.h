#pragma once
// The one owner of the player's settings while it runs: the record loaded at start, the secret
// store of the proxy password, saving, and change notification. Every front end (the window, kvcd,
// the tests) reads and changes the settings through one session; a part that must follow a change
// (the running engine, the lookup's server) subscribes.
//
// Thread rules: Current, Change, Save and Subscribe on the user-interface thread only (kvcd: its one
// thread); listeners are called there, in the order they subscribed. AppendCount() may be used from
// a worker that writes the database (its count is atomic and written at once, the registry being
// safe from any thread).

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "platform/registry.h"
#include "platform/secret_store.h"
#include "player/database/database.h"
#include "player/settings/settings.h"
#include "player/settings/settings_store.h"

namespace kv::app {

class SettingsSession;

// Ends a subscription when it goes (or when Reset); may outlive its session.
class SettingsSubscription {
 public:
  SettingsSubscription() = default;
  ~SettingsSubscription() { Reset(); }
  SettingsSubscription(SettingsSubscription&& other) noexcept;
  SettingsSubscription& operator=(SettingsSubscription&& other) noexcept;
  SettingsSubscription(const SettingsSubscription&) = delete;
  SettingsSubscription& operator=(const SettingsSubscription&) = delete;
  void Reset();
  bool Active() const;

 private:
  friend class SettingsSession;
  struct Listeners;
  SettingsSubscription(std::weak_ptr<Listeners> listeners, int id) : listeners_(std::move(listeners)), id_(id) {}
  std::weak_ptr<Listeners> listeners_;
  int id_ = 0;
};

class SettingsSession {
 public:
  using Listener = std::function<void(const settings::Settings&)>;

  // The running program's settings: the registry files of the XDG folders and the keyring (else the
  // session's own secret store, announced on `secretWarnings` when not null).
  static std::unique_ptr<SettingsSession> OpenProgram(std::FILE* secretWarnings = nullptr);
  // Over a given registry and secret store (tests); both must outlive the session. Loads at once.
  SettingsSession(platform::Registry& registry, platform::SecretStore& secrets);
  ~SettingsSession();
  SettingsSession(const SettingsSession&) = delete;
  SettingsSession& operator=(const SettingsSession&) = delete;

  const settings::Settings& Current() const { return settings_; }
  // Changes the record through `edit`, then tells every subscriber (also when nothing changed: the
  // preferences sheet's OK applies what it shows).
  void Change(const std::function<void(settings::Settings&)>& edit);
  // Writes the whole record (the append count as it is now); false when the hive or the password
  // could not be kept (see SettingsStore::Save).
  bool Save();
  // Why the last save or write failed (empty when nothing is known).
  const std::string& LastProblem() const { return store_.LastProblem(); }
  // Writes one profile value at once, as the player does for a few values during the run.
  bool WriteProfileInteger(const char* section, const char* name, std::int32_t value);

  [[nodiscard]] SettingsSubscription Subscribe(Listener listener);

  // "DatabaseAppendCount", written at once at every change (one store for every writer).
  db::AppendCountStore& AppendCount() { return appendCount_; }

  platform::Registry& Registry() { return registry_; }
  platform::SecretStore& Secrets() { return secrets_; }

 private:
  class SessionAppendCount final : public db::AppendCountStore {
   public:
    explicit SessionAppendCount(SettingsSession& session) : session_(session) {}
    int Get() const override { return count_.load(); }
    void Set(int count) override;
    void Reset(int count) { count_ = count; }

   private:
    SettingsSession& session_;
    std::atomic<int> count_{0};
  };

  SettingsSession(std::unique_ptr<platform::Registry> registry, std::unique_ptr<platform::SecretStore> secrets);

  std::unique_ptr<platform::Registry> ownRegistry_;
  std::unique_ptr<platform::SecretStore> ownSecrets_;
  platform::Registry& registry_;
  platform::SecretStore& secrets_;
  settings::SettingsStore store_;
  settings::Settings settings_;
  SessionAppendCount appendCount_{*this};
  std::shared_ptr<SettingsSubscription::Listeners> listeners_;
};

}  // namespace kv::app
