#include "player/playback/source_toc.h"

#include "player/playback/audio_out.h"
#include "player/playback/cue_image.h"
#include "player/playback/hardware_drive.h"
#include "player/playback/image_drive.h"
#include "player/playback/software_gain.h"

namespace kv::playback {

namespace {

// The drive or image `source`, opened to be read, not played.
std::unique_ptr<CdDevice> OpenSource(const std::string& source, AudioOut& out, const SoftwareGain& gain,
                                     std::string& error) {
  if (IsDiscImage(source) || HasCueExtension(source))  // a sheet that does not read says why
    return OpenImageDrive(source, out, gain, error);
  if (source.rfind("/dev/", 0) == 0) return OpenHardwareDrive(source, out, gain, HardwarePlayback::Digital, error);
  error = source + " is neither a disc image nor a drive";
  return nullptr;
}

}  // namespace

std::optional<TableOfContents> ReadSourceToc(const std::string& source, std::string& error) {
  AudioOut out(MakeNullSink());
  SoftwareGain gain;
  std::unique_ptr<CdDevice> drive = OpenSource(source, out, gain, error);
  if (!drive) return std::nullopt;
  if (!drive->MediaPresent().value_or(false) || !drive->Toc()) {
    error = "no disc in " + source;
    return std::nullopt;
  }
  return *drive->Toc();
}

std::optional<DiscText> ReadSourceText(const std::string& source) {
  AudioOut out(MakeNullSink());
  SoftwareGain gain;
  std::string error;
  std::unique_ptr<CdDevice> drive = OpenSource(source, out, gain, error);
  if (!drive || !drive->MediaPresent().value_or(false) || !drive->Text()) return std::nullopt;
  return *drive->Text();
}

}  // namespace kv::playback
