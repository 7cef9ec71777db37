/*
 * Keeps registry hives as in-memory trees of keys and values, loaded through a HiveStorage and
 * parsed with ParseHive. Each change is applied to the tree at once and also queued as a Change in
 * its hive's pending list. Commit locks the stored hive and reloads it; if another process changed
 * it meanwhile, that version is adopted and the queued changes are replayed before the result is
 * formatted and stored. Current reloads a hive whenever its stored stamp moves, so reads see other
 * processes' writes. One mutex guards all of Impl, and a Batch raises batchDepth so writes stay
 * pending until the outermost batch commits.
 */
#include "platform/registry.h"

#include <cerrno>  // program_invocation_short_name
#include <cstdio>
#include <map>

#include "platform/registry_format.h"

namespace kv::platform {

const char* HiveName(Hive hive) {
  switch (hive) {
    case Hive::CurrentUser: return "HKEY_CURRENT_USER";
    case Hive::LocalMachine: return "HKEY_LOCAL_MACHINE";
    case Hive::ClassesRoot: return "HKEY_CLASSES_ROOT";
  }
  // Reached only with a value outside the listed enumerators.
  return "HKEY_CURRENT_USER";
}

bool SameValueData(const RegistryValue& a, const RegistryValue& b) {
  if (a.type != b.type) return false;
  // Names are not compared, only type and data: texts for Text values, numbers for DWORD values.
  return a.type == ValueType::Text ? a.text == b.text : a.dword == b.dword;
}

namespace {

constexpr std::size_t kMaxValueName = 16383;

// One change made through this object, kept until it is stored, so it can be replayed on top of a
// hive another process changed in the meantime.
struct Change {
  // CreateKey and SetValue create missing keys along the path; the other kinds need their key to
  // exist.
  enum class Kind { CreateKey, DeleteKey, DeleteTree, SetValue, SetValueIfUnchanged, DeleteValue } kind;
  std::vector<std::string> path;
  RegistryValue value;  // SetValue*: the value; DeleteValue: its name
  std::optional<RegistryValue> expected = std::nullopt;  // SetValueIfUnchanged: the value it replaces
};

// An empty path yields the root itself.
RegistryKeyNode* FindKey(RegistryKeyNode& root, const std::vector<std::string>& path) {
  RegistryKeyNode* node = &root;
  for (const std::string& part : path) {
    node = node->FindSubkey(part);
    if (!node) return nullptr;
  }
  return node;
}

RegistryKeyNode& MakeKey(RegistryKeyNode& root, const std::vector<std::string>& path) {
  RegistryKeyNode* node = &root;
  for (const std::string& part : path) node = &node->SubkeyOrCreate(part);
  return *node;
}

bool SameData(const RegistryValue* stored, const std::optional<RegistryValue>& expected) {
  // Both absent counts as equal, so an expected nullopt means the write happens only where no such
  // value exists.
  if (!stored || !expected) return !stored && !expected;
  return SameValueData(*stored, *expected);
}

enum class Applied { Done, Left, Refused };

// Applies a change to a tree. Left: a conditional write that found another value; Refused: it can't
// apply (missing key, subkeys in the way...).
Applied Apply(RegistryKeyNode& root, const Change& change) {
  switch (change.kind) {
    case Change::Kind::CreateKey:
      MakeKey(root, change.path);
      return Applied::Done;
    case Change::Kind::SetValue:
      MakeKey(root, change.path).SetValue(change.value);
      return Applied::Done;
    case Change::Kind::SetValueIfUnchanged: {
      RegistryKeyNode* key = FindKey(root, change.path);
      // Finding another value, or a value where none was expected, leaves the tree unchanged and
      // reports Left rather than an error.
      if (!SameData(key ? key->FindValue(change.value.name) : nullptr, change.expected)) return Applied::Left;
      MakeKey(root, change.path).SetValue(change.value);
      return Applied::Done;
    }
    case Change::Kind::DeleteValue: {
      RegistryKeyNode* key = FindKey(root, change.path);
      // Refused when either the key or the named value is absent.
      return key && key->RemoveValue(change.value.name) ? Applied::Done : Applied::Refused;
    }
    case Change::Kind::DeleteKey:
    case Change::Kind::DeleteTree: {
      // The root itself can't be removed.
      if (change.path.empty()) return Applied::Refused;
      std::vector<std::string> parentPath(change.path.begin(), change.path.end() - 1);
      RegistryKeyNode* parent = FindKey(root, parentPath);
      RegistryKeyNode* key = parent ? parent->FindSubkey(change.path.back()) : nullptr;
      if (!key) return Applied::Refused;
      // DeleteKey removes only a key without subkeys, while DeleteTree removes it with everything
      // below; values block neither.
      if (change.kind == Change::Kind::DeleteKey && !key->subkeys.empty()) return Applied::Refused;
      return parent->RemoveSubkey(change.path.back()) ? Applied::Done : Applied::Refused;
    }
  }
  return Applied::Refused;
}

// A hive as this object last saw it (its tree, stamp and bytes), plus the changes not yet stored.
struct HiveState {
  // False until the first load, and again after a failed or denied read, which makes Current load
  // it anew.
  bool loaded = false;
  bool failureTold = false;  // the notice of a hive that can't be read was given
  // The stored hive can't be read, or was damaged and could not be set aside: it reads as empty and
  // is never written; `blockedWhy` says why, for LastProblem.
  bool blocked = false;
  std::string blockedWhy;
  RegistryKeyNode root;
  HiveStorage::Stamp stamp;
  // The stored bytes `root` was read from or last written as (nullopt: no stored hive). A save
  // compares them with the file's bytes under the lock, as a stamp can repeat (a reused inode
  // of the same size within one tick of the file system's clock).
  std::optional<std::string> seen;
  // Changes recorded since the last successful store, in order; they are replayed after every
  // reload.
  std::vector<Change> pending;
};

}  // namespace

// batchDepth counts open Batch objects, and while it is above 0 Record leaves changes pending.
// lastProblem holds the reason of the most recent failed save.
struct Registry::Impl {
  std::shared_ptr<HiveStorage> storage;
  std::mutex mutex;
  int batchDepth = 0;
  std::map<Hive, HiveState> hives;
  std::function<void(const std::string&)> notice;
  std::string lastProblem;

  void Tell(const std::string& line) {
    if (notice) notice(line);
  }

  // Takes a loaded hive into `state`; a damaged one is set aside. `locked`: the caller holds the
  // hive's lock (else it is taken here for setting aside).
  void Adopt(Hive hive, HiveState& state, HiveStorage::Loaded loaded, bool locked) {
    state.loaded = true;
    state.blocked = false;
    state.blockedWhy.clear();
    // Everything is reset first, so a failed load leaves an empty tree and no stale bytes count as
    // seen.
    state.root = RegistryKeyNode{};
    state.stamp = loaded.stamp;
    state.seen.reset();
    const std::string name = HiveName(hive);
    if (loaded.status == HiveStorage::LoadStatus::Failed || loaded.status == HiveStorage::LoadStatus::Denied) {
      // Read again at the next call; until then nothing may be written over the file.
      const bool denied = loaded.status == HiveStorage::LoadStatus::Denied;
      // Clearing loaded makes the next Current read the hive again, while blocked keeps Commit
      // from writing over it.
      state.loaded = false;
      state.blocked = true;
      state.blockedWhy = "the registry hive " + name + (denied ? " may not be read (" : " can't be read now (") +
                         loaded.problem + ")";
      // The notice is given once per run of failures; failureTold is reset by the next load that
      // is neither Failed nor Denied.
      if (!state.failureTold) Tell(state.blockedWhy + "; it is left as it is and not written");
      state.failureTold = true;
    } else {
      state.failureTold = false;
    }
    // A Missing hive stays an empty tree with no seen bytes, and Commit compares against exactly
    // that.
    if (loaded.status == HiveStorage::LoadStatus::Ok) {
      HiveParseResult parsed = ParseHive(hive, loaded.bytes);
      if (parsed.ok) {
        state.root = std::move(parsed.root);
        state.seen = std::move(loaded.bytes);
      } else {
        SetAside(hive, state, locked);
      }
    } else if (loaded.status == HiveStorage::LoadStatus::Unreadable) {
      SetAside(hive, state, locked);
    }
    // Pending changes are replayed on whichever tree was adopted, so this object's unsaved edits
    // sit on top of another process's version; their outcomes are not checked.
    for (const Change& change : state.pending) Apply(state.root, change);
  }

  void SetAside(Hive hive, HiveState& state, bool locked) {
    const std::string name = HiveName(hive);
    std::unique_ptr<HiveStorage::Lock> lock;
    if (!locked) {
      std::string problem;
      // The lock lives in the unique_ptr and is held until this function returns.
      lock = storage->LockHive(hive, problem);
      if (!lock) {
        state.blocked = true;
        state.blockedWhy = "the registry hive " + name + " is damaged and can't be locked to set it aside (" +
                           problem + ")";
        return;
      }
      // Another process may have set it aside (and written a new hive) meanwhile.
      HiveStorage::Loaded again = storage->Load(hive);
      if (again.status == HiveStorage::LoadStatus::Failed || again.status == HiveStorage::LoadStatus::Denied) {
        state.loaded = false;
        state.blocked = true;
        state.blockedWhy = "the registry hive " + name + " can't be read now (" + again.problem + ")";
        return;
      }
      // A changed stamp means another process replaced the file. A now-missing hive, or one that
      // parses, is taken as it is and nothing is set aside. An unchanged stamp, or a file that is
      // unreadable or still fails to parse, falls through to setting it aside.
      if (again.stamp != state.stamp) {
        if (again.status == HiveStorage::LoadStatus::Missing) {
          state.stamp = again.stamp;
          return;
        }
        if (again.status == HiveStorage::LoadStatus::Ok) {
          HiveParseResult parsed = ParseHive(hive, again.bytes);
          if (parsed.ok) {
            state.root = std::move(parsed.root);
            state.stamp = again.stamp;
            state.seen = std::move(again.bytes);
            return;
          }
        }
      }
    }
    if (auto keptAs = storage->SetAside(hive)) {
      // The stamp is refreshed so the next Current does not immediately reload the hive just set
      // aside.
      state.stamp = storage->CurrentStamp(hive);
      // An empty name from SetAside produces no notice.
      if (!keptAs->empty())
        Tell("the damaged registry hive " + name + " was kept aside as " + *keptAs + "; it reads as empty");
    } else {
      state.blocked = true;
      state.blockedWhy = "the registry hive " + name + " is damaged and can't be set aside";
      Tell(state.blockedWhy + "; it reads as empty and is not written");
    }
  }

  HiveState& Current(Hive hive) {
    // operator[] creates an empty, unloaded state on first use, so the first call always loads.
    HiveState& state = hives[hive];
    if (!state.loaded || storage->CurrentStamp(hive) != state.stamp) Adopt(hive, state, storage->Load(hive), false);
    return state;
  }

  bool Fail(std::string why) {
    lastProblem = std::move(why);
    return false;
  }

  bool Commit(Hive hive) {
    HiveState& state = hives[hive];
    // With nothing pending, nothing is locked or written.
    if (state.pending.empty()) return true;
    const std::string name = HiveName(hive);
    if (!state.loaded) {
      // A hive that could not be read: try again, and leave even its lock file alone while it fails.
      Current(hive);
      if (!state.loaded) return Fail(state.blockedWhy);
    }
    std::string problem;
    auto lock = storage->LockHive(hive, problem);
    if (!lock) return Fail("the registry hive " + name + " can't be locked (" + problem + ")");
    HiveStorage::Loaded now = storage->Load(hive);
    // Compared by bytes with what this object last read or wrote; a missing file matches only when
    // nothing was seen.
    const bool unchanged =
        state.loaded && !state.blocked &&
        ((now.status == HiveStorage::LoadStatus::Ok && state.seen && *state.seen == now.bytes) ||
         (now.status == HiveStorage::LoadStatus::Missing && !state.seen));
    // When unchanged, the tree already holds every pending change and only the stamp is refreshed.
    // Otherwise Adopt reloads with the lock already held and replays the pending changes.
    if (unchanged) state.stamp = now.stamp;
    else Adopt(hive, state, std::move(now), true);
    // Adopt may have blocked the hive if the stored version turned out to be bad.
    if (state.blocked) return Fail(state.blockedWhy);
    std::string bytes = FormatHive(hive, state.root);
    // The lock is still held, so no other process can store between the reload above and this
    // write.
    auto stamp = storage->Store(hive, bytes, problem);
    if (!stamp) return Fail("the registry hive " + name + " can't be written (" + problem + ")");
    state.stamp = *stamp;
    state.seen = std::move(bytes);
    // Once stored, the changes are part of seen and are not replayed again.
    state.pending.clear();
    return true;
  }

  bool CommitAll() {
    bool ok = true;
    // Only hives this object has touched are committed. A failure does not stop the others, and
    // lastProblem keeps the reason of the last one that failed.
    for (Hive hive : kAllHives)
      if (hives.count(hive) && !Commit(hive)) ok = false;
    if (ok) lastProblem.clear();
    return ok;
  }

  bool Record(Hive hive, Change change) {
    // The hive is refreshed first, so the change applies to the newest stored tree and its outcome
    // reflects that tree.
    HiveState& state = Current(hive);
    switch (Apply(state.root, change)) {
      case Applied::Refused: return false;
      // A conditional write that found another value reports success but records nothing, so it is
      // never stored.
      case Applied::Left: return true;
      case Applied::Done: break;
    }
    state.pending.push_back(std::move(change));
    // Inside a batch the change waits for Batch::Commit; otherwise it is stored now, and a failed
    // store leaves it pending for the next Save.
    return batchDepth > 0 || Commit(hive);
  }
};

// Uses the file-based storage; notices go to stderr, prefixed with the program's short name.
Registry::Registry() : Registry(std::shared_ptr<HiveStorage>(MakeFileHiveStorage())) {
  impl_->notice = [](const std::string& line) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, line.c_str());
    std::fflush(stderr);
  };
}

void Registry::SetNoticeHandler(std::function<void(const std::string&)> handler) {
  std::lock_guard lock(impl_->mutex);
  impl_->notice = std::move(handler);
}

Registry::Registry(std::shared_ptr<HiveStorage> storage) : impl_(std::make_unique<Impl>()) {
  impl_->storage = std::move(storage);
}

Registry::~Registry() {
  std::lock_guard lock(impl_->mutex);
  // Pending changes are stored on destruction; the result is discarded.
  impl_->CommitAll();
}

bool Registry::KeyExists(Hive hive, std::string_view path) {
  if (!IsValidKeyPath(path)) return false;
  std::lock_guard lock(impl_->mutex);
  return FindKey(impl_->Current(hive).root, SplitKeyPath(path)) != nullptr;
}

bool Registry::CreateKey(Hive hive, std::string_view path) {
  if (!IsValidKeyPath(path)) return false;
  std::lock_guard lock(impl_->mutex);
  auto parts = SplitKeyPath(path);
  // An existing key succeeds without recording a change, so nothing is stored.
  if (FindKey(impl_->Current(hive).root, parts)) return true;
  return impl_->Record(hive, {Change::Kind::CreateKey, std::move(parts), {}});
}

bool Registry::DeleteKey(Hive hive, std::string_view path) {
  if (!IsValidKeyPath(path)) return false;
  std::lock_guard lock(impl_->mutex);
  // A missing key, or one that still has subkeys, gives false.
  return impl_->Record(hive, {Change::Kind::DeleteKey, SplitKeyPath(path), {}});
}

bool Registry::DeleteTree(Hive hive, std::string_view path) {
  if (!IsValidKeyPath(path)) return false;
  std::lock_guard lock(impl_->mutex);
  return impl_->Record(hive, {Change::Kind::DeleteTree, SplitKeyPath(path), {}});
}

std::optional<std::vector<std::string>> Registry::Subkeys(Hive hive, std::string_view path) {
  if (!IsValidKeyPath(path)) return std::nullopt;
  std::lock_guard lock(impl_->mutex);
  const RegistryKeyNode* key = FindKey(impl_->Current(hive).root, SplitKeyPath(path));
  if (!key) return std::nullopt;
  std::vector<std::string> names;
  for (const RegistryKeyNode& sub : key->subkeys) names.push_back(sub.name);
  return names;
}

std::optional<std::vector<RegistryValue>> Registry::Values(Hive hive, std::string_view path) {
  if (!IsValidKeyPath(path)) return std::nullopt;
  std::lock_guard lock(impl_->mutex);
  const RegistryKeyNode* key = FindKey(impl_->Current(hive).root, SplitKeyPath(path));
  if (!key) return std::nullopt;
  // A copy of the values in the key's order.
  return key->values;
}

std::optional<RegistryValue> Registry::ReadValue(Hive hive, std::string_view path, std::string_view name) {
  if (!IsValidKeyPath(path)) return std::nullopt;
  std::lock_guard lock(impl_->mutex);
  const RegistryKeyNode* key = FindKey(impl_->Current(hive).root, SplitKeyPath(path));
  const RegistryValue* value = key ? key->FindValue(name) : nullptr;
  if (!value) return std::nullopt;
  return *value;
}

std::optional<std::string> Registry::ReadText(Hive hive, std::string_view path, std::string_view name) {
  auto value = ReadValue(hive, path, name);
  // A value of the other type reads as absent, so ReadText on a DWORD value gives nullopt.
  if (!value || value->type != ValueType::Text) return std::nullopt;
  return value->text;
}

std::optional<std::uint32_t> Registry::ReadDword(Hive hive, std::string_view path, std::string_view name) {
  auto value = ReadValue(hive, path, name);
  if (!value || value->type != ValueType::Dword) return std::nullopt;
  return value->dword;
}

bool Registry::WriteText(Hive hive, std::string_view path, std::string_view name, std::string_view text) {
  return WriteValue(hive, path, {std::string(name), ValueType::Text, std::string(text), 0});
}

bool Registry::WriteDword(Hive hive, std::string_view path, std::string_view name, std::uint32_t dword) {
  return WriteValue(hive, path, {std::string(name), ValueType::Dword, {}, dword});
}

bool Registry::DeleteValue(Hive hive, std::string_view path, std::string_view name) {
  if (!IsValidKeyPath(path)) return false;
  std::lock_guard lock(impl_->mutex);
  // Only the name is used from the change's value when deleting.
  RegistryValue value;
  value.name = std::string(name);
  return impl_->Record(hive, {Change::Kind::DeleteValue, SplitKeyPath(path), std::move(value)});
}

bool Registry::WriteValue(Hive hive, std::string_view path, const RegistryValue& value) {
  // Names longer than kMaxValueName bytes are refused before the mutex is taken.
  if (!IsValidKeyPath(path) || value.name.size() > kMaxValueName) return false;
  std::lock_guard lock(impl_->mutex);
  return impl_->Record(hive, {Change::Kind::SetValue, SplitKeyPath(path), value});
}

bool Registry::WriteValueIfUnchanged(Hive hive, std::string_view path, const RegistryValue& value,
                                     const std::optional<RegistryValue>& expected) {
  if (!IsValidKeyPath(path) || value.name.size() > kMaxValueName) return false;
  std::lock_guard lock(impl_->mutex);
  // An expected nullopt makes the write happen only where no such value exists yet.
  return impl_->Record(hive, {Change::Kind::SetValueIfUnchanged, SplitKeyPath(path), value, expected});
}

std::string Registry::LastProblem() {
  std::lock_guard lock(impl_->mutex);
  return impl_->lastProblem;
}

bool Registry::Save() {
  std::lock_guard lock(impl_->mutex);
  return impl_->CommitAll();
}

Registry::Batch::Batch(Registry& registry) : registry_(&registry) {
  std::lock_guard lock(registry.impl_->mutex);
  // Nested batches only raise the depth; only the outermost Commit stores.
  ++registry.impl_->batchDepth;
}

Registry::Batch::~Batch() { Commit(); }

bool Registry::Batch::Commit() {
  if (!registry_) return true;
  Impl& impl = *registry_->impl_;
  // Cleared first, so a second Commit (or the destructor after an explicit Commit) returns true
  // and does nothing.
  registry_ = nullptr;
  std::lock_guard lock(impl.mutex);
  // An inner batch returns true without storing; its changes are stored with the outermost one.
  if (--impl.batchDepth > 0) return true;
  return impl.CommitAll();
}

}  // namespace kv::platform
