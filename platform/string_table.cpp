/*
 * Keeps every string in one constant array of number and text pairs, sorted by number so
 * FindString can binary-search it. A static_assert checks at compile time that the numbers
 * strictly ascend, which both the search and the ascending order of AllStringIds depend on.
 * LoadString wraps FindString and turns a missing number into an empty string, so callers that
 * must tell a missing number from an empty text use FindString. The array is constant and never
 * written, so lookups take no lock.
 */
#include "platform/string_table.h"

#include <algorithm>
#include <iterator>

namespace kv::platform {
namespace {

// One row of the table: the number and a pointer to its NUL-terminated literal, which lives for
// the whole program.
struct Entry {
  int id;
  const char* text;
};

// Sorted by number. Texts are Windows-1252 bytes.
constexpr Entry kEntries[] = {
    {2, "\nKVCDPlay\nKVCDPlay\n\n\nKVCDPlay.Document\nKVCDPlay Document"},
    {4, "Player %s"},
    {5, "No audio disc"},
    {6, "Please insert an audio disc"},
    {7, "New disc"},
    {13, "D1"},
    {14, "02.50"},
    {16, "New artist"},
    {17, "Track %d (%d:%02d)"},
    {18, "Goto track %d"},
    {35, "The system's own CD player has been restored as the default CD player!"},
    {37, "Corvane KV-CDPlayer is now the default CD player!"},
    {38, "KV-CDPlayer 2.5"},
    {40, "%d:%02d (%02d) - KV-CDPlayer"},
    {47, "<untitled>"},
    {48, "Track %d"},
    {50, "No Custom Play List defined for this disc. Do you want to create it now?"},
    {51, "No match found for this disc on the CDDB server."},
    {52, "Error while connecting the CDDB server (%s). Please check that you are connected to Internet."},
    {53, "No disc"},
    {61, "Corvane KV-CDPlayer Database"},
    {103, "KV-CDPlayer has found a previous installation (version 2.1). Do you want to import your previous local disc database?"},
    {105, "You can import these discs later by manually import the file named 'KVCDPLAY.DBD' located in the v2.1 folder."},
    {111, "S&how Player"},
    {112, "&Hide Player"},
    {113, "Corvane KV-CDPlayer"},
    {253, "General Speaker Output"},
    {254, "Compact Disc Input Line"},
    {255, "Digital Imput Line"},
    {256, "Auxiliary Input Line"},
    {257, "External Input Line"},
    {259, "(Disc Title, Artist, Duration, Number of tracks)"},
    {260, "(Disc Title, Artist, Duration, # of tracks - 2 columns)"},
    {261, "(Disc Title, Artist, Duration, Tracks, Category...)"},
    {262, "(Title, Artist, Duration, Tracks, Category... - 2 columns)"},
    {263, "(Full info, Optional Extended Fields...)"},
    {264, "(Full info, Optional Extended Fields... - 2 columns)"},
    {266, "Compact Disc Database Report"},
    {267, "Report printed by {NAME} on {DATE} - {TIME}"},
    {268, "Printed using Corvane KV-CDPlayer - Page {PAGE}"},
    {291, "Accessing CDDB(TM)"},
    {54000, "Track 1"},
    {54001, "Track 2"},
    {54002, "Track 3"},
    {54003, "Track 4"},
    {54004, "Track 5"},
    {54005, "Track 6"},
    {54006, "Track 7"},
    {54007, "Track 8"},
    {54008, "Track 9"},
    {54009, "Track 10"},
    {54010, "Tracks Over 10"},
    {54011, "Play"},
    {54012, "Pause/Resume"},
    {54013, "Stop"},
    {54014, "Previous/Rewind Track"},
    {54015, "Next/Forward Track"},
    {54016, "Main Menu"},
    {54017, "Disc Properties"},
    {54018, "Change Play Mode"},
    {54019, "Disc Database Manager"},
    {54020, "Custom Mode"},
    {54021, "Change Time Display"},
    {54022, "Mute Sound"},
    {54023, "Eject"},
    {54024, "Close"},
    {54025, "Increase Volume"},
    {54026, "Decrease Volume"},
    {54027, "Minimize"},
    {54028, "Track List"},
    {54029, "Restore"},
    {55093, "Please wait..."},
    {55109, "Right-click anywhere on the front panel to open the main menu: every command of the player is there."},
    {55110, "Drag the front panel with the left mouse button to move the player wherever you like on the desktop."},
    {55111, "Press F5 to go through the play modes: Continuous, Repeat Track, Repeat All, Shuffle and Intro Scan."},
    {55112, "Intro Scan (F9) plays the first seconds of every track, so you can find a song quickly."},
    {55113, "Press F6 to change the time shown on the display: elapsed or remaining time, of the track or of the whole disc."},
    {55114, "Press F7 to choose what the display writes: the disc title, the track title, or both in turn."},
    {55115, "Right-click the time on the display to choose a time mode directly, or the track number to jump to any track."},
    {55116, "A Custom Play List plays only the tracks you choose, in your order. Build one with F11 and turn it on or off with F12."},
    {55117, "The player remembers every disc you insert. Open the Database Manager with F3 to browse, edit and remove discs."},
    {55118, "Looking for a disc you own? Press Ctrl+F to search the database by artist, title or track name."},
    {55119, "When a new disc has no titles, KV-CDPlayer can ask a CDDB server for them. Turn this on in the preferences."},
    {55120, "Batch Query CDDB (Ctrl+Q) looks up the titles of every disc in the database that still has none, all in one go."},
    {55121, "Press F4 to open the Disc Properties: type the artist, the disc title and the track titles yourself."},
    {55122, "Found a disc that CDDB does not know? Type its titles, then share them with everybody through Submit to CDDB."},
    {55123, "Print a list of your discs with Ctrl+P: six layouts, sorted and grouped the way you choose, also into a PDF file."},
    {55124, "Export your discs to a database file, a CDPLAYER.INI file or comma-separated text for a spreadsheet."},
    {55125, "Import discs from a database file or a CDPLAYER.INI file with Import Discs... in the Database menu. Opening a .dbd file does the same."},
    {55126, "Reindex & Pack Database makes the database file smaller after many changes. It also runs by itself from time to time."},
    {55127, "The display colour is yours to choose: pick any colour in the preferences and the whole display takes it."},
    {55128, "Switch to the compact panel when space is short, or to full screen for a player you can read from your armchair."},
    {55129, "With the tray icon on, the player can hide from the desktop and still be one click away."},
    {55130, "The buttons tell what they do when you rest the mouse on them. The tooltips can be turned off in the preferences."},
    {55131, "Double-click a .cda track file or insert an audio disc: when KV-CDPlayer is the default CD player, it starts playing at once."},
    {55132, "Only one KV-CDPlayer runs at a time: starting it again brings the running player to the front with what you asked for."},
    {55133, "Several drives? Choose the one to play from the drive list of the main menu. Disc images can be played as well."},
    {55134, "Hold the Previous or Next button to rewind or fast-forward through the track."},
    {55135, "The mute button silences the player at once; press it again to get the volume back where it was."},
    {55136, "KV-CDPlayer can check for a new version for free: Free Online Update in the main menu (Ctrl+F8)."},
    {55137, "Press Alt+F1 to see these tips again at any time, and Ctrl+F1 for the About box."},
};

// Runs at compile time over the array: each number must be greater than the one before it, so a
// duplicate (two rows numbered 48) or a row out of order (54001 before 54000) fails the build. A
// table of zero or one row passes.
constexpr bool SortedAndUnique() {
  for (std::size_t i = 1; i < std::size(kEntries); ++i)
    if (kEntries[i - 1].id >= kEntries[i].id) return false;
  return true;
}
static_assert(SortedAndUnique(), "string table must be sorted by number, each number once");

}  // namespace

std::optional<std::string_view> FindString(int id) {
  // lower_bound finds the first row whose number is not less than id; for 49, which the table
  // lacks, it lands on the row numbered 50, and the check below rejects it. The cost is
  // logarithmic in the number of rows.
  auto it = std::lower_bound(std::begin(kEntries), std::end(kEntries), id,
                             [](const Entry& e, int wanted) { return e.id < wanted; });
  // Past the end means id is above the last number (60000, say); a differing number means a gap in
  // the numbering.
  if (it == std::end(kEntries) || it->id != id) return std::nullopt;
  // The view's length comes from the literal's terminating NUL and it points into static storage,
  // so it stays valid after the call.
  return std::string_view(it->text);
}

std::string LoadString(int id) {
  auto text = FindString(id);
  // Copies into an owned string; an absent number such as 3 gives "", the same result an empty
  // text would give.
  return text ? std::string(*text) : std::string();
}

std::vector<int> AllStringIds() {
  std::vector<int> ids;
  // The rows already ascend, so no sort is needed; the vector gets one number per row.
  for (const Entry& e : kEntries) ids.push_back(e.id);
  return ids;
}

}  // namespace kv::platform
