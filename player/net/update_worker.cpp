/*
 * Runs one online update on the worker thread in two phases. Check asks the HTTP gateway for
 * access and for the latest version. Only when that version is newer does Download fetch the
 * package and its signature over FTP into a fresh private folder, verify the signature, expand the
 * package and write it as an owner-only program. Progress, stage and flags go into the shared
 * WorkerBlock and UpdateState as the run advances, and the texts in UpdateState are written only
 * through its mutex-guarded setters. The stop request is checked between steps, and a failure seen
 * while cancel is set is reported as stopped.
 */
#include "player/net/update_worker.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "common/kvzb.h"
#include "player/net/http_client.h"
#include "player/net/update_signature.h"
#include "player/net/update_texts.h"
#include "platform/files.h"

namespace kv::net {
namespace {

// The three-digit status at the start of an answer line; -1 when it is not three digits from 100
// on, so that an error page or garbage cannot pass for one of the worker's own small results.
int StatusOf(const std::string& line) {
  // "800 02.60" gives 800; "099" or "80x" give -1.
  if (line.size() < 3) return -1;
  int status = 0;
  for (int i = 0; i < 3; ++i) {
    if (line[i] < '0' || line[i] > '9') return -1;
    status = status * 10 + (line[i] - '0');
  }
  return status >= 100 ? status : -1;
}

// The version text of a get-version answer: the word after the status.
std::string VersionWord(const std::string& line) {
  // Starts after the three status digits: "800 02.60 x" gives "02.60"; a bare "800" gives an empty
  // word.
  std::size_t i = 3;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  std::size_t end = i;
  while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
  return line.substr(i, end - i);
}

// A folder of our own (mode 0700) in the temporary folder: the download, its signature and the
// patch program live there, out of reach of other users. Removed with its contents unless kept.
class PrivateFolder {
 public:
  explicit PrivateFolder(std::string base) {
    // An empty base falls back to the platform's temporary folder; the slash makes the pattern
    // name a child of the base.
    if (base.empty()) base = platform::TempFolder();
    if (base.back() != '/') base += '/';
    std::string pattern = base + "kvcd-update-XXXXXX";
    // mkdtemp replaces the six X's with a unique name and creates the folder with mode 0700; on
    // failure path_ stays empty and Ok() is false.
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~PrivateFolder() {
    if (keep_ || path_.empty()) return;
    std::error_code ignored;
    // Errors are ignored so the destructor never throws.
    std::filesystem::remove_all(path_, ignored);
  }
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;
  bool Ok() const { return !path_.empty(); }
  const std::string& Path() const { return path_; }
  void Keep() { keep_ = true; }

 private:
  std::string path_;
  bool keep_ = false;
};

// A new file readable, writable and runnable by its owner only; never follows or reuses a name.
bool WriteOwnerOnlyProgram(const std::string& path, const common::Bytes& bytes) {
  // O_EXCL refuses an existing name and O_NOFOLLOW a symbolic link, so only a file created by this
  // call is written.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
  if (fd < 0) return false;
  // The creation mode is reduced by the umask, so the mode is set again on the open descriptor.
  bool ok = ::fchmod(fd, 0700) == 0;
  std::size_t done = 0;
  while (ok && done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    // An interrupted write is retried; a write of zero or any other failure ends the loop.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else done += static_cast<std::size_t>(n);
  }
  // fsync and close both run even after a failed write, so the descriptor is always released; any
  // failure removes the partial file.
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  if (!ok) ::unlink(path.c_str());
  return ok;
}

class LogOffGuard {
 public:
  explicit LogOffGuard(CFtpClient& ftp) : ftp_(&ftp) {}
  ~LogOffGuard() { Release(); }
  // Clearing the pointer makes a second call, such as the destructor after an explicit release, do
  // nothing.
  void Release() {
    if (ftp_) ftp_->LogOffServer();
    ftp_ = nullptr;
  }

 private:
  CFtpClient* ftp_;
};

}  // namespace

// Each accessor copies or replaces its string under mutex_ because the page reads while the worker
// writes.
std::string UpdateState::NewVersionText() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return newVersionText_;
}
std::string UpdateState::PatchPath() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return patchPath_;
}
void UpdateState::SetNewVersionText(std::string text) {
  std::lock_guard<std::mutex> lock(mutex_);
  newVersionText_ = std::move(text);
}
void UpdateState::SetPatchPath(std::string path) {
  std::lock_guard<std::mutex> lock(mutex_);
  patchPath_ = std::move(path);
}

std::string AccessTestPath() { return "cgi-bin/upgrade?action=access-test"; }
std::string GetVersionPath(const std::string& productCode) {
  return "cgi-bin/upgrade?action=get-version&product=" + productCode;
}
std::string RemotePatchName(const std::string& product, const std::string& current, const std::string& next) {
  return product + "/" + current + "-" + next + ".kvzb";
}
std::string LocalPatchName(const std::string& product, const std::string& current, const std::string& next) {
  return product + "-" + current + "-" + next + ".kvzb";
}

namespace {

int Check(platform::WorkerBlock& block, const UpdateRequest& request, UpdateState& state,
          std::string& newDigits) {
  HttpOptions http = request.http;
  http.abort = &block.cancel;
  // A failure while cancel is set is reported as kUpdateStopped instead of the error the request
  // produced.
  const auto failed = [&block](int result) { return block.cancel.load() ? int{kUpdateStopped} : result; };
  if (block.ShouldStop()) return kUpdateStopped;

  std::vector<std::string> lines;
  if (!HttpGetLines(http, request.host, HttpPath{AccessTestPath()}, lines) || lines.empty())
    return failed(kUpdateUnreachable);
  int status = StatusOf(lines[0]);
  // A first line that is not a status from 100 on is taken as a bad answer (5), never as a server
  // status.
  if (status < 0) return kUpdateBadPatch;
  // Any other status, such as 910 or 911, is returned as it stands, for ResultLines to word.
  if (status != kUpdateServerOk) return status;
  state.serverReached = true;
  if (block.ShouldStop()) return kUpdateStopped;
  block.progress = 10;

  lines.clear();
  if (!HttpGetLines(http, request.host, HttpPath{GetVersionPath(request.productCode)}, lines) || lines.empty())
    return failed(kUpdateUnreachable);
  status = StatusOf(lines[0]);
  if (status < 0) return kUpdateBadPatch;
  if (status != kUpdateServerOk) return status;
  // The version names local files: only "DD.DD" with digits where the names take them is used.
  const std::string version = VersionWord(lines[0]);
  const auto number = VersionNumber(version);
  const auto digits = VersionDigits(version);
  const auto current = VersionNumber(request.currentVersion);
  // All three must parse, and the digits also need the "DD.DD" shape: "2.6" gives a number but no
  // digits and is refused.
  if (!number || !digits || !current) return kUpdateBadPatch;
  // Stored before the comparison, so the text is also set when the result is kUpdateNoNewer.
  state.SetNewVersionText(VersionDisplayText(version));
  // Equal or older counts as up to date: server "02.50" against current "02.50" gives 2.5 > 2.5,
  // false, so kUpdateNoNewer.
  if (!(*number > *current)) {
    state.upToDate = true;
    return kUpdateNoNewer;
  }
  newDigits = *digits;
  return kUpdateServerOk;
}

int Download(platform::WorkerBlock& block, const UpdateRequest& request, UpdateState& state,
             const std::string& newDigits) {
  const auto failed = [&block](int result) { return block.cancel.load() ? int{kUpdateStopped} : result; };
  // The current version must also be "DD.DD", since its digits name both the remote and the local
  // file.
  const auto currentDigits = VersionDigits(request.currentVersion);
  if (!currentDigits) return kUpdateBadPatch;

  CFtpClient ftp(request.ftpLimits, &block.cancel, &state.download);
  FtpLogon logon{request.host,         request.ftpPort,          request.user,
                 request.password,     "",                       request.firewallHost,
                 request.firewallUser, request.firewallPassword, request.firewallPort,
                 request.firewallType};
  // A failed logon is logged off here, because the guard below exists only after a successful one.
  if (!ftp.LogOnToServer(logon)) {
    ftp.LogOffServer();
    return failed(kUpdateLogonFailed);
  }
  LogOffGuard logOff(ftp);
  // The gate is passed between the steps and inside every download, so a Stop question holds it.
  if (block.ShouldStop()) return kUpdateStopped;

  PrivateFolder folder(request.tempFolder);
  if (!folder.Ok()) return kUpdateDownloadFailed;
  const std::string remote = RemotePatchName(request.productCode, *currentDigits, newDigits);
  // For product "D1" going from "0250" to "0300": remote "D1/0250-0300.kvzb", local
  // "<folder>/D1-0250-0300.kvzb".
  const std::string local = folder.Path() + "/" + LocalPatchName(request.productCode, *currentDigits, newDigits);
  FtpTransfer package{remote, local, false, true, 20, 79, &block.progress, kMaxUpdatePackageBytes};
  package.gate = &block.gate;
  // A package over kMaxUpdatePackageBytes counts as a bad patch; any other transfer failure counts
  // as a download failure.
  if (!ftp.TransferFile(package)) return failed(ftp.LastTransferTooLarge() ? kUpdateBadPatch : kUpdateDownloadFailed);
  if (block.ShouldStop()) return kUpdateStopped;
  // The signature comes in the same session, counted apart: the page keeps showing the package.
  FtpCounters signatureCounts;
  FtpTransfer signatureFile{remote + ".sig", local + ".sig", false, true, 0, 0, nullptr, kMaxUpdateSignatureBytes};
  signatureFile.gate = &block.gate;
  signatureFile.counters = &signatureCounts;
  const bool signatureArrived = ftp.TransferFile(signatureFile);
  // The session ends here, so the local checks below run without the FTP connection held.
  logOff.Release();
  // Without the signature file the package is refused as a bad patch.
  if (!signatureArrived) return failed(kUpdateBadPatch);
  if (block.ShouldStop()) return kUpdateStopped;
  block.progress = 99;

  const auto container = common::LoadFileToBuffer(local);
  const auto signature = common::LoadFileToBuffer(local + ".sig");
  const auto key = UpdateKeyFromSetting(request.publicKey);
  const UpdatePackageId id{request.productCode, *currentDigits, newDigits};
  // The signature is checked on the bytes as downloaded, so the container is decompressed only
  // after it verifies; a malformed key setting refuses the package too.
  if (!container || !signature || !key || !VerifyUpdatePackage(id, *container, *signature, *key))
    return kUpdateBadPatch;
  const auto program = common::UncompressKvzbBuffer(*container);
  if (!program) return kUpdateBadPatch;
  // "<folder>/D1-0250-0300.kvzb" becomes "<folder>/D1-0250-0300".
  std::string patchPath = local.substr(0, local.size() - 5);  // without ".kvzb"
  if (!WriteOwnerOnlyProgram(patchPath, *program)) return kUpdateBadPatch;
  std::error_code ignored;
  // These are removed by hand because Keep below stops the destructor from removing anything.
  std::filesystem::remove(local, ignored);
  std::filesystem::remove(local + ".sig", ignored);
  // From here the folder and the patch program outlive this call; every earlier return lets the
  // destructor delete the folder along with the download.
  folder.Keep();
  state.SetPatchPath(std::move(patchPath));
  // Set after the path, so a page that sees the flag finds the path already stored.
  state.patchReady = true;
  block.progress = 100;
  state.stage = static_cast<int>(UpdateStage::Completed);
  return kUpdateSuccess;
}

}  // namespace

void RunUpdate(platform::WorkerBlock& block, const UpdateRequest& request, UpdateState& state) {
  // Resets the flags so values left from an earlier run on the same state do not carry over.
  state.patchReady = false;
  state.upToDate = false;
  state.stage = static_cast<int>(UpdateStage::Checking);
  block.progress = 5;
  std::string newDigits;
  int result = Check(block, request, state, newDigits);
  if (result == kUpdateServerOk) {
    // A stop between the two phases is caught here, before any FTP logon.
    if (block.ShouldStop()) {
      result = kUpdateStopped;
    } else {
      state.stage = static_cast<int>(UpdateStage::Downloading);
      block.progress = 20;
      result = Download(block, request, state, newDigits);
    }
  }
  // block.result is written last, after every other field of the run; kUpdateServerOk is reported
  // as kUpdateSuccess.
  block.result = result == kUpdateServerOk ? int{kUpdateSuccess} : result;
}

}  // namespace kv::net
