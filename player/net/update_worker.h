#pragma once
// The online update worker: asks the maker's update server (HTTP, "cgi-bin/upgrade") whether a
// newer version exists, downloads the patch package and its detached signature over FTP in one
// active-mode session, checks the signature before anything is expanded, and expands the package
// into an owner-only patch program. Nothing is run here (see patch_launcher.h).
//
// Thread rules: RunUpdate runs on a worker thread (platform::WorkerThread at idle priority) and
// writes block.result/progress and the UpdateState; the page reads them, sets block.cancel only,
// and reads the texts of UpdateState through its accessors. The worker passes block.gate between
// its steps and after every block it downloads, so a page holding the gate holds the worker.

#include <atomic>
#include <mutex>
#include <string>

#include "player/net/ftp_client.h"
#include "player/net/http_options.h"
#include "platform/worker.h"

namespace kv::net {

// The maker's update server (HTTP gateway and FTP).
inline constexpr const char* kUpdateServerHost = "update.corvane.com";

// Caps on what the server may send, checked while it arrives: an Ed25519 signature is 64 bytes, and
// no patch comes near the package cap. Anything bigger is refused (result 5) and deleted.
inline constexpr long long kMaxUpdateSignatureBytes = 256;
inline constexpr long long kMaxUpdatePackageBytes = 64LL * 1024 * 1024;

// What the worker needs, copied from the settings when the page starts it.
struct UpdateRequest {
  std::string host = kUpdateServerHost;
  int ftpPort = 21;
  std::string productCode;     // string 13, "D1"
  std::string currentVersion;  // string 14, "02.50"
  HttpOptions http;            // proxy values of "Internet Access"
  NetLimits ftpLimits;
  // Update account ("UpdateUser", "UpdatePassword") and the FTP firewall values.
  std::string user, password;
  std::string firewallHost, firewallUser, firewallPassword;
  int firewallPort = 21;
  int firewallType = 0;
  std::string publicKey;       // "UpdatePublicKey": 64 hex digits, empty for the built-in key
  std::string tempFolder;      // where the private download folder goes; the system's when empty
};

enum class UpdateStage : int { Checking = 0, Downloading = 1, Completed = 2 };

// Shared with the progress page.
class UpdateState {
 public:
  std::atomic<int> stage{static_cast<int>(UpdateStage::Checking)};
  std::atomic<bool> serverReached{false};
  std::atomic<bool> upToDate{false};
  std::atomic<bool> patchReady{false};
  FtpCounters download;  // expected size (-1 unknown) and bytes received

  std::string NewVersionText() const;  // display text, "" until known
  std::string PatchPath() const;       // the expanded patch program, "" until ready
  void SetNewVersionText(std::string text);
  void SetPatchPath(std::string path);

 private:
  mutable std::mutex mutex_;
  std::string newVersionText_;
  std::string patchPath_;
};

// The worker's body. Ends with block.result set to an UpdateResult or the server's status.
void RunUpdate(platform::WorkerBlock& block, const UpdateRequest& request, UpdateState& state);

// "cgi-bin/upgrade?action=access-test" and "cgi-bin/upgrade?action=get-version&product=%s".
std::string AccessTestPath();
std::string GetVersionPath(const std::string& productCode);
// Remote "%s/%s-%s.kvzb" (product, current digits, new digits) and local "%s-%s-%s.kvzb".
std::string RemotePatchName(const std::string& product, const std::string& current, const std::string& next);
std::string LocalPatchName(const std::string& product, const std::string& current, const std::string& next);

}  // namespace kv::net
