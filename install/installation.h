#pragma once
// One installation, as the installer's main window runs it: the target folder, the free-space
// check, the two workers watched by a 100 ms timer, registration after a successful extraction,
// and the clean-up when it ends (the temporary cabinet deleted; on failure or abort, every file it
// installed removed with the folders it created, and no folder that existed before). A file the
// extraction replaces is first kept aside beside itself: the rollback puts it back, so a failed or
// aborted reinstall leaves the earlier installation as it was; success deletes the old copies.
//
// Thread rules: every public member is called on the user-interface thread. The workers touch
// only their job blocks, the abort flag and the observer side of this class (file list and
// created folders, guarded by a mutex). The file-copy question is asked on the extraction
// worker's thread, so the prompter must allow that.

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "common/resources.h"
#include "install/macros.h"
#include "install/payload_jobs.h"
#include "platform/prompter.h"
#include "platform/registry.h"
#include "platform/worker.h"

namespace kv::install {

enum class InstallState { Choosing = 0, CopyingPayload = 1, Extracting = 2, Finished = 3 };

class Installation : private ExtractionObserver {
 public:
  Installation(const common::ResourceModule& resources, platform::Registry& registry, platform::Prompter& prompter);
  ~Installation() override;  // the clean-up at exit
  Installation(const Installation&) = delete;
  Installation& operator=(const Installation&) = delete;

  // The default target folder: entry 5002 expanded.
  std::string DefaultTarget() const;

  enum class InstallRequest { Started, Back, CannotCreateTarget, Ignored };
  // The Install command in `Choosing`: free-space check (the warning's "Ignore" is Ask's yes),
  // creation of the folder, then the first worker. Ignored in any other state.
  InstallRequest Install(const std::string& targetFolder);
  // One tick of the 100 ms timer: watches the running worker and moves the state on.
  void Tick();
  // The abort question while a worker runs: holds it, asks, and lets it go on. While the question
  // is open the extraction worker writes no block, counts no byte and starts no file: it waits at
  // the first of those points it reaches (the flag is set under a mutex, so a step the worker had
  // already begun cannot land once the question is open).
  void AbortQuestion();
  // For tests: the extraction worker is waiting for the open question to close.
  bool ExtractionWaitsForTheQuestion() const;
  // Runs Tick every `tickMs` until `Finished` (headless use).
  void RunToEnd(int tickMs = 100);

  InstallState state() const { return state_; }
  bool Succeeded() const { return state_ == InstallState::Finished && !rollbackOnExit_; }
  // The user confirmed the abort question (the workers stop at their next check).
  bool AbortWasRequested() const { return abortRequested_.load(); }
  int busyCount() const { return busyCount_; }
  long long BytesDone() const;
  long long ProgressTotal() const { return total_; }
  int CopyResult() const { return copyJob_.result; }
  int ExtractResult() const { return extractJob_.result; }
  CabErrorRecord ExtractError() const { return extractJob_.error; }
  std::vector<std::string> InstalledFiles() const;
  std::string TargetFolder() const { return macros_.TargetDir(); }
  // The temporary copy of the cabinet (empty until the first worker made it).
  std::string TempCabinetName() const { return tempCabinet_; }
  // What Finish starts: the target folder + {ExeName}.
  std::string ProgramToStart() const;
  const MacroEnvironment& macros() const { return macros_; }
  MacroEnvironment& macros() { return macros_; }

  // For tests: request the abort without a question (as a confirmed question does).
  void RequestAbort();

 private:
  // ExtractionObserver, called on the extraction worker's thread.
  bool AbortRequested() override;
  void FileStarting(const std::string& folder, const std::string& name) override;
  void FolderCreated(const std::string& folder) override;
  void FileCreated(const std::string& fullPath) override;
  void BytesDone(std::uint64_t bytes) override;
  void BeforeWrite() override { WaitWhileTheQuestionIsOpen(); }
  bool KeepReplacedFiles() override { return true; }
  void FileSetAside(const std::string& fullPath, const std::string& asidePath) override;
  FileErrorChoice OnFileError(const std::string& fullPath) override;

  // Returns holding questionMutex_ once no question is open; the extraction worker's stopping point.
  std::unique_lock<std::mutex> WaitWhileTheQuestionIsOpen();
  void SetQuestionOpen(bool open);

  void StartExtraction();
  void Register();
  void CleanUp();

  const common::ResourceModule& resources_;
  platform::Registry& registry_;
  platform::Prompter& prompter_;
  MacroEnvironment macros_;

  InstallState state_ = InstallState::Choosing;
  std::atomic<bool> abortRequested_{false};
  bool rollbackOnExit_ = false;
  int busyCount_ = 0;
  mutable std::mutex questionMutex_;
  std::condition_variable questionClosed_;
  bool questionOpen_ = false;        // guarded by questionMutex_
  bool workerWaitsForQuestion_ = false;  // guarded by questionMutex_
  bool inTick_ = false;
  long long total_ = 0;
  std::string tempCabinet_;

  PayloadCopyJob copyJob_;
  ExtractJob extractJob_;
  platform::WorkerThread copyThread_;
  platform::WorkerThread extractThread_;

  mutable std::mutex listMutex_;
  std::vector<std::string> installedFiles_;   // InstalledFileList
  std::vector<std::string> createdFolders_;   // in the order they were made
  std::vector<std::pair<std::string, std::string>> setAside_;  // (original path, where it waits)
};

}  // namespace kv::install
