#pragma once
// A disc image (CUE/BIN, cdrdao TOC, NRG) read through libcdio's image drivers and played
// digitally through AudioOut. Opening the door closes the image; closing the door opens it again
// (a medium change). Threads: see cd_device.h and digital_transport.h.

#include <memory>
#include <string>

#include "player/playback/cd_device.h"

namespace kv::playback {

class AudioOut;
class SoftwareGain;

// True when `path` names an image libcdio can read (by its contents, not only its name).
bool IsDiscImage(const std::string& path);

// Opens the image at `path`; nullptr with `error` when it is not an image libcdio reads or holds no
// track. `out` and `gain` must outlive the drive.
std::unique_ptr<CdDevice> OpenImageDrive(const std::string& path, AudioOut& out, const SoftwareGain& gain,
                                         std::string& error);

}  // namespace kv::playback
