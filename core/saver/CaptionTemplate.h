#pragma once
// Captions from a template (CaptionTemplate), for pictures without a caption of their own:
//   %name%    the file name without its extension
//   %folder%  the name of the folder the file is in
//   %date%    the day the photo was taken (its EXIF DateTimeOriginal), else the day the file
//             was last changed, in the user's locale's date format
// Any other text, another %word% included, stays as written; what a placeholder puts in is
// never read as a placeholder again.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/LocalDate.h"

namespace plume {

struct TCaptionFacts {
  std::string Name, Folder, Date;
};

std::string FillCaptionTemplate(std::string_view text, const TCaptionFacts& facts);

// The file name without its extension: "a.b.jpg" gives "a.b", "notes" and ".hidden" stay.
std::string NameWithoutExtension(const std::string& path);
// The name of the folder a file is in ("" for a bare name); '/' and '\' both separate.
std::string FolderNameOf(const std::string& path);
// The calendar day of an EXIF date ("YYYY:MM:DD HH:MM:SS"); nullopt when it is not one.
std::optional<TCalendarDate> ExifDay(std::string_view dateTimeOriginal);

// Where the date comes from: the platform in the show, fixed answers in tests.
struct TCaptionDates {
  std::function<std::string(const TCalendarDate&)> format = FormatLocaleDate;
  std::function<std::optional<TCalendarDate>(const std::string&)> fileDate = FileModificationDate;
};

// The caption `text` gives the picture file at `path`. The file is read (its first 64 KiB,
// complemented when `scrambled`) only when the template asks for the date.
std::string CaptionFromTemplate(std::string_view text, const std::string& path, bool scrambled,
                                const TCaptionDates& dates = {});

}  // namespace plume
