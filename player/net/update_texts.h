#pragma once
// The texts and small rules of the online update: version digits and display text, kilobyte
// sizes, the result codes and the lines the progress page shows for each.

#include <optional>
#include <string>
#include <string_view>

namespace kv::net {

// Results of the update worker; other values are the server's own status (910, 911, ...).
enum UpdateResult : int {
  kUpdateSuccess = 0,
  kUpdateUnreachable = 1,
  kUpdateBadPatch = 5,
  kUpdateDownloadFailed = 6,
  kUpdateLogonFailed = 7,
  kUpdateNoNewer = 8,
  kUpdateStopped = 9,
  kUpdateServerOk = 800,
  kUpdateUnknownProduct = 910,
  kUpdateServerError = 911,
};

// The characters at positions 0, 1, 3 and 4 of a "DD.DD" version text ("02.50" -> "0250"); nullopt
// unless all four are decimal digits.
std::optional<std::string> VersionDigits(std::string_view version);
// The version text without one final "0" and one leading "0" ("02.60" -> "2.6").
std::string VersionDisplayText(std::string_view version);
// The number of a version text, read in the C locale ("02.50" -> 2.5); nullopt without one.
std::optional<double> VersionNumber(std::string_view version);

// Bytes as kilobytes (at least 1): "%d Kb" below 1000, "%d,%03d Kb" from 1000 on.
std::string KilobyteText(long long bytes);

// "A new version %s is available!"
std::string NewVersionLine(const std::string& displayText);
// "Downloading Patch..." / "Downloading Patch (%s)..." and "%s Received".
std::string DownloadingLine(long long expectedSize);
std::string ReceivedLine(long long received);

// The progress page's lines when the worker is done: the first line, and the second ("" when
// there is none; for success the hint to apply the patch).
struct UpdateResultLines {
  std::string first;
  std::string second;
};
UpdateResultLines ResultLines(int result);

}  // namespace kv::net
