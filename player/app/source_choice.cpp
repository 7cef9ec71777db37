/*
 * Adapts the machine's drive list to SourceOpener and picks what to play and where it sounds.
 * MachineSources wraps one DriveList that is scanned in its constructor, and keeps images added
 * later at the end of that list. ChooseSource works against any SourceOpener. It tries each
 * candidate through Open or OpenUnlisted, tests it with HoldsAudioDisc, and drops candidates until
 * one fits. The SourceChoice it returns owns the opened device. ChooseAudioSink is independent of
 * the source and falls back to the null sink only when the sound card fails.
 */
#include "player/app/source_choice.h"

#include <cstdlib>
#include <filesystem>

#include "platform/files.h"
#include "player/playback/audio_sink.h"
#include "player/playback/hardware_drive.h"
#include "player/playback/image_drive.h"
#include "player/playback/source_device.h"

namespace kv::app {

using playback::AudioOut;
using playback::CdDevice;
using playback::SoftwareGain;

// ScanDevices is called only here, so Drives lists what this scan found, plus the images added
// afterwards.
MachineSources::MachineSources() { drives_.ScanDevices(); }

std::vector<std::string> MachineSources::Drives() const {
  std::vector<std::string> names;
  // The names are kept in list order, so position i in this vector is the index that Open takes.
  for (const playback::DriveEntry& e : drives_.Entries()) names.push_back(e.name);
  return names;
}

int MachineSources::AddImage(const std::string& path) {
  // A path that is already listed returns its place, so it is not added twice. Otherwise Find
  // locates the newly added entry, and the result is -1 when DriveList refuses the path.
  if (const int listed = drives_.Find(path); listed >= 0) return listed;
  return drives_.AddImage(path) ? drives_.Find(path) : -1;
}

std::unique_ptr<CdDevice> MachineSources::Open(std::size_t index, AudioOut& out, const SoftwareGain& gain,
                                               std::string& error) {
  return drives_.Open(index, out, gain, error);
}

std::unique_ptr<CdDevice> MachineSources::OpenUnlisted(const std::string& path, AudioOut& out,
                                                       const SoftwareGain& gain, std::string& error) {
  // Bypasses the drive list. ChooseSource uses this for the demo disc and for requested sources
  // that AddImage refused, such as device nodes.
  return playback::OpenSourceDevice(path, out, gain, playback::HardwarePlayback::Automatic, error);
}

std::string MachineSources::DemoDisc() const {
  // A set, non-empty variable wins without checking that the file exists; an empty value counts as
  // unset.
  if (const char* env = std::getenv("KVCD_DEMO_DISC"); env && *env) return env;
  const std::string folder = platform::ProgramFolder();
  for (const char* relative :
       {"../../share/demo/demo.cue", "../share/demo/demo.cue", "../share/kv-cdplayer/demo/demo.cue"}) {
    std::error_code ec;
    // The candidates are tried in order and the first that exists wins; an error from exists
    // counts as absent.
    if (std::filesystem::exists(folder + relative, ec)) return folder + relative;
  }
  return {};
}

bool HoldsAudioDisc(CdDevice& device, bool ignoreOneTrackCD) {
  // An unknown answer (nullopt) counts the same as no medium.
  if (!device.MediaPresent().value_or(false)) return false;
  const playback::TableOfContents* toc = device.Toc();
  if (!toc || toc->TrackCount() == 0) return false;
  // For example, a one-track audio CD gives false here while ignoreOneTrackCD is on, before any
  // track type is looked at.
  if (toc->TrackCount() == 1 && ignoreOneTrackCD) return false;
  // Tracks are numbered 1 to TrackCount. A single audio track is enough, so a disc that mixes data
  // and audio tracks counts as an audio disc.
  for (int track = 1; track <= toc->TrackCount(); ++track)
    if (toc->IsAudioTrack(track)) return true;
  return false;
}

namespace {

int IndexOf(const std::vector<std::string>& drives, const std::string& name) {
  for (std::size_t i = 0; i < drives.size(); ++i)
    if (drives[i] == name) return static_cast<int>(i);
  return -1;
}

SourceChoice Requested(SourceOpener& sources, AudioOut& out, const SoftwareGain& gain, const std::string& name,
                       bool ignoreOneTrackCD) {
  SourceChoice c;
  c.name = name;
  c.reason = SourceReason::Requested;
  // listed records whether the name was already in the list before this request added anything.
  c.driveIndex = IndexOf(sources.Drives(), name);
  c.listed = c.driveIndex >= 0;
  // An unlisted name is tried as an image first. When that gives -1, the name is opened through
  // OpenUnlisted below.
  if (!c.listed) c.driveIndex = sources.AddImage(name);
  std::string error;
  c.device = c.driveIndex >= 0 ? sources.Open(static_cast<std::size_t>(c.driveIndex), out, gain, error)
                               : sources.OpenUnlisted(name, out, gain, error);
  // On failure, the index and listed flag are reset, but an image that AddImage put into the list
  // stays there.
  if (!c.device) {
    c.driveIndex = -1;
    c.listed = false;
    // The opener's text may name the source already.
    c.error = error.find(name) != std::string::npos ? error : "cannot open " + name + ": " + error;
    return c;
  }
  // A requested source that opened is returned even without an audio disc; only audioDisc tells
  // the caller.
  c.audioDisc = HoldsAudioDisc(*c.device, ignoreOneTrackCD);
  return c;
}

}  // namespace

SourceChoice ChooseSource(SourceOpener& sources, AudioOut& out, const SoftwareGain& gain, const std::string& requested,
                          int cdromUsed, bool ignoreOneTrackCD) {
  if (!requested.empty()) return Requested(sources, out, gain, requested, ignoreOneTrackCD);

  const std::vector<std::string> drives = sources.Drives();
  // False for -1 or for an index past the list; for example, a saved 3 with two drives listed
  // gives false.
  const bool savedListed = cdromUsed >= 0 && static_cast<std::size_t>(cdromUsed) < drives.size();
  // Returns an empty choice, dropping the device it opened, when the drive fails to open or holds
  // no audio disc. Open errors are discarded here.
  auto tryDrive = [&](std::size_t index, SourceReason reason) {
    SourceChoice c;
    std::string ignored;
    c.device = sources.Open(index, out, gain, ignored);
    if (!c.device || !HoldsAudioDisc(*c.device, ignoreOneTrackCD)) return SourceChoice{};
    c.driveIndex = static_cast<int>(index);
    c.name = drives[index];
    c.reason = reason;
    c.audioDisc = true;
    return c;
  };
  if (savedListed) {
    if (SourceChoice c = tryDrive(static_cast<std::size_t>(cdromUsed), SourceReason::SavedDrive); c.device) return c;
  }
  for (std::size_t i = 0; i < drives.size(); ++i) {
    // Skips the saved drive, which was already tried above.
    if (savedListed && i == static_cast<std::size_t>(cdromUsed)) continue;
    if (SourceChoice c = tryDrive(i, SourceReason::AudioDrive); c.device) return c;
  }
  SourceChoice c;
  if (const std::string demo = sources.DemoDisc(); !demo.empty()) {
    std::string error;
    c.device = sources.OpenUnlisted(demo, out, gain, error);
    if (c.device) {
      c.name = demo;
      c.reason = SourceReason::DemoDisc;
      // The demo disc is returned even when HoldsAudioDisc is false; audioDisc only records that.
      c.audioDisc = HoldsAudioDisc(*c.device, ignoreOneTrackCD);
      return c;
    }
    // This error survives only if the saved drive below also fails to open.
    c.error = "cannot open the demo disc " + demo + ": " + error;
  }
  if (savedListed) {
    std::string error;
    // The saved drive is opened here without checking its disc, so the player can watch it.
    c.device = sources.Open(static_cast<std::size_t>(cdromUsed), out, gain, error);
    if (c.device) {
      c.driveIndex = cdromUsed;
      c.name = drives[static_cast<std::size_t>(cdromUsed)];
      c.reason = SourceReason::SavedDriveWithoutDisc;
      c.error.clear();
      return c;
    }
  }
  // An error from the demo disc takes precedence over the generic text.
  if (c.error.empty()) c.error = "no drive with an audio disc and no demo disc found";
  return c;
}

SinkChoice ChooseAudioSink(const std::string& wavFile) {
  SinkChoice c;
  std::string error;
  if (!wavFile.empty()) {
    c.sink = playback::OpenWavSink(wavFile, error);
    // A WAV file that can't be made gets no fallback: the sink stays null and the error is
    // returned.
    if (!c.sink) c.error = error;
    return c;
  }
  c.sink = playback::OpenAlsaSink("default", error);
  // When ALSA fails, the null sink is used and a note is set, so this path never returns a null
  // sink.
  if (!c.sink) {
    c.note = error + "; playing silently";
    c.sink = playback::MakeNullSink();
  }
  return c;
}

}  // namespace kv::app
