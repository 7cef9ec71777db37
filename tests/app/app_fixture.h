#pragma once
// The application layer on stand-ins: settings in memory, simulated drives in place of the machine's,
// and a view that keeps what it was shown.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "platform/registry_memory.h"
#include "platform/secret_store.h"
#include "player/app/settings_session.h"
#include "player/app/source_choice.h"
#include "player/playback/player_view.h"
#include "player/playback/simulated_drive.h"

namespace kv::app::testing {

// A registry in memory and a secret store for the run: a fresh user's settings. Sessions opened over
// it one after another see what the previous ones saved, as two runs of the program would.
struct MemorySettings {
  std::shared_ptr<platform::MemoryHiveStorage> storage = std::make_shared<platform::MemoryHiveStorage>();
  platform::Registry registry{storage};
  std::unique_ptr<platform::SecretStore> secrets = platform::MakeSessionSecretStore();
  std::unique_ptr<SettingsSession> Open() { return std::make_unique<SettingsSession>(registry, *secrets); }
};

// `count` audio tracks of `seconds` each, the first at 0:02.00; `data` tracks of data after them.
inline playback::TableOfContents Disc(int count, int seconds = 60, int data = 0) {
  playback::TableOfContents toc;
  int frame = 150;
  for (int i = 0; i < count + data; ++i) {
    toc.trackOffsets.push_back(frame);
    toc.trackIsAudio.push_back(i < count);
    frame += seconds * 75;
  }
  toc.leadOut = frame;
  return toc;
}

// Drives of the test: each entry a name and the disc in it (none: an empty drive; a drive that
// does not open at all is marked `opens = false`). Every drive opened is kept for the test to look at.
class FakeSources final : public SourceOpener {
 public:
  struct Drive {
    std::string name;
    std::optional<playback::TableOfContents> disc;
    bool opens = true;
  };
  std::vector<Drive> drives;
  std::optional<playback::TableOfContents> demo;  // the demo disc, when there is one
  std::vector<std::string> images;        // paths AddImage takes as images
  std::vector<playback::SimulatedDrive*> opened;  // in the order opened (owned by whoever holds them)
  std::vector<std::string> openedNames;

  std::vector<std::string> Drives() const override {
    std::vector<std::string> names;
    for (const Drive& d : drives) names.push_back(d.name);
    return names;
  }
  int AddImage(const std::string& path) override {
    for (std::size_t i = 0; i < drives.size(); ++i)
      if (drives[i].name == path) return static_cast<int>(i);
    for (const std::string& image : images)
      if (image == path) {
        drives.push_back({path, Disc(3)});
        return static_cast<int>(drives.size() - 1);
      }
    return -1;
  }
  std::unique_ptr<playback::CdDevice> Open(std::size_t index, playback::AudioOut&, const playback::SoftwareGain&,
                                           std::string& error) override {
    if (index >= drives.size() || !drives[index].opens) {
      error = "does not open";
      return nullptr;
    }
    return Make(drives[index].name, drives[index].disc);
  }
  std::unique_ptr<playback::CdDevice> OpenUnlisted(const std::string& path, playback::AudioOut&,
                                                   const playback::SoftwareGain&, std::string& error) override {
    if (path == "demo" && demo) return Make(path, demo);
    error = "no such file";
    return nullptr;
  }
  std::string DemoDisc() const override { return demo ? "demo" : ""; }

  playback::SimulatedDrive* Last() const { return opened.empty() ? nullptr : opened.back(); }

 private:
  std::unique_ptr<playback::CdDevice> Make(const std::string& name, const std::optional<playback::TableOfContents>& disc) {
    auto drive = std::make_unique<playback::SimulatedDrive>(name);
    if (disc) drive->Insert(*disc);
    opened.push_back(drive.get());
    openedNames.push_back(name);
    return drive;
  }
};

struct FakeView final : playback::PlayerView {
  void Refresh(const playback::DisplayState& s, unsigned) override { state = s; }
  bool IsCompact() const override { return false; }
  playback::DisplayState state;
};

}  // namespace kv::app::testing
