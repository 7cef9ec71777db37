#pragma once
// The settings record: every registry value of the player, read once at start-up and written back
// at exit (settings_store.h). Texts are Windows-1252 bytes (paths included: convert with
// platform::AnsiToUtf8 before handing them to the file system).
//
// Thread rules: one process-wide record owned by the application object; the user-interface thread
// reads and changes it. A worker gets the values it needs copied into its parameter block.

#include <array>
#include <cstdint>
#include <string>

namespace kv::settings {

// The default of "CddbSite" (the public CDDB server of today); the CDDB module's lists use it too.
inline constexpr const char* kDefaultCddbSite = "gnudb.gnudb.org";

struct Settings {
  // Maker-wide key "SOFTWARE\Corvane\Internet Access" (every value stored as text there).
  std::string proxyAddress;
  std::string proxyAddressFtp;
  std::string proxyAuthenticationPassword;  // kept in the SecretStore, never in the registry
  std::string proxyAuthenticationLogin;
  std::int32_t useProxy = 0;                // -1: imported from a system key without "ProxyEnable"
  std::int32_t proxyPort = 0;
  std::int32_t proxyPortFtp = 0;
  std::int32_t useProxyAuthentication = 0;
  std::int32_t proxyFtpAuthenticationType = 0;

  // Profile "Software\Corvane\KV-CDPlayer 2.5", in read order.
  std::int32_t systemProxyParamsLoaded = 0;  // section "Internet Access"
  std::int32_t reportGroupCategory = 1;      // misc
  std::int32_t reportAdvancedInfo = 1;
  std::int32_t reportExtendedData = 1;
  std::int32_t reportGroupArtist = 1;
  std::int32_t reportPrintHeaderFooter = 1;
  std::int32_t reportFormat = 2;
  std::string reportHeader = "@";  // "@" is replaced at load by strings 266, 267, 268
  std::string reportSubHeader = "@";
  std::string reportFooter = "@";
  std::string reportFont = "Arial";
  std::int32_t scrollDisplay = 1;  // prefs
  std::int32_t showSplash = 1;
  std::int32_t useInternalCursors = 1;
  std::int32_t addTootips = 1;
  std::int32_t mainWindowVisible = 1;
  std::int32_t autoScrollText = 1;
  std::string email;
  std::string smtpHost;
  std::int32_t lineVolume = 1;
  std::string exportFileName;  // io
  std::string importFileName;
  std::int32_t alwaysOnTop = 0;  // prefs
  std::int32_t iconInTaskBar = 1;
  std::int32_t iconInTray = 1;
  std::int32_t cddbAutoConnect = 1;
  std::int32_t cddbSitePort = 888;
  std::string cddbSite = kDefaultCddbSite;
  std::int32_t backColor = 0x404000;
  std::int32_t backShadow = 1;
  std::int32_t autoImportV21 = 0;  // misc
  std::int32_t exportFieldNames = 0;
  std::int32_t exportDiscExtendedData = 0;
  std::int32_t exportAddTracks = 1;
  std::int32_t exportTrackDuration = 1;
  std::int32_t exportTrackExtendedData = 0;
  std::string exportFieldDelimiter = "\"";
  std::string exportFieldSeparator = ",";
  std::int32_t showInfosInTaskBar = 1;  // prefs
  std::int32_t indexOfTheTip = 0;
  std::int32_t showBienvenue = 1;
  std::int32_t showWarning = 1;
  std::int32_t sortOnLastName = 0;
  std::uint16_t playerSize = 0;  // position; only the low 16 bits are used
  std::int32_t player0PosX = -5000;
  std::int32_t player0PosY = -5000;
  std::int32_t player1PosX = -5000;
  std::int32_t player1PosY = -5000;
  std::int32_t playerColor = 0;  // general
  std::int32_t displayColorHue = 150;
  std::int32_t volume = 50;
  std::int32_t cdromUsed = 0;
  std::int32_t stopOnClose = 1;
  std::int32_t afficheTitre = 0;
  std::int32_t ignoreOneTrackCD = 1;
  std::int32_t dureeIntro = 10;
  std::int32_t databaseAppendCount = 0;  // misc
  std::int32_t timeMode = 0;
  std::uint16_t dernierAlbumPos = 65535;  // album; only the low 16 bits are used
  std::array<std::int32_t, 16> customColors{};  // colors, "CustColor01".."CustColor16", stored as decimal text
  // Values of this port, at the end of "prefs".
  std::string updateUser = "anonymous";          // account of the online update
  std::string updatePassword = "kvcdplayer@";
  std::string updatePublicKey;                   // key that signs update packages (empty: the built-in key)
  std::string cddbSubmitAddress = "gnudb-submit@gnudb.org";

  // Derived at load, never saved: "Email" split at its last '@' (both empty without '@').
  std::string emailUser;
  std::string emailHost;
};

// Company word and profile name of the registry location.
inline constexpr const char* kCompanyKey = "Corvane";
inline constexpr const char* kMakerKeyPath = "SOFTWARE\\Corvane\\Internet Access";
// The profile key, "Software\Corvane\" + string 38.
std::string ProfileKeyPath();

// The e-mail split: user and host parts of `email` at its last '@'; both empty without one.
void SplitEmail(const std::string& email, std::string& user, std::string& host);

}  // namespace kv::settings
