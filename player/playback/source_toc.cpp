#include "player/playback/source_toc.h"

#include "player/playback/audio_out.h"
#include "player/playback/cue_image.h"
#include "player/playback/hardware_drive.h"
#include "player/playback/image_drive.h"
#include "player/playback/software_gain.h"

namespace kv::playback {

std::optional<TableOfContents> ReadSourceToc(const std::string& source, std::string& error) {
  AudioOut out(MakeNullSink());
  SoftwareGain gain;
  std::unique_ptr<CdDevice> drive;
  if (IsDiscImage(source) || HasCueExtension(source)) {  // a sheet that does not read says why
    drive = OpenImageDrive(source, out, gain, error);
  } else if (source.rfind("/dev/", 0) == 0) {
    drive = OpenHardwareDrive(source, out, gain, HardwarePlayback::Digital, error);
  } else {
    error = source + " is neither a disc image nor a drive";
    return std::nullopt;
  }
  if (!drive) return std::nullopt;
  if (!drive->MediaPresent().value_or(false) || !drive->Toc()) {
    error = "no disc in " + source;
    return std::nullopt;
  }
  return *drive->Toc();
}

}  // namespace kv::playback
