/*
 * Formats a disc record's numbers as the texts the properties pages show.
 */
#include "player/dialogs/properties/properties_texts.h"

#include <cstdint>
#include <cstdio>

#include "platform/datetime.h"
#include "player/playback/engine_text.h"

namespace kv::dialogs {
namespace {

std::string Hex8(std::int32_t value) {
  char text[16];
  // Cast to unsigned so a negative value prints as its 32-bit pattern, e.g. -1 as FFFFFFFF; eight
  // digits fit the buffer with its terminator.
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(value));
  return text;
}

}  // namespace

std::string TrackLengthText(const db::CTrackObject& track) {
  if (track.LengthSeconds <= 0) return {};
  char text[32];
  // E.g. 245 seconds gives "(4:05)".
  std::snprintf(text, sizeof text, "(%d:%02d)", track.LengthSeconds / 60, track.LengthSeconds % 60);
  return text;
}

std::string TrackLabelText(int trackIndex) { return playback::FormatString(48, trackIndex + 1); }

MiscTexts MiscTextsOf(const db::CDisqueObject& disc) {
  MiscTexts texts;
  texts.totalTracks = std::to_string(disc.TrackCount());
  texts.productId = Hex8(disc.InternalId);
  texts.totalTime = platform::FormatDuration(disc.DiscLength);
  texts.cddbId = Hex8(disc.CddbId);
  texts.server = disc.CddbServer;
  // The packed words are 16 bits wide; a record keeps them in 32.
  texts.date = platform::FormatDateTime(
      {static_cast<std::uint16_t>(disc.CddbDate), static_cast<std::uint16_t>(disc.CddbTime)});
  return texts;
}

}  // namespace kv::dialogs
