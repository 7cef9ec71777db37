#include "player/settings/settings_store.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/codepage.h"
#include "platform/special_folders.h"
#include "platform/string_table.h"
#include "player/settings/mail_account.h"
#include "player/settings/proxy_import.h"
#include "player/settings/settings_table.h"
#include "player/settings/settings_text.h"

namespace kv::settings {
namespace {

using platform::Hive;

std::string SectionKey(const SettingField& f) {
  return f.scope == SettingScope::Maker ? std::string(kMakerKeyPath) : ProfileKeyPath() + "\\" + f.section;
}

// Custom colours are stored as text and converted as a decimal long integer.
std::int32_t ColourValue(const std::string& text) {
  errno = 0;
  long v = std::strtol(text.c_str(), nullptr, 10);
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<std::int32_t>(v);
}

using StoredValue = std::optional<platform::RegistryValue>;

const platform::RegistryValue* OfType(const StoredValue& v, platform::ValueType type) {
  return v && v->type == type ? &*v : nullptr;
}

// Reads one maker-wide value; returns what the hive held for it.
StoredValue LoadMakerValue(platform::Registry& registry, platform::SecretStore& secrets, const SettingField& f,
                           Settings& s) {
  const std::string key = SectionKey(f);
  StoredValue stored = registry.ReadValue(Hive::CurrentUser, key, f.name);
  const platform::RegistryValue* text = OfType(stored, platform::ValueType::Text);
  switch (f.kind) {
    case SettingKind::Secret:
      if (text) {
        // A password left in the hive (written by an older copy or imported) moves to the secret store;
        // the hive copy goes only once the store keeps it beyond this run, else it would be lost.
        if (text->text.empty() || secrets.Store(f.name, text->text) == platform::SecretStore::Kept::Persistently)
          registry.DeleteValue(Hive::CurrentUser, key, f.name);
        f.SetText(s, text->text);
      } else {
        f.SetText(s, secrets.Lookup(f.name).value_or(std::string()));
      }
      break;
    case SettingKind::Text:
      f.SetText(s, text ? text->text : std::string());
      break;
    default:
      f.SetInteger(s, text ? DecimalValue(text->text) : 0);
      break;
  }
  return stored;
}

// Reads one profile value; returns what the hive held for it.
StoredValue LoadProfileValue(platform::Registry& registry, const SettingField& f, Settings& s) {
  StoredValue stored = registry.ReadValue(Hive::CurrentUser, SectionKey(f), f.name);
  switch (f.kind) {
    case SettingKind::Integer:
    case SettingKind::Word:
      if (auto* v = OfType(stored, platform::ValueType::Dword)) f.SetInteger(s, v->dword);
      break;
    case SettingKind::Text:
      if (auto* v = OfType(stored, platform::ValueType::Text)) f.SetText(s, v->text);
      break;
    case SettingKind::Colour:
      if (auto* v = OfType(stored, platform::ValueType::Text)) f.SetInteger(s, ColourValue(v->text));
      break;
    case SettingKind::Secret:
      break;
  }
  return stored;
}

// The value as a save stores it: maker-wide integers as decimal text, profile integers as dwords,
// custom colours as decimal text.
platform::RegistryValue StoredForm(const SettingField& f, const Settings& s) {
  platform::RegistryValue v;
  v.name = f.name;
  if (f.scope == SettingScope::Maker || f.kind == SettingKind::Text || f.kind == SettingKind::Colour) {
    v.type = platform::ValueType::Text;
    v.text = f.IsText() ? f.GetText(s) : std::to_string(f.GetInteger(s));
  } else {
    v.type = platform::ValueType::Dword;
    v.dword = static_cast<std::uint32_t>(f.GetInteger(s));
  }
  return v;
}

bool SameData(const platform::RegistryValue& a, const StoredValue& b) { return b && platform::SameValueData(a, *b); }

}  // namespace

std::string ProfileKeyPath() {
  return std::string("Software\\") + kCompanyKey + "\\" + platform::LoadString(platform::strings::kProfileName);
}

void SplitEmail(const std::string& email, std::string& user, std::string& host) {
  std::size_t at = email.rfind('@');
  if (at == std::string::npos) {
    user.clear();
    host.clear();
    return;
  }
  user = email.substr(0, at);
  host = email.substr(at + 1);
}

void ApplyDerivations(platform::Registry& registry, Settings& s) {
  using namespace platform::strings;
  if (s.reportHeader == "@") s.reportHeader = platform::LoadString(kReportHeader);
  if (s.reportSubHeader == "@") s.reportSubHeader = platform::LoadString(kReportSubHeader);
  if (s.reportFooter == "@") s.reportFooter = platform::LoadString(kReportFooter);
  if (s.email.empty()) {
    MailAccount account = LookupMailAccount(registry);
    if (!account.email.empty()) {
      s.email = account.email;
      s.smtpHost = account.server;
    }
  }
  SplitEmail(s.email, s.emailUser, s.emailHost);
  if (s.exportFileName.empty()) s.exportFileName = DefaultExportPath();
}

std::string DefaultExportPath() {
  const char* home = std::getenv("HOME");
  for (std::string folder : {platform::DesktopFolder(), std::string(home ? home : "")}) {
    if (folder.empty()) continue;
    std::string path = folder + "/Export.dbd";
    if (FitsCodePage(path)) return platform::Utf8ToAnsi(path);
  }
  return {};
}

Settings SettingsStore::Load() {
  Settings s;
  const auto& table = SettingsTable();
  // The maker-wide key (kMakerKeyPath) is created when missing. Spelled "Software" as Windows spells
  // the existing key, so a fresh hive names its keys as the other profile values do.
  registry_.CreateKey(Hive::CurrentUser, "Software\\Corvane\\Internet Access");
  Known known;
  known.stored.resize(table.size());
  for (std::size_t i = 0; i < table.size(); ++i)
    if (table[i].scope == SettingScope::Maker) known.stored[i] = LoadMakerValue(registry_, secrets_, table[i], s);
  ImportSystemProxy(registry_, s);
  for (std::size_t i = 0; i < table.size(); ++i)
    if (table[i].scope == SettingScope::Profile) known.stored[i] = LoadProfileValue(registry_, table[i], s);
  ApplyDerivations(registry_, s);
  known.record = s;
  known_ = std::move(known);
  return s;
}

bool SettingsStore::Save(const Settings& s) {
  const auto& table = SettingsTable();
  bool secretsOk = true;
  std::vector<bool> written(table.size(), false);
  platform::Registry::Batch batch(registry_);
  for (std::size_t i = 0; i < table.size(); ++i) {
    const SettingField& f = table[i];
    const std::string key = SectionKey(f);
    if (f.kind == SettingKind::Secret) {
      const std::string& secret = f.GetText(s);
      auto inHive = registry_.ReadValue(Hive::CurrentUser, key, f.name);
      // Unchanged and not in the hive: the secret store holds it, or what another program put there.
      if (known_ && secret == f.GetText(known_->record) && !inHive) continue;
      const bool kept = secret.empty() ? secrets_.Remove(f.name)
                                       : secrets_.Store(f.name, secret) == platform::SecretStore::Kept::Persistently;
      // A copy left in the hive goes only when the secret store holds what replaces it for good; while
      // it stays, an unchanged password is still kept (there).
      if (kept && inHive) registry_.DeleteValue(Hive::CurrentUser, key, f.name);
      const bool keptInHive = inHive && inHive->type == platform::ValueType::Text && inHive->text == secret;
      secretsOk = (kept || keptInHive) && secretsOk;
      continue;
    }
    const platform::RegistryValue value = StoredForm(f, s);
    if (!known_ || !platform::SameValueData(value, StoredForm(f, known_->record))) {
      registry_.WriteValue(Hive::CurrentUser, key, value);
      written[i] = true;
    } else if (!SameData(value, known_->stored[i])) {
      // Unchanged here but stored in another form (a default or a derived text never written): it
      // goes in only where no other program has written the value since the load.
      registry_.WriteValueIfUnchanged(Hive::CurrentUser, key, value, known_->stored[i]);
    }
  }
  if (!batch.Commit()) {
    problem_ = registry_.LastProblem();
    return false;
  }
  if (known_) {
    for (std::size_t i = 0; i < table.size(); ++i)
      if (written[i]) known_->stored[i] = StoredForm(table[i], s);
    known_->record = s;
  }
  problem_ = secretsOk ? std::string()
                       : std::string("the proxy password can't be kept beyond this session (no Secret Service "
                                     "keyring keeps it)");
  return secretsOk;
}

bool SettingsStore::WriteProfileInteger(std::string_view section, std::string_view name, std::int32_t value) {
  platform::RegistryValue v{std::string(name), platform::ValueType::Dword, {}, static_cast<std::uint32_t>(value)};
  return WriteSingle(section, name, v);
}

bool SettingsStore::WriteProfileText(std::string_view section, std::string_view name, std::string_view text) {
  platform::RegistryValue v{std::string(name), platform::ValueType::Text, std::string(text), 0};
  return WriteSingle(section, name, v);
}

bool SettingsStore::WriteSingle(std::string_view section, std::string_view name, const platform::RegistryValue& value) {
  if (!registry_.WriteValue(Hive::CurrentUser, ProfileKeyPath() + "\\" + std::string(section), value)) {
    problem_ = registry_.LastProblem();
    return false;
  }
  problem_.clear();
  const SettingField* f = FindSetting(section, name);
  if (!known_ || !f || f->scope != SettingScope::Profile || f->kind == SettingKind::Secret) return true;
  const auto& table = SettingsTable();
  const std::size_t i = static_cast<std::size_t>(f - table.data());
  known_->stored[i] = value;
  // The record's copy as a load of this value would give it.
  if (value.type == platform::ValueType::Dword && (f->kind == SettingKind::Integer || f->kind == SettingKind::Word))
    f->SetInteger(known_->record, value.dword);
  else if (value.type == platform::ValueType::Text && f->kind == SettingKind::Text)
    f->SetText(known_->record, value.text);
  else if (value.type == platform::ValueType::Text && f->kind == SettingKind::Colour)
    f->SetInteger(known_->record, ColourValue(value.text));
  return true;
}

}  // namespace kv::settings
