#pragma once
// A disc's table of contents, the one form every source hands on (a drive, an image, the simulated
// drive, a "toc:" text), and the status items derived from it the way the Windows CD audio driver
// reports them: a track's start is its absolute address (the 2-second lead-in included, so a
// normal first track starts at frame 150); a track's length is the next track's start minus its
// own, except the last, which is one frame less than lead-out minus start; the disc length is
// lead-out minus the first track's start minus one frame.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "player/database/frames.h"

namespace kv::db {

struct TableOfContents {
  std::vector<std::int32_t> trackOffsets;  // absolute frames of tracks 1..n, ascending
  std::int32_t leadOut = 0;                // absolute frames
  std::vector<bool> trackIsAudio;          // one per track; empty when not known (all audio)

  int TrackCount() const { return static_cast<int>(trackOffsets.size()); }
  // 1-based; false for a track that does not exist.
  bool IsAudioTrack(int track) const;
  // Usable: starts from 0 on and ascending, the lead-out after the last one, the audio flags empty
  // or one per track.
  bool IsValid() const;

  // Status items; track is 1-based; nullopt when the track does not exist.
  std::optional<Msf> TrackStart(int track) const;
  std::optional<Msf> TrackLength(int track) const;
  Msf DiscLength() const;
  // 1-based number of the track holding an absolute frame (the first for frames before it, the
  // last for frames past it; 0 when the disc has no tracks).
  int TrackAt(std::int32_t absoluteFrame) const;
};

// What a table given by hand must satisfy: 1 to 99 tracks, offsets from 0 on and ascending, the
// lead-out after the last track and below 100 minutes. Empty text when sound.
std::string CheckTableOfContents(const TableOfContents& toc);

// Parses "N,OFFSET1,...,OFFSETN,LEADOUT" (decimal frames); nullopt with `error` set when malformed.
std::optional<TableOfContents> ParseTocText(std::string_view text, std::string& error);

}  // namespace kv::db
