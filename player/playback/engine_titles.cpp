// The disc's own titles (CD-TEXT): taken when the database has none for the disc, and looked
// past by the automatic lookup, whose CDDB titles are better.

#include "player/playback/player_engine.h"

namespace kv::playback {
namespace {

bool IsBlank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

// Blank, or the disc's own text: nobody has typed or looked anything up there.
bool Untouched(const std::string& field, const std::string& own) { return IsBlank(field) || field == own; }

}  // namespace

bool PlayerEngine::TakeDiscText() {
  if (discText_.Empty()) return false;
  // Only for a disc the database has no titles for: stored titles, typed or looked up, stay.
  if (!IsBlank(disc_.Artist) || !IsBlank(disc_.Title) || !disc_.AllTracksUntitled()) return false;
  disc_.Artist = discText_.artist;
  disc_.Title = discText_.title;
  for (int t = 1; t <= disc_.TrackCount(); ++t) disc_.Tracks[static_cast<size_t>(t - 1)].Title = discText_.TrackTitle(t);
  return true;
}

bool PlayerEngine::AwaitsLookup() const {
  if (disc_.AllTracksUntitled()) return true;
  if (discText_.Empty() || !disc_.CddbServer.empty()) return false;
  if (!Untouched(disc_.Artist, discText_.artist) || !Untouched(disc_.Title, discText_.title)) return false;
  for (int t = 1; t <= disc_.TrackCount(); ++t)
    if (!Untouched(disc_.Tracks[static_cast<size_t>(t - 1)].Title, discText_.TrackTitle(t))) return false;
  return true;
}

}  // namespace kv::playback
