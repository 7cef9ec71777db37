/*
 * Drives one installation through its states. Install checks free space, makes the target folder
 * and starts the payload-copy worker; Tick, on the user-interface thread, joins each finished
 * worker, starts extraction after a good copy and registers after a good extraction. The
 * extraction worker calls the ExtractionObserver members here, which record folders, files and
 * set-aside files under listMutex_ and stop at WaitWhileTheQuestionIsOpen while the abort question
 * is open. rollbackOnExit_, set by any failure or abort, decides in CleanUp between removing what
 * was installed and deleting the old copies kept aside.
 */
#include "install/installation.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <thread>

#include "install/desktop_files.h"
#include "install/file_ops.h"
#include "install/installer_strings.h"
#include "install/registration.h"

namespace kv::install {

Installation::Installation(const common::ResourceModule& resources, platform::Registry& registry,
                           platform::Prompter& prompter)
    : resources_(resources), registry_(registry), prompter_(prompter), macros_(&registry) {
  macros_.SetTargetDir(DefaultTarget());
}

Installation::~Installation() {
  // A worker still running (the window closed at once) is told to stop and joined first.
  abortRequested_ = true;
  // A worker held by an open question would never reach its end, so both gates are released before
  // the joins.
  copyJob_.gate.Release();
  extractJob_.gate.Release();
  copyThread_.Join();
  extractThread_.Join();
  // Tick never saw this worker finish, so its work counts as failed and is undone.
  if (state_ == InstallState::CopyingPayload || state_ == InstallState::Extracting) rollbackOnExit_ = true;
  CleanUp();
}

std::string Installation::DefaultTarget() const {
  return ExpandMacros(LoadInstallerString(strings::kDefaultTarget), macros_);
}

Installation::InstallRequest Installation::Install(const std::string& targetFolder) {
  if (state_ != InstallState::Choosing) return InstallRequest::Ignored;
  std::error_code ec;
  // A path like "/opt/./a/../b" becomes "/opt/b"; on an error, or an empty input, the text is used
  // as typed.
  std::string target = std::filesystem::absolute(targetFolder, ec).lexically_normal().string();
  if (ec || targetFolder.empty()) target = targetFolder;
  macros_.SetTargetDir(target);
  const auto payload = resources_.Find("MAIN", "CAB");
  // The progress total is the configured payload size plus the size of the cabinet resource; a
  // text that is not a number reads as 0.
  total_ = std::strtoll(LoadInstallerString(strings::kPayloadSize).c_str(), nullptr, 10) +
           static_cast<long long>(payload ? payload->size() : 0);
  const long long required = std::strtoll(LoadInstallerString(strings::kBytesRequired).c_str(), nullptr, 10);
  // Both sides are compared in KiB, with integer division: a requirement of 5,000 bytes gives 4. A
  // "no" to the warning sends the user back to choose again.
  if (macros_.FreeKilobytesAt(target) < required / 1024 &&
      !prompter_.Ask(strings::kFreeSpaceWarning,
                     ExpandMacros(LoadInstallerString(strings::kFreeSpaceWarning), macros_)))
    return InstallRequest::Back;
  std::vector<std::string> created;
  // Each folder made here goes into createdFolders_ so that a rollback can remove it, while
  // folders that already existed are never listed.
  if (!CreateFolderPath(target, &created)) {
    prompter_.Error(strings::kCannotCreateTarget,
                    ExpandMacros(LoadInstallerString(strings::kCannotCreateTarget), macros_));
    return InstallRequest::CannotCreateTarget;
  }
  {
    std::lock_guard<std::mutex> lock(listMutex_);
    createdFolders_.insert(createdFolders_.end(), created.begin(), created.end());
  }
  // The trailing '/' is added only after folder creation, and extraction needs the target in this
  // form.
  if (target.back() != '/') target.push_back('/');
  macros_.SetTargetDir(target);
  state_ = InstallState::CopyingPayload;
  copyJob_.module = &resources_;
  copyJob_.total = total_;
  copyThread_.Start(copyJob_, [this](platform::WorkerBlock&) { CopyPayloadToTempFile(copyJob_, abortRequested_); },
                    platform::ThreadPriority::Highest);
  ++busyCount_;
  return InstallRequest::Started;
}

void Installation::StartExtraction() {
  state_ = InstallState::Extracting;
  extractJob_.cabinetPath = tempCabinet_;
  extractJob_.targetFolder = macros_.TargetDir();
  extractJob_.total = total_;
  // Extraction progress starts where the copy ended, so one counter runs against total_ across
  // both workers.
  extractJob_.progress = copyJob_.progress.load();
  extractJob_.result = 0;
  // The expanded {ExeName} is the one file that gets execute bits; the set is copied into the
  // worker's lambda.
  std::set<std::string> executables = {ExpandMacros("{ExeName}", macros_)};
  extractThread_.Start(
      extractJob_,
      [this, executables](platform::WorkerBlock&) { ExtractPayload(extractJob_, *this, executables); },
      platform::ThreadPriority::Highest);
  ++busyCount_;
}

void Installation::Tick() {
  // A nested call returns at once, so no worker is joined or counted down twice.
  if (inTick_) return;
  inTick_ = true;
  if (state_ == InstallState::CopyingPayload && copyJob_.done) {
    copyThread_.Join();
    // The temporary name is taken even after a failed copy so that CleanUp deletes it.
    tempCabinet_ = copyJob_.tempFileName;
    --busyCount_;
    if (abortRequested_ || copyJob_.result != kPayloadCopied) {
      rollbackOnExit_ = true;
      state_ = InstallState::Finished;
    } else {
      StartExtraction();
    }
  }
  if (state_ == InstallState::Extracting && extractJob_.done) {
    extractThread_.Join();
    --busyCount_;
    // Finished is reached either way; Succeeded() tells the two apart through rollbackOnExit_.
    if (abortRequested_ || extractJob_.result != kExtracted)
      rollbackOnExit_ = true;
    else
      Register();
    state_ = InstallState::Finished;
  }
  inTick_ = false;
}

void Installation::AbortQuestion() {
  platform::WorkerBlock* job = nullptr;
  if (state_ == InstallState::CopyingPayload) job = &copyJob_;
  if (state_ == InstallState::Extracting) job = &extractJob_;
  if (!job) return;
  // The worker is held before the question is marked open; busyCount_ is lowered while the
  // question waits for the user and restored after it.
  job->gate.Hold();
  SetQuestionOpen(true);
  --busyCount_;
  // A confirmed abort only sets flags; the worker sees them at its next AbortRequested once the
  // gate is released.
  if (prompter_.Ask(strings::kAbortQuestion, LoadInstallerString(strings::kAbortQuestion))) RequestAbort();
  SetQuestionOpen(false);
  job->gate.Release();
  ++busyCount_;
}

void Installation::RequestAbort() {
  rollbackOnExit_ = true;
  abortRequested_ = true;
}

void Installation::RunToEnd(int tickMs) {
  while (state_ == InstallState::CopyingPayload || state_ == InstallState::Extracting) {
    std::this_thread::sleep_for(std::chrono::milliseconds(tickMs));
    Tick();
  }
}

long long Installation::BytesDone() const {
  return state_ == InstallState::CopyingPayload ? copyJob_.progress.load() : extractJob_.progress.load();
}

std::vector<std::string> Installation::InstalledFiles() const {
  std::lock_guard<std::mutex> lock(listMutex_);
  return installedFiles_;
}

std::string Installation::ProgramToStart() const { return ExpandMacros(macros_.TargetDir() + "{ExeName}", macros_); }

// The lists are copied out so that the registration steps run without listMutex_, and what the
// copies hold afterwards replaces the lists.
void Installation::Register() {
  std::vector<std::string> files, folders;
  {
    std::lock_guard<std::mutex> lock(listMutex_);
    files = installedFiles_;
    folders = createdFolders_;
  }
  RegistrationContext ctx{registry_, macros_, resources_, macros_.TargetDir(), files, folders};
  CreateShortcuts(ctx);
  InstallDesktopFiles(ctx);
  WriteRegistryEntries(ctx);
  InstallUninstaller(ctx);
  std::lock_guard<std::mutex> lock(listMutex_);
  installedFiles_ = std::move(files);
  createdFolders_ = std::move(folders);
}

void Installation::CleanUp() {
  // tempCabinet_ is set only once Tick has seen the copy end; before that, the copy job's own name
  // is the one to delete.
  if (!tempCabinet_.empty()) ::unlink(tempCabinet_.c_str());
  else if (!copyJob_.tempFileName.empty()) ::unlink(copyJob_.tempFileName.c_str());
  std::vector<std::string> files, folders;
  std::vector<std::pair<std::string, std::string>> aside;
  {
    std::lock_guard<std::mutex> lock(listMutex_);
    files = installedFiles_;
    folders = createdFolders_;
    aside = setAside_;
  }
  if (rollbackOnExit_) {
    const std::set<std::string> ours(folders.begin(), folders.end());
    auto mayRemove = [&ours](const std::string& folder) { return ours.count(folder) > 0; };
    // A parent folder is removed only when it is one this installation made, so folders that
    // existed before stay.
    for (const std::string& path : files) DeleteFileAndEmptyParents(path, mayRemove);
    // The earlier installation's files go back where they were (their folders existed before).
    for (auto it = aside.rbegin(); it != aside.rend(); ++it) ::rename(it->second.c_str(), it->first.c_str());
    // Folders made for the target itself, innermost first, if they are empty now.
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) ::rmdir(it->c_str());
  } else {
    // On success, the old copies kept aside during extraction are no longer needed.
    for (const auto& [original, kept] : aside) ::unlink(kept.c_str());
  }
  std::lock_guard<std::mutex> lock(listMutex_);
  installedFiles_.clear();
}

void Installation::SetQuestionOpen(bool open) {
  {
    std::lock_guard<std::mutex> lock(questionMutex_);
    questionOpen_ = open;
  }
  // Waiters are woken after the lock is released, and they recheck questionOpen_ under it.
  if (!open) questionClosed_.notify_all();
}

bool Installation::ExtractionWaitsForTheQuestion() const {
  std::lock_guard<std::mutex> lock(questionMutex_);
  return workerWaitsForQuestion_;
}

std::unique_lock<std::mutex> Installation::WaitWhileTheQuestionIsOpen() {
  std::unique_lock<std::mutex> lock(questionMutex_);
  if (questionOpen_) {
    workerWaitsForQuestion_ = true;
    // workerWaitsForQuestion_ is true only for the span of the wait, which is what
    // ExtractionWaitsForTheQuestion reports.
    questionClosed_.wait(lock, [this] { return !questionOpen_; });
    workerWaitsForQuestion_ = false;
  }
  return lock;
}

bool Installation::AbortRequested() {
  // The returned lock is dropped at once, and the flag is read after any open question was
  // answered, so a confirmed abort stops the next file.
  WaitWhileTheQuestionIsOpen();
  return abortRequested_;
}

void Installation::FileStarting(const std::string& folder, const std::string& name) {
  // The file-error message is expanded from the macro environment, so it names the file recorded
  // here.
  macros_.SetCopiedFile(folder, name);
}

void Installation::FolderCreated(const std::string& folder) {
  std::lock_guard<std::mutex> lock(listMutex_);
  createdFolders_.push_back(folder);
}

void Installation::FileSetAside(const std::string& fullPath, const std::string& asidePath) {
  std::lock_guard<std::mutex> lock(listMutex_);
  setAside_.emplace_back(fullPath, asidePath);
}

void Installation::FileCreated(const std::string& fullPath) {
  std::lock_guard<std::mutex> lock(listMutex_);
  installedFiles_.push_back(fullPath);
}

void Installation::BytesDone(std::uint64_t bytes) {
  // Counted under the question's lock: a file's last block may have been written just before the question.
  const auto lock = WaitWhileTheQuestionIsOpen();
  // The lock is held through the increment, so no byte is counted while a question is open.
  extractJob_.progress += static_cast<long long>(bytes);
}

Installation::FileErrorChoice Installation::OnFileError(const std::string&) {
  // Never over an open abort question: the worker asks once it is answered.
  WaitWhileTheQuestionIsOpen();
  switch (prompter_.AskRetryIgnoreAbort(strings::kFileCopyError,
                                        ExpandMacros(LoadInstallerString(strings::kFileCopyError), macros_))) {
    case platform::Prompter::Choice::Retry: return FileErrorChoice::Retry;
    case platform::Prompter::Choice::Ignore: return FileErrorChoice::Ignore;
    case platform::Prompter::Choice::Abort: return FileErrorChoice::Abort;
  }
  // Any other choice is treated as Abort.
  return FileErrorChoice::Abort;
}

}  // namespace kv::install
