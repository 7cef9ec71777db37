/*
 * Builds a demo audio CD image: a raw BIN of 16-bit stereo PCM and a CUE sheet that indexes its
 * tracks. Each track is synthesised from its index, with a drone pitch and a pentatonic tune over
 * it. TrackStartLsns turns per-track frame counts into starting frames, and CueTime renders those
 * as INDEX times. WriteDemoDisc ties these together, adding PERFORMER and TITLE lines only when
 * titles are given.
 */
#include "tools/demodisc/demo_disc.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "platform/files.h"

namespace kv::demodisc {
namespace {

constexpr int kSampleRate = 44100;
// 44100 samples per second over 75 CD frames per second gives 588 samples per frame.
constexpr int kSamplesPerFrame = 588;
constexpr double kPi = 3.14159265358979323846;

// Semitones above A3 of the drones: A3, C4, E4, G4, A4, C5, ...
constexpr int kDroneSemitones[] = {0, 3, 7, 10, 12, 15, 19, 22, 24};

// A slow tune in major pentatonic steps (semitones above the drone), one note every 0.5 s.
constexpr int kTune[] = {12, 16, 19, 16, 14, 12, 9, 12, 7, 9, 12, 14, 16, 14, 12, 7};

// Renders minutes, seconds and frames at 75 frames per second (4500 per minute); 1885 frames gives
// "00:25:10".
std::string CueTime(int frames) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", frames / 4500, (frames / 75) % 60, frames % 75);
  return text;
}

}  // namespace

std::vector<int> DefaultTrackFrames() {
  // Each entry is seconds times 75 plus leftover frames, so the first track is 25 s and 10 frames.
  return {25 * 75 + 10, 31 * 75 + 40, 22 * 75 + 5, 36 * 75 + 60};
}

double TrackPitchHz(int index) {
  constexpr int count = sizeof kDroneSemitones / sizeof kDroneSemitones[0];
  // Indexes past the table wrap around two octaves higher: index 9 gives 24 semitones, so 880 Hz.
  int semis = kDroneSemitones[index % count] + 24 * (index / count);
  return 220.0 * std::pow(2.0, semis / 12.0);
}

std::vector<int> TrackStartLsns(const std::vector<int>& trackFrames) {
  std::vector<int> starts;
  int lsn = 0;
  // Running sum, so each track starts where the previous one ended: {1885, 2365} gives {0, 1885}.
  for (int frames : trackFrames) {
    starts.push_back(lsn);
    lsn += frames;
  }
  return starts;
}

std::string SynthesiseTrack(int index, int frames) {
  const double drone = TrackPitchHz(index);
  const int total = frames * kSamplesPerFrame;
  const int noteLength = kSampleRate / 2;
  const int fade = kSampleRate / 20;  // 50 ms in and out, so the track starts and ends softly
  // Four bytes per sample: a left and a right 16-bit value.
  std::string pcm(static_cast<size_t>(total) * 4, '\0');
  double dronePhase = 0, notePhase = 0;
  double noteHz = drone;
  double decay = 1.0;
  const double decayStep = std::exp(-3.0 / noteLength);  // a plucked note fades by e^-3 over its length
  for (int i = 0; i < total; ++i) {
    const int inNote = i % noteLength;
    if (inNote == 0) {
      // The tune is offset by three notes per track index, so each track begins on a different
      // note.
      noteHz = drone * std::pow(2.0, kTune[(i / noteLength + index * 3) % 16] / 12.0);
      decay = 1.0;
    }
    // A quick attack, then the gentle decay.
    const double envelope = std::min(1.0, inNote / 200.0) * decay;
    decay *= decayStep;
    double tone = std::sin(notePhase) + 0.25 * std::sin(2 * notePhase);
    double bass = std::sin(dronePhase) + 0.15 * std::sin(3 * dronePhase);
    double edge = std::min({1.0, static_cast<double>(i) / fade, static_cast<double>(total - i) / fade});
    double left = edge * (0.45 * bass + 0.22 * envelope * tone);
    // The right channel drops the harmonic and shifts the phase by 0.3 radians, so the two
    // channels differ.
    double right = edge * (0.45 * bass + 0.22 * envelope * std::sin(notePhase + 0.3));
    dronePhase += 2 * kPi * drone / kSampleRate;
    if (dronePhase >= 2 * kPi) dronePhase -= 2 * kPi;
    notePhase += 2 * kPi * noteHz / kSampleRate;
    if (notePhase >= 2 * kPi) notePhase -= 2 * kPi;
    auto put = [&pcm](size_t at, double v) {
      // Clamped and scaled to 26000, below the 16-bit limit, then stored low byte first.
      auto s = static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 26000));
      pcm[at] = static_cast<char>(s & 0xFF);
      pcm[at + 1] = static_cast<char>((s >> 8) & 0xFF);
    };
    put(static_cast<size_t>(i) * 4, left);
    put(static_cast<size_t>(i) * 4 + 2, right);
  }
  return pcm;
}

DemoTitles BundledTitles() {
  return {"The Tinplate Drone Ensemble",
          "Four Drones for a Quiet Desk",
          {"Drone in A", "Drone in C", "Drone in E", "Drone in G"}};
}

bool WriteDemoDisc(const std::filesystem::path& folder, const std::string& name,
                   const std::vector<int>& trackFrames, std::string& error, const DemoTitles* titles) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  std::string bin;
  std::string cue = "REM KV-CDPlayer demo disc\r\n";
  if (titles) cue += "PERFORMER \"" + titles->artist + "\"\r\nTITLE \"" + titles->title + "\"\r\n";
  cue += "FILE \"" + name + ".bin\" BINARY\r\n";
  std::vector<int> starts = TrackStartLsns(trackFrames);
  // Tracks are appended to one BIN in order, matching the starts computed above.
  for (size_t t = 0; t < trackFrames.size(); ++t) {
    bin += SynthesiseTrack(static_cast<int>(t), trackFrames[t]);
    char head[64];
    std::snprintf(head, sizeof head, "  TRACK %02zu AUDIO\r\n", t + 1);
    cue += head;
    // Track titles are written only for as many tracks as the titles list holds.
    if (titles && t < titles->tracks.size()) cue += "    TITLE \"" + titles->tracks[t] + "\"\r\n";
    cue += "    INDEX 01 " + CueTime(starts[t]) + "\r\n";
  }
  // The BIN is written before the CUE; if either write fails, the function fills `error` and
  // returns false.
  if (!platform::WriteFileAtomically(folder / (name + ".bin"), bin) ||
      !platform::WriteFileAtomically(folder / (name + ".cue"), cue)) {
    error = "cannot write the demo disc in " + folder.string();
    return false;
  }
  return true;
}

}  // namespace kv::demodisc
