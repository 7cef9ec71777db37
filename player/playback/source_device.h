#pragma once
// The one rule for a source named by the user: a disc image (a CUE sheet by its name, so a sheet
// that does not read says why; a cdrdao TOC or NRG by its contents), a drive ("/dev/..."), or
// neither.

#include <memory>
#include <string>

#include "player/playback/cd_device.h"
#include "player/playback/hardware_drive.h"

namespace kv::playback {

class AudioOut;
class SoftwareGain;

// nullptr with `error` naming the source when it is neither or does not open.
std::unique_ptr<CdDevice> OpenSourceDevice(const std::string& source, AudioOut& out, const SoftwareGain& gain,
                                           HardwarePlayback playback, std::string& error);

}  // namespace kv::playback
