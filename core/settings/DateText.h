#pragma once
// Calendar dates as the settings file and the photo library write them: "YYYY-MM-DD".
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace plume {

// The date "YYYY-MM-DD" names: four digits of a year from 0001, two of a month, two of a day
// that month has. nullopt for anything else (other lengths, signs, spaces, 2023-02-29).
std::optional<std::chrono::year_month_day> ParseDateText(std::string_view text);

// "YYYY-MM-DD" of a valid date with a year 1..9999; empty for any other.
std::string DateText(const std::chrono::year_month_day& date);

}  // namespace plume
