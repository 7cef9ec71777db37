#pragma once
// The texts the disc properties show, from a disc record (Windows-1252 bytes); no Qt.

#include <string>

#include "player/database/disque_object.h"

namespace kv::dialogs {

// "(%d:%02d)" of a track's LengthSeconds; empty when it is 0 (or below).
std::string TrackLengthText(const db::CTrackObject& track);
// "Track %d" (string 48) with the one-based track number.
std::string TrackLabelText(int trackIndex);

// The read-only texts of the Miscellaneous page.
struct MiscTexts {
  std::string totalTracks;  // "%d"
  std::string productId;    // InternalId, "%08X"
  std::string totalTime;    // DiscLength, "%d:%02d:%02d" from an hour on, else "%d:%02d"
  std::string cddbId;       // "%08X"
  std::string server;       // CddbServer
  std::string date;         // CddbDate and CddbTime; empty when CddbDate is 0
};
MiscTexts MiscTextsOf(const db::CDisqueObject& disc);

}  // namespace kv::dialogs
