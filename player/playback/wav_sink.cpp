/*
 * Records sound into a WAV file. Samples are written into a temporary file in the target's
 * directory behind a placeholder header. Close rewrites the header with the real size and renames
 * the file onto the target. If any step fails, the temporary file is removed, so the target never
 * holds a partial recording.
 */
#include <cstdio>
#include <bit>
#include <cstring>
#include <filesystem>

#include <sys/stat.h>

#include "platform/files.h"
#include "player/playback/audio_sink.h"
#include "player/playback/cd_types.h"

namespace kv::playback {
namespace {

void PutLe32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
void PutLe16(unsigned char* p, uint16_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}

// The 44-byte header of a PCM WAV file holding `dataBytes` bytes of samples.
void MakeHeader(unsigned char* h, uint32_t dataBytes) {
  std::memcpy(h, "RIFF", 4);
  // The RIFF size counts everything after its own field: 36 header bytes plus the data, so one
  // second (176400 bytes) gives 176436.
  PutLe32(h + 4, 36 + dataBytes);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  PutLe32(h + 16, 16);
  PutLe16(h + 20, 1);                      // PCM
  PutLe16(h + 22, 2);                      // channels
  PutLe32(h + 24, kSampleRate);
  // Each sample frame is two 16-bit channels, 4 bytes, which gives the byte rate and block align
  // below.
  PutLe32(h + 28, kSampleRate * 4);        // bytes per second
  PutLe16(h + 32, 4);                      // block align
  PutLe16(h + 34, 16);                     // bits per sample
  std::memcpy(h + 36, "data", 4);
  PutLe32(h + 40, dataBytes);
}

class WavSink final : public AudioSink {
 public:
  WavSink(std::string target, std::string temp, std::FILE* file)
      : target_(std::move(target)), temp_(std::move(temp)), file_(file) {}
  ~WavSink() override {
    if (file_) Close();
  }
  std::string Name() const override { return "wav:" + target_; }
  bool IsVirtual() const override { return true; }

  bool Write(const int16_t* samples, size_t frames) override {
    // After the first failure every write returns false, and Close will discard the file.
    if (!file_ || failed_) return false;
    // WAV is little-endian; so is every machine this builds for, checked below.
    static_assert(std::endian::native == std::endian::little);
    if (std::fwrite(samples, 4, frames, file_) != frames) failed_ = true;
    // A RIFF file cannot describe more than 4 GiB; stop growing before that.
    dataBytes_ += static_cast<uint64_t>(frames) * 4;
    // The limit keeps 36 + dataBytes within the 32-bit RIFF size field.
    if (dataBytes_ > 0xFFFFFFFFull - 36) failed_ = true;
    return !failed_;
  }

  bool Close() override {
    // A second Close only repeats the first result.
    if (!file_) return closedOk_;
    unsigned char header[44];
    MakeHeader(header, static_cast<uint32_t>(failed_ ? 0 : dataBytes_));
    bool ok = !failed_ && std::fseek(file_, 0, SEEK_SET) == 0 && std::fwrite(header, 1, 44, file_) == 44 &&
              std::fflush(file_) == 0;
    // fclose runs even when an earlier step failed, so the handle is always released before the
    // rename or the removal.
    ok = (std::fclose(file_) == 0) && ok;
    file_ = nullptr;
    // The header written into the file was complete before the rename, so the target path only
    // ever holds a finished WAV.
    if (ok) ok = platform::ReplaceFileAtomically(temp_, target_);
    if (!ok) {
      std::error_code ec;
      std::filesystem::remove(temp_, ec);
    }
    closedOk_ = ok;
    return ok;
  }

 private:
  std::string target_;
  std::string temp_;
  std::FILE* file_;
  uint64_t dataBytes_ = 0;
  bool failed_ = false;
  bool closedOk_ = false;
};

}  // namespace

std::unique_ptr<AudioSink> OpenWavSink(const std::string& path, std::string& error) {
  std::filesystem::path target = std::filesystem::absolute(path);
  // The temporary file sits beside the target so that the final replace happens within one
  // directory.
  auto temp = platform::CreateUniqueTempFile(target.parent_path().string());
  if (!temp) {
    error = "cannot create a file in " + target.parent_path().string();
    return nullptr;
  }
  ::chmod(temp->c_str(), 0644);  // a recording, not a secret
  std::FILE* f = std::fopen(temp->c_str(), "wb");
  if (!f) {
    std::error_code ec;
    std::filesystem::remove(*temp, ec);
    error = "cannot write " + *temp;
    return nullptr;
  }
  unsigned char header[44];
  // A zero-size header holds the place; Close overwrites it once the data size is known.
  MakeHeader(header, 0);
  if (std::fwrite(header, 1, 44, f) != 44) {
    std::fclose(f);
    std::error_code ec;
    std::filesystem::remove(*temp, ec);
    error = "cannot write " + *temp;
    return nullptr;
  }
  return std::make_unique<WavSink>(target.string(), *temp, f);
}

}  // namespace kv::playback
