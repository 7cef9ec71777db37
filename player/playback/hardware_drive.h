#pragma once
// A real CD drive through libcdio. Analog playback (the drive plays to its own audio output) where
// the drive answers the audio-control commands; otherwise the audio sectors are read and played
// through AudioOut. Threads: see cd_device.h and digital_transport.h.

#include <memory>
#include <string>

#include "player/playback/cd_device.h"

namespace kv::playback {

class AudioOut;
class SoftwareGain;

enum class HardwarePlayback { Automatic, Analog, Digital };

// Opens the drive `device` ("/dev/sr0"); nullptr with `error` when libcdio cannot open it. A drive
// without a disc opens (media present then answers false). `out` and `gain` must outlive the drive.
std::unique_ptr<CdDevice> OpenHardwareDrive(const std::string& device, AudioOut& out, const SoftwareGain& gain,
                                            HardwarePlayback playback, std::string& error);

}  // namespace kv::playback
