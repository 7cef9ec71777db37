/*
 * Wires each player command id to a closure over the engine or the core, adds enable and check
 * predicates, points panel buttons at their menu commands with aliases, and hands the menus the
 * sources of their lists. The closures capture the window, the core and the engine by reference,
 * so all three must outlive the command table. Waiting wraps the commands that may seek so the
 * window is marked busy and shows the wait cursor while they run.
 */
#include "player/ui/player_commands.h"

#include <QApplication>

#include "player/app/player_core.h"
#include "player/ui/command_ids.h"
#include "player/ui/player_window.h"

namespace kv::ui {
namespace {

// A command that seeks (the drive may take a moment) shows the wait cursor while it runs.
CommandTable::Handler Waiting(PlayerWindow& window, CommandTable::Handler run) {
  // The busy flag and the override cursor bracket run() in nested order: set busy, push the
  // cursor, run, pop the cursor, clear busy.
  return [&window, run = std::move(run)] {
    window.SetBusy(true);
    QApplication::setOverrideCursor(window.CursorSet().wait);
    run();
    QApplication::restoreOverrideCursor();
    window.SetBusy(false);
  };
}

}  // namespace

void BindPlayerCommands(PlayerWindow& window, app::PlayerCore& core, PlayerCommandOptions options) {
  CommandTable& t = window.Commands();
  playback::PlayerEngine& e = core.Engine();
  // One shared predicate: play/pause, stop, track stepping, the play-list editor and the CDDB
  // query stay disabled unless the engine reports an audio disc.
  const auto withDisc = [&e] { return e.AudioDisc(); };

  // Transport.
  t.Bind(cmd::kPlay, [&e] { e.Play(); });
  t.Bind(cmd::kPause, [&e] { e.Pause(); });
  t.Bind(cmd::kStop, Waiting(window, [&e] { e.Stop(); }));
  t.Bind(cmd::kEjectLoad, [&e] { e.Eject(); });
  t.Bind(cmd::kPlayPause, [&e] { e.PlayPause(); });
  t.EnableWhen(cmd::kPlayPause, withDisc);
  t.EnableWhen(cmd::kStop, withDisc);
  // The menu command does a whole press and release in one call, so no held repeat starts; the
  // panel's own buttons below use BindHeld instead.
  t.Bind(cmd::kPreviousTrack, Waiting(window, [&e] {
           e.PreviousPressed();
           e.PreviousReleased();
         }));
  t.Bind(cmd::kNextTrack, Waiting(window, [&e] {
           e.NextPressed();
           e.NextReleased();
         }));
  t.EnableWhen(cmd::kPreviousTrack, withDisc);
  t.EnableWhen(cmd::kNextTrack, withDisc);
  t.Alias(cmd::kPlayButton, cmd::kPlay);
  t.Alias(cmd::kPauseButton, cmd::kPause);
  t.Alias(cmd::kStopButton, cmd::kStop);
  t.Alias(cmd::kEjectButton, cmd::kEjectLoad);
  // BindHeld takes three handlers, press, repeat and release, which are matched here to the
  // engine's three step calls.
  t.BindHeld(cmd::kPreviousButton, [&e] { e.PreviousPressed(); }, [&e] { e.PreviousRepeat(); },
             [&e] { e.PreviousReleased(); });
  t.BindHeld(cmd::kNextButton, [&e] { e.NextPressed(); }, [&e] { e.NextRepeat(); }, [&e] { e.NextReleased(); });

  // Track buttons and the track list.
  for (int n = 1; n <= 10; ++n) t.Bind(cmd::kTrackButton1 + n - 1, Waiting(window, [&e, n] { e.TrackButton(n); }));
  t.Bind(cmd::kOver10Button, [&e] { e.Over10Button(); });
  // One handler serves all kMaxTrackItems ids from kFirstTrackItem and receives an index. Waiting
  // is built and called on each run, so GoToEntry runs inside the busy bracket.
  t.BindRange(cmd::kFirstTrackItem, cmd::kMaxTrackItems, [&window, &e](int i) {
    Waiting(window, [&e, i] { e.GoToEntry(i); })();
  });

  // Volume and mute.
  t.BindHeld(cmd::kVolumeUpButton, [&e] { e.VolumeUp(); }, [&e] { e.VolumeUp(); }, [&e] { e.VolumeReleased(); });
  // As with volume up, press and repeat both step, so a held button keeps changing the volume
  // until it is released.
  t.BindHeld(cmd::kVolumeDownButton, [&e] { e.VolumeDown(); }, [&e] { e.VolumeDown(); }, [&e] { e.VolumeReleased(); });
  t.Bind(cmd::kMute, [&e] { e.ToggleMute(); });
  t.CheckWhen(cmd::kMute, [&e] { return e.Display().muted; });
  t.Alias(cmd::kMuteButton, cmd::kMute);

  // Play modes.
  struct ModeItem {
    int command;
    playback::PlayMode mode;
  };
  // Each mode item sets its mode and shows a check only while the engine's mode equals it, so at
  // most one of the four is checked, and none while intro scan is active.
  for (const ModeItem m : {ModeItem{cmd::kContinuous, playback::PlayMode::Continuous},
                           ModeItem{cmd::kRepeatTrack, playback::PlayMode::RepeatTrack},
                           ModeItem{cmd::kRepeatAll, playback::PlayMode::RepeatAll},
                           ModeItem{cmd::kShuffle, playback::PlayMode::Shuffle}}) {
    t.Bind(m.command, [&e, mode = m.mode] { e.SetPlayMode(mode); });
    t.CheckWhen(m.command, [&e, mode = m.mode] { return e.Mode() == mode; });
  }
  t.Bind(cmd::kIntroScan, [&e] { e.ToggleIntroScan(); });
  t.CheckWhen(cmd::kIntroScan, [&e] { return e.Mode() == playback::PlayMode::IntroScan; });
  t.Bind(cmd::kChangePlayMode, [&e] { e.ChangePlayMode(); });
  t.Alias(cmd::kPlayModeButton, cmd::kChangePlayMode);

  // Time and title display.
  for (int mode = 0; mode < 6; ++mode) {
    // The six time modes use consecutive ids, so mode 0 is kFirstTimeMode and mode 5 is
    // kFirstTimeMode + 5.
    t.Bind(cmd::kFirstTimeMode + mode, [&e, mode] { e.SetTimeMode(mode); });
    t.CheckWhen(cmd::kFirstTimeMode + mode, [&e, mode] { return e.UserTimeMode() == mode; });
  }
  t.Bind(cmd::kChangeTimeDisplay, [&e] { e.ChangeTimeMode(); });
  // The title commands are not consecutive ids, so this array maps title modes 0 to 2 onto their
  // commands.
  const int titleCommands[3] = {cmd::kArtistDiscTitle, cmd::kDiscTitleTrack, cmd::kArtistTrack};
  for (int mode = 0; mode < 3; ++mode) {
    t.Bind(titleCommands[mode], [&e, mode] { e.SetTitleMode(mode); });
    t.CheckWhen(titleCommands[mode], [&e, mode] { return e.Display().titleMode == mode; });
  }
  t.Bind(cmd::kChangeTitleDisplay, [&e] { e.ChangeTitleMode(); });

  // Custom play list (through the core, which saves a play list the sheet made at once).
  t.Bind(cmd::kCustomPlayList, [&core] { core.CustomPlayList(); });
  t.CheckWhen(cmd::kCustomPlayList, [&e] { return e.CustomMode(); });
  t.Alias(cmd::kCustomButton, cmd::kCustomPlayList);
  // Without the editor the command gets no handler, and its menu item stays greyed.
  if (options.canEditPlayList) {
    t.Bind(cmd::kEditCustomPlayList, [&core] { core.EditCustomPlayList(); });
    t.EnableWhen(cmd::kEditCustomPlayList, withDisc);
  }

  // The buttons of windows kvcdplay's main binds later.
  t.Alias(cmd::kPropertiesButton, cmd::kDiscProperties);
  t.Alias(cmd::kDatabaseButton, cmd::kDatabaseManager);

  // CDDB.
  t.Bind(cmd::kQueryCddb, [&e] { e.QueryCddb(); });
  t.EnableWhen(cmd::kQueryCddb, withDisc);

  // Drives.
  t.BindRange(cmd::kFirstDrive, cmd::kMaxDrives, [&window, &core](int i) {
    // The drive index reaches the core inside the busy bracket, in the same way as the track
    // items.
    Waiting(window, [&core, i] { core.SelectDrive(i); })();
  });

  // The menus call these functions each time a menu opens, so the lists follow the engine's and
  // the core's current state.
  window.Menus().SetLists(MenuLists{
      [&e] { return e.TrackMenu(); },
      [&core] { return core.Drives(); },
      [&core] { return core.OpenDriveIndex(); },
  });
}

}  // namespace kv::ui
