// Captions from a template: the EXIF date of a photo, the file's own date without one, and
// names with dots, without an extension, in other scripts and with percent signs.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/saver/CaptionTemplate.h"
#include "tests/core/loader/ExifBlock.h"

namespace plume {
namespace {

namespace fs = std::filesystem;

// Dates written as the test reads them, whatever the machine's locale.
std::string Numeric(const TCalendarDate& d) {
  return std::to_string(d.Day) + "/" + std::to_string(d.Month) + "/" + std::to_string(d.Year);
}

TEST(CaptionTemplate, ExifDatesFileDatesAndOddNames) {
  const fs::path dir = fs::temp_directory_path() /
                       ("plume-caption-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  const fs::path folder = dir / u8"Été 2025 %folder%";
  fs::create_directories(folder);
  const auto write = [&](const std::u8string& name, const std::vector<uint8_t>& bytes, bool scramble = false) {
    const fs::path path = folder / name;
    std::ofstream out(path, std::ios::binary);
    for (uint8_t b : bytes) out.put(static_cast<char>(scramble ? static_cast<uint8_t>(~b) : b));
    out.close();
    // The file's own date: 3 March 2021 at noon, local time.
    std::tm when{};
    when.tm_year = 121;
    when.tm_mon = 2;
    when.tm_mday = 3;
    when.tm_hour = 12;
    when.tm_isdst = -1;
    const auto stamp = std::chrono::system_clock::from_time_t(std::mktime(&when));
    const auto offset = std::chrono::duration_cast<fs::file_time_type::duration>(stamp - std::chrono::system_clock::now());
    fs::last_write_time(path, fs::file_time_type::clock::now() + offset);
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
  };
  const auto photo = fixtures::JpegHeadWithExif(fixtures::ExifBlock(1, "2019:07:14 18:30:00"));
  const auto noClock = fixtures::JpegHeadWithExif(fixtures::ExifBlock(6, "    :  :     :  :  "));
  const std::vector<uint8_t> plain(64, 0x42);

  TCaptionDates dates;
  dates.format = Numeric;
  const std::string tmpl = "%name% | %folder% | %date% | 100% %other%";
  struct Row {
    const char* what;
    std::string path;
    bool scrambled;
    std::string caption;
  };
  const Row rows[] = {
      {"EXIF date", write(u8"IMG_0001.jpg", photo), false,
       "IMG_0001 | Été 2025 %folder% | 14/7/2019 | 100% %other%"},
      {"EXIF date of a scrambled picture", write(u8"sealed.jpg", photo, true), true,
       "sealed | Été 2025 %folder% | 14/7/2019 | 100% %other%"},
      {"an EXIF date a camera without a clock left blank", write(u8"blank.jpeg", noClock), false,
       "blank | Été 2025 %folder% | 3/3/2021 | 100% %other%"},
      {"no EXIF, dots in the name", write(u8"a.b.c.png", plain), false,
       "a.b.c | Été 2025 %folder% | 3/3/2021 | 100% %other%"},
      {"no extension", write(u8"README", plain), false, "README | Été 2025 %folder% | 3/3/2021 | 100% %other%"},
      {"a leading dot only", write(u8".hidden", plain), false, ".hidden | Été 2025 %folder% | 3/3/2021 | 100% %other%"},
      {"other scripts", write(u8"東京の夜.jpg", plain), false, "東京の夜 | Été 2025 %folder% | 3/3/2021 | 100% %other%"},
      {"percent signs", write(u8"50% %name%.jpg", plain), false,
       "50% %name% | Été 2025 %folder% | 3/3/2021 | 100% %other%"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(CaptionFromTemplate(tmpl, r.path, r.scrambled, dates), r.caption);
  }
  // A file that is gone has no date; the rest of the caption stays.
  EXPECT_EQ(CaptionFromTemplate("%name%: %date%", (dir / "gone.jpg").string(), false, dates), "gone: ");
  // Windows paths name their folder too.
  EXPECT_EQ(CaptionFromTemplate("%folder%/%name%", "C:\\Photos\\Rome\\day.1.jpg", false, dates), "Rome/day.1");
  // The platform's own format has some text for every real day.
  EXPECT_FALSE(FormatLocaleDate({2019, 7, 14}).empty());
  fs::remove_all(dir);
}

}  // namespace
}  // namespace plume
