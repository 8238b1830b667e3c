/*
 * Builds a caption by filling the %name%, %folder% and %date% placeholders of a template.
 * CaptionFromTemplate gathers the facts from the path, and reads the file's EXIF date only when
 * the template holds %date%. When that fails, it falls back to the injected file-date and format
 * callbacks. FillCaptionTemplate then substitutes in one left-to-right pass.
 */
#include "core/saver/CaptionTemplate.h"

#include <array>
#include <cstdint>
#include <vector>

#include "core/loader/Exif.h"
#include "platform/File.h"

namespace plume {

namespace {

size_t NameStartOf(const std::string& path) {
  // "a\b/c.jpg" gives 4, the start of "c.jpg"; a bare name gives 0.
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? 0 : slash + 1;
}

bool ParseDigits(std::string_view text, int& out) {
  out = 0;
  for (char c : text) {
    // Any non-digit rejects the text, and empty text gives false with out at 0.
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  return !text.empty();
}

}  // namespace

std::string FillCaptionTemplate(std::string_view text, const TCaptionFacts& facts) {
  const std::array<std::pair<std::string_view, const std::string*>, 3> fields = {
      {{"%name%", &facts.Name}, {"%folder%", &facts.Folder}, {"%date%", &facts.Date}}};
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    bool replaced = false;
    if (text[i] == '%') {
      for (const auto& [key, value] : fields) {
        if (text.substr(i, key.size()) == key) {
          out += *value;
          i += key.size();
          replaced = true;
          break;
        }
      }
    }
    // A '%' that starts no key is copied, so "%x%name%" gives "%x" followed by the name. Inserted
    // values are appended and never scanned again.
    if (!replaced) out += text[i++];
  }
  return out;
}

std::string NameWithoutExtension(const std::string& path) {
  const std::string name = path.substr(NameStartOf(path));
  const size_t dot = name.rfind('.');
  // A name that starts with its only dot (".hidden") has no extension.
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string FolderNameOf(const std::string& path) {
  const size_t start = NameStartOf(path);
  if (start == 0) return {};
  // "/photos/2020/a.jpg" gives "2020"; "/a.jpg" leaves an empty folder string, so the result is
  // "".
  const std::string folder = path.substr(0, start - 1);
  return folder.substr(NameStartOf(folder));
}

std::optional<TCalendarDate> ExifDay(std::string_view text) {
  // "YYYY:MM:DD" then the time, which the caption does not use; cameras without a clock
  // write spaces or zeros.
  if (text.size() < 10 || text[4] != ':' || text[7] != ':') return std::nullopt;
  TCalendarDate day;
  if (!ParseDigits(text.substr(0, 4), day.Year) || !ParseDigits(text.substr(5, 2), day.Month) ||
      !ParseDigits(text.substr(8, 2), day.Day))
    return std::nullopt;
  // A "0000:00:00" from a clockless camera fails on the year; the day is checked only against 1 to
  // 31, not against its month's length.
  if (day.Year < 1601 || day.Year > 9999 || day.Month < 1 || day.Month > 12 || day.Day < 1 || day.Day > 31)
    return std::nullopt;
  return day;
}

std::string CaptionFromTemplate(std::string_view text, const std::string& path, bool scrambled,
                                const TCaptionDates& dates) {
  TCaptionFacts facts;
  facts.Name = NameWithoutExtension(path);
  facts.Folder = FolderNameOf(path);
  if (text.find("%date%") != std::string_view::npos) {
    std::optional<TCalendarDate> day;
    std::vector<uint8_t> head;
    // The EXIF block is looked for in the file's first 64 KiB, as the loader does.
    if (ReadRegularFile(path, size_t{64} * 1024, OverLimit::kTruncate, head) == FileReadStatus::kRead) {
      if (scrambled)
        for (uint8_t& b : head) b = static_cast<uint8_t>(~b);
      day = ExifDay(ReadJpegExif(head).DateTimeOriginal);
    }
    if (!day && dates.fileDate) day = dates.fileDate(path);
    // Without a day or a format, Date stays empty and %date% becomes "".
    if (day && dates.format) facts.Date = dates.format(*day);
  }
  return FillCaptionTemplate(text, facts);
}

}  // namespace plume
