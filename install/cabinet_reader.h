#pragma once
// CabinetReader: our own reader of Microsoft cabinet files (methods none and MSZIP). `Copy` reads
// the header and the file table and drives a CopyHandler for every file, which decides where each
// file's data goes. Sets of cabinets are not followed: a folder that continues into another
// cabinet ends the copy. A reader and its handler belong to one thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/byte_sink.h"
#include "install/cabinet_format.h"
#include "install/cabinet_stream.h"
#include "install/mszip.h"

namespace kv::install {

enum CabErrorCode {
  kCabOk = 0,
  kCabNotFound = 1,
  kCabNotACabinet = 2,
  kCabUnknownVersion = 3,   // extra = the version read, major * 256 + minor
  kCabCorrupt = 4,
  kCabOutOfMemory = 5,
  kCabUnknownMethod = 6,    // extra = typeCompress
  kCabDecompressFailed = 7,
  kCabTargetFile = 8,       // also: a file name that would leave the target folder
  kCabReserveMismatch = 9,
  kCabWrongCabinet = 10,
  kCabUserAbort = 11,
};

// The finer cause behind some error codes, for messages.
enum class CabFailure {
  None,
  BadName,                 // error 8: a file name that can't be a file below the target (see `name`)
  ContinuesInNextCabinet,  // error 1: a file's data goes on in the next cabinet, which is not read
  NoFiles,                 // error 4: the cabinet holds no file at all
};

struct CabErrorRecord {
  int code = kCabOk;
  int extra = 0;
  bool present = false;
  CabFailure failure = CabFailure::None;
  CabNameProblem nameProblem = CabNameProblem::None;  // with BadName
  std::string file;         // the file concerned, as DisplayCabinetName shows it
  std::string nextCabinet;  // with ContinuesInNextCabinet, as the cabinet names it
};

// The English meaning of an error code ("corrupt cabinet", ...).
const char* CabErrorText(int code);
// The whole message: "cabinet error N: " and the finer cause when there is one, else CabErrorText.
std::string DescribeCabError(const CabErrorRecord& error);
// Why a name is refused ("has an empty name", ...), for messages; empty for None.
std::string DescribeNameProblem(CabNameProblem problem, const std::string& displayName);

enum class CopyNotificationKind { CabinetInfo = 0, PartialFile = 1, CopyFile = 2, CloseFileInfo = 3, NextCabinet = 4 };

// What a handler answers to "copy file": where the data goes, or skip, or abort (error 11), or
// fail (the file can't be written: error 8).
struct CopyFileAnswer {
  enum class Kind { Write, Skip, Abort, Fail } kind = Kind::Skip;
  std::unique_ptr<common::ByteSink> sink;  // when kind == Write
  static CopyFileAnswer Skip() { return {}; }
  static CopyFileAnswer Abort() { return {Kind::Abort, nullptr}; }
  static CopyFileAnswer Fail() { return {Kind::Fail, nullptr}; }
  static CopyFileAnswer Write(std::unique_ptr<common::ByteSink> s) { return {Kind::Write, std::move(s)}; }
};

class CopyHandler {
 public:
  virtual ~CopyHandler() = default;
  virtual void OnCabinetInfo(const CabinetInfo&) {}
  // A file continued from a previous cabinet; it is skipped.
  virtual void OnPartialFile(const CabinetFile&) {}
  // A folder continues in the next cabinet (which this reader does not open).
  virtual void OnNextCabinet(const std::string& /*nextCabinetName*/) {}
  // The file's data could not be written whole (missing or damaged blocks, the rest in another
  // cabinet, a failed write); the copy ends after this. The handler gets its sink back to close
  // it and remove what was written.
  virtual void OnFileFailed(const CabinetFile& /*file*/, std::unique_ptr<common::ByteSink> /*sink*/) {}
  // Before each file whose name is fit (CheckCabinetName) and whose data lies in this cabinet.
  virtual CopyFileAnswer OnCopyFile(const CabinetFile& file) = 0;
  // After the file's data went to `sink`; the handler closes it. Non-zero = success, 0 = the
  // file could not be written (error 8), -1 = abort (error 11). `runAfterExtraction` is bit 0x40,
  // removed from `file.attribs`.
  virtual int OnCloseFileInfo(const CabinetFile& file, std::unique_ptr<common::ByteSink> sink,
                              bool runAfterExtraction) = 0;
};

class CabinetReader {
 public:
  explicit CabinetReader(CabinetFileSystem& fileSystem) : fs_(fileSystem) {}

  // Reads and checks the header of an open cabinet (fewer than 36 bytes or no "MSCF": error 2;
  // a version other than 1.3: error 3).
  std::optional<CabinetInfo> IsCabinet(CabinetStream& stream);
  // The cabinet's file table, in order, without extracting (for listings); names are not checked.
  // A cabinet without files fails (error 4, NoFiles).
  std::optional<std::vector<CabinetFile>> ReadFileTable(const std::string& path);
  // Opens cabinetFolder + cabinetName and copies every file through `handler`. False with
  // error() filled on failure; files completed before stay where the handler put them. A cabinet
  // without files, a refused name and a file continued into the next cabinet fail before the
  // file is asked for (error 4, 8 and 1 with their CabFailure).
  bool Copy(const std::string& cabinetName, const std::string& cabinetFolder, CopyHandler& handler);

  const CabErrorRecord& error() const { return error_; }

 private:
  struct Header;
  bool Fail(int code, int extra = 0);
  bool FailFor(int code, CabFailure failure, const CabinetFile& file, CabNameProblem problem = CabNameProblem::None);
  bool ReadHeader(CabinetStream& stream, Header& header);
  bool ReadFileEntry(CabinetStream& stream, CabinetFile& file);
  bool SelectFolder(CabinetStream& data, const Header& header, std::uint16_t index);
  bool PrepareFolder(CabinetStream& data, const Header& header, const CabinetFile& file);
  bool ReadNextBlock(CabinetStream& data);
  bool WriteFileData(CabinetStream& data, const Header& header, const CabinetFile& file, common::ByteSink& sink);

  CabinetFileSystem& fs_;
  CabErrorRecord error_;

  // The folder being read.
  std::optional<std::uint16_t> folderIndex_;
  CabinetFolder folder_;
  std::uint16_t blocksRead_ = 0;
  std::uint64_t blockStart_ = 0;   // folder offset of the decoded block
  std::size_t blockSize_ = 0;
  const std::uint8_t* blockData_ = nullptr;
  std::uint8_t dataReserveSize_ = 0;
  bool setGoesOn_ = false;  // the cabinet names a next one
  std::vector<std::uint8_t> input_;
  std::unique_ptr<MszipDecoder> mszip_;
};

}  // namespace kv::install
