/*
 * Converts between "YYYY-MM-DD" text and std::chrono::year_month_day in both directions. Parsing
 * checks the shape and digits first, then leaves impossible dates to year_month_day::ok().
 * Formatting fills a zero template from the right.
 */
#include "core/settings/DateText.h"

namespace plume {

namespace {

// The value of `count` decimal digits at `text`; -1 when one of them is no digit.
int Digits(std::string_view text, std::size_t at, std::size_t count) {
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

std::optional<std::chrono::year_month_day> ParseDateText(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const int year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2);
  // Year 0000 fails here, as does -1 from a non-digit; a month of 00 or 13 passes on to ok().
  if (year < 1 || month < 0 || day < 0) return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                                         std::chrono::day{static_cast<unsigned>(day)}};
  // ok() rejects days the month lacks: 2023-02-29 fails because that February has 28 days.
  if (!date.ok()) return std::nullopt;
  return date;
}

std::string DateText(const std::chrono::year_month_day& date) {
  const int year = static_cast<int>(date.year());
  if (!date.ok() || year < 1 || year > 9999) return {};
  std::string text = "0000-00-00";
  const auto put = [&text](std::size_t end, unsigned value) {
    // Writes digits right to left, ending before `end`; template zeros pad the rest, so month 3
    // with end 7 writes '3' at index 6, giving "-03".
    for (std::size_t i = end; value != 0; value /= 10) text[--i] = static_cast<char>('0' + value % 10);
  };
  put(4, static_cast<unsigned>(year));
  put(7, static_cast<unsigned>(date.month()));
  put(10, static_cast<unsigned>(date.day()));
  return text;
}

}  // namespace plume
