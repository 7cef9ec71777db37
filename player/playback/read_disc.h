#pragma once
// Read disc: fills the current disc record from the drive's table of contents through the one
// identity path (db::FillDiscFromToc: tracks, lengths and their repair, lead-out, CDDB id, media
// identity). A drive that gives no table leaves zeros.

#include "player/database/disque_object.h"
#include "player/playback/cd_device.h"

namespace kv::playback {

// Resets `disc` (which saves it when due) and, when `audioDisc`, fills it from `device`.
void ReadDiscFromDevice(CdDevice& device, bool audioDisc, db::CDisqueObject& disc);

}  // namespace kv::playback
