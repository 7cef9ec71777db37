#pragma once
// MSZIP: each data block is "CK" and a complete deflate stream whose back-references may reach
// into the previous 32 KiB of the folder's output. Decoded with zlib's raw inflate, the history
// set as the dictionary of each block. One decoder per folder being read; one thread.

#include <cstddef>
#include <cstdint>

#include <zlib.h>

namespace kv::install {

class MszipDecoder {
 public:
  static constexpr std::size_t kWindow = 32768;

  MszipDecoder();
  ~MszipDecoder();
  MszipDecoder(const MszipDecoder&) = delete;
  MszipDecoder& operator=(const MszipDecoder&) = delete;

  // False when zlib could not be set up (out of memory).
  bool ready() const { return ready_; }
  // A new folder (or the same one read again from its start): forget the history and the last
  // block, which would otherwise become the history of the next one.
  void Reset() {
    historySize_ = 0;
    outputSize_ = 0;
  }
  // Decodes one block into output(); false for a missing "CK", bad deflate data, a stream that
  // does not end within the block, or more than 32768 bytes of output.
  bool DecodeBlock(const std::uint8_t* block, std::size_t size);
  const std::uint8_t* output() const { return buffer_ + kWindow; }
  std::size_t outputSize() const { return outputSize_; }

 private:
  z_stream stream_ {};
  bool ready_ = false;
  // [0, kWindow): the history, right-aligned; [kWindow, 2 * kWindow): the block just decoded.
  std::uint8_t buffer_[2 * kWindow];
  std::size_t historySize_ = 0;
  std::size_t outputSize_ = 0;
};

}  // namespace kv::install
