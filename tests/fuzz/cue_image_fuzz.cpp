// Disc images as the player opens them: any CUE sheet, beside a small BIN file, either opens with a
// sound table of contents or is refused; playing what opened reads only inside the image.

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

// A folder of our own with the BIN, removed when the fuzzer exits.
struct Scratch {
  std::string path;
  ~Scratch() {
    std::remove((path + "/a.bin").c_str());
    std::remove((path + "/a.cue").c_str());
    ::rmdir(path.c_str());
  }
};

const std::string& Folder() {
  static const Scratch folder{[] {
    char pattern[] = "/tmp/kvcd-cue-fuzzXXXXXX";
    std::string made = ::mkdtemp(pattern) ? pattern : "/tmp";
    // The BIN every sheet may name: 20 sectors of a rising ramp.
    std::FILE* bin = std::fopen((made + "/a.bin").c_str(), "wb");
    for (int i = 0; bin && i < 20 * 2352; ++i) std::fputc(i & 0xFF, bin);
    if (bin) std::fclose(bin);
    return made;
  }()};
  return folder.path;
}

}  // namespace

// libcdio's CUE parser loses a copied string on some of its error paths; that leak is not ours and
// would end every run. Our own objects are leak-checked by the unit suites under the same sanitizer.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string cue = Folder() + "/a.cue";
  std::FILE* f = std::fopen(cue.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);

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
  drive->Play();
  out.RunFor(3 * 588);
  drive->Seek(kv::playback::Tmsf{toc->TrackCount(), 0, 0, 0});
  drive->Play();
  out.RunFor(3 * 588);
  return 0;
}
