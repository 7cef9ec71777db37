#include "tests/report/sample_discs.h"

#include <iterator>
#include <string>

#include "player/database/database.h"
#include "player/database/disc_identity.h"

namespace kv::report::testing {

namespace {

struct Sample {
  const char* artist;
  const char* title;
  const char* category;
  const char* year;
  const char* copyright;
  const char* extended;
  std::vector<const char*> tracks;
  std::vector<std::uint32_t> playList;
};

const std::vector<Sample>& Samples() {
  static const std::vector<Sample> samples = {
      {"The Lanterns", "Harbour Lights", "rock", "1998", "(c) 1998 Northgate Records",
       "Recorded at Saltmarsh Studios over three weeks in the winter of 1997.",
       {"Harbour Lights", "Iron Tide", "Paper Boats", "North Wind", "Signal Fires", "The Long Pier", "Lantern Song",
        "Low Water", "Homeward"},
       {0, 4, 6}},
      {"The Lanterns", "Night Ferry", "rock", "2001", "(c) 2001 Northgate Records", "",
       {"Night Ferry", "Crossing", "Fog Horn", "Deck Lights", "Arrival", "Morning Quay", "Last Call"},
       {}},
      {"Marta Quell Trio", "Blue Hours", "jazz", "1995", "(c) 1995 Quiet Room",
       "Marta Quell, piano; Ivo Brandt, double bass; Sam Okoro, drums. Mixed live to two tracks.",
       {"Blue Hours", "Rue Cassette", "Slow Rain", "Midnight Tram", "Afterglow", "Coda for Ivo"},
       {2, 0}},
      {"Marta Quell Trio", "Winter Standards", "jazz", "1999", "(c) 1999 Quiet Room", "",
       {"Snowfall", "Old Friends", "Parlour Waltz", "Cold Hands, Warm Heart", "Lamplight", "Year's End"},
       {}},
      {"Ensemble Aurore", "Four Seasons of the North", "classical", "1993", "(c) 1993 Aurore",
       "Chamber orchestra, conducted from the violin.",
       {"Spring I: Thaw", "Spring II: Birds", "Summer I: Long Days", "Summer II: Storm", "Autumn I: Harvest",
        "Autumn II: Geese", "Winter I: Frost", "Winter II: Hearth"},
       {}},
      {"Delta Pike", "Muddy Crossroads", "blues", "1992", "", "",
       {"Crossroads at Dawn", "Levee Walk", "Rent Party", "Two-Mile Train", "Pawnshop Guitar", "Catfish Supper",
        "Sundown"},
       {}},
      {"Delta Pike", "Live at the Grange", "blues", "1996", "(c) 1996 Pike", "",
       {"Intro", "Levee Walk", "Mojo Stew", "Sundown", "Encore: Rent Party"},
       {}},
      {"Hollow Oak", "Songs from the Valley", "folk", "2003", "(c) 2003 Hollow Oak", "",
       {"The Valley", "Miller's Daughter", "Green Lane", "Sheepfold", "Lark Rising", "Turning Year"},
       {5, 1, 0}},
      {"Various Artists", "Late Night Lounge", "", "2000", "",
       "Eight slow pieces for the hours after midnight, gathered from the small labels of the city: brushed "
       "drums, muted trumpet, an upright piano that has seen better days.",
       {"Velvet", "Neon Drizzle", "Slow Motion", "Hotel Bar", "Last Taxi", "Four A.M.", "Dawn Chorus", "Closing Time"},
       {7, 0, 3, 4}},
      {"Kite Theory", "Paper Sky", "newage", "1997", "(c) 1997 Kite Theory",
       "Synthesizers, field recordings and a borrowed cello.",
       {"Paper Sky", "Updraft", "Thermals", "String and Tail", "Landing"},
       {}},
      {"Nadia Ferro", "Open Roads", "country", "2002", "(c) 2002 Ferro Music", "",
       {"Open Roads", "Diner Coffee", "Mile Marker 9", "Dust Devil", "County Line", "Porch Light", "Home Again"},
       {}},
      {"Solar Drift", "Tidal Dub", "reggae", "1994", "(c) 1994 Drift", "",
       {"Tidal Dub", "Coral", "Low Sun", "Sound System Sunday", "Drift Away"},
       {}},
      {"The Cinders", "Glow", "", "2004", "(c) 2004 The Cinders", "",
       {"Glow", "Ember", "Smoke Signals", "Kindling"},
       {}},
  };
  return samples;
}

void Fill(const Sample& s, int n, db::CDisqueObject& disc) {
  disc.Artist = s.artist;
  disc.Title = s.title;
  disc.Category = s.category;
  disc.Year = s.year;
  disc.Copyright = s.copyright;
  disc.ExtendedData = s.extended;
  // Tracks as a drive reads them, from a table of contents of made-up lengths.
  db::TableOfContents toc;
  std::int32_t frame = 150;  // two seconds of lead-in
  for (std::size_t t = 0; t < s.tracks.size(); ++t) {
    toc.trackOffsets.push_back(frame);
    frame += static_cast<std::int32_t>(150 + (n * 37 + t * 53) % 260) * db::kFramesPerSecond +
             static_cast<std::int32_t>((t * 11) % 75);
  }
  toc.leadOut = frame;
  db::FillDiscFromToc(toc, disc);
  for (std::size_t t = 0; t < s.tracks.size(); ++t) disc.Tracks[t].Title = s.tracks[t];
  if (n == 2) disc.Tracks[3].ExtendedData = "Written on the last tram home.";
  if (n == 8) disc.Tracks[4].ExtendedData = "The only take, recorded in the hotel's empty ballroom at four in the morning.";
  disc.PlayList = s.playList;
  if (n % 3 != 2) {
    disc.CddbServer = "gnudb.gnudb.org";
    disc.CddbDate = ((2004 - 1980) << 9) | ((n % 12 + 1) << 5) | (n % 28 + 1);
    disc.CddbTime = (((9 + n) % 24) << 11) | ((n * 7 % 60) << 5) | (n % 30);
  }
}

}  // namespace

std::vector<std::unique_ptr<db::CDisqueObject>> SampleDiscs() {
  std::vector<std::unique_ptr<db::CDisqueObject>> discs;
  int n = 0;
  for (const Sample& s : Samples()) {
    auto disc = std::make_unique<db::CDisqueObject>();
    Fill(s, n++, *disc);
    discs.push_back(std::move(disc));
  }
  return discs;
}

std::vector<std::unique_ptr<db::CDisqueObject>> MoreSampleDiscs(int count) {
  static const char* const adjectives[] = {"Silver", "Quiet", "Amber", "Hidden", "Northern", "Electric", "Slow",
                                           "Golden", "Paper", "Wild", "Distant", "Velvet", "Broken", "Open"};
  static const char* const nouns[] = {"Harbour", "Meadow", "Engine", "Lantern", "River", "Garden", "Station",
                                      "Comet", "Orchard", "Window", "Canyon", "Signal", "Tide", "Bridge"};
  static const char* const firstNames[] = {"Ada", "Bruno", "Clara", "Dmitri", "Elena", "Felix", "Greta", "Hugo"};
  static const char* const lastNames[] = {"Marsh", "Okafor", "Lindqvist", "Moreau", "Sato", "Vance", "Ibarra"};
  static const char* const categories[] = {"blues", "classical", "country", "folk", "jazz",
                                           "misc",  "newage",    "reggae",  "rock", "soundtrack"};
  std::vector<std::unique_ptr<db::CDisqueObject>> discs;
  for (int i = 0; i < count; ++i) {
    const auto pick = [i](const auto& list, int step) { return list[(i * step + i / 7) % std::size(list)]; };
    const std::string title = std::string(pick(adjectives, 5)) + " " + pick(nouns, 3);
    const std::string artist = std::string(pick(firstNames, 3)) + " " + pick(lastNames, 2);
    std::vector<std::string> trackTitles;
    for (int t = 0; t < 5 + (i * 5 + i / 10) % 9; ++t)
      trackTitles.push_back(std::string(adjectives[(i + t * 3) % std::size(adjectives)]) + " " +
                            nouns[(i * 2 + t) % std::size(nouns)]);
    std::vector<const char*> tracks;
    for (const std::string& t : trackTitles) tracks.push_back(t.c_str());
    const std::string year = std::to_string(1988 + i % 17);
    const Sample sample{artist.c_str(), title.c_str(), i % 11 == 10 ? "" : pick(categories, 7), year.c_str(), "", "",
                        tracks, {}};
    auto disc = std::make_unique<db::CDisqueObject>();
    Fill(sample, 100 + i, *disc);
    discs.push_back(std::move(disc));
  }
  return discs;
}

bool WriteSampleDatabase(const std::filesystem::path& folder, int extra) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  db::Database database(folder);
  if (!database.Open()) return false;
  for (auto& disc : SampleDiscs())
    if (!database.SaveToDatabase(*disc)) return false;
  for (auto& disc : MoreSampleDiscs(extra))
    if (!database.SaveToDatabase(*disc)) return false;
  return database.SaveIndex();
}

}  // namespace kv::report::testing
