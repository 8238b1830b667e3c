#include "platform/LocalDate.h"

#include <locale.h>
#include <sys/stat.h>
#include <time.h>

namespace plume {

std::string FormatLocaleDate(const TCalendarDate& date) {
  struct tm when {};
  when.tm_year = date.Year - 1900;
  when.tm_mon = date.Month - 1;
  when.tm_mday = date.Day;
  when.tm_hour = 12;
  when.tm_isdst = -1;
  // mktime fills in the weekday, which some locales' formats name.
  struct tm normal = when;
  if (mktime(&normal) != static_cast<time_t>(-1)) when = normal;
  // The environment's own date locale, whatever the program's global one is.
  const locale_t locale = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
  char text[128];
  size_t n = 0;
  if (locale != static_cast<locale_t>(nullptr)) {
    n = strftime_l(text, sizeof text, "%x", &when, locale);
    freelocale(locale);
  }
  return n > 0 ? std::string(text, n) : IsoDate(date);
}

std::optional<TCalendarDate> FileModificationDate(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  struct tm local {};
  if (!localtime_r(&info.st_mtime, &local)) return std::nullopt;
  return TCalendarDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

int64_t LocalWallSeconds(int64_t unixSeconds) {
  const auto at = static_cast<time_t>(unixSeconds);
  struct tm local {};
  if (!localtime_r(&at, &local)) return unixSeconds;
  // The local time's offset from UTC at that moment (daylight saving included).
  return unixSeconds + local.tm_gmtoff;
}

}  // namespace plume
