#pragma once
// The CD audio device: the primitives the player needs from a drive (status items of the disc and
// its tracks, play to the end, pause, stop, seek by absolute or track-relative time, the door, media
// presence, change and identity). Back-ends: HardwareDrive (a real drive), ImageDrive (a disc
// image), SimulatedDrive (tests).
//
// An object is an open device; closing it is destroying it. Every member is called from one thread,
// the player's; a back-end that plays digitally does its audio on AudioOut's thread.
// Failed queries answer nullopt and failed commands false, and nothing is reported to the user.

#include <optional>
#include <string>

#include "player/playback/cd_types.h"
#include "player/playback/disc_text.h"

namespace kv::playback {

class CdDevice {
 public:
  virtual ~CdDevice() = default;

  // The name the drive list shows ("/dev/sr0", an image's file name).
  virtual std::string Name() const = 0;
  // True when the audio goes through AudioOut, so the volume is a software gain.
  virtual bool PlaysDigitally() const = 0;

  virtual std::optional<bool> MediaPresent() = 0;
  // True once after the medium was changed (a new disc, an image loaded again).
  virtual bool MediaChanged() = 0;
  // The table of contents of the disc in the drive; nullptr without one. Valid until the next
  // non-const call.
  virtual const TableOfContents* Toc() = 0;
  // The titles the disc carries (CD-TEXT); nullptr without any. Valid until the next non-const call.
  virtual const DiscText* Text() { return nullptr; }
  virtual std::optional<DriveMode> Mode() = 0;
  // Absolute address of the position.
  virtual std::optional<Msf> Position() = 0;

  // Plays from the position to the end of the disc; from a pause it resumes.
  virtual bool Play() = 0;
  virtual bool Pause() = 0;
  virtual bool Stop() = 0;
  // Absolute address (MSF) or a time within a track (TMSF). The drive is left stopped there.
  virtual bool Seek(const Msf& to) = 0;
  virtual bool Seek(const Tmsf& to) = 0;
  // Opens or closes the door. For an image, opening closes the image and closing reopens it.
  virtual bool SetDoor(bool open) = 0;

  // Status items derived from the table of contents (see table_of_contents.h for their meaning).
  // The media identity is no item of its own: db::ComputeInternalId of Toc().
  std::optional<int> TrackCount();
  std::optional<Msf> TrackStart(int track);
  std::optional<Msf> TrackLength(int track);
  std::optional<Msf> DiscLength();
};

}  // namespace kv::playback
