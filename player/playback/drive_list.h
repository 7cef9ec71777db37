#pragma once
// The drives the player can use, addressed by index ("CDROMUsed"): the CD drives libcdio finds,
// then the disc images the user opened; at most 10 entries. Player's thread only.

#include <memory>
#include <string>
#include <vector>

#include "player/playback/cd_device.h"
#include "player/playback/hardware_drive.h"

namespace kv::playback {

class AudioOut;
class SoftwareGain;

struct DriveEntry {
  enum class Kind { Device, Image };
  Kind kind;
  std::string name;  // "/dev/sr0" or the image's path
};

class DriveList {
 public:
  static constexpr size_t kMaxEntries = 10;

  // Lists the CD drives libcdio finds (none on a machine without a drive), replacing the devices
  // listed before; images stay after them.
  void ScanDevices();
  // Appends an image; false when the list is full, the path is listed already or is no image.
  bool AddImage(const std::string& path);
  // For tests and for machines where the device scan is not wanted.
  void SetDevices(std::vector<std::string> devices);

  const std::vector<DriveEntry>& Entries() const { return entries_; }
  size_t Size() const { return entries_.size(); }
  // Index of the first entry whose name is `name`, or -1.
  int Find(const std::string& name) const;

  // Opens entry `index`; nullptr with `error` when it is out of range or cannot be opened.
  std::unique_ptr<CdDevice> Open(size_t index, AudioOut& out, const SoftwareGain& gain, std::string& error,
                                 HardwarePlayback playback = HardwarePlayback::Automatic) const;

 private:
  std::vector<DriveEntry> entries_;
};

}  // namespace kv::playback
