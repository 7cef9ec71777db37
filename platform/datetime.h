#pragma once
// Packed MS-DOS dates and times and the shared date, time and duration texts.

#include <cstdint>
#include <ctime>
#include <string>

namespace kv::platform {

struct DosDateTime {
  std::uint16_t date = 0;  // bits 15-9 year - 1980, 8-5 month, 4-0 day
  std::uint16_t time = 0;  // bits 15-11 hours, 10-5 minutes, 4-0 seconds / 2
};

struct CivilTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

DosDateTime PackDosDateTime(const CivilTime& t);
CivilTime UnpackDosDateTime(DosDateTime packed);
// Local time of `t` packed; the current time when `t` is 0.
DosDateTime DosDateTimeFromTime(std::time_t t = 0);
// The local calendar time of a packed date and time, as seconds since the epoch (-1 when invalid).
std::time_t TimeFromDosDateTime(DosDateTime packed);

// "%02d/%02d/%04d - %02d:%02d:%02d %s": month, day, year, 12-hour dial, AM/PM. Empty for a zero date.
std::string FormatDateTime(DosDateTime packed);
// "%02d/%02d/%04d"
std::string FormatDate(DosDateTime packed);
// "%02d:%02d:%02d %s"
std::string FormatTime(DosDateTime packed);
// "%d:%02d:%02d" from one hour on, otherwise "%d:%02d".
std::string FormatDuration(long seconds);

}  // namespace kv::platform
