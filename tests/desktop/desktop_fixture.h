#pragma once
// The player window on the real engine (simulated drives: a five-track disc in /dev/sr0, nothing in
// /dev/sr1), settings in memory, for the tray's tests.

#include <QApplication>

#include <memory>
#include <string>

#include "player/app/player_core.h"
#include "player/cddb/match_chooser.h"
#include "player/playback/audio_sink.h"
#include "player/ui/player_commands.h"
#include "player/ui/player_window.h"
#include "player/ui/qt_skin.h"
#include "tests/app/app_fixture.h"
#include "tests/support/fake_prompter.h"
#include "tests/ui/qt_test_app.h"

namespace kv::desktop::testing {

// What every player of these tests is made of: settings in memory (no CDDB lookups), the two
// drives, a prompter and a match chooser that are never asked.
struct PlayerParts {
  PlayerParts() {
    session->Change([](settings::Settings& s) { s.cddbAutoConnect = 0; });
    sources.drives = {{"/dev/sr0", app::testing::Disc(5, 200)}, {"/dev/sr1", std::nullopt}};
  }
  std::unique_ptr<app::PlayerCore> MakeCore(playback::PlayerView& view) {
    auto core = std::make_unique<app::PlayerCore>(*session, nullptr, sources, playback::MakeNullSink(),
                                                  app::PlayerFrontEnd{view, prompter, chooser, nullptr}, false, 1);
    std::string error;
    core->Start({}, error);
    return core;
  }

  QApplication& app = ui::test::App();
  app::testing::MemorySettings memory;
  std::unique_ptr<app::SettingsSession> session = memory.Open();
  app::testing::FakeSources sources;
  kv::test::FakePrompter prompter;
  cddb::NthMatchChooser chooser{1};
};

// The player window on that engine.
struct PlayerOnDesktop : PlayerParts {
  explicit PlayerOnDesktop(bool showWindow = true) {
    window.SetScreenSize(skin::Size{1024, 768});
    if (std::optional<ui::QtSkin> skin = ui::PrepareQtSkin(0)) window.SetSkin(*skin);
    window.SetPlacement({});
    core = MakeCore(window.View());
    ui::BindPlayerCommands(window, *core);
    if (showWindow) window.show();
  }

  ui::PlayerWindow window;
  std::unique_ptr<app::PlayerCore> core;
};

}  // namespace kv::desktop::testing
