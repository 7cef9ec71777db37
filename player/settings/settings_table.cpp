/*
 * Builds the table of settings once, on first use, and gives each entry typed access to its place
 * in a Settings record through member pointers. Int, Txt, P and PWord each fill one entry of one
 * kind and set only the member pointer that kind reads. GetInteger, SetInteger, GetText and
 * SetText then choose the pointer by kind. FindSetting walks the table in order, comparing the
 * shown section and the value name, and returns the first entry that matches.
 */
#include "player/settings/settings_table.h"

#include <cstdio>

#include "platform/registry_format.h"

namespace kv::settings {
namespace {

// Section of the nine maker-wide values. SystemProxyParamsLoaded uses it too, but as a profile
// section, and DisplaySection tells the two apart by the trailing "*".
constexpr const char* kInternet = "Internet Access";

// Leaves word, text and colour at their defaults (nullptr, nullptr, -1), so only the integer
// member can be read through this entry.
SettingField Int(SettingScope scope, const char* section, const char* name, std::int32_t Settings::*m) {
  SettingField f{scope, section, name, SettingKind::Integer};
  f.integer = m;
  return f;
}
SettingField Txt(SettingScope scope, const char* section, const char* name, std::string Settings::*m) {
  SettingField f{scope, section, name, SettingKind::Text};
  f.text = m;
  return f;
}
// Overloading on the member's type picks an Integer or a Text entry; P always gives profile scope.
SettingField P(const char* section, const char* name, std::int32_t Settings::*m) {
  return Int(SettingScope::Profile, section, name, m);
}
SettingField P(const char* section, const char* name, std::string Settings::*m) {
  return Txt(SettingScope::Profile, section, name, m);
}
// Word entries exist only in the profile; the member is 16 bits, though the hive value is a DWORD.
SettingField PWord(const char* section, const char* name, std::uint16_t Settings::*m) {
  SettingField f{SettingScope::Profile, section, name, SettingKind::Word};
  f.word = m;
  return f;
}

// The order here is the read and write order: the nine maker-wide entries first, then the profile
// entries, then the colours, then the four update and submit values.
std::vector<SettingField> BuildTable() {
  using S = Settings;
  std::vector<SettingField> t = {
      Txt(SettingScope::Maker, kInternet, "ProxyAddress", &S::proxyAddress),
      Txt(SettingScope::Maker, kInternet, "ProxyAddressFtp", &S::proxyAddressFtp),
      [] {
        // The secret entry has no helper. It reaches the record through the text member just like
        // a Text entry, and IsText counts it as text.
        SettingField f{SettingScope::Maker, kInternet, "ProxyAuthenticationPassword", SettingKind::Secret};
        f.text = &S::proxyAuthenticationPassword;
        return f;
      }(),
      Txt(SettingScope::Maker, kInternet, "ProxyAuthenticationLogin", &S::proxyAuthenticationLogin),
      Int(SettingScope::Maker, kInternet, "UseProxy", &S::useProxy),
      Int(SettingScope::Maker, kInternet, "ProxyPort", &S::proxyPort),
      Int(SettingScope::Maker, kInternet, "ProxyPortFtp", &S::proxyPortFtp),
      Int(SettingScope::Maker, kInternet, "UseProxyAuthentication", &S::useProxyAuthentication),
      Int(SettingScope::Maker, kInternet, "ProxyFtpAuthenticationType", &S::proxyFtpAuthenticationType),

      P(kInternet, "SystemProxyParamsLoaded", &S::systemProxyParamsLoaded),
      P("misc", "ReportGroupCategory", &S::reportGroupCategory),
      P("misc", "ReportAdvancedInfo", &S::reportAdvancedInfo),
      P("misc", "ReportExtendedData", &S::reportExtendedData),
      P("misc", "ReportGroupArtist", &S::reportGroupArtist),
      P("misc", "ReportPrintHeaderFooter", &S::reportPrintHeaderFooter),
      P("misc", "ReportFormat", &S::reportFormat),
      P("misc", "ReportHeader", &S::reportHeader),
      P("misc", "ReportSubHeader", &S::reportSubHeader),
      P("misc", "ReportFooter", &S::reportFooter),
      P("misc", "ReportFont", &S::reportFont),
      P("prefs", "ScrollDisplay", &S::scrollDisplay),
      P("prefs", "ShowSplash", &S::showSplash),
      P("prefs", "UseInternalCursors", &S::useInternalCursors),
      P("prefs", "AddTootips", &S::addTootips),
      P("prefs", "MainWindowVisible", &S::mainWindowVisible),
      P("prefs", "AutoScrollText", &S::autoScrollText),
      P("prefs", "Email", &S::email),
      P("prefs", "SmtpHost", &S::smtpHost),
      P("prefs", "lineVolume", &S::lineVolume),
      P("io", "ExportFileName", &S::exportFileName),
      P("io", "ImportFileName", &S::importFileName),
      P("prefs", "AlwaysOnTop", &S::alwaysOnTop),
      P("prefs", "IconInTaskBar", &S::iconInTaskBar),
      P("prefs", "IconInTray", &S::iconInTray),
      P("prefs", "CddbAutoConnect", &S::cddbAutoConnect),
      P("prefs", "CddbSitePort", &S::cddbSitePort),
      P("prefs", "CddbSite", &S::cddbSite),
      P("prefs", "BackColor", &S::backColor),
      P("prefs", "BackShadow", &S::backShadow),
      P("misc", "AutoImportV21", &S::autoImportV21),
      P("misc", "ExportFieldNames", &S::exportFieldNames),
      P("misc", "ExportDiscExtendedData", &S::exportDiscExtendedData),
      P("misc", "ExportAddTracks", &S::exportAddTracks),
      P("misc", "ExportTrackDuration", &S::exportTrackDuration),
      P("misc", "ExportTrackExtendedData", &S::exportTrackExtendedData),
      P("misc", "ExportFieldDelimiter", &S::exportFieldDelimiter),
      P("misc", "ExportFieldSeparator", &S::exportFieldSeparator),
      P("prefs", "ShowInfosInTaskBar", &S::showInfosInTaskBar),
      P("prefs", "IndexOfTheTip", &S::indexOfTheTip),
      P("prefs", "ShowBienvenue", &S::showBienvenue),
      P("prefs", "ShowWarning", &S::showWarning),
      P("prefs", "SortOnLastName", &S::sortOnLastName),
      PWord("position", "PlayerSize", &S::playerSize),
      P("position", "Player0PosX", &S::player0PosX),
      P("position", "Player0PosY", &S::player0PosY),
      P("position", "Player1PosX", &S::player1PosX),
      P("position", "Player1PosY", &S::player1PosY),
      P("general", "PlayerColor", &S::playerColor),
      P("general", "DisplayColorHue", &S::displayColorHue),
      P("general", "Volume", &S::volume),
      P("general", "CDROMUsed", &S::cdromUsed),
      P("general", "StopOnClose", &S::stopOnClose),
      P("general", "AfficheTitre", &S::afficheTitre),
      P("general", "IgnoreOneTrackCD", &S::ignoreOneTrackCD),
      P("general", "DureeIntro", &S::dureeIntro),
      P("misc", "DatabaseAppendCount", &S::databaseAppendCount),
      P("misc", "TimeMode", &S::timeMode),
      PWord("album", "DernierAlbumPos", &S::dernierAlbumPos),
  };
  // Sixteen colour entries in section "colors", named with a one-based two-digit number (i = 0
  // gives "CustColor01", i = 15 gives "CustColor16"). Each holds its index into customColors
  // instead of a member pointer. The name is copied into the entry's std::string, so every entry
  // keeps its own name although the buffer is reused on each turn.
  for (int i = 0; i < 16; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "CustColor%02d", i + 1);
    SettingField f{SettingScope::Profile, "colors", name, SettingKind::Colour};
    f.colour = i;
    t.push_back(f);
  }
  // Appended after the colours, so these four are read and written last.
  t.push_back(P("prefs", "UpdateUser", &S::updateUser));
  t.push_back(P("prefs", "UpdatePassword", &S::updatePassword));
  t.push_back(P("prefs", "UpdatePublicKey", &S::updatePublicKey));
  t.push_back(P("prefs", "CddbSubmitAddress", &S::cddbSubmitAddress));
  return t;
}

}  // namespace

// Text and Secret entries give 0.
std::int64_t SettingField::GetInteger(const Settings& s) const {
  switch (kind) {
    case SettingKind::Integer: return s.*integer;
    case SettingKind::Word: return s.*word;
    case SettingKind::Colour: return s.customColors[static_cast<std::size_t>(colour)];
    default: return 0;
  }
}

// Integer and Colour keep the low 32 bits as a signed value, so 4294967295 becomes -1. Word keeps
// the low 16 bits, so 65536 becomes 0 and 65537 becomes 1. Text and Secret entries ignore the
// value.
void SettingField::SetInteger(Settings& s, std::int64_t value) const {
  switch (kind) {
    case SettingKind::Integer: s.*integer = static_cast<std::int32_t>(static_cast<std::uint32_t>(value)); break;
    case SettingKind::Word: s.*word = static_cast<std::uint16_t>(value & 0xFFFF); break;
    case SettingKind::Colour:
      s.customColors[static_cast<std::size_t>(colour)] = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
      break;
    default: break;
  }
}

// Entries without a text member get a reference to a static empty string, so a caller may hold the
// returned reference for any entry.
const std::string& SettingField::GetText(const Settings& s) const {
  static const std::string empty;
  return text ? s.*text : empty;
}

// Does nothing for entries without a text member.
void SettingField::SetText(Settings& s, std::string value) const {
  if (text) s.*text = std::move(value);
}

// A maker entry gets a trailing "*", as in "Internet Access*"; a profile entry shows its section
// unchanged.
std::string SettingField::DisplaySection() const {
  return scope == SettingScope::Maker ? std::string(section) + "*" : std::string(section);
}

// Built once, on the first call. Every later call returns the same vector, so the pointers
// FindSetting returns stay valid for the rest of the program.
const std::vector<SettingField>& SettingsTable() {
  static const std::vector<SettingField> table = BuildTable();
  return table;
}

// Linear search that builds a DisplaySection string for each entry it passes. The first entry
// matching both names wins, and nullptr comes back when none does.
const SettingField* FindSetting(std::string_view displaySection, std::string_view name) {
  for (const SettingField& f : SettingsTable())
    if (platform::NamesEqual(f.DisplaySection(), displaySection) && platform::NamesEqual(f.name, name)) return &f;
  return nullptr;
}

}  // namespace kv::settings
