#include "platform/LocalDate.h"

#include <cstdio>

namespace plume {

// What every system falls back to: readable everywhere, and sorted as it reads.
std::string IsoDate(const TCalendarDate& date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.Year, date.Month, date.Day);
  return text;
}

}  // namespace plume
