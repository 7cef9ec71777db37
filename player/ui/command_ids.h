#pragma once
// The command identifiers of the player window: the front-panel buttons (101 to 130), the menu
// commands, the drive list and the track list. Buttons, menus, accelerators and the keyboard all
// name their commands with these numbers (see CommandTable).

namespace kv::ui::cmd {

// ---- Front-panel buttons ----
inline constexpr int kTrackButton1 = 101;  // 101 .. 110: track buttons 1 to 10
inline constexpr int kTrackButton10 = 110;
inline constexpr int kOver10Button = 111;
inline constexpr int kPlayButton = 112;
inline constexpr int kPauseButton = 113;
inline constexpr int kStopButton = 114;
inline constexpr int kPreviousButton = 115;
inline constexpr int kNextButton = 116;
inline constexpr int kMainMenuButton = 117;
inline constexpr int kPropertiesButton = 118;
inline constexpr int kPlayModeButton = 119;
inline constexpr int kDatabaseButton = 120;
inline constexpr int kCustomButton = 121;
inline constexpr int kTimeMenuButton = 122;
inline constexpr int kMuteButton = 123;
inline constexpr int kEjectButton = 124;
inline constexpr int kCloseButton = 125;
inline constexpr int kVolumeUpButton = 126;
inline constexpr int kVolumeDownButton = 127;
inline constexpr int kMinimizeButton = 128;
inline constexpr int kTrackListButton = 129;
inline constexpr int kRestoreButton = 130;
inline constexpr int kFirstButton = 101;
inline constexpr int kLastButton = 130;

// ---- Menu commands ----
inline constexpr int kPreferences = 32777;
inline constexpr int kPause = 32782;
inline constexpr int kPlay = 32783;
inline constexpr int kIntroScan = 32785;
inline constexpr int kDatabaseManager = 32786;
inline constexpr int kMinimized = 32788;
inline constexpr int kFullScreen = 32789;
inline constexpr int kContinuous = 32790;
inline constexpr int kRepeatTrack = 32791;
inline constexpr int kRepeatAll = 32792;
inline constexpr int kShuffle = 32793;
inline constexpr int kFirstTimeMode = 32794;  // 32794 .. 32799: time modes 0 to 5
inline constexpr int kArtistDiscTitle = 32800;
inline constexpr int kDiscTitleTrack = 32801;
inline constexpr int kChangePlayMode = 32802;
inline constexpr int kChangeTimeDisplay = 32803;
inline constexpr int kChangeTitleDisplay = 32804;
inline constexpr int kCustomPlayList = 32805;
inline constexpr int kEditCustomPlayList = 32806;
inline constexpr int kDiscProperties = 32809;
inline constexpr int kReindexPack = 32811;
inline constexpr int kImportDiscs = 32812;
inline constexpr int kExportDiscs = 32813;
inline constexpr int kQueryCddb = 32815;
inline constexpr int kSubmitCddb = 32816;
inline constexpr int kPlayPause = 32826;
inline constexpr int kStop = 32827;
inline constexpr int kPreviousTrack = 32828;
inline constexpr int kNextTrack = 32829;
inline constexpr int kEjectLoad = 32830;
inline constexpr int kShowHidePlayer = 32831;
inline constexpr int kMute = 32832;
inline constexpr int kPrint = 32833;
inline constexpr int kWelcome = 32834;
inline constexpr int kSearchDisc = 32835;
inline constexpr int kBatchQueryCddb = 32836;
inline constexpr int kArtistTrack = 32837;
inline constexpr int kOnlineUpdate = 33143;
inline constexpr int kAbout = 57664;
inline constexpr int kHelpContents = 57667;
inline constexpr int kUsingHelp = 57668;
// Our own: the window's close (the Close button and Escape outside full screen).
inline constexpr int kClose = 57665;

// ---- Lists ----
inline constexpr int kFirstDrive = 33000;  // 33000 + i: drive i of the drive list
inline constexpr int kMaxDrives = 10;
inline constexpr int kFirstTrackItem = 34000;  // 34000 + i: entry i of the track list
inline constexpr int kMaxTrackItems = 100;
// Our own: the web links of the "Web Sites" and "Help" menus.
inline constexpr int kFirstWebLink = 34200;

}  // namespace kv::ui::cmd
