/*
 * Builds the version values and the progress page's texts of the online update from fixed string
 * and number rules; nothing here keeps state between calls.
 */
#include "player/net/update_texts.h"

#include <charconv>
#include <cstdio>

namespace kv::net {

std::optional<std::string> VersionDigits(std::string_view version) {
  if (version.size() < 5) return std::nullopt;
  std::string digits;
  // Position 2, the separator, is skipped whatever it holds: "02.50" gives "0250".
  for (const std::size_t i : {0u, 1u, 3u, 4u}) {
    if (version[i] < '0' || version[i] > '9') return std::nullopt;
    digits += version[i];
  }
  return digits;
}

std::string VersionDisplayText(std::string_view version) {
  // The trailing zero goes first, then the leading one: "02.50" gives "02.5", then "2.5"; "10.00"
  // keeps its leading digit and gives "10.0".
  if (!version.empty() && version.back() == '0') version.remove_suffix(1);
  if (!version.empty() && version.front() == '0') version.remove_prefix(1);
  return std::string(version);
}

std::optional<double> VersionNumber(std::string_view version) {
  double value = 0;
  // from_chars does not use the locale; text after the number is not checked, so "2.5x" still
  // gives 2.5, while an empty or non-numeric start gives nullopt.
  const auto [end, error] = std::from_chars(version.data(), version.data() + version.size(), value);
  if (error != std::errc() || end == version.data()) return std::nullopt;
  return value;
}

std::string KilobyteText(long long bytes) {
  // Truncating division, then a floor of 1: 500 bytes gives "1 Kb", and 2,500,000 bytes gives 2441
  // kb, printed as "2,441 Kb".
  long long kb = bytes / 1024;
  if (kb < 1) kb = 1;
  char text[48];
  if (kb < 1000)
    std::snprintf(text, sizeof text, "%lld Kb", kb);
  else
    std::snprintf(text, sizeof text, "%lld,%03lld Kb", kb / 1000, kb % 1000);
  return text;
}

std::string NewVersionLine(const std::string& displayText) { return "A new version " + displayText + " is available!"; }

std::string DownloadingLine(long long expectedSize) {
  // A negative size stands for an unknown size and drops the part in parentheses.
  if (expectedSize < 0) return "Downloading Patch...";
  return "Downloading Patch (" + KilobyteText(expectedSize) + ")...";
}

std::string ReceivedLine(long long received) { return KilobyteText(received) + " Received"; }

UpdateResultLines ResultLines(int result) {
  static constexpr const char* kError = "ERROR upgrading application (see reason below)";
  switch (result) {
    case kUpdateSuccess:
      return {"Upgrade patch successfully downloaded!",
              "Click 'Apply Patch' to quit the application, patch it and launch the new version."};
    case kUpdateNoNewer: return {"No newer version. Your application is up to date.", ""};
    case kUpdateStopped: return {"Update stopped by the user.", ""};
    case kUpdateUnreachable: return {kError, "--> Can't connect to server (try again later)."};
    case kUpdateUnknownProduct: return {kError, "--> Product does not exist (please contect us)"};
    case kUpdateServerError: return {kError, "--> Internal server error (please contact us)."};
    // Every other code lands here, including 5, 6 and 7 and any server status other than 910 and
    // 911.
    default: return {kError, "--> Incorrect server request (check data and try again)."};
  }
}

}  // namespace kv::net
