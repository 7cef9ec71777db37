// Disc images as the player opens them: any CUE sheet, beside a small BIN, a WAVE and a file in a
// sub-folder, either opens with a sound table of contents or is refused with a message; playing
// what opened reads only inside the image. Bytes after a NUL in the input become the WAVE file
// "x.wav", so sheets that name it reach the WAVE header reader with any header.

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "player/playback/audio_out.h"
#include "player/playback/image_drive.h"
#include "player/playback/software_gain.h"

namespace {

void Write(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

std::string Le32(uint32_t v) {
  return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF), static_cast<char>((v >> 16) & 0xFF),
          static_cast<char>((v >> 24) & 0xFF)};
}

// A folder of our own with the files every sheet may name, removed when the fuzzer exits.
struct Scratch {
  std::string path;
  ~Scratch() {
    for (const char* name : {"/a.bin", "/a.wav", "/x.wav", "/a.cue", "/sub/b.bin"}) std::remove((path + name).c_str());
    ::rmdir((path + "/sub").c_str());
    ::rmdir(path.c_str());
  }
};

const std::string& Folder() {
  static const Scratch folder{[] {
    char pattern[] = "/tmp/kvcd-cue-fuzzXXXXXX";
    std::string made = ::mkdtemp(pattern) ? pattern : "/tmp";
    // 20 sectors of a rising ramp, as a raw file and (10 of them) as a WAVE file.
    std::string ramp(20 * 2352, '\0');
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<char>(i & 0xFF);
    Write(made + "/a.bin", ramp);
    const std::string pcm = ramp.substr(0, 10 * 2352);
    const std::string fmt = std::string("\x01\x00\x02\x00", 4) + Le32(44100) + Le32(176400) + std::string("\x04\x00\x10\x00", 4);
    const std::string body = "WAVEfmt " + Le32(16) + fmt + "data" + Le32(static_cast<uint32_t>(pcm.size())) + pcm;
    Write(made + "/a.wav", "RIFF" + Le32(static_cast<uint32_t>(body.size())) + body);
    ::mkdir((made + "/sub").c_str(), 0700);
    Write(made + "/sub/b.bin", ramp.substr(0, 5 * 2352 + 7));
    return made;
  }()};
  return folder.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t nul = input.find('\0');
  const std::string cue = Folder() + "/a.cue";
  Write(cue, input.substr(0, nul));
  Write(Folder() + "/x.wav", nul == std::string::npos ? std::string() : input.substr(nul + 1));

  kv::playback::AudioOut out(kv::playback::MakeNullSink());
  kv::playback::SoftwareGain gain;
  std::string error;
  auto drive = kv::playback::OpenImageDrive(cue, out, gain, error);
  if (!drive) {
    if (error.empty()) std::abort();
    return 0;
  }
  const kv::playback::TableOfContents* toc = drive->Toc();
  if (!toc || !toc->IsValid() || toc->TrackCount() == 0) std::abort();
  // A moment of every track, and of the last one's end.
  for (int track = 1; track <= toc->TrackCount(); ++track) {
    drive->Seek(kv::playback::Tmsf{track, 0, 0, 0});
    drive->Play();
    out.RunFor(588 + 100);
  }
  drive->Seek(kv::playback::Msf::FromFrames(toc->leadOut - 2));
  drive->Play();
  out.RunFor(3 * 588);
  return 0;
}
