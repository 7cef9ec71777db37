#pragma once
// The choice of what the player plays and where its audio goes, shared by every front end.
//
// Source, in this order: the drive or image asked for (command line, kvcd's SOURCE); else the drive
// of "CDROMUsed" when it holds an audio disc; else the first drive that holds one (a disc of data
// tracks only is skipped, and one track is no audio disc while "IgnoreOneTrackCD" is on); else the
// demo disc; else the drive of "CDROMUsed" without a disc (a disc put in later plays).
// Audio: a WAV file when asked; else ALSA's default device; else the null sink.
//
// Thread rules: the player's thread.

#include <memory>
#include <string>
#include <vector>

#include "player/playback/audio_out.h"
#include "player/playback/cd_device.h"
#include "player/playback/drive_list.h"
#include "player/playback/software_gain.h"

namespace kv::app {

// Where sources come from: the drive list of the machine and the images added to it (the real
// one), or simulated drives (tests).
class SourceOpener {
 public:
  virtual ~SourceOpener() = default;
  // The drive list: the drives, then the images added; an index is a "CDROMUsed" value.
  virtual std::vector<std::string> Drives() const = 0;
  // Adds a disc image at the end of the list; its index (also when listed already), or -1 when the
  // path is no image or the list is full.
  virtual int AddImage(const std::string& path) = 0;
  // Opens entry `index`; nullptr with `error`.
  virtual std::unique_ptr<playback::CdDevice> Open(std::size_t index, playback::AudioOut& out,
                                                   const playback::SoftwareGain& gain, std::string& error) = 0;
  // Opens a source that is not in the list (an image, a device node); nullptr with `error`.
  virtual std::unique_ptr<playback::CdDevice> OpenUnlisted(const std::string& path, playback::AudioOut& out,
                                                           const playback::SoftwareGain& gain,
                                                           std::string& error) = 0;
  // The demo disc's image; "" when there is none.
  virtual std::string DemoDisc() const = 0;
};

// The machine's drives (scanned once, at construction) and the demo disc: $KVCD_DEMO_DISC, else
// beside the program in the build tree or an installed copy.
class MachineSources final : public SourceOpener {
 public:
  MachineSources();
  std::vector<std::string> Drives() const override;
  int AddImage(const std::string& path) override;
  std::unique_ptr<playback::CdDevice> Open(std::size_t index, playback::AudioOut& out,
                                           const playback::SoftwareGain& gain, std::string& error) override;
  std::unique_ptr<playback::CdDevice> OpenUnlisted(const std::string& path, playback::AudioOut& out,
                                                   const playback::SoftwareGain& gain, std::string& error) override;
  std::string DemoDisc() const override;

 private:
  playback::DriveList drives_;
};

// True when the device holds an audio disc: a medium with at least one audio track, and more than
// one track while `ignoreOneTrackCD` is on.
bool HoldsAudioDisc(playback::CdDevice& device, bool ignoreOneTrackCD);

enum class SourceReason { Requested, SavedDrive, AudioDrive, DemoDisc, SavedDriveWithoutDisc };

struct SourceChoice {
  std::unique_ptr<playback::CdDevice> device;  // nullptr: nothing could be opened (see error)
  int driveIndex = -1;   // its place in the drive list; -1 for the demo disc or an unlisted source
  std::string name;      // the drive or image, as the user named it
  SourceReason reason = SourceReason::Requested;
  bool listed = false;     // a requested source that was in the drive list before it was asked for
  bool audioDisc = false;  // it holds an audio disc now
  std::string error;       // why nothing opened; names the source
};

// `requested`: a drive name of the list, an image or a device node; "" to choose. A requested source
// that can't be opened is an error (no fallback); a requested image joins the drive list.
SourceChoice ChooseSource(SourceOpener& sources, playback::AudioOut& out, const playback::SoftwareGain& gain,
                          const std::string& requested, int cdromUsed, bool ignoreOneTrackCD);

struct SinkChoice {
  std::unique_ptr<playback::AudioSink> sink;  // nullptr only when the WAV file can't be made
  std::string note;   // for the user when the sound card could not be used ("" otherwise)
  std::string error;  // why the WAV file can't be made
};
SinkChoice ChooseAudioSink(const std::string& wavFile);

}  // namespace kv::app
