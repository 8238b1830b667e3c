#include "platform/LocalDate.h"

#include "platform/win32/Wide.h"

namespace plume {

std::string FormatLocaleDate(const TCalendarDate& date) {
  SYSTEMTIME when{};
  when.wYear = static_cast<WORD>(date.Year);
  when.wMonth = static_cast<WORD>(date.Month);
  when.wDay = static_cast<WORD>(date.Day);
  wchar_t text[128];
  const int n = GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &when, nullptr, text, 128, nullptr);
  return n > 1 ? win32::Narrow(std::wstring_view(text, static_cast<size_t>(n - 1))) : IsoDate(date);
}

std::optional<TCalendarDate> FileModificationDate(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(win32::Wide(path).c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  FILETIME local{};
  SYSTEMTIME when{};
  if (!FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) || !FileTimeToSystemTime(&local, &when))
    return std::nullopt;
  return TCalendarDate{when.wYear, when.wMonth, when.wDay};
}

}  // namespace plume
