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

void LoadMakerValue(platform::Registry& registry, platform::SecretStore& secrets, const SettingField& f,
                    Settings& s) {
  const std::string key = SectionKey(f);
  auto text = registry.ReadText(Hive::CurrentUser, key, f.name);
  switch (f.kind) {
    case SettingKind::Secret:
      if (text) {
        // A password left in the hive (written by an older copy or imported) moves to the secret store;
        // the hive copy goes only once the store keeps it beyond this run, else it would be lost.
        if (text->empty() || secrets.Store(f.name, *text) == platform::SecretStore::Kept::Persistently)
          registry.DeleteValue(Hive::CurrentUser, key, f.name);
        f.SetText(s, *text);
      } else {
        f.SetText(s, secrets.Lookup(f.name).value_or(std::string()));
      }
      break;
    case SettingKind::Text:
      f.SetText(s, text.value_or(std::string()));
      break;
    default:
      f.SetInteger(s, text ? DecimalValue(*text) : 0);
      break;
  }
}

void LoadProfileValue(platform::Registry& registry, const SettingField& f, Settings& s) {
  const std::string key = SectionKey(f);
  switch (f.kind) {
    case SettingKind::Integer:
    case SettingKind::Word:
      if (auto v = registry.ReadDword(Hive::CurrentUser, key, f.name)) f.SetInteger(s, *v);
      break;
    case SettingKind::Text:
      if (auto v = registry.ReadText(Hive::CurrentUser, key, f.name)) f.SetText(s, *v);
      break;
    case SettingKind::Colour:
      if (auto v = registry.ReadText(Hive::CurrentUser, key, f.name)) f.SetInteger(s, ColourValue(*v));
      break;
    case SettingKind::Secret:
      break;
  }
}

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
  for (const SettingField& f : table)
    if (f.scope == SettingScope::Maker) LoadMakerValue(registry_, secrets_, f, s);
  ImportSystemProxy(registry_, s);
  for (const SettingField& f : table)
    if (f.scope == SettingScope::Profile) LoadProfileValue(registry_, f, s);
  ApplyDerivations(registry_, s);
  return s;
}

bool SettingsStore::Save(const Settings& s) {
  bool secretsOk = true;
  platform::Registry::Batch batch(registry_);
  for (const SettingField& f : SettingsTable()) {
    const std::string key = SectionKey(f);
    if (f.kind == SettingKind::Secret) {
      const std::string& secret = f.GetText(s);
      const bool kept = secret.empty() ? secrets_.Remove(f.name)
                                       : secrets_.Store(f.name, secret) == platform::SecretStore::Kept::Persistently;
      // A copy left in the hive goes only when the secret store holds what replaces it for good; while
      // it stays, an unchanged password is still kept (there).
      auto inHive = registry_.ReadValue(Hive::CurrentUser, key, f.name);
      if (kept && inHive) registry_.DeleteValue(Hive::CurrentUser, key, f.name);
      const bool keptInHive = inHive && inHive->type == platform::ValueType::Text && inHive->text == secret;
      secretsOk = (kept || keptInHive) && secretsOk;
      continue;
    }
    if (f.scope == SettingScope::Maker) {
      registry_.WriteText(Hive::CurrentUser, key, f.name,
                          f.IsText() ? f.GetText(s) : std::to_string(f.GetInteger(s)));
      continue;
    }
    switch (f.kind) {
      case SettingKind::Integer:
      case SettingKind::Word:
        registry_.WriteDword(Hive::CurrentUser, key, f.name, static_cast<std::uint32_t>(f.GetInteger(s)));
        break;
      case SettingKind::Text:
        registry_.WriteText(Hive::CurrentUser, key, f.name, f.GetText(s));
        break;
      case SettingKind::Colour:
        registry_.WriteText(Hive::CurrentUser, key, f.name, std::to_string(f.GetInteger(s)));
        break;
      case SettingKind::Secret:
        break;
    }
  }
  return batch.Commit() && secretsOk;
}

bool SettingsStore::WriteProfileInteger(std::string_view section, std::string_view name, std::int32_t value) {
  return registry_.WriteDword(Hive::CurrentUser, ProfileKeyPath() + "\\" + std::string(section), name,
                              static_cast<std::uint32_t>(value));
}

bool SettingsStore::WriteProfileText(std::string_view section, std::string_view name, std::string_view text) {
  return registry_.WriteText(Hive::CurrentUser, ProfileKeyPath() + "\\" + std::string(section), name, text);
}

}  // namespace kv::settings
