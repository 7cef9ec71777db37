#include "install/mszip.h"

#include <algorithm>
#include <cstring>

namespace kv::install {

MszipDecoder::MszipDecoder() { ready_ = ::inflateInit2(&stream_, -15) == Z_OK; }

MszipDecoder::~MszipDecoder() {
  if (ready_) ::inflateEnd(&stream_);
}

bool MszipDecoder::DecodeBlock(const std::uint8_t* block, std::size_t size) {
  // Keep the last 32 KiB of the folder's output (history + previous block) as the new history.
  if (outputSize_ > 0) {
    std::memmove(buffer_, buffer_ + outputSize_, kWindow);
    historySize_ = std::min(kWindow, historySize_ + outputSize_);
    outputSize_ = 0;
  }
  if (!ready_ || size < 2 || block[0] != 'C' || block[1] != 'K') return false;
  if (::inflateReset(&stream_) != Z_OK) return false;
  if (historySize_ > 0 &&
      ::inflateSetDictionary(&stream_, buffer_ + kWindow - historySize_, static_cast<uInt>(historySize_)) != Z_OK)
    return false;
  stream_.next_in = const_cast<Bytef*>(block + 2);
  stream_.avail_in = static_cast<uInt>(size - 2);
  stream_.next_out = buffer_ + kWindow;
  stream_.avail_out = kWindow;
  const int rc = ::inflate(&stream_, Z_FINISH);
  outputSize_ = kWindow - stream_.avail_out;
  if (rc == Z_STREAM_END) return true;
  // The history must still follow the bytes a later block may refer to; a failed block ends the folder anyway.
  outputSize_ = 0;
  return false;
}

}  // namespace kv::install
