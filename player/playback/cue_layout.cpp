#include "player/playback/cue_layout.h"

#include "player/database/table_of_contents.h"

namespace kv::playback {
namespace {

// A day of sound: far beyond any disc, short enough for every sum to stay in range.
constexpr std::int64_t kMaxFrames = 24LL * 3600 * kFramesPerSecond;

// A stretch of one file that belongs to one track.
struct Region {
  std::int64_t startFrame = 0;
  std::int64_t frames = 0;
  std::int64_t byteStart = 0;
  int track = 0;  // into CueSheet::tracks
};

class Layout {
 public:
  Layout(const CueSheet& sheet, const std::vector<std::int64_t>& soundBytes)
      : sheet_(sheet), soundBytes_(soundBytes), starts_(sheet.tracks.size(), -1) {}

  std::optional<CueLayout> Run(std::string& error) {
    if (soundBytes_.size() != sheet_.files.size()) return Fail(error, "the files of the sheet were not all read");
    std::vector<std::vector<Region>> regions(sheet_.files.size());
    int carry = -1;  // the track the end of the previous file belonged to
    for (int f = 0; f < static_cast<int>(sheet_.files.size()); ++f) {
      if (!Regions(f, carry, regions[static_cast<size_t>(f)], error)) return std::nullopt;
      carry = regions[static_cast<size_t>(f)].back().track;
    }
    // Where each track ends: its POSTGAP goes there.
    std::vector<const Region*> lastOfTrack(sheet_.tracks.size(), nullptr);
    for (const auto& file : regions)
      for (const Region& region : file) lastOfTrack[static_cast<size_t>(region.track)] = &region;
    for (int f = 0; f < static_cast<int>(sheet_.files.size()); ++f)
      for (const Region& region : regions[static_cast<size_t>(f)])
        if (!Place(f, region, lastOfTrack[static_cast<size_t>(region.track)] == &region, error)) return std::nullopt;
    CueLayout layout;
    for (size_t t = 0; t < sheet_.tracks.size(); ++t) {
      if (starts_[t] < 0)
        return Fail(error, "track " + std::to_string(sheet_.tracks[t].number) + " has no sound in its file");
      layout.toc.trackOffsets.push_back(static_cast<std::int32_t>(starts_[t] + kLeadInFrames));
      layout.toc.trackIsAudio.push_back(sheet_.tracks[t].audio);
    }
    layout.toc.leadOut = static_cast<std::int32_t>(lsn_ + kLeadInFrames);
    if (!layout.toc.IsValid()) return Fail(error, "the tracks of the sheet do not follow each other (a track of no length?)");
    // The same bounds every disc meets, so that no image plays that cannot be identified or stored.
    if (const std::string wrong = db::CheckTableOfContents(layout.toc); !wrong.empty())
      return Fail(error, "the sheet is no disc a CD can hold: " + wrong);
    layout.segments = std::move(segments_);
    return layout;
  }

 private:
  static std::nullopt_t Fail(std::string& error, std::string text) {
    error = std::move(text);
    return std::nullopt;
  }

  // The stretches of file `f`: each track from its first index in the file on; before that, the
  // track carried over from the previous file (or the first track, whose hidden start it is).
  bool Regions(int f, int carry, std::vector<Region>& regions, std::string& error) {
    for (int t = 0; t < static_cast<int>(sheet_.tracks.size()); ++t) {
      for (const CueIndex& index : sheet_.tracks[static_cast<size_t>(t)].indexes) {
        if (index.file != f) continue;
        regions.push_back({index.frame, 0, 0, t});
        break;
      }
    }
    if (regions.empty() || regions.front().startFrame > 0)
      regions.insert(regions.begin(), {0, 0, 0, carry >= 0 ? carry : (regions.empty() ? 0 : regions.front().track)});
    std::int64_t bytes = 0;
    for (size_t i = 0; i + 1 < regions.size(); ++i) {
      regions[i].frames = regions[i + 1].startFrame - regions[i].startFrame;
      regions[i].byteStart = bytes;
      bytes += regions[i].frames * SectorSize(regions[i].track);
    }
    const std::int64_t rest = soundBytes_[static_cast<size_t>(f)] - bytes;
    if (rest < 0) {
      error = "'" + sheet_.files[static_cast<size_t>(f)].name + "' is shorter than the sheet's INDEX times";
      return false;
    }
    Region& last = regions.back();
    const int size = SectorSize(last.track);
    last.byteStart = bytes;
    last.frames = (rest + size - 1) / size;
    if (last.startFrame + last.frames > kMaxFrames) {
      error = "'" + sheet_.files[static_cast<size_t>(f)].name + "' holds more than a day of sound";
      return false;
    }
    return true;
  }

  int SectorSize(int track) const { return sheet_.tracks[static_cast<size_t>(track)].sectorSize; }

  // Puts a region on the disc, with the silence of its track's PREGAP before the INDEX 01 when the
  // INDEX 01 lies in it, and of its POSTGAP after it when it is the track's last region.
  bool Place(int f, const Region& region, bool lastOfTrack, std::string& error) {
    const CueTrack& track = sheet_.tracks[static_cast<size_t>(region.track)];
    const CueIndex& index1 = track.Index1();
    const bool startsHere = index1.file == f && index1.frame >= region.startFrame &&
                            index1.frame < region.startFrame + region.frames;
    const std::int64_t split = startsHere ? index1.frame - region.startFrame : region.frames;
    AddFile(f, region, 0, split);
    if (startsHere) {
      AddSilence(track.pregap);
      starts_[static_cast<size_t>(region.track)] = lsn_;
      AddFile(f, region, split, region.frames - split);
    }
    if (lastOfTrack) AddSilence(track.postgap);
    if (lsn_ > kMaxFrames) {
      error = "the image holds more than a day of sound";
      return false;
    }
    return true;
  }

  void AddFile(int f, const Region& region, std::int64_t from, std::int64_t frames) {
    if (frames <= 0) return;
    const CueTrack& track = sheet_.tracks[static_cast<size_t>(region.track)];
    segments_.push_back({lsn_, frames, f, region.byteStart + from * track.sectorSize, track.audio});
    lsn_ += frames;
  }

  void AddSilence(std::int64_t frames) {
    if (frames <= 0) return;
    segments_.push_back({lsn_, frames, -1, 0, false});
    lsn_ += frames;
  }

  const CueSheet& sheet_;
  const std::vector<std::int64_t>& soundBytes_;
  std::vector<std::int64_t> starts_;
  std::vector<CueSegment> segments_;
  std::int64_t lsn_ = 0;
};

}  // namespace

std::optional<CueLayout> LayOutCueSheet(const CueSheet& sheet, const std::vector<std::int64_t>& soundBytes,
                                        std::string& error) {
  return Layout(sheet, soundBytes).Run(error);
}

}  // namespace kv::playback
