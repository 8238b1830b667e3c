#include "tools/plumesaver-library/LibraryReport.h"

#include <chrono>
#include <cstdio>

namespace plume {
namespace {

// The length of the valid UTF-8 sequence at the start of `text`, 0 when none starts there.
size_t Utf8Sequence(std::string_view text) {
  const auto b = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = b(0);
  size_t length;
  uint32_t min;
  if (lead < 0x80) return 1;
  // Leads 0xC0 and 0xC1 could only start overlong two-byte forms, and 0xF5 and above only code
  // points past 0x10FFFF, so they fall through to the rejecting branch.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    min = 0x10000;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  // The lead keeps its low 7 - length bits: for the three-byte lead 0xE2, 0xE2 & 0x0F gives 2.
  uint32_t code = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((b(i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (b(i) & 0x3F);
  }
  // Rejects overlong forms (E0 80 80 decodes to 0, under 0x800), code points above 0x10FFFF and
  // UTF-16 surrogates.
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

std::string IsoTime(int64_t seconds) {
  const std::chrono::sys_seconds at{std::chrono::seconds(seconds)};
  const auto day = std::chrono::floor<std::chrono::days>(at);
  const std::chrono::year_month_day date(day);
  const std::chrono::hh_mm_ss time(at - day);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  return text;
}

}  // namespace

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  char escape[8];
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const size_t n = Utf8Sequence(text.substr(i));
    if (n == 0) {
      std::snprintf(escape, sizeof escape, "\\udc%02x", c);
      out += escape;
      ++i;
      continue;
    }
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c < 0x20) {
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out.append(text.substr(i, n));
    }
    i += n;
  }
  return out + "\"";
}

std::string FormatStatus(const TLibraryStatus& status, const std::string& indexFile, bool json) {
  // A LastWalk of zero or below means the index was never walked: JSON gets null and plain text
  // gets "never".
  const std::string lastWalk = status.LastWalk > 0 ? IsoTime(status.LastWalk) : std::string();
  std::string out;
  if (json) {
    out = "{\"pictures\": " + std::to_string(status.Pictures) + ", \"folders\": " + std::to_string(status.Folders) +
          ", \"unread\": " + std::to_string(status.Unread) +
          ", \"unreachable\": " + std::to_string(status.Unreachable.size()) + ", \"unreachable_folders\": [";
    for (size_t i = 0; i < status.Unreachable.size(); ++i) out += (i ? ", " : "") + JsonString(status.Unreachable[i]);
    out += "], \"last_walk\": " + (lastWalk.empty() ? std::string("null") : JsonString(lastWalk)) +
           ", \"round\": " + std::to_string(status.Round) +
           ", \"shown_this_round\": " + std::to_string(status.ShownThisRound) + ", \"index\": " + JsonString(indexFile) +
           "}\n";
    return out;
  }
  out = "pictures: " + std::to_string(status.Pictures) + "\nfolders: " + std::to_string(status.Folders) +
        "\nmetadata not read yet: " + std::to_string(status.Unread) +
        "\nshares that did not answer: " + std::to_string(status.Unreachable.size()) + "\n";
  // Plain text writes folder names as raw bytes, without the JSON escaping.
  for (const std::string& folder : status.Unreachable) out += "  " + folder + "\n";
  out += "last walk: " + (lastWalk.empty() ? std::string("never") : lastWalk) + "\n";
  out += "round: " + std::to_string(status.Round) + " (" + std::to_string(status.ShownThisRound) + " shown)\n";
  out += "index: " + indexFile + "\n";
  return out;
}

}  // namespace plume
