#pragma once
// The registry: three hives of keys and values, as the player and the installer expect them.
//
// Keys are addressed by a hive and a path of names joined by '\' ("Software\Corvane\KV-CDPlayer 2.5\prefs");
// an empty path is the hive's root. Key and value names compare ignoring case (ASCII and the
// Windows-1252 letters) and keep the spelling they were created with. A value is a REG_SZ text
// (single-byte, stored as given) or a REG_DWORD; the value named "" is the key's default value.
//
// Persistence (see HiveStorage): every change is written through to the hive's file at once, or,
// inside a Registry::Batch, once when the outermost batch ends. A write locks the hive across
// processes, reads the file again, replays this object's pending changes on top of what it holds
// then and replaces the file atomically. So concurrent writers lose nothing of each other's
// unrelated values (for the same value the later write wins; WriteValueIfUnchanged lets an earlier
// change made elsewhere win) and the file is always one complete hive. Reads see the file's current
// content: a hive is re-read when its file changed.
//
// A hive file that can't be parsed (a cut one included: its last line has no line end) is renamed
// aside with a ".damaged-..." suffix and the hive reads as empty; when it can't be set aside, the hive
// reads as empty and writes to it fail, so the damaged file is never overwritten. A hive file the user
// may not read, or that can't be read for a passing reason (no descriptors left, I/O error), is left
// alone: the hive reads as empty and writes fail until it reads again. Each of these events is told
// once through the notice handler (one line, no line end); LastProblem says why a write failed.
//
// Thread rules: a Registry may be used from any thread; every call takes its internal mutex.
// No call throws; failures are returned.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv::platform {

enum class Hive { CurrentUser, LocalMachine, ClassesRoot };
inline constexpr Hive kAllHives[] = {Hive::CurrentUser, Hive::LocalMachine, Hive::ClassesRoot};

// "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_CLASSES_ROOT".
const char* HiveName(Hive hive);

enum class ValueType { Text, Dword };  // REG_SZ, REG_DWORD

struct RegistryValue {
  std::string name;  // "" = the default value
  ValueType type = ValueType::Text;
  std::string text;      // when type == Text
  std::uint32_t dword = 0;  // when type == Dword
  bool operator==(const RegistryValue&) const = default;
};

// Same type and data (the names aside).
bool SameValueData(const RegistryValue& a, const RegistryValue& b);

// Where hives live. The file storage keeps each hive in a REGEDIT4 text file; tests use memory.
class HiveStorage {
 public:
  // Identity of one stored version of a hive, to notice changes made by another process.
  struct Stamp {
    std::uint64_t a = 0, b = 0, c = 0, d = 0;
    bool operator==(const Stamp&) const = default;
  };
  // Unreadable: the stored hive is not a hive file (not a regular file, far too large): set aside.
  // Denied: the user may not read it (permissions). Failed: reading failed for a passing reason (no
  // descriptors left, an I/O error...). Both: the stored hive is left as it is, reads as empty for now
  // and is not written until it can be read again.
  enum class LoadStatus { Ok, Missing, Unreadable, Denied, Failed };
  struct Loaded {
    LoadStatus status = LoadStatus::Missing;
    std::string bytes;
    Stamp stamp;
    std::string problem;  // Denied, Failed: what went wrong, for a notice
  };
  // Holds a hive exclusively (across processes for files) while it lives.
  class Lock {
   public:
    virtual ~Lock() = default;
  };

  virtual ~HiveStorage() = default;
  // nullptr when the lock can't be taken (then nothing is written), with why in `problem`.
  virtual std::unique_ptr<Lock> LockHive(Hive hive, std::string& problem) = 0;
  virtual Loaded Load(Hive hive) = 0;
  // Cheap check for a change: the stamp Load would report now (Missing gives a zero stamp).
  virtual Stamp CurrentStamp(Hive hive) = 0;
  // Replaces the stored hive as a whole, atomically. Returns the new stamp; nullopt on failure, with
  // why in `problem` (for files: the path and the system's reason, "...: No space left on device").
  virtual std::optional<Stamp> Store(Hive hive, std::string_view bytes, std::string& problem) = 0;
  // Moves a damaged stored hive out of the way (kept, never deleted). Returns where it is kept now
  // ("" when there was nothing to move); nullopt when it can't be moved.
  virtual std::optional<std::string> SetAside(Hive hive) = 0;
};

// The file storage: HKEY_CURRENT_USER in $XDG_CONFIG_HOME/Corvane/HKEY_CURRENT_USER.reg, the
// other two in $XDG_DATA_HOME/Corvane/<hive name>.reg (folders taken when this is called).
// Each hive has a lock file "<hive name>.reg.lock" beside it (flock).
std::unique_ptr<HiveStorage> MakeFileHiveStorage();
// Same, with explicit folders (tests).
std::unique_ptr<HiveStorage> MakeFileHiveStorage(std::string configFolder, std::string dataFolder);
// Hives kept in memory only (tests): see platform/registry_memory.h.
// The REGEDIT4 text of a hive: see platform/registry_format.h.

class Registry {
 public:
  // The storage of the running program (files in the XDG folders); notices go to stderr, after the
  // running program's short name and ": ".
  Registry();
  // Notices go nowhere until a handler is set.
  explicit Registry(std::shared_ptr<HiveStorage> storage);
  ~Registry();
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  // Keys ---------------------------------------------------------------------------------------
  bool KeyExists(Hive hive, std::string_view path);
  // Creates the key and any missing parents; true when it exists afterwards.
  bool CreateKey(Hive hive, std::string_view path);
  // Deletes a key that has no subkeys (with its values); false when missing or it has subkeys.
  bool DeleteKey(Hive hive, std::string_view path);
  // Deletes a key with all its subkeys; false when missing. The root can't be deleted.
  bool DeleteTree(Hive hive, std::string_view path);
  // Names of the direct subkeys, sorted ignoring case; nullopt when the key is missing.
  std::optional<std::vector<std::string>> Subkeys(Hive hive, std::string_view path);
  // Values of a key in the order they were first written; nullopt when the key is missing.
  std::optional<std::vector<RegistryValue>> Values(Hive hive, std::string_view path);

  // Values ---------------------------------------------------------------------------------------
  std::optional<RegistryValue> ReadValue(Hive hive, std::string_view path, std::string_view name);
  // nullopt when the key or value is missing or the value has the other type.
  std::optional<std::string> ReadText(Hive hive, std::string_view path, std::string_view name);
  std::optional<std::uint32_t> ReadDword(Hive hive, std::string_view path, std::string_view name);
  // Write a value, creating the key and its parents; an existing value of the other type is replaced.
  bool WriteText(Hive hive, std::string_view path, std::string_view name, std::string_view text);
  bool WriteDword(Hive hive, std::string_view path, std::string_view name, std::uint32_t value);
  // Either of the two, as `value` says (its name included).
  bool WriteValue(Hive hive, std::string_view path, const RegistryValue& value);
  // false when the key or value is missing.
  bool DeleteValue(Hive hive, std::string_view path, std::string_view name);
  // Writes `value` (its name included) only while the stored value still is `expected` (same type and
  // data; nullopt: no such value), as checked again when the write is stored: a change another
  // program made since `expected` was read is kept. true when written or left for that reason; false
  // when the write failed.
  bool WriteValueIfUnchanged(Hive hive, std::string_view path, const RegistryValue& value,
                             const std::optional<RegistryValue>& expected);

  // Receives one line for each hive set aside ("... kept aside as PATH"), each hive that can't be set
  // aside and each hive that can't be read now; called with the registry's mutex held (don't call back).
  void SetNoticeHandler(std::function<void(const std::string&)> handler);
  // Why the last write or save that failed to be stored failed, in words for the user ("the registry
  // hive HKEY_CURRENT_USER can't be written (PATH: No space left on device)"); empty once a later
  // save stored every pending change.
  std::string LastProblem();

  // Persistence ------------------------------------------------------------------------------------
  // Writes every pending change now (they are pending inside a batch, or after a failed write).
  bool Save();
  // While a Batch lives, changes are kept in memory and written once when the outermost batch ends.
  class Batch {
   public:
    explicit Batch(Registry& registry);
    ~Batch();  // ends the batch, saving (the result is lost; call Commit to see it)
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    // Ends the batch now; the result of the save (true when this was not the outermost batch).
    bool Commit();

   private:
    Registry* registry_;
  };

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Valid key path: at most 512 components of 1 to 255 bytes, no control characters, no empty component
// (a leading or trailing '\' is tolerated and dropped). The empty path is the root.
bool IsValidKeyPath(std::string_view path);

}  // namespace kv::platform
