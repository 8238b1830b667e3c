/*
 * Formats dates in the user's locale, reads a file's modification date on the local calendar, and
 * shifts Unix seconds to local wall-clock seconds. Each function goes through FILETIME and
 * SYSTEMTIME conversions, and any failure falls back to ISO text, to nothing or to the unchanged
 * input.
 */
#include "platform/LocalDate.h"

#include "platform/win32/Wide.h"

namespace plume {

std::string FormatLocaleDate(const TCalendarDate& date) {
  SYSTEMTIME when{};
  when.wYear = static_cast<WORD>(date.Year);
  when.wMonth = static_cast<WORD>(date.Month);
  when.wDay = static_cast<WORD>(date.Day);
  wchar_t text[128];
  // The count returned includes the terminating null, hence n - 1; n > 1 means there is some text,
  // and anything else falls back to ISO text.
  const int n = GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &when, nullptr, text, 128, nullptr);
  return n > 1 ? win32::Narrow(std::wstring_view(text, static_cast<size_t>(n - 1))) : IsoDate(date);
}

std::optional<TCalendarDate> FileModificationDate(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(win32::Wide(path).c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  FILETIME local{};
  SYSTEMTIME when{};
  // The UTC write time becomes local time before the date is taken, so the day matches the local
  // calendar.
  if (!FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) || !FileTimeToSystemTime(&local, &when))
    return std::nullopt;
  return TCalendarDate{when.wYear, when.wMonth, when.wDay};
}

int64_t LocalWallSeconds(int64_t unixSeconds) {
  // FILETIME counts 100 ns from 1601-01-01; 11644473600 s lie between that and 1970.
  const uint64_t ticks = static_cast<uint64_t>(unixSeconds + 11644473600LL) * 10000000ULL;
  FILETIME utc{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  SYSTEMTIME utcTime{}, localTime{};
  // A null zone means the current time zone; any failure returns the input unchanged.
  if (!FileTimeToSystemTime(&utc, &utcTime) || !SystemTimeToTzSpecificLocalTime(nullptr, &utcTime, &localTime))
    return unixSeconds;
  FILETIME local{};
  if (!SystemTimeToFileTime(&localTime, &local)) return unixSeconds;
  const uint64_t localTicks = (static_cast<uint64_t>(local.dwHighDateTime) << 32) | local.dwLowDateTime;
  // In a zone two hours ahead of UTC, input 0 becomes local 02:00 and returns 7200.
  return static_cast<int64_t>(localTicks / 10000000ULL) - 11644473600LL;
}

}  // namespace plume
