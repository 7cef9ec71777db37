#pragma once
// The demo disc: a small CUE/BIN image of synthesised music, used when no drive is found and by the
// tests. Each track plays a slow tune over a steady drone at its own pitch (track 1 A3 220 Hz,
// track 2 C4, track 3 E4, track 4 G4, then on up the scale), so a listener can tell the tracks
// apart and a test can tell them apart by their strongest frequency.

#include <filesystem>
#include <string>
#include <vector>

namespace kv::demodisc {

// Track lengths of the bundled demo disc, in frames (1/75 s): four tracks of 20 to 40 seconds.
std::vector<int> DefaultTrackFrames();

// The drone frequency of track `index` (0-based).
double TrackPitchHz(int index);

// Logical sector where each track starts: the tracks follow each other in one BIN file from 0.
std::vector<int> TrackStartLsns(const std::vector<int>& trackFrames);

// Raw CD audio (44.1 kHz, 16-bit little-endian stereo) of track `index`, `frames` sectors long.
std::string SynthesiseTrack(int index, int frames);

// Titles a demo disc carries as CD-TEXT in its sheet (ASCII).
struct DemoTitles {
  std::string artist;
  std::string title;
  std::vector<std::string> tracks;
};

// The bundled disc's titles: a made-up artist and one title per track of DefaultTrackFrames.
DemoTitles BundledTitles();

// Writes NAME.bin and NAME.cue into `folder` (created when missing), each as a whole through a
// temporary file; the sheet carries `titles` when given. False with `error` on failure.
bool WriteDemoDisc(const std::filesystem::path& folder, const std::string& name,
                   const std::vector<int>& trackFrames, std::string& error, const DemoTitles* titles = nullptr);

}  // namespace kv::demodisc
