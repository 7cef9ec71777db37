#pragma once
// The structures of a Microsoft cabinet file as the reader sees them (all numbers little-endian),
// the data-block checksum, and the rule that keeps a cabinet's file names inside the target folder.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kv::install {

constexpr std::size_t kCabHeaderSize = 36;
constexpr std::size_t kCabFolderSize = 8;   // without the folder reserve
constexpr std::size_t kCabFileSize = 16;    // without the name
constexpr std::size_t kCabDataSize = 8;     // without the data reserve
constexpr std::size_t kCabMaxName = 255;
constexpr std::size_t kCabMaxUncompressedBlock = 32768;
constexpr std::size_t kCabMaxStoredBlock = 32768;  // method none
constexpr std::size_t kCabMaxMszipBlock = 32780;   // MSZIP: "CK" and deflate's worst case

constexpr std::uint16_t kCabFlagPrevious = 0x0001;
constexpr std::uint16_t kCabFlagNext = 0x0002;
constexpr std::uint16_t kCabFlagReserve = 0x0004;

constexpr std::uint16_t kFolderContinuedFromPrevious = 0xFFFD;
constexpr std::uint16_t kFolderContinuedToNext = 0xFFFE;
constexpr std::uint16_t kFolderContinuedBoth = 0xFFFF;

constexpr std::uint16_t kMethodMask = 0x000F;
constexpr std::uint16_t kMethodNone = 0;
constexpr std::uint16_t kMethodMszip = 1;

constexpr std::uint16_t kAttribReadOnly = 0x01;
constexpr std::uint16_t kAttribHidden = 0x02;
constexpr std::uint16_t kAttribSystem = 0x04;
constexpr std::uint16_t kAttribArchive = 0x20;
constexpr std::uint16_t kAttribRunAfterExtract = 0x40;
constexpr std::uint16_t kAttribNameIsUtf8 = 0x80;
// The attributes a restored file keeps: read-only, hidden, system, archive.
constexpr std::uint16_t kAttribKeptMask = 0x27;

struct CabinetInfo {
  std::uint32_t cbCabinet = 0;
  std::uint32_t coffFiles = 0;
  std::uint8_t versionMinor = 0, versionMajor = 0;
  std::uint16_t cFolders = 0, cFiles = 0, flags = 0, setID = 0, iCabinet = 0;
  bool hasPrevious() const { return flags & kCabFlagPrevious; }
  bool hasNext() const { return flags & kCabFlagNext; }
  bool hasReserve() const { return flags & kCabFlagReserve; }
};

struct CabinetFolder {
  std::uint32_t coffCabStart = 0;
  std::uint16_t cCFData = 0;
  std::uint16_t typeCompress = 0;
  std::uint16_t method() const { return typeCompress & kMethodMask; }
};

struct CabinetFile {
  std::uint32_t cbFile = 0;
  std::uint32_t uoffFolderStart = 0;
  std::uint16_t iFolder = 0;
  std::uint16_t date = 0, time = 0, attribs = 0;
  std::string name;  // as the cabinet has it (code page or UTF-8, backslashes kept)
  bool continuedFromPrevious() const {
    return iFolder == kFolderContinuedFromPrevious || iFolder == kFolderContinuedBoth;
  }
};

std::uint16_t ReadLe16(const std::uint8_t* p);
std::uint32_t ReadLe32(const std::uint8_t* p);

// The published cabinet checksum of `size` bytes, continuing from `seed`.
std::uint32_t CabinetChecksum(const std::uint8_t* data, std::size_t size, std::uint32_t seed);

// What makes a name from a cabinet unfit to be a file below the target folder. Names are refused,
// never changed into something else.
enum class CabNameProblem {
  None,
  Empty,             // no name at all
  LeavesTarget,      // absolute ("/x", "\x", "C:x") or with a ".." component
  NoFileName,        // ends in a separator, or in "."
  NotText,           // flagged UTF-8 but not valid UTF-8; or, unflagged, a byte Windows-1252 leaves unassigned
  ControlCharacter,  // a character below the blank, DEL, or (UTF-8) a C1 control
};

struct CabNameCheck {
  CabNameProblem problem = CabNameProblem::None;
  std::string path;  // when fit: the relative path, UTF-8, '/' between folders
};

// The name as a relative path below the target folder: '\' and '/' both separate folders, a name
// flagged as UTF-8 is kept, any other is Windows-1252 and becomes UTF-8.
CabNameCheck CheckCabinetName(std::string_view cabinetName, std::uint16_t attribs);
// CheckCabinetName's path, nullopt for any problem.
std::optional<std::string> SafeRelativePath(std::string_view cabinetName, std::uint16_t attribs);

// The name for a terminal or a message, in UTF-8: characters as the name's encoding gives them,
// control characters and bytes that are no character of it as "\xNN".
std::string DisplayCabinetName(std::string_view cabinetName, std::uint16_t attribs);

}  // namespace kv::install
