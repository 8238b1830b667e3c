// The EXIF reader: what honest blocks say, and that hostile ones end in the defaults.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/loader/Exif.h"
#include "tests/core/loader/ExifBlock.h"

namespace plume {
namespace {

using fixtures::ExifBlock;
using fixtures::JpegHeadWithExif;

TEST(ExifTest, ReadsOrientationAndDateInBothByteOrders) {
  for (bool big : {false, true}) {
    const TExifInfo info = ReadExifTiff(ExifBlock(6, "2025:07:14 18:02:33", big));
    EXPECT_EQ(info.Orientation, 6);
    EXPECT_EQ(info.DateTimeOriginal, "2025:07:14 18:02:33");
  }
  const TExifInfo fromJpeg = ReadJpegExif(JpegHeadWithExif(ExifBlock(8, "2024:01:02 03:04:05")));
  EXPECT_EQ(fromJpeg.Orientation, 8);
  EXPECT_EQ(fromJpeg.DateTimeOriginal, "2024:01:02 03:04:05");
}

TEST(ExifTest, OnlyTheFirst64KiBOfAJpegAreSearched) {
  EXPECT_EQ(ReadJpegExif(JpegHeadWithExif(ExifBlock(3), 50000)).Orientation, 3);
  EXPECT_EQ(ReadJpegExif(JpegHeadWithExif(ExifBlock(3), 70000)).Orientation, 1);
}

TEST(ExifTest, OutOfRangeAndMissingValuesReadAsUpright) {
  EXPECT_EQ(ReadExifTiff(ExifBlock(0)).Orientation, 1);
  EXPECT_EQ(ReadExifTiff(ExifBlock(9)).Orientation, 1);
  EXPECT_EQ(ReadExifTiff({}).Orientation, 1);
  EXPECT_EQ(ReadJpegExif(std::vector<uint8_t>{0xFF, 0xD8, 0xFF}).Orientation, 1);
}

TEST(ExifTest, HostileBlocksEndInTheDefaultsWithoutReadingOutside) {
  // An Exif IFD pointing back at IFD0, then at itself: each is read once.
  fixtures::TiffWriter loop(false);
  loop.U16(2);
  loop.Entry(0x0112, 3, 1, 5, true);
  loop.Entry(0x8769, 4, 1, 8);  // the Exif IFD is IFD0 again
  loop.U32(8);                  // and the next IFD too
  EXPECT_EQ(ReadExifTiff(loop.bytes).Orientation, 5);

  // Counts and offsets past the end, a date longer than any date, text that is not text.
  fixtures::TiffWriter lying(true);
  lying.U16(0xFFFF);
  lying.Entry(0x8769, 4, 1, 0xFFFFFFF0u);
  lying.Entry(0x0112, 3, 1, 2, true);
  lying.U32(0);
  EXPECT_EQ(ReadExifTiff(lying.bytes).Orientation, 2);
  EXPECT_EQ(ReadExifTiff(lying.bytes).DateTimeOriginal, "");
  std::vector<uint8_t> longDate = ExifBlock(1, std::string(300, '7'));
  EXPECT_EQ(ReadExifTiff(longDate).DateTimeOriginal, "");
  std::vector<uint8_t> binary = ExifBlock(1, "2025:07:14 18:02:33");
  std::replace(binary.end() - 10, binary.end(), uint8_t{'1'}, uint8_t{0x07});
  EXPECT_EQ(ReadExifTiff(binary).DateTimeOriginal, "");

  // Every cut of an honest block reads without failing.
  const std::vector<uint8_t> whole = ExifBlock(7, "2025:07:14 18:02:33", true);
  for (size_t n = 0; n < whole.size(); ++n) {
    const TExifInfo info = ReadExifTiff(ByteSpan(whole.data(), n));
    EXPECT_TRUE(info.Orientation == 1 || info.Orientation == 7);
  }
  // A JPEG segment whose length runs past the file.
  std::vector<uint8_t> cut = JpegHeadWithExif(ExifBlock(6));
  cut.resize(cut.size() - 8);
  EXPECT_EQ(ReadJpegExif(cut).Orientation, 6);
}

}  // namespace
}  // namespace plume
