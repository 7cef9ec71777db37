#pragma once
// Writes cabinet files for the tests: several folders, methods none and MSZIP (optionally with
// blocks that refer back into the previous block's output), reserve fields, checksums, and the
// flags of a set of cabinets. Each folder's data is its files in the order they were added, cut
// into blocks of `blockSize` bytes.

#include <cstdint>
#include <string>
#include <vector>

namespace kv::test {

class CabinetBuilder {
 public:
  // Returns the folder's index. `typeCompress` 0 = none, 1 = MSZIP; any other value writes the
  // data unchanged under that method number.
  int AddFolder(std::uint16_t typeCompress, bool referBack = false, std::size_t blockSize = 32768);
  void AddFile(int folder, std::string name, std::string data, std::uint16_t attribs = 0x20,
               std::uint16_t date = 0x3A8C /* 1999-04-12 */, std::uint16_t time = 0x6A2F /* 13:17:30 */);
  // A CFFILE with a raw iFolder value and offset (continued files, bad indexes); no data is added.
  void AddRawFile(std::uint16_t iFolder, std::uint32_t offset, std::uint32_t size, std::string name);
  void SetReserve(std::uint16_t header, std::uint8_t folder, std::uint8_t data);
  void SetChecksums(bool on) { checksums_ = on; }
  void SetPrevious(std::string cabinet, std::string disk);
  void SetNext(std::string cabinet, std::string disk);
  // Leave the last `n` blocks of a folder out of the cabinet (as if they were in the next one).
  void DropLastBlocks(int folder, int n) { folders_[folder].dropBlocks = n; }

  std::string Build();
  // After Build: offset of the first CFDATA of a folder, and the compressed size of each block.
  std::size_t DataOffset(int folder) const { return folders_[folder].dataOffset; }
  const std::vector<std::size_t>& BlockSizes(int folder) const { return folders_[folder].blockSizes; }

 private:
  struct Folder {
    std::uint16_t type;
    bool referBack;
    std::size_t blockSize;
    std::string data;
    int dropBlocks = 0;
    std::size_t dataOffset = 0;
    std::vector<std::size_t> blockSizes;
  };
  struct File {
    std::uint16_t iFolder;
    std::uint32_t offset, size;
    std::uint16_t date, time, attribs;
    std::string name;
  };
  std::vector<Folder> folders_;
  std::vector<File> files_;
  std::uint16_t headerReserve_ = 0;
  std::uint8_t folderReserve_ = 0, dataReserve_ = 0;
  bool reserve_ = false;
  bool checksums_ = true;
  std::string previous_, previousDisk_, next_, nextDisk_;
  bool hasPrevious_ = false, hasNext_ = false;
};

// One MSZIP block ("CK" + raw deflate) of `data`, with `dictionary` as the window before it.
std::string MszipBlock(const std::string& data, const std::string& dictionary);

}  // namespace kv::test
