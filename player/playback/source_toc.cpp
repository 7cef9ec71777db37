/*
 * Opens a source once, only to read its table of contents and CD-TEXT. It goes through the same
 * OpenSourceDevice path as playback, but with a silent sink and a default gain. ReadSourceToc is
 * the same read with the text dropped.
 */
#include "player/playback/source_toc.h"

#include "player/playback/audio_out.h"
#include "player/playback/software_gain.h"
#include "player/playback/source_device.h"

namespace kv::playback {

std::optional<SourceDisc> ReadSourceDisc(const std::string& source, std::string& error) {
  // OpenSourceDevice needs an output and a gain, but nothing is played, so a null sink and an
  // untouched gain stand in.
  AudioOut out(MakeNullSink());
  SoftwareGain gain;
  std::unique_ptr<CdDevice> drive = OpenSourceDevice(source, out, gain, HardwarePlayback::Digital, error);
  if (!drive) return std::nullopt;
  // A presence answer that is unknown (nullopt) counts as no disc, the same as a drive that
  // reports no table of contents.
  if (!drive->MediaPresent().value_or(false) || !drive->Toc()) {
    error = "no disc in " + source;
    return std::nullopt;
  }
  SourceDisc disc{*drive->Toc(), std::nullopt};
  // CD-TEXT is copied only when the device has some, so `text` stays nullopt for discs without
  // titles.
  if (const DiscText* text = drive->Text()) disc.text = *text;
  return disc;
}

std::optional<TableOfContents> ReadSourceToc(const std::string& source, std::string& error) {
  auto disc = ReadSourceDisc(source, error);
  if (!disc) return std::nullopt;
  return disc->toc;
}

}  // namespace kv::playback
