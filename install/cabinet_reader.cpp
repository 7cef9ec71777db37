/*
 * Reads Microsoft cabinets through streams from fs_. ReadHeader parses the fixed header, the
 * reserve and the set names to locate the folder table. ReadFileTable lists the entries. Copy uses
 * two streams on one file: one walks the file table, the other reads data, so entry reads never
 * move the data position. For each file, PrepareFolder and SelectFolder position the data stream
 * at a folder's blocks, ReadNextBlock checks and decodes one block, and WriteFileData copies the
 * file's byte range across consecutive blocks. Each failure is recorded in error_ through Fail or
 * FailFor.
 */
#include "install/cabinet_reader.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace kv::install {

struct CabinetReader::Header {
  CabinetInfo info;
  std::uint16_t cbCFHeader = 0;
  std::uint8_t cbCFFolder = 0;
  std::uint8_t cbCFData = 0;
  std::string previousCabinet, previousDisk, nextCabinet, nextDisk;
  // Valid only because the folder table is taken to follow the header, reserve and names directly.
  std::uint64_t folderTable = 0;  // offset of the first CFFOLDER
};

namespace {

// A zero-terminated name of at most 255 characters; false when it is longer or cut short.
bool ReadName(CabinetStream& stream, std::string& out, std::uint64_t& consumed) {
  out.clear();
  // Allows 256 reads: up to 255 characters and then the terminator. A 256th non-zero byte fails.
  // `consumed` counts the terminator too.
  for (std::size_t i = 0; i <= kCabMaxName; ++i) {
    char c;
    if (stream.Read(&c, 1) != 1) return false;
    ++consumed;
    if (c == '\0') return true;
    out.push_back(c);
  }
  return false;
}

}  // namespace

const char* CabErrorText(int code) {
  switch (code) {
    case kCabOk: return "no error";
    case kCabNotFound: return "cabinet not found";
    case kCabNotACabinet: return "not a cabinet";
    case kCabUnknownVersion: return "unsupported cabinet version";
    case kCabCorrupt: return "corrupt cabinet";
    case kCabOutOfMemory: return "out of memory";
    case kCabUnknownMethod: return "compression method not supported";
    case kCabDecompressFailed: return "decompression failed";
    case kCabTargetFile: return "target file cannot be written";
    case kCabReserveMismatch: return "reserve sizes differ between cabinets";
    case kCabWrongCabinet: return "wrong cabinet";
    case kCabUserAbort: return "aborted";
  }
  return "unknown error";
}

std::string DescribeNameProblem(CabNameProblem problem, const std::string& displayName) {
  const std::string quoted = "\"" + displayName + "\"";
  switch (problem) {
    case CabNameProblem::None: return {};
    case CabNameProblem::Empty: return "a file in the cabinet has an empty name";
    case CabNameProblem::LeavesTarget: return "the file name " + quoted + " would place the file outside the target folder";
    case CabNameProblem::NoFileName: return "the file name " + quoted + " names a folder, not a file";
    case CabNameProblem::NotText:
      return "the file name " + quoted + " is not valid text (neither Windows-1252, nor UTF-8 where it says so)";
    case CabNameProblem::ControlCharacter: return "the file name " + quoted + " holds control characters";
  }
  return {};
}

std::string DescribeCabError(const CabErrorRecord& e) {
  std::string text = "cabinet error " + std::to_string(e.code) + ": ";
  switch (e.failure) {
    // BadName and the other refined failures carry their own text; only CabFailure::None falls
    // through to the text of the code.
    case CabFailure::BadName: return text + DescribeNameProblem(e.nameProblem, e.file);
    case CabFailure::ContinuesInNextCabinet:
      return text + "the file \"" + e.file + "\" continues in the next cabinet" +
             (e.nextCabinet.empty() ? std::string() : " \"" + DisplayCabinetName(e.nextCabinet, 0) + "\"") +
             ", which is not read; it was not extracted";
    case CabFailure::NoFiles: return text + "the cabinet holds no files";
    case CabFailure::None: break;
  }
  return text + CabErrorText(e.code);
}

bool CabinetReader::Fail(int code, int extra) {
  // Assigning a whole new record also clears the failure, name problem, file and next cabinet of
  // any earlier error.
  error_ = {code, extra, true};
  return false;
}

bool CabinetReader::FailFor(int code, CabFailure failure, const CabinetFile& file, CabNameProblem problem) {
  // Fail runs first, so the fields set after it survive its reset.
  Fail(code);
  error_.failure = failure;
  error_.nameProblem = problem;
  error_.file = DisplayCabinetName(file.name, file.attribs);
  return false;
}

std::optional<CabinetInfo> CabinetReader::IsCabinet(CabinetStream& stream) {
  std::uint8_t h[kCabHeaderSize];
  // A short read and a wrong signature both count as not a cabinet.
  if (!ReadExactly(stream, h, sizeof h) || std::memcmp(h, "MSCF", 4) != 0) {
    Fail(kCabNotACabinet);
    return std::nullopt;
  }
  CabinetInfo info;
  info.cbCabinet = ReadLe32(h + 8);
  info.coffFiles = ReadLe32(h + 16);
  info.versionMinor = h[24];
  info.versionMajor = h[25];
  info.cFolders = ReadLe16(h + 26);
  info.cFiles = ReadLe16(h + 28);
  info.flags = ReadLe16(h + 30);
  info.setID = ReadLe16(h + 32);
  info.iCabinet = ReadLe16(h + 34);
  // Only version 1.3 is accepted. `extra` packs the major version into the high byte, so 1.4 is
  // reported as 0x0104.
  if (info.versionMajor != 1 || info.versionMinor != 3) {
    Fail(kCabUnknownVersion, info.versionMajor << 8 | info.versionMinor);
    return std::nullopt;
  }
  return info;
}

bool CabinetReader::ReadHeader(CabinetStream& stream, Header& header) {
  auto info = IsCabinet(stream);
  if (!info) return false;
  header.info = *info;
  std::uint64_t position = kCabHeaderSize;
  if (info->hasReserve()) {
    std::uint8_t sizes[4];
    if (!ReadExactly(stream, sizes, sizeof sizes)) return Fail(kCabCorrupt);
    header.cbCFHeader = ReadLe16(sizes);
    header.cbCFFolder = sizes[2];
    header.cbCFData = sizes[3];
    // Accounts for the four size bytes and the header reserve. The reserve is then skipped by
    // reading it in 256-byte pieces instead of seeking.
    position += 4 + header.cbCFHeader;
    std::uint8_t skip[256];
    for (std::size_t left = header.cbCFHeader; left > 0;) {
      std::size_t n = std::min(left, sizeof skip);
      if (!ReadExactly(stream, skip, n)) return Fail(kCabCorrupt);
      left -= n;
    }
  }
  if (info->hasPrevious() && (!ReadName(stream, header.previousCabinet, position) ||
                              !ReadName(stream, header.previousDisk, position)))
    return Fail(kCabCorrupt);
  if (info->hasNext() &&
      (!ReadName(stream, header.nextCabinet, position) || !ReadName(stream, header.nextDisk, position)))
    return Fail(kCabCorrupt);
  header.folderTable = position;
  return true;
}

bool CabinetReader::ReadFileEntry(CabinetStream& stream, CabinetFile& file) {
  std::uint8_t e[kCabFileSize];
  std::uint64_t consumed = 0;
  if (!ReadExactly(stream, e, sizeof e) || !ReadName(stream, file.name, consumed)) return Fail(kCabCorrupt);
  file.cbFile = ReadLe32(e);
  file.uoffFolderStart = ReadLe32(e + 4);
  file.iFolder = ReadLe16(e + 8);
  file.date = ReadLe16(e + 10);
  file.time = ReadLe16(e + 12);
  file.attribs = ReadLe16(e + 14);
  return true;
}

std::optional<std::vector<CabinetFile>> CabinetReader::ReadFileTable(const std::string& path) {
  error_ = {};
  auto stream = fs_.Open(path);
  if (!stream) {
    Fail(kCabNotFound);
    return std::nullopt;
  }
  Header header;
  if (!ReadHeader(*stream, header)) return std::nullopt;
  // A cabinet with no files is refused with NoFiles and an empty file record.
  if (header.info.cFiles == 0) {
    FailFor(kCabCorrupt, CabFailure::NoFiles, {});
    return std::nullopt;
  }
  // The file table is found through coffFiles, wherever the header's names ended.
  if (!stream->Seek(header.info.coffFiles)) {
    Fail(kCabCorrupt);
    return std::nullopt;
  }
  std::vector<CabinetFile> files;
  for (unsigned i = 0; i < header.info.cFiles; ++i) {
    CabinetFile file;
    if (!ReadFileEntry(*stream, file)) return std::nullopt;
    files.push_back(std::move(file));
  }
  return files;
}

bool CabinetReader::SelectFolder(CabinetStream& data, const Header& header, std::uint16_t index) {
  // Block state is cleared first, so a failure below leaves no folder selected and the next
  // PrepareFolder selects it again.
  folderIndex_.reset();
  blockData_ = nullptr;
  blockStart_ = 0;
  blockSize_ = 0;
  blocksRead_ = 0;
  std::uint8_t f[kCabFolderSize];
  // The entry is at folderTable + index × (8 + cbCFFolder): index 2 with a 4-byte folder reserve
  // is folderTable + 24.
  if (!data.Seek(header.folderTable + std::uint64_t(index) * (kCabFolderSize + header.cbCFFolder)) ||
      !ReadExactly(data, f, sizeof f))
    return Fail(kCabCorrupt);
  folder_.coffCabStart = ReadLe32(f);
  folder_.cCFData = ReadLe16(f + 4);
  folder_.typeCompress = ReadLe16(f + 6);
  if (folder_.method() == kMethodMszip) {
    // The decoder is allocated once and reused; it is reset each time a folder is selected.
    if (!mszip_) mszip_.reset(new (std::nothrow) MszipDecoder);
    if (!mszip_ || !mszip_->ready()) return Fail(kCabOutOfMemory);
    mszip_->Reset();
  } else if (folder_.method() != kMethodNone) {
    return Fail(kCabUnknownMethod, folder_.typeCompress);
  }
  if (!data.Seek(folder_.coffCabStart)) return Fail(kCabCorrupt);
  dataReserveSize_ = header.cbCFData;
  folderIndex_ = index;
  return true;
}

bool CabinetReader::ReadNextBlock(CabinetStream& data) {
  // 255 is the largest data reserve, because cbCFData has 8 bits.
  std::uint8_t h[kCabDataSize + 255];
  const std::size_t headerSize = kCabDataSize + dataReserveSize_;
  if (!ReadExactly(data, h, headerSize)) return Fail(kCabCorrupt);
  const std::uint32_t csum = ReadLe32(h);
  const std::uint16_t cbData = ReadLe16(h + 4);
  const std::uint16_t cbUncomp = ReadLe16(h + 6);
  const bool mszip = folder_.method() == kMethodMszip;
  // Sizes are checked before any data is read, so the read below fits in input_.
  if (cbData > (mszip ? kCabMaxMszipBlock : kCabMaxStoredBlock) || cbUncomp > kCabMaxUncompressedBlock)
    return Fail(kCabCorrupt);
  // Grown once to the largest block, so both methods fit.
  if (input_.size() < kCabMaxMszipBlock) input_.resize(kCabMaxMszipBlock);
  if (!ReadExactly(data, input_.data(), cbData)) return Fail(kCabCorrupt);
  if (csum != 0) {
    // Over the data, then on over the header bytes after csum.
    const std::uint32_t sum = CabinetChecksum(h + 4, headerSize - 4, CabinetChecksum(input_.data(), cbData, 0));
    if (sum != csum) return Fail(kCabCorrupt);
  }
  // A block whose data goes on in the next cabinet of a set is stored with no uncompressed size.
  if (cbUncomp == 0 && setGoesOn_ && blocksRead_ + 1 == folder_.cCFData) {
    error_ = {kCabNotFound, 0, true};
    error_.failure = CabFailure::ContinuesInNextCabinet;
    return false;
  }
  ++blocksRead_;
  // Adds the previous block's size, so blockStart_ is the folder offset of the current block:
  // after three 32768-byte blocks it is 65536.
  blockStart_ += blockSize_;
  blockSize_ = 0;
  blockData_ = nullptr;
  if (mszip) {
    if (!mszip_->DecodeBlock(input_.data(), cbData) || mszip_->outputSize() != cbUncomp)
      return Fail(kCabDecompressFailed);
    blockData_ = mszip_->output();
  } else {
    // A stored block must expand to exactly its own size.
    if (cbData != cbUncomp) return Fail(kCabDecompressFailed);
    blockData_ = input_.data();
  }
  blockSize_ = cbUncomp;
  return true;
}

bool CabinetReader::PrepareFolder(CabinetStream& data, const Header& header, const CabinetFile& file) {
  // A file continued into the next cabinet lies in this cabinet's last folder.
  const std::uint16_t index = file.iFolder == kFolderContinuedToNext
                                  ? static_cast<std::uint16_t>(header.info.cFolders - 1)
                                  : file.iFolder;
  // The current folder is reused only when the file starts at or after the current block, because
  // blocks cannot be reread backwards. Otherwise SelectFolder rewinds to the folder's first block
  // and resets the decoder.
  if (folderIndex_ && *folderIndex_ == index && file.uoffFolderStart >= blockStart_) return true;
  return SelectFolder(data, header, index);
}

bool CabinetReader::WriteFileData(CabinetStream& data, const Header& header, const CabinetFile& file,
                                  common::ByteSink& sink) {
  if (!PrepareFolder(data, header, file)) return false;
  std::uint64_t position = file.uoffFolderStart;
  std::uint64_t remaining = file.cbFile;
  while (remaining > 0) {
    // Blocks before the file's start are decoded and passed over until `position` falls inside the
    // current block.
    while (!blockData_ || position >= blockStart_ + blockSize_) {
      // All of the folder's blocks are used up but file data remains.
      if (blocksRead_ >= folder_.cCFData) {
        // The folder goes on in the next cabinet of a set, which is not followed.
        if (header.info.hasNext()) return FailFor(kCabNotFound, CabFailure::ContinuesInNextCabinet, file);
        return Fail(kCabCorrupt);
      }
      if (!ReadNextBlock(data)) {
        if (error_.failure == CabFailure::ContinuesInNextCabinet) error_.file = DisplayCabinetName(file.name, file.attribs);
        return false;
      }
    }
    const std::size_t offset = static_cast<std::size_t>(position - blockStart_);
    // Bounded by both the file's remaining bytes and the rest of the current block.
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(remaining, blockSize_ - offset));
    if (!sink.Write(blockData_ + offset, n)) return Fail(kCabTargetFile);
    position += n;
    remaining -= n;
  }
  return true;
}

bool CabinetReader::Copy(const std::string& cabinetName, const std::string& cabinetFolder, CopyHandler& handler) {
  error_ = {};
  folderIndex_.reset();
  const std::string path = cabinetFolder + cabinetName;
  auto head = fs_.Open(path);
  if (!head) return Fail(kCabNotFound);
  Header header;
  if (!ReadHeader(*head, header)) return false;
  // Read by ReadNextBlock to recognise a last block that continues in the next cabinet.
  setGoesOn_ = header.info.hasNext();
  handler.OnCabinetInfo(header.info);
  if (header.info.cFiles == 0) return FailFor(kCabCorrupt, CabFailure::NoFiles, {});
  // A second stream, so the data position stays independent of `head`, which walks the file table.
  auto data = fs_.Open(path);
  if (!data) return Fail(kCabNotFound);
  if (!head->Seek(header.info.coffFiles)) return Fail(kCabCorrupt);
  for (unsigned i = 0; i < header.info.cFiles; ++i) {
    CabinetFile file;
    if (!ReadFileEntry(*head, file)) return false;
    if (file.continuedFromPrevious()) {
      // Files begun in a previous cabinet are only reported, and no data is read for them.
      handler.OnPartialFile(file);
      continue;
    }
    // The folder index is validated before the name, and ContinuedToNext is exempt because it maps
    // to the last folder.
    if (header.info.cFolders == 0 ||
        (file.iFolder != kFolderContinuedToNext && file.iFolder >= header.info.cFolders))
      return Fail(kCabCorrupt);
    // Whatever the cabinet says, no name may place a file outside the target folder.
    if (const CabNameCheck name = CheckCabinetName(file.name, file.attribs); name.problem != CabNameProblem::None)
      return FailFor(kCabTargetFile, CabFailure::BadName, file, name.problem);
    // A file whose data goes on in the next cabinet could only be written in part.
    if (file.iFolder == kFolderContinuedToNext) {
      FailFor(kCabNotFound, CabFailure::ContinuesInNextCabinet, file);
      // The next cabinet's name is kept for DescribeCabError and given to the handler, but that
      // cabinet is not opened.
      error_.nextCabinet = header.nextCabinet;
      handler.OnNextCabinet(header.nextCabinet);
      return false;
    }
    // The folder is checked first, so a method we can't decode creates no empty file.
    if (!PrepareFolder(*data, header, file)) return false;
    CopyFileAnswer answer = handler.OnCopyFile(file);
    if (answer.kind == CopyFileAnswer::Kind::Abort) return Fail(kCabUserAbort);
    if (answer.kind == CopyFileAnswer::Kind::Skip) continue;
    if (answer.kind == CopyFileAnswer::Kind::Fail) return Fail(kCabTargetFile);
    // An answer of copy without a sink is treated as a target failure.
    if (!answer.sink) return Fail(kCabTargetFile);
    if (!WriteFileData(*data, header, file, *answer.sink)) {
      // The handler takes back the sink of the partly written file.
      handler.OnFileFailed(file, std::move(answer.sink));
      if (error_.failure == CabFailure::ContinuesInNextCabinet) {
        error_.nextCabinet = header.nextCabinet;
        handler.OnNextCabinet(header.nextCabinet);
      }
      return false;
    }
    const bool run = file.attribs & kAttribRunAfterExtract;
    // The run flag is removed from the attributes before they are handed over and is passed
    // separately as `run`.
    file.attribs &= static_cast<std::uint16_t>(~kAttribRunAfterExtract);
    const int closed = handler.OnCloseFileInfo(file, std::move(answer.sink), run);
    // -1 aborts the copy, 0 is a target failure, and any other value goes on to the next file.
    if (closed == -1) return Fail(kCabUserAbort);
    if (closed == 0) return Fail(kCabTargetFile);
  }
  return true;
}

}  // namespace kv::install
