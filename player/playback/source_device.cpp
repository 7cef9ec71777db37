/*
 * Picks the device that plays a user-named source. An image test (a CUE name or image contents)
 * comes before the "/dev/" prefix test, so an image stored under /dev still opens as an image.
 */
#include "player/playback/source_device.h"

#include "player/playback/cue_image.h"
#include "player/playback/image_drive.h"

namespace kv::playback {

std::unique_ptr<CdDevice> OpenSourceDevice(const std::string& source, AudioOut& out, const SoftwareGain& gain,
                                           HardwarePlayback playback, std::string& error) {
  if (HasCueExtension(source) || IsDiscImage(source)) return OpenImageDrive(source, out, gain, error);
  // rfind with position 0 can match only at the start, so this tests for a "/dev/" prefix.
  if (source.rfind("/dev/", 0) == 0) return OpenHardwareDrive(source, out, gain, playback, error);
  error = source + " is neither a disc image nor a drive";
  return nullptr;
}

}  // namespace kv::playback
