// properties-screenshots OUTDIR: pictures of the four pages of the disc properties sheet over a
// made-up disc (offscreen), as OUTDIR/general.png, tracks.png, play-list.png, miscellaneous.png.

#include <QApplication>
#include <QListWidget>
#include <QPixmap>
#include <QTabWidget>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/datetime.h"
#include "platform/prompter.h"
#include "player/cddb/cddb_lists.h"
#include "player/dialogs/properties/disc_properties_sheet.h"
#include "player/dialogs/properties/play_list_page.h"
#include "player/dialogs/properties/tracks_page.h"
#include "player/settings/settings.h"
#include "player/skin/tint.h"

namespace {

// Shows nothing and declines every question, so an offscreen run never stops on a dialog.
struct SilentPrompter final : kv::platform::Prompter {
  bool Ask(int, const std::string&) override { return false; }
  void Inform(int, const std::string&) override {}
  void Error(int, const std::string&) override {}
  Choice AskRetryIgnoreAbort(int, const std::string&) override { return Choice::Abort; }
};

// Fills `disc` with eleven tracks laid end to end, plus disc titles, notes and lookup details, so
// that every page of the sheet has something to show.
void MakeDisc(kv::db::CDisqueObject& disc) {
  struct Song {
    const char* title;
    int seconds;
  };
  // The fourth entry has an empty title, so the pictures also include a track without one.
  const Song songs[] = {{"Harbour Lights", 245}, {"The Long Road North", 312}, {"Caf\xE9 at Dawn", 198},
                        {"", 227},               {"Paper Boats", 264},         {"Tidewater", 401},
                        {"Winter in Aberdeen", 289}, {"Stones & Salt", 176},   {"The Keeper's Song", 333},
                        {"Northern Evenings", 512},  {"Home Again", 141}};
  // Positions are counted in frames, 75 per second. The first track starts at frame 150, the
  // two-second lead-in of an audio CD.
  int start = 150;
  for (const Song& song : songs) {
    kv::db::CTrackObject track;
    track.Title = song.title;
    track.SetStart(kv::db::Msf::FromFrames(start));
    // Each length gets 17 extra frames, so a track ends partway through a second. The first song,
    // 245 s long, spans 245*75+17 = 18392 frames, so the second song starts at 150+18392 = 18542.
    track.SetLength(kv::db::Msf::FromFrames(song.seconds * 75 + 17));
    disc.Tracks.push_back(track);
    start += song.seconds * 75 + 17;
  }
  // Index 5 is the sixth track. Its notes contain a CR LF line break.
  disc.Tracks[5].ExtendedData = "Recorded live at the Harbour Hall.\r\nFiddle: M. Greer";
  // After the loop, `start` is the lead-out frame. DiscLength drops the 150-frame lead-in and
  // counts whole seconds, using integer division.
  const kv::db::Msf leadOut = kv::db::Msf::FromFrames(start);
  disc.LeadOutMin = leadOut.minute;
  disc.LeadOutSec = leadOut.second;
  disc.LeadOutFrame = start;
  disc.DiscLength = (start - 150) / 75;
  disc.InternalId = 0x0019A3C4;
  disc.ComputeCddbId();
  disc.Title = "Northern Evenings";
  disc.Artist = "The Harbour Lights";
  disc.Category = "folk";
  disc.Year = "1998";
  disc.Copyright = "\xA9 1998 Tidewater Records";
  disc.ExtendedData = "Their second album, recorded over two winters on the east coast.";
  disc.CddbServer = "cddb.corvane.example";
  // The read time is packed into a DOS date/time pair, and each half goes into its own field.
  const kv::platform::DosDateTime read = kv::platform::PackDosDateTime({2001, 3, 14, 21, 42, 18});
  disc.CddbDate = read.date;
  disc.CddbTime = read.time;
  // The play list holds the same entry, 9, at both of its ends.
  disc.PlayList = {9, 2, 5, 0, 9};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: properties-screenshots OUTDIR\n");
    return 2;
  }
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // QApplication is built only after the platform variable is set, so the offscreen choice takes
  // effect. The setenv call with 0 keeps a platform the caller already chose.
  QApplication app(argc, argv);
  const std::filesystem::path out = argv[1];
  std::filesystem::create_directories(out);

  kv::db::CDisqueObject disc;
  MakeDisc(disc);
  SilentPrompter prompter;
  kv::dialogs::DiscPropertiesContext context{prompter};
  context.categories = [] { return kv::cddb::DefaultCategories(); };
  // The display colour is the lit colour for the hue that a default-constructed Settings holds.
  const kv::skin::Rgb lit = kv::skin::DisplayColorsFor(kv::settings::Settings{}.displayColorHue).lit;
  context.displayColor = QColor(lit.r, lit.g, lit.b);
  // The query returns an empty SheetLookup and the submit does nothing, so no button on the sheet
  // reaches a server.
  context.queryCddb = [](kv::db::CDisqueObject&, QWidget*) { return kv::dialogs::SheetLookup{}; };
  context.submitCddb = [](kv::db::CDisqueObject&, QWidget*) {};

  kv::dialogs::DiscPropertiesSheet sheet(disc, context, kv::dialogs::SheetOpening::RememberedPage);
  sheet.show();
  QApplication::setActiveWindow(&sheet);
  const char* names[] = {"general", "tracks", "play-list", "miscellaneous"};
  for (int page = 0; page < 4; ++page) {
    sheet.Tabs().setCurrentIndex(page);
    // Pages 1 and 2 get a selected row and list focus. The other pages put focus on the tab bar.
    if (page == 1) {
      sheet.Tracks().SelectTrack(5);
      sheet.Tracks().List().setFocus();
    } else if (page == 2) {
      sheet.PlayList().Available().setCurrentRow(4);
      sheet.PlayList().PlayList().setCurrentRow(1);
      sheet.PlayList().PlayList().setFocus();
    } else {
      sheet.Tabs().setFocus();
    }
    // Lets the page switch, the selections and the focus repaint before grab().
    QApplication::processEvents();
    const std::string file = (out / (std::string(names[page]) + ".png")).string();
    // The run stops with status 1 at the first picture that cannot be saved, and files already
    // written stay. Each saved path is printed on stdout.
    if (!sheet.grab().save(QString::fromStdString(file))) return 1;
    std::printf("%s\n", file.c_str());
  }
  return 0;
}
