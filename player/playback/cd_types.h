#pragma once
// Disc addresses and transport modes shared by every CD device back-end.
// A frame is 1/75 s (one CD sector, 588 stereo sample frames); an absolute address counts the
// 2-second lead-in, so the first track of a normal disc starts at 0:02.00 (frame 150).

#include <cstdint>

#include "player/database/frames.h"
#include "player/database/table_of_contents.h"

namespace kv::playback {

// The disc's frames, MSF addresses and table of contents are the records' own.
using db::kFramesPerMinute;
using db::kFramesPerSecond;
using db::Msf;
using db::TableOfContents;

constexpr int kLeadInFrames = 150;          // absolute address of LSN 0
constexpr int kSamplesPerFrame = 588;       // stereo sample frames in one sector at 44.1 kHz
constexpr int kBytesPerFrame = 2352;
constexpr int kSampleRate = 44100;

// Track-relative time: track number (1-based), then minute, second and frame within the track.
struct Tmsf {
  int track = 1;
  int minute = 0;
  int second = 0;
  int frame = 0;
};

// Packed as the status items answer: low byte minute, next byte second, third byte frame.
uint32_t PackMsf(const Msf& m);
Msf UnpackMsf(uint32_t packed);

// Drive modes with the numbers the player has always stored.
enum class DriveMode : int {
  NotReady = 524,
  Stopped = 525,
  Playing = 526,
  Seeking = 528,
  Paused = 529,
  Open = 530,
};

}  // namespace kv::playback
