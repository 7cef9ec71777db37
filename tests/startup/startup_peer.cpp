// kvcd-startup-peer [COMMAND LINE...]
// The player's start and end as kvcdplay runs them (StartupSequence, ExitSequence, PlayerCore over
// the machine's drives and images), with a bare window and the messages written to standard output
// instead of shown, so that a test can drive two real processes and read what each one did:
//   ready                      the start is finished, second starts are served
//   state DRIVE TRACK          the open drive or image and the current track, at each change
//   served TOOLONG COMMANDLINE a second start was received (TOOLONG 0 or 1)
//   error TEXT / inform TEXT   a message of the player
//   exit SAVED                 the exit steps ran; SAVED 1 when settings and index were kept
// Questions are answered No. Audio goes nowhere.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>
#include <string>

#include "platform/prompter.h"
#include "player/app/player_core.h"
#include "player/app/player_database.h"
#include "player/app/settings_session.h"
#include "player/app/source_choice.h"
#include "player/cddb/match_chooser.h"
#include "player/kvcdplay/exit_sequence.h"
#include "player/kvcdplay/startup_sequence.h"
#include "player/playback/audio_sink.h"
#include "player/ui/qt_dispatcher.h"

namespace {

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

class PrintingPrompter final : public kv::platform::Prompter {
 public:
  bool Ask(int id, const std::string& text) override {
    Say("ask " + std::to_string(id) + " " + text);
    return false;
  }
  void Inform(int, const std::string& text) override { Say("inform " + text); }
  void Error(int, const std::string& text) override { Say("error " + text); }
  Choice AskRetryIgnoreAbort(int, const std::string& text) override {
    Say("ask " + text);
    return Choice::Abort;
  }
};

class NullView final : public kv::playback::PlayerView {
 public:
  void Refresh(const kv::playback::DisplayState&, unsigned) override {}
  bool IsCompact() const override { return false; }
};

}  // namespace

int main(int argc, char** argv) {
  using namespace kv;
  kvcdplay::StartupSequence startup(argc, argv);
  if (startup.HandedOver()) {
    Say("handed-over");
    return 0;
  }
  const auto session = app::SettingsSession::OpenProgram();
  // No lookups and no start-up notices: the peer never reaches a network or waits for a person.
  session->Change([](settings::Settings& s) {
    s.cddbAutoConnect = 0;
    s.showWarning = 0;
    s.showBienvenue = 0;
    s.showSplash = 0;
  });
  QApplication application(argc, argv);
  kvcdplay::ExitSequence exiting;
  startup.Prepare(*session, QImage());

  QWidget window;
  PrintingPrompter prompter;
  ui::QtDispatcher dispatcher;
  NullView view;
  cddb::NthMatchChooser firstMatch(1);
  app::MachineSources sources;
  app::PlayerDatabase database(*session, prompter);
  const bool stored = database.Open();

  app::PlayerCore core(*session, stored ? &database : nullptr, sources, playback::MakeNullSink(),
                       app::PlayerFrontEnd{view, prompter, firstMatch, &dispatcher}, true,
                       static_cast<std::uint32_t>(std::time(nullptr)));
  std::string error;
  if (!core.Start(startup.CoreRequest(), error)) Say("error " + error);
  QObject::connect(&startup, &kvcdplay::StartupSequence::SecondStartServed, [](const app::SecondStart& start) {
    Say("served " + std::to_string(start.tooLong ? 1 : 0) + " " + start.commandLine);
  });
  startup.Finish({window, core, *session, stored ? &database : nullptr, prompter, exiting});

  std::string shown;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    core.Tick();
    const std::string now = "state " + core.OpenDriveName() + " " + std::to_string(core.Engine().CurrentIndex() + 1);
    if (now != shown) Say(shown = now);
  });
  timer.start(100);
  Say("ready");
  const int status = application.exec();
  timer.stop();
  const bool saved = core.Exit();
  core.FinishAudio();
  Say(std::string("exit ") + (saved ? "1" : "0"));
  return status;
}
