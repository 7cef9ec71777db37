#pragma once
// Read disc: fills the current disc record from the drive's status items (tracks, starts and
// lengths, media identity, disc length), repairs the track lengths, and derives the lead-out and
// the CDDB disc id. Failed queries leave zeros; the disc is identified from what was read.

#include "player/database/disque_object.h"
#include "player/playback/cd_device.h"

namespace kv::playback {

// Resets `disc` (which saves it when due) and, when `audioDisc`, fills it from `device`.
void ReadDiscFromDevice(CdDevice& device, bool audioDisc, db::CDisqueObject& disc);

}  // namespace kv::playback
