/*
 * Builds cabinet ("MSCF") archive bytes in memory for install tests. Folders gather file data, and
 * each file records its folder, its offset within that folder's uncompressed data, and its size.
 * Build makes every folder's data blocks first, then writes the header, the optional reserve area,
 * the previous and next cabinet names, the folder entries, the file entries and the blocks. The
 * total size and the file-table offset are patched in once known.
 */
#include "tests/install/cabinet_builder.h"

#include <zlib.h>

#include <stdexcept>

#include "install/cabinet_format.h"

namespace kv::test {
namespace {

void Put16(std::string& s, std::uint16_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>(v >> 8));
}

void Put32(std::string& s, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Overwrites four bytes at at, little-endian; Put32 must already have reserved them.
void Patch32(std::string& s, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

// Window bits of -15 give raw deflate with no zlib header. The optional dictionary lets the block
// refer back to earlier folder data.
std::string MszipBlock(const std::string& data, const std::string& dictionary) {
  z_stream z {};
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2");
  if (!dictionary.empty())
    deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(dictionary.data()), static_cast<uInt>(dictionary.size()));
  // deflateBound plus slack lets a single Z_FINISH call finish; if it does not, the function
  // throws.
  std::string out(deflateBound(&z, data.size()) + 16, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  if (deflate(&z, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate");
  out.resize(z.total_out);
  deflateEnd(&z);
  return "CK" + out;
}

// Returns the index AddFile expects. blockSize must be nonzero, or Build's split loop never
// advances.
int CabinetBuilder::AddFolder(std::uint16_t typeCompress, bool referBack, std::size_t blockSize) {
  folders_.push_back({typeCompress, referBack, blockSize, {}});
  return static_cast<int>(folders_.size() - 1);
}

// The offset is the folder's data length before the append. A 10-byte file added first gets offset
// 0, and the next file gets offset 10. A bad folder index throws from at().
void CabinetBuilder::AddFile(int folder, std::string name, std::string data, std::uint16_t attribs,
                             std::uint16_t date, std::uint16_t time) {
  Folder& f = folders_.at(folder);
  files_.push_back({static_cast<std::uint16_t>(folder), static_cast<std::uint32_t>(f.data.size()),
                    static_cast<std::uint32_t>(data.size()), date, time, attribs, std::move(name)});
  f.data += data;
}

// Stores the folder, offset and size unchecked, with a fixed date, time and attributes, so an
// entry may point past or outside any data.
void CabinetBuilder::AddRawFile(std::uint16_t iFolder, std::uint32_t offset, std::uint32_t size, std::string name) {
  files_.push_back({iFolder, offset, size, 0x3A8C, 0x6A2F, 0x20, std::move(name)});
}

void CabinetBuilder::SetReserve(std::uint16_t header, std::uint8_t folder, std::uint8_t data) {
  reserve_ = true;
  headerReserve_ = header;
  folderReserve_ = folder;
  dataReserve_ = data;
}

void CabinetBuilder::SetPrevious(std::string cabinet, std::string disk) {
  hasPrevious_ = true;
  previous_ = std::move(cabinet);
  previousDisk_ = std::move(disk);
}

void CabinetBuilder::SetNext(std::string cabinet, std::string disk) {
  hasNext_ = true;
  next_ = std::move(cabinet);
  nextDisk_ = std::move(disk);
}

std::string CabinetBuilder::Build() {
  // Blocks first, so the header can give their offsets.
  std::vector<std::vector<std::string>> blocks(folders_.size());
  for (std::size_t i = 0; i < folders_.size(); ++i) {
    Folder& f = folders_[i];
    f.blockSizes.clear();
    // 70000 bytes with blockSize 32768 split into blocks of 32768, 32768 and 4464.
    for (std::size_t at = 0; at < f.data.size(); at += f.blockSize) {
      const std::string chunk = f.data.substr(at, f.blockSize);
      std::string stored = chunk;
      if (f.type == 1) {
        // The dictionary is at most the 32768 folder bytes just before this block.
        const std::size_t from = at > 32768 ? at - 32768 : 0;
        stored = MszipBlock(chunk, f.referBack ? f.data.substr(from, at - from) : std::string());
      }
      std::string block;
      // Holds a checksum placeholder, then the stored and uncompressed sizes as 16-bit values.
      Put32(block, 0);
      Put16(block, static_cast<std::uint16_t>(stored.size()));
      Put16(block, static_cast<std::uint16_t>(chunk.size()));
      for (int r = 0; r < dataReserve_; ++r) block.push_back(static_cast<char>('a' + r % 26));
      if (checksums_) {
        auto* s = reinterpret_cast<const std::uint8_t*>(stored.data());
        auto* h = reinterpret_cast<const std::uint8_t*>(block.data());
        // Sums the stored bytes first, then feeds that result as the seed for the block header
        // after its checksum field (sizes and reserve).
        std::uint32_t sum = install::CabinetChecksum(h + 4, block.size() - 4, install::CabinetChecksum(s, stored.size(), 0));
        if (sum == 0) sum = 1;  // cannot happen for our data; 0 would mean "no checksum"
        Patch32(block, 0, sum);
      }
      block += stored;
      f.blockSizes.push_back(stored.size());
      blocks[i].push_back(block);
    }
    // Trailing blocks are dropped after blockSizes is filled, so blockSizes still lists them while
    // the folder entry's block count does not.
    for (int d = 0; d < f.dropBlocks && !blocks[i].empty(); ++d) blocks[i].pop_back();
  }

  std::string head;
  head += "MSCF";
  Put32(head, 0);
  // The offsets 8 (cabinet size) and 16 (file-table offset) are patched at the end.
  Put32(head, 0);  // cbCabinet, patched
  Put32(head, 0);
  Put32(head, 0);  // coffFiles, patched
  Put32(head, 0);
  head.push_back(3);
  head.push_back(1);
  Put16(head, static_cast<std::uint16_t>(folders_.size()));
  Put16(head, static_cast<std::uint16_t>(files_.size()));
  // Sets bit 1 for a previous cabinet, bit 2 for a next one and bit 4 for reserve sizes.
  Put16(head, static_cast<std::uint16_t>((hasPrevious_ ? 1 : 0) | (hasNext_ ? 2 : 0) | (reserve_ ? 4 : 0)));
  Put16(head, 0x1234);
  Put16(head, 0);
  if (reserve_) {
    Put16(head, headerReserve_);
    head.push_back(static_cast<char>(folderReserve_));
    head.push_back(static_cast<char>(dataReserve_));
    head += std::string(headerReserve_, 'H');
  }
  if (hasPrevious_) head += previous_ + '\0' + previousDisk_ + '\0';
  if (hasNext_) head += next_ + '\0' + nextDisk_ + '\0';

  std::size_t filesSize = 0;
  for (const File& f : files_) filesSize += 16 + f.name.size() + 1;
  // Each folder entry takes 8 bytes plus its reserve, and each file entry takes 16 bytes plus the
  // name and its terminator. The first block begins right after both tables.
  std::size_t dataAt = head.size() + folders_.size() * (8 + folderReserve_) + filesSize;
  for (std::size_t i = 0; i < folders_.size(); ++i) {
    folders_[i].dataOffset = dataAt;
    Put32(head, static_cast<std::uint32_t>(dataAt));
    Put16(head, static_cast<std::uint16_t>(blocks[i].size()));
    Put16(head, folders_[i].type);
    head += std::string(folderReserve_, 'F');
    for (const std::string& b : blocks[i]) dataAt += b.size();
  }
  // The file table starts right after the last folder entry.
  Patch32(head, 16, static_cast<std::uint32_t>(head.size()));
  for (const File& f : files_) {
    Put32(head, f.size);
    Put32(head, f.offset);
    Put16(head, f.iFolder);
    Put16(head, f.date);
    Put16(head, f.time);
    Put16(head, f.attribs);
    head += f.name + '\0';
  }
  for (const auto& fb : blocks)
    for (const std::string& b : fb) head += b;
  Patch32(head, 8, static_cast<std::uint32_t>(head.size()));
  return head;
}

}  // namespace kv::test
