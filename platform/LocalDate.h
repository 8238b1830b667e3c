#pragma once
// Dates as the user reads them: a calendar date in the locale's own short form, and the day
// a file was last changed, in local time.
#include <cstdint>
#include <optional>
#include <string>

namespace plume {

struct TCalendarDate {
  int Year = 0;   // 1601..9999
  int Month = 0;  // 1..12
  int Day = 0;    // 1..31
  bool operator==(const TCalendarDate&) const = default;
};

// The date in the user's locale's date format (strftime's %x with the environment's LC_TIME;
// the user's short date format on Windows); "YYYY-MM-DD" when the system gives none.
std::string FormatLocaleDate(const TCalendarDate& date);

// "YYYY-MM-DD": where a system has no format of its own.
std::string IsoDate(const TCalendarDate& date);

// The local date of a file's last modification; nullopt when the file cannot be asked.
std::optional<TCalendarDate> FileModificationDate(const std::string& path);

// A moment (seconds since 1970 UTC) as the local wall clock reads it, counted as seconds from
// 1970-01-01 00:00:00 of that clock: the measure photos' own dates are kept in.
int64_t LocalWallSeconds(int64_t unixSeconds);

}  // namespace plume
