#include "player/playback/source_toc.h"

#include "player/playback/audio_out.h"
#include "player/playback/software_gain.h"
#include "player/playback/source_device.h"

namespace kv::playback {

std::optional<TableOfContents> ReadSourceToc(const std::string& source, std::string& error) {
  AudioOut out(MakeNullSink());
  SoftwareGain gain;
  std::unique_ptr<CdDevice> drive = OpenSourceDevice(source, out, gain, HardwarePlayback::Digital, error);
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
  std::unique_ptr<CdDevice> drive = OpenSourceDevice(source, out, gain, HardwarePlayback::Digital, error);
  if (!drive || !drive->MediaPresent().value_or(false) || !drive->Text()) return std::nullopt;
  return *drive->Text();
}

}  // namespace kv::playback
