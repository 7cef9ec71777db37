/*
 * Drives a TransportState from a hand-set disc and clock for tests. Insert, Remove and the door
 * load and unload it, and the Advance calls move its playback. Each command is logged, and
 * commands and queries can each be made to fail.
 */
#include "player/playback/simulated_drive.h"

namespace kv::playback {

void SimulatedDrive::Insert(const TableOfContents& toc, std::optional<DiscText> text) {
  disc_ = toc;
  text_ = std::move(text);
  doorOpen_ = false;
  state_.Load(toc);
  changed_ = true;
}

void SimulatedDrive::Remove() {
  disc_.reset();
  text_.reset();
  state_.Unload();
  changed_ = true;
}

void SimulatedDrive::AdvanceFrames(int frames) {
  state_.Advance(int64_t{frames} * kSamplesPerFrame);
}

void SimulatedDrive::AdvanceMilliseconds(int ms) {
  // Whole samples only, carrying the rest, so many small steps add up exactly.
  int64_t total = subFrameMs_ + int64_t{ms} * kSampleRate;
  // Samples are ms * kSampleRate / 1000 plus the carry: a total of 2300 advances 2 samples and
  // keeps 300 for the next call.
  state_.Advance(total / 1000);
  subFrameMs_ = total % 1000;
}

std::optional<bool> SimulatedDrive::MediaPresent() {
  if (queriesFail_) return std::nullopt;
  return state_.Loaded();
}

bool SimulatedDrive::MediaChanged() {
  // Read and clear, so each change is reported once.
  bool changed = changed_;
  changed_ = false;
  return changed;
}

const TableOfContents* SimulatedDrive::Toc() {
  if (queriesFail_ || !state_.Loaded()) return nullptr;
  return &state_.Toc();
}

const DiscText* SimulatedDrive::Text() {
  if (queriesFail_ || !state_.Loaded() || !text_) return nullptr;
  return &*text_;
}

std::optional<DriveMode> SimulatedDrive::Mode() {
  if (queriesFail_) return std::nullopt;
  // An open door reads as Open whatever the transport holds.
  if (doorOpen_) return DriveMode::Open;
  return state_.Mode();
}

std::optional<Msf> SimulatedDrive::Position() {
  if (queriesFail_ || !state_.Loaded()) return std::nullopt;
  return Msf::FromFrames(state_.PositionFrame());
}

bool SimulatedDrive::Command(const std::string& what) {
  log_.push_back(what);
  // The command is logged even when it fails; because callers chain with &&, a failed command
  // leaves the transport untouched.
  return !commandsFail_;
}

bool SimulatedDrive::Play() { return Command("play") && state_.Play(); }
bool SimulatedDrive::Pause() { return Command("pause") && state_.Pause(); }
bool SimulatedDrive::Stop() { return Command("stop") && state_.Stop(); }

bool SimulatedDrive::Seek(const Msf& to) {
  return Command("seek " + std::to_string(to.ToFrames())) && state_.SeekFrame(to.ToFrames());
}

bool SimulatedDrive::Seek(const Tmsf& to) {
  return Command("seek track " + std::to_string(to.track) + " " + std::to_string(to.minute) + ":" +
                 std::to_string(to.second) + "." + std::to_string(to.frame)) &&
         state_.SeekTrackTime(to);
}

bool SimulatedDrive::SetDoor(bool open) {
  if (!Command(open ? "door open" : "door closed")) return false;
  // A door already in the asked state sets no media-change flag. Opening keeps disc_, so closing
  // loads the same disc again; closing an empty drive loads nothing.
  if (open == doorOpen_) return true;
  doorOpen_ = open;
  if (open) {
    state_.Unload();
  } else if (disc_) {
    state_.Load(*disc_);
  }
  changed_ = true;
  return true;
}

}  // namespace kv::playback
