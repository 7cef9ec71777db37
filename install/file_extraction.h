#pragma once
// The copy handler that writes a cabinet's files into a target folder: parent folders made as
// needed, the stale help index deleted before a ".hlp" file, a file that can't be created put to
// the observer (Retry / Ignore / Abort), dates and times restored from the cabinet, read-only kept.
// Folders below the target are opened without following links: a name that would resolve
// outside the target stops the copy with error 8. A file whose data could not be written whole
// (the copy failed inside it) is removed again. Used by the installer's extraction worker and by
// `kvcd cab extract`. One thread.

#include <cstdint>
#include <set>
#include <string>

#include "install/cabinet_reader.h"

namespace kv::install {

class ExtractionObserver {
 public:
  enum class FileErrorChoice { Retry, Ignore, Abort, Fail };
  virtual ~ExtractionObserver() = default;
  // Asked before each file; true makes this and every later file be skipped.
  virtual bool AbortRequested() { return false; }
  // The folder (no trailing '/') and name of the file about to be created.
  virtual void FileStarting(const std::string& /*folder*/, const std::string& /*name*/) {}
  virtual void FolderCreated(const std::string& /*folder*/) {}
  virtual void FileCreated(const std::string& /*fullPath*/) {}
  virtual void BytesDone(std::uint64_t /*bytes*/) {}
  // Before each block of a file's data is written (where a held worker waits).
  virtual void BeforeWrite() {}
  // A file about to be replaced exists. True keeps it aside (renamed within its folder, reported
  // by FileSetAside) so that a rollback can put it back; false deletes it.
  virtual bool KeepReplacedFiles() { return false; }
  virtual void FileSetAside(const std::string& /*fullPath*/, const std::string& /*asidePath*/) {}
  // A target file could not be created. Fail ends the copy with error 8.
  virtual FileErrorChoice OnFileError(const std::string& /*fullPath*/) { return FileErrorChoice::Fail; }
};

class FileExtractionHandler : public CopyHandler {
 public:
  // `targetFolder` ends with '/'. Files named in `executables` (relative paths) get execute bits:
  // cabinets have no such attribute, and the installed program must start.
  FileExtractionHandler(std::string targetFolder, ExtractionObserver& observer,
                        std::set<std::string> executables = {});

  CopyFileAnswer OnCopyFile(const CabinetFile& file) override;
  int OnCloseFileInfo(const CabinetFile& file, std::unique_ptr<common::ByteSink> sink,
                      bool runAfterExtraction) override;
  void OnFileFailed(const CabinetFile& file, std::unique_ptr<common::ByteSink> sink) override;

 private:
  // Clears the place of `leaf` in `folder` (`path` is its full path); false when it must stay.
  // `keptAs` gets the name the old file was moved to within `folder`, when it was kept aside.
  bool MakeRoom(int folder, const std::string& leaf, const std::string& path, std::string& keptAs);

  std::string target_;
  ExtractionObserver& observer_;
  std::set<std::string> executables_;
};

// A file descriptor written with write(2) and closed when the sink goes.
class FileDescriptorSink : public common::ByteSink {
 public:
  explicit FileDescriptorSink(int fd, ExtractionObserver* observer = nullptr) : fd_(fd), observer_(observer) {}
  ~FileDescriptorSink() override;
  bool Write(const void* data, std::size_t size) override;
  bool Flush() override { return true; }
  // Closes now; false when close reports an error (a write that failed late).
  bool Close();
  int fd() const { return fd_; }

 private:
  int fd_;
  ExtractionObserver* observer_;
};

// A file being extracted: its descriptor, and the folder and name it was created under, so that
// an incomplete file is removed without resolving its path again.
class TargetFileSink : public FileDescriptorSink {
 public:
  // Takes ownership of both descriptors.
  TargetFileSink(int fd, int folderFd, std::string leaf, ExtractionObserver* observer)
      : FileDescriptorSink(fd, observer), folderFd_(folderFd), leaf_(std::move(leaf)) {}
  ~TargetFileSink() override;
  // Closes the file and removes it from its folder.
  void Remove();

 private:
  int folderFd_;
  std::string leaf_;
};

}  // namespace kv::install
