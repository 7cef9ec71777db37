/*
 * Keeps the ordered list of drives that the player addresses by index, with device entries before
 * image entries and at most kMaxEntries in all. ScanDevices feeds SetDevices, AddImage appends,
 * and Open picks the image opener or the hardware opener by the entry's kind.
 */
#include "player/playback/drive_list.h"

#include <algorithm>

#include "player/playback/cdio_support.h"
#include "player/playback/image_drive.h"

namespace kv::playback {

void DriveList::SetDevices(std::vector<std::string> devices) {
  std::vector<DriveEntry> images;
  // Images are set aside first, so a rescan replaces only the devices and the images keep their
  // order behind them; when devices fill the list, images past the tenth entry are dropped.
  for (const DriveEntry& e : entries_)
    if (e.kind == DriveEntry::Kind::Image) images.push_back(e);
  entries_.clear();
  for (std::string& d : devices) {
    if (entries_.size() == kMaxEntries) break;
    entries_.push_back({DriveEntry::Kind::Device, std::move(d)});
  }
  for (DriveEntry& e : images) {
    if (entries_.size() == kMaxEntries) break;
    entries_.push_back(std::move(e));
  }
}

void DriveList::ScanDevices() {
  QuietCdioLog();
  std::vector<std::string> devices;
  // NULL, not an empty list, when the machine has no drive.
  if (char** list = cdio_get_devices(DRIVER_DEVICE)) {
    for (char** p = list; *p; ++p) devices.emplace_back(*p);
    cdio_free_device_list(list);
  }
  SetDevices(std::move(devices));
}

bool DriveList::AddImage(const std::string& path) {
  // Checked in this order: fullness, then a duplicate name of either kind, then whether the path
  // is a disc image.
  if (entries_.size() >= kMaxEntries || Find(path) >= 0 || !IsDiscImage(path)) return false;
  entries_.push_back({DriveEntry::Kind::Image, path});
  return true;
}

int DriveList::Find(const std::string& name) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].name == name) return static_cast<int>(i);
  return -1;
}

std::unique_ptr<CdDevice> DriveList::Open(size_t index, AudioOut& out, const SoftwareGain& gain,
                                          std::string& error, HardwarePlayback playback) const {
  if (index >= entries_.size()) {
    error = "no drive " + std::to_string(index);
    return nullptr;
  }
  const DriveEntry& e = entries_[index];
  if (e.kind == DriveEntry::Kind::Image) return OpenImageDrive(e.name, out, gain, error);
  return OpenHardwareDrive(e.name, out, gain, playback, error);
}

}  // namespace kv::playback
