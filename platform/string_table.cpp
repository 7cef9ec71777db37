#include "platform/string_table.h"

#include <algorithm>
#include <iterator>

namespace kv::platform {
namespace {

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
    {35, "Windows CD player has been restored as the default CD player!"},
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
};

constexpr bool SortedAndUnique() {
  for (std::size_t i = 1; i < std::size(kEntries); ++i)
    if (kEntries[i - 1].id >= kEntries[i].id) return false;
  return true;
}
static_assert(SortedAndUnique(), "string table must be sorted by number, each number once");

}  // namespace

std::optional<std::string_view> FindString(int id) {
  auto it = std::lower_bound(std::begin(kEntries), std::end(kEntries), id,
                             [](const Entry& e, int wanted) { return e.id < wanted; });
  if (it == std::end(kEntries) || it->id != id) return std::nullopt;
  return std::string_view(it->text);
}

std::string LoadString(int id) {
  auto text = FindString(id);
  return text ? std::string(*text) : std::string();
}

std::vector<int> AllStringIds() {
  std::vector<int> ids;
  for (const Entry& e : kEntries) ids.push_back(e.id);
  return ids;
}

}  // namespace kv::platform
