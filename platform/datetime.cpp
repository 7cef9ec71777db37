/*
 * Packs and unpacks the 16-bit DOS date and time words and formats them for display as
 * month/day/year with a 12-hour clock. Conversions to and from time_t go through local time.
 */
#include "platform/datetime.h"

#include <cstdio>

namespace kv::platform {
namespace {

// Hour 0 shows as 12, and 13 shows as 1.
int Hour12(int h) { return (h % 12 == 0) ? 12 : h % 12; }
const char* AmPm(int h) { return h < 12 ? "AM" : "PM"; }

}  // namespace

DosDateTime PackDosDateTime(const CivilTime& t) {
  DosDateTime d;
  // Years are stored as offsets from 1980 in 7 bits, covering 1980 to 2107, and seconds are
  // halved.
  d.date = static_cast<std::uint16_t>(((t.year - 1980) & 0x7F) << 9 | (t.month & 0x0F) << 5 | (t.day & 0x1F));
  // Example: 14:35:17 packs hour 14, minute 35 and a second field of 8; unpacking gives 14:35:16.
  d.time = static_cast<std::uint16_t>((t.hour & 0x1F) << 11 | (t.minute & 0x3F) << 5 | ((t.second / 2) & 0x1F));
  return d;
}

CivilTime UnpackDosDateTime(DosDateTime p) {
  CivilTime t;
  t.year = 1980 + (p.date >> 9);
  t.month = (p.date >> 5) & 0x0F;
  t.day = p.date & 0x1F;
  t.hour = p.time >> 11;
  t.minute = (p.time >> 5) & 0x3F;
  t.second = (p.time & 0x1F) * 2;
  return t;
}

DosDateTime DosDateTimeFromTime(std::time_t t) {
  // A time of 0 stands for the current time.
  if (t == 0) t = std::time(nullptr);
  std::tm tm {};
  localtime_r(&t, &tm);
  return PackDosDateTime({tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec});
}

std::time_t TimeFromDosDateTime(DosDateTime p) {
  CivilTime c = UnpackDosDateTime(p);
  std::tm tm {};
  tm.tm_year = c.year - 1900;
  tm.tm_mon = c.month - 1;
  tm.tm_mday = c.day;
  tm.tm_hour = c.hour;
  tm.tm_min = c.minute;
  tm.tm_sec = c.second;
  // -1 lets mktime decide whether daylight saving applies.
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

std::string FormatDateTime(DosDateTime p) {
  // A date word of 0 formats as an empty string.
  if (p.date == 0) return {};
  CivilTime t = UnpackDosDateTime(p);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d - %02d:%02d:%02d %s", t.month, t.day, t.year, Hour12(t.hour),
                t.minute, t.second, AmPm(t.hour));
  return buf;
}

std::string FormatDate(DosDateTime p) {
  CivilTime t = UnpackDosDateTime(p);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", t.month, t.day, t.year);
  return buf;
}

std::string FormatTime(DosDateTime p) {
  CivilTime t = UnpackDosDateTime(p);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d %s", Hour12(t.hour), t.minute, t.second, AmPm(t.hour));
  return buf;
}

std::string FormatDuration(long seconds) {
  char buf[48];
  // Example: 3725 gives 1:02:05, and 59 gives 0:59.
  if (seconds >= 3600)
    std::snprintf(buf, sizeof buf, "%ld:%02ld:%02ld", seconds / 3600, (seconds / 60) % 60, seconds % 60);
  else
    std::snprintf(buf, sizeof buf, "%ld:%02ld", seconds / 60, seconds % 60);
  return buf;
}

}  // namespace kv::platform
