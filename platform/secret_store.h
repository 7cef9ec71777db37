#pragma once
// Secrets (the proxy password) are kept out of the registry files: in the Secret Service keyring
// when one runs on the session bus, otherwise in memory for this run only.
//
// Names are short ASCII words ("ProxyAuthenticationPassword"); secrets are Windows-1252 bytes like
// every other text of the program (the keyring holds them as UTF-8).
// Thread rules: a store may be used from any thread, one call at a time per store.

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kv::platform {

class SecretStore {
 public:
  virtual ~SecretStore() = default;
  // The secret stored under `name`; nullopt when there is none (or it can't be reached).
  virtual std::optional<std::string> Lookup(std::string_view name) = 0;
  // How far a stored secret was kept.
  enum class Kept { No, ForSession, Persistently };
  // Stores (replaces) a secret. Only Persistently means it outlives this run: a caller that holds
  // the only other copy (a password found in a hive) must keep that copy otherwise.
  virtual Kept Store(std::string_view name, std::string_view secret) = 0;
  // Removes a secret; true when none is stored afterwards.
  virtual bool Remove(std::string_view name) = 0;
  // True when secrets outlive this run.
  virtual bool Persistent() const = 0;
};

// Secrets in memory, gone at exit.
std::unique_ptr<SecretStore> MakeSessionSecretStore();

// The Secret Service of the session bus (items of the schema "org.corvane.KVCDPlayer", attribute
// "name"), or nullptr when no Secret Service is running on the session bus now. Nothing is started:
// a service that is merely activatable counts as absent, so a headless run never waits on a prompt.
std::unique_ptr<SecretStore> MakeKeyringSecretStore();

// The program's store: the keyring when there is one; else the session store, after one line on
// `warnTo` (nullptr: say nothing) that secrets are kept for this session only. When a keyring write
// fails later, the secret is kept in memory for the session (Store says ForSession) and the same
// warning is printed once. The line starts with the running program's short name and ": ".
std::unique_ptr<SecretStore> OpenSecretStore(std::FILE* warnTo = stderr);
// Same over a given keyring store (nullptr: none); for tests.
std::unique_ptr<SecretStore> MakeProgramSecretStore(std::unique_ptr<SecretStore> keyring, std::FILE* warnTo);

// The warning of OpenSecretStore, after the program name prefix (without the line end).
inline constexpr const char* kSessionOnlySecretsWarning =
    "no Secret Service keyring is running; passwords are kept for this session only";

}  // namespace kv::platform
