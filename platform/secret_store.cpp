/*
 * Provides three secret stores behind SecretStore: a mutex-guarded map that lives for the run, a
 * Secret Service keyring reached through libsecret's synchronous calls, and a program store that
 * puts the map in front of the keyring. MakeKeyringSecretStore first asks the session bus whether
 * the Secret Service name has an owner and gives nullptr when it does not. The program store then
 * keeps everything in memory and warns once. Secrets go into the keyring as UTF-8 and come back as
 * Windows-1252 through the codepage helpers.
 */
#include "platform/secret_store.h"

#include <libsecret/secret.h>

#include <cerrno>  // program_invocation_short_name
#include <map>
#include <mutex>

#include "platform/codepage.h"

namespace kv::platform {
namespace {

// Remove always reports success, since no entry is left after the erase.
class SessionSecretStore : public SecretStore {
 public:
  std::optional<std::string> Lookup(std::string_view name) override {
    std::lock_guard lock(mutex_);
    auto it = secrets_.find(std::string(name));
    if (it == secrets_.end()) return std::nullopt;
    return it->second;
  }
  Kept Store(std::string_view name, std::string_view secret) override {
    std::lock_guard lock(mutex_);
    secrets_[std::string(name)] = std::string(secret);
    return Kept::ForSession;
  }
  bool Remove(std::string_view name) override {
    std::lock_guard lock(mutex_);
    secrets_.erase(std::string(name));
    return true;
  }
  bool Persistent() const override { return false; }

 private:
  std::mutex mutex_;
  std::map<std::string, std::string> secrets_;
};

// One static schema shared by every call; items match on the single string attribute "name", and
// the null entry ends the attribute list.
const SecretSchema* Schema() {
  static const SecretSchema schema = {
      "org.corvane.KVCDPlayer",
      SECRET_SCHEMA_NONE,
      {{"name", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
  };
  return &schema;
}

// Frees a GError that a GLib call filled in when the holder goes out of scope, so each early
// return releases it.
struct ErrorHolder {
  GError* error = nullptr;
  ~ErrorHolder() {
    if (error) g_error_free(error);
  }
};

// True when some process owns the Secret Service name on the session bus right now.
bool SecretServiceRunning() {
  // Without a session bus address GDBus would try X11 autolaunch; a headless run has no bus.
  const char* address = g_getenv("DBUS_SESSION_BUS_ADDRESS");
  // With no bus address, the default socket $XDG_RUNTIME_DIR/bus must exist before connecting;
  // without it the answer is false at once.
  if (!address || !*address) {
    const char* runtime = g_getenv("XDG_RUNTIME_DIR");
    if (!runtime) return false;
    std::string bus = std::string(runtime) + "/bus";
    if (!g_file_test(bus.c_str(), G_FILE_TEST_EXISTS)) return false;
  }
  ErrorHolder err;
  GDBusConnection* connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &err.error);
  if (!connection) return false;
  // Asks the bus daemon NameHasOwner, waiting at most 5000 ms; a failed call leaves owned false.
  // Only a current owner counts, so nothing is activated.
  GVariant* reply = g_dbus_connection_call_sync(
      connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
      g_variant_new("(s)", "org.freedesktop.secrets"), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 5000,
      nullptr, &err.error);
  bool owned = false;
  if (reply) {
    gboolean has = FALSE;
    g_variant_get(reply, "(b)", &has);
    owned = has;
    g_variant_unref(reply);
  }
  // Drops the reference to the session connection that g_bus_get_sync returned.
  g_object_unref(connection);
  return owned;
}

class KeyringSecretStore : public SecretStore {
 public:
  std::optional<std::string> Lookup(std::string_view name) override {
    ErrorHolder err;
    std::string key(name);
    // A missing item and a failed lookup both give nullptr and so nullopt; the error text is
    // discarded.
    gchar* found = secret_password_lookup_sync(Schema(), nullptr, &err.error, "name", key.c_str(), nullptr);
    if (!found) return std::nullopt;
    // Keyring text is UTF-8; it is converted back to Windows-1252 bytes before the GLib string is
    // freed.
    std::string secret = Utf8ToAnsi(found);
    secret_password_free(found);
    return secret;
  }
  Kept Store(std::string_view name, std::string_view secret) override {
    ErrorHolder err;
    std::string key(name);
    std::string utf8 = AnsiToUtf8(secret);
    std::string label = "KV-CDPlayer " + key;
    // Stored in the default collection under the label "KV-CDPlayer <name>". A refused write gives
    // Kept::No, never ForSession, so any fallback is left to the caller.
    return secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), utf8.c_str(), nullptr,
                                      &err.error, "name", key.c_str(), nullptr) != FALSE
               ? Kept::Persistently
               : Kept::No;
  }
  bool Remove(std::string_view name) override {
    ErrorHolder err;
    std::string key(name);
    secret_password_clear_sync(Schema(), nullptr, &err.error, "name", key.c_str(), nullptr);
    // True whenever the call raised no error, so removing a name that was never stored also counts
    // as success.
    return err.error == nullptr;
  }
  bool Persistent() const override { return true; }
};

// The keyring, with the session store behind it for what the keyring refuses.
class ProgramSecretStore : public SecretStore {
 public:
  // A null keyring means session-only from the start, so the warning is printed at once.
  ProgramSecretStore(std::unique_ptr<SecretStore> keyring, std::FILE* warnTo)
      : keyring_(std::move(keyring)), warnTo_(warnTo) {
    if (!keyring_) Warn();
  }
  std::optional<std::string> Lookup(std::string_view name) override {
    // The session copy is checked first: it only holds secrets the keyring refused, which are
    // newer than any copy the keyring may still hold.
    if (auto s = session_.Lookup(name)) return s;
    return keyring_ ? keyring_->Lookup(name) : std::nullopt;
  }
  Kept Store(std::string_view name, std::string_view secret) override {
    if (keyring_ && keyring_->Store(name, secret) == Kept::Persistently) {
      // A successful keyring write drops any session copy so later lookups reach the keyring's
      // value.
      session_.Remove(name);
      return Kept::Persistently;
    }
    // Falls back to memory whether the keyring is absent or refused the write; the session store
    // always answers ForSession.
    Warn();
    return session_.Store(name, secret);
  }
  bool Remove(std::string_view name) override {
    session_.Remove(name);
    // The result comes from the keyring alone; without one, the session erase is enough.
    return keyring_ ? keyring_->Remove(name) : true;
  }
  bool Persistent() const override { return keyring_ != nullptr; }

 private:
  // Prints at most once per store and not at all when warnTo is null; the stream is flushed right
  // away.
  void Warn() {
    if (warned_ || !warnTo_) return;
    warned_ = true;
    std::fprintf(warnTo_, "%s: %s\n", program_invocation_short_name, kSessionOnlySecretsWarning);
    std::fflush(warnTo_);
  }

  std::unique_ptr<SecretStore> keyring_;
  SessionSecretStore session_;
  std::FILE* warnTo_;
  bool warned_ = false;
};

}  // namespace

std::unique_ptr<SecretStore> MakeSessionSecretStore() { return std::make_unique<SessionSecretStore>(); }

std::unique_ptr<SecretStore> MakeKeyringSecretStore() {
  // Checked once, when the store is made; a service that stops later shows up as failing calls
  // (Lookup nullopt, Store No).
  if (!SecretServiceRunning()) return nullptr;
  return std::make_unique<KeyringSecretStore>();
}

std::unique_ptr<SecretStore> OpenSecretStore(std::FILE* warnTo) {
  return MakeProgramSecretStore(MakeKeyringSecretStore(), warnTo);
}

std::unique_ptr<SecretStore> MakeProgramSecretStore(std::unique_ptr<SecretStore> keyring, std::FILE* warnTo) {
  return std::make_unique<ProgramSecretStore>(std::move(keyring), warnTo);
}

}  // namespace kv::platform
