#pragma once
// A drive for tests: a table of contents put in by hand and a clock advanced by hand. It behaves as
// the other back-ends do (play to the end, pause, seek, the door, media change) and can be told to
// fail its queries or commands. Not thread-safe; one test thread uses it.

#include <optional>
#include <string>
#include <vector>

#include "player/playback/cd_device.h"
#include "player/playback/transport_state.h"

namespace kv::playback {

class SimulatedDrive final : public CdDevice {
 public:
  explicit SimulatedDrive(std::string name = "sim0") : name_(std::move(name)) {}

  // The disc in the drive (door closed), with the titles it carries, or none.
  void Insert(const TableOfContents& toc, std::optional<DiscText> text = std::nullopt);
  void Remove();
  // Moves the clock on; a playing drive moves its position with it and stops at the lead-out.
  void AdvanceFrames(int frames);
  void AdvanceMilliseconds(int ms);

  // Failure injection: queries answer nullopt, commands false.
  void SetQueriesFail(bool fail) { queriesFail_ = fail; }
  void SetCommandsFail(bool fail) { commandsFail_ = fail; }
  // Commands seen, for tests that check what was sent ("play", "pause", "stop", "seek 12345", "door open").
  const std::vector<std::string>& Log() const { return log_; }
  void ClearLog() { log_.clear(); }
  bool DoorOpen() const { return doorOpen_; }

  std::string Name() const override { return name_; }
  bool PlaysDigitally() const override { return true; }
  std::optional<bool> MediaPresent() override;
  bool MediaChanged() override;
  const TableOfContents* Toc() override;
  const DiscText* Text() override;
  std::optional<DriveMode> Mode() override;
  std::optional<Msf> Position() override;
  bool Play() override;
  bool Pause() override;
  bool Stop() override;
  bool Seek(const Msf& to) override;
  bool Seek(const Tmsf& to) override;
  bool SetDoor(bool open) override;

 private:
  bool Command(const std::string& what);

  std::string name_;
  TransportState state_;
  std::optional<TableOfContents> disc_;  // the disc in the drive, loaded or not (door)
  std::optional<DiscText> text_;
  bool doorOpen_ = false;
  bool changed_ = false;
  bool queriesFail_ = false;
  bool commandsFail_ = false;
  int64_t subFrameMs_ = 0;       // milliseconds not yet a whole sample
  std::vector<std::string> log_;
};

}  // namespace kv::playback
