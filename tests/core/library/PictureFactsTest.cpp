// The facts reader on picture files written byte by byte: what honest files say, that cut
// and garbled ones give only what could be read, and that a file's facts come whole through
// one read of its head plus the further reads it points at.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/library/PictureFacts.h"
#include "platform/File.h"
#include "tests/core/library/PictureBytes.h"

namespace plume {
namespace {

using namespace fixtures;
using K = TPictureKind;

// Each constant is the seconds count that WallSecondsOf must give for the matching text date the
// cases write; the text is taken as wall-clock time, with no zone applied.
constexpr TWallSeconds kJuly14 = 1752516153;  // 2025:07:14 18:02:33
constexpr TWallSeconds kJan2 = 1704164645;    // 2024:01:02 03:04:05

// Writes only the tags asked for: orientation 0, empty text and negative rating or percent leave
// theirs out. The original date is the only tag in the Exif IFD, so with no original date
// TiffBlock writes IFD0 alone; with every argument left out the block is still not empty, so
// JpegFile still writes its APP1 segment.
Bytes ExifWith(int orientation, const std::string& original, const std::string& plain = "", int rating = -1,
               int percent = -1, bool big = false) {
  std::vector<TTag> ifd0;
  if (orientation) ifd0.push_back({0x0112, static_cast<uint32_t>(orientation), ""});
  if (!plain.empty()) ifd0.push_back({0x0132, 0, plain});
  if (rating >= 0) ifd0.push_back({0x4746, static_cast<uint32_t>(rating), ""});
  if (percent >= 0) ifd0.push_back({0x4749, static_cast<uint32_t>(percent), ""});
  std::vector<TTag> exif;
  if (!original.empty()) exif.push_back({0x9003, 0, original});
  return TiffBlock(ifd0, exif, big);
}

struct TCase {
  const char* Name;
  Bytes File;
  TPictureFacts Expected;
};

// Fields go in by position, so the argument order must match TPictureFacts; orientation 1 and
// rating -1 are what the reader gives when a file holds neither.
TPictureFacts Facts(K kind, int32_t w, int32_t h, int orientation = 1, std::optional<TWallSeconds> taken = {}, int rating = -1) {
  return TPictureFacts{kind, w, h, orientation, taken, rating};
}

// Several cases hold the expected rating mapping traced through the reader: percent 0 gives 0, 1
// gives 1, 37 gives 2, 50 gives 3, 63 gives 4, 99 gives 5, and 101 leaves the rating at -1. An XMP
// rating outranks the Exif one unless it is out of range, and a rejected -1 reads as 0.
std::vector<TCase> Cases() {
  const std::string july = "2025:07:14 18:02:33", jan = "2024:01:02 03:04:05";
  return {
      {"jpeg exif", JpegFile({640, 480, ExifWith(6, july), "", 0}), Facts(K::Jpeg, 640, 480, 6, kJuly14)},
      {"jpeg date falls back to DateTime", JpegFile({8, 9, ExifWith(0, "", jan), "", 0}), Facts(K::Jpeg, 8, 9, 1, kJan2)},
      {"jpeg impossible original, DateTime used", JpegFile({8, 9, ExifWith(3, "2025:02:30 10:00:00", jan), "", 0}),
       Facts(K::Jpeg, 8, 9, 3, kJan2)},
      {"jpeg xmp attribute outranks exif", JpegFile({8, 9, ExifWith(1, july, "", 2), "xmp:Rating=\"4\">", 0}),
       Facts(K::Jpeg, 8, 9, 1, kJuly14, 4)},
      {"jpeg xmp element", JpegFile({8, 9, {}, "><xmp:Rating>\n 5\n</xmp:Rating>", 0}), Facts(K::Jpeg, 8, 9, 1, {}, 5)},
      {"jpeg xmp rejected is 0", JpegFile({8, 9, {}, "xmp:Rating='-1'>", 0}), Facts(K::Jpeg, 8, 9, 1, {}, 0)},
      {"jpeg xmp out of range, exif rating", JpegFile({8, 9, ExifWith(1, "", "", 3), "xmp:Rating=\"7\">", 0}),
       Facts(K::Jpeg, 8, 9, 1, {}, 3)},
      {"jpeg exif rating out of range", JpegFile({8, 9, ExifWith(1, "", "", 6), "", 0}), Facts(K::Jpeg, 8, 9)},
      {"jpeg percent 1", JpegFile({8, 9, ExifWith(1, "", "", -1, 1), "", 0}), Facts(K::Jpeg, 8, 9, 1, {}, 1)},
      {"jpeg percent 37", JpegFile({8, 9, ExifWith(1, "", "", -1, 37), "", 0}), Facts(K::Jpeg, 8, 9, 1, {}, 2)},
      {"jpeg percent 50", JpegFile({8, 9, ExifWith(1, "", "", -1, 50), "", 0}), Facts(K::Jpeg, 8, 9, 1, {}, 3)},
      {"jpeg percent 63", JpegFile({8, 9, ExifWith(1, "", "", -1, 63), "", 0}), Facts(K::Jpeg, 8, 9, 1, {}, 4)},
      {"jpeg percent 99", JpegFile({8, 9, ExifWith(1, "", "", -1, 99), "", 0}), Facts(K::Jpeg, 8, 9, 1, {}, 5)},
      {"jpeg percent 0", JpegFile({8, 9, ExifWith(1, "", "", -1, 0), "", 0}), Facts(K::Jpeg, 8, 9, 1, {}, 0)},
      {"jpeg percent 101", JpegFile({8, 9, ExifWith(1, "", "", -1, 101), "", 0}), Facts(K::Jpeg, 8, 9)},
      {"jpeg frame beyond the head", JpegFile({3000, 2000, ExifWith(8, july, "", 1), "xmp:Rating=\"2\">", 40000}),
       Facts(K::Jpeg, 3000, 2000, 8, kJuly14, 2)},
      {"png", PngFile(1920, 1080), Facts(K::Png, 1920, 1080)},
      {"gif", GifFile(320, 200), Facts(K::Gif, 320, 200)},
      {"bmp", BmpFile(100, 50), Facts(K::Bmp, 100, 50)},
      {"bmp top-down", BmpFile(100, -50), Facts(K::Bmp, 100, 50)},
      {"bmp core header", BmpFile(30, 20, true), Facts(K::Bmp, 30, 20)},
      {"webp lossy", WebpFile(TWebpKind::Lossy, 400, 300), Facts(K::Webp, 400, 300)},
      {"webp lossless", WebpFile(TWebpKind::Lossless, 401, 301), Facts(K::Webp, 401, 301)},
      {"webp extended", WebpFile(TWebpKind::Extended, 70000, 3), Facts(K::Webp, 70000, 3)},
      {"tiff little-endian", TiffFile({{0x0100, 64, ""}, {0x0101, 32, ""}, {0x0112, 5, ""}}, {{0x9003, 0, july}}, false),
       Facts(K::Tiff, 64, 32, 5, kJuly14)},
      {"tiff big-endian", TiffFile({{0x0100, 7, ""}, {0x0101, 9, ""}, {0x4746, 4, ""}}, {}, true), Facts(K::Tiff, 7, 9, 1, {}, 4)},
      {"heic", HeifFile({"heic", 4032, 3024, ExifWith(6, july, "", 5), 100}), Facts(K::Heif, 4032, 3024, 6, kJuly14, 5)},
      {"avif", HeifFile({"avif", 1200, 800, ExifWith(3, "", jan), 0}), Facts(K::Avif, 1200, 800, 3, kJan2)},
      {"heic exif beyond the head", HeifFile({"heic", 4000, 3000, ExifWith(6, july), 30000}), Facts(K::Heif, 4000, 3000, 6, kJuly14)},
      {"heic without exif", HeifFile({"heic", 10, 20, {}, 10}), Facts(K::Heif, 10, 20)},
      {"other iso brand", HeifFile({"isom", 10, 20, {}, 0}), Facts(K::Other, 0, 0)},
      {"nothing known", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, Facts(K::Unknown, 0, 0)},
      {"empty", Bytes{}, Facts(K::Unknown, 0, 0)},
  };
}

// Every field is what could be read or its default: a cut or garbled file never makes up a value.
void ExpectSane(const TPictureFacts& f) {
  // These are the widest ranges a reader may return, whatever the bytes; a value outside them
  // would mean the reader made one up.
  EXPECT_GE(f.Width, 0);
  EXPECT_GE(f.Height, 0);
  EXPECT_TRUE(f.Orientation >= 1 && f.Orientation <= 8);
  EXPECT_TRUE(f.Rating >= -1 && f.Rating <= 5);
}

// The file name joins the test name and a hash of the bytes, so different cases in one test, and
// the same bytes in tests running side by side, never share a path.
std::optional<TPictureFacts> FromFile(const Bytes& bytes) {
  // Named by the test too: the tests of this program run side by side.
  const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  const auto path = std::filesystem::temp_directory_path() /
                    ("picture-facts-" + name + "-" + std::to_string(std::hash<std::string>{}(std::string(bytes.begin(), bytes.end()))));
  EXPECT_TRUE(ReplaceFileContents(path.string(), std::string(bytes.begin(), bytes.end())));
  auto facts = ReadPictureFactsFile(path.string());
  std::filesystem::remove(path);
  return facts;
}

TEST(PictureFactsTest, FilesGiveTheirFactsThroughOneReadAndTheFurtherPartsTheyPointAt) {
  for (const TCase& c : Cases()) {
    SCOPED_TRACE(c.Name);
    const auto facts = FromFile(c.File);
    // Every case, even empty or unrecognised bytes, gives a value through the file path; only a
    // path that cannot be read gives none, as the two checks after the loop show for a missing
    // file and a directory.
    ASSERT_TRUE(facts.has_value());
    EXPECT_EQ(*facts, c.Expected);
    // All at once when the head holds the whole file.
    if (c.File.size() <= kPictureHeadBytes) {
      EXPECT_EQ(ReadPictureFacts(c.File), c.Expected);
    }
  }
  EXPECT_FALSE(ReadPictureFactsFile((std::filesystem::temp_directory_path() / "picture-facts-none").string()));
  EXPECT_FALSE(ReadPictureFactsFile(std::filesystem::temp_directory_path().string()));
}

TEST(PictureFactsTest, AHeadThatDoesNotHoldABlockSaysWhereItIs) {
  const Bytes jpeg = JpegFile({3000, 2000, ExifWith(8, "2025:07:14 18:02:33"), "xmp:Rating=\"2\">", 40000});
  const Bytes heic = HeifFile({"heic", 4000, 3000, ExifWith(6, "2025:07:14 18:02:33"), 30000});
  for (const Bytes* file : {&jpeg, &heic}) {
    std::optional<TFurtherPart> further;
    // Only the head is passed, so for these two files, whose padding or media pushes the metadata
    // past it, the reader must fill `further` with where to read next.
    TPictureFacts facts = ReadPictureFacts(ByteSpan(*file).first(kPictureHeadBytes), &further);
    ASSERT_TRUE(further.has_value());
    EXPECT_GT(further->Offset, kPictureHeadBytes);
    // One further part can point at another, so reads repeat until none is asked for; four is the
    // most this test allows before failing.
    for (int reads = 0; further && reads < 4; ++reads) {
      // The asked size is clamped to the bytes left in the file, since a part may be claimed
      // longer than the file holds.
      const ByteSpan part = ByteSpan(*file).subspan(further->Offset, std::min(further->Size, file->size() - further->Offset));
      further = ReadFurtherFacts(*further, part, facts);
    }
    EXPECT_FALSE(further.has_value());
    // Reading in parts must end with exactly the facts the whole-file path gives.
    EXPECT_EQ(facts, FromFile(*file));
  }
  // The head that holds it all asks for nothing more.
  std::optional<TFurtherPart> none = TFurtherPart{};
  ReadPictureFacts(JpegFile({8, 9, ExifWith(6, ""), "", 0}), &none);
  EXPECT_FALSE(none.has_value());
}

TEST(PictureFactsTest, CutAndGarbledFilesGiveOnlyWhatCouldBeRead) {
  for (const TCase& c : Cases()) {
    SCOPED_TRACE(c.Name);
    const ByteSpan whole = ByteSpan(c.File).first(std::min(c.File.size(), kPictureHeadBytes));
    // The step grows with n: every length up to 64 is tried, then every second, then every third
    // past 128, so short files are cut at every byte while long heads stay quick.
    for (size_t n = 0; n < whole.size(); n += 1 + n / 64) {
      const TPictureFacts cut = ReadPictureFacts(whole.first(n));
      ExpectSane(cut);
      // A width of 0 or no date means the cut hid it; any value that was read must be the true
      // one.
      if (cut.Width != 0) {
        EXPECT_EQ(cut.Width, c.Expected.Width) << n;
      }
      if (cut.Taken) {
        EXPECT_EQ(cut.Taken, c.Expected.Taken) << n;
      }
    }
    Bytes garbled(whole.begin(), whole.end());
    // Every seventh byte is set in turn to 0x00, 0xFF and 0x80 and then put back, so each run
    // garbles one byte only.
    for (size_t i = 0; i < garbled.size(); i += 7) {
      const uint8_t keep = garbled[i];
      for (uint8_t v : {uint8_t{0x00}, uint8_t{0xFF}, uint8_t{0x80}}) {
        garbled[i] = v;
        std::optional<TFurtherPart> further;
        ExpectSane(ReadPictureFacts(garbled, &further));
        if (further) {
          // Even a garbled length may never ask for more than 64 KiB in one further read.
          EXPECT_LE(further->Size, size_t{64} * 1024);
        }
      }
      garbled[i] = keep;
    }
  }
}

TEST(PictureFactsTest, ExifDatesAreWallClockSecondsOnlyWhenTheyCanBe) {
  const struct {
    const char* Text;
    std::optional<TWallSeconds> Seconds;
  } dates[] = {
      {"1970:01:01 00:00:00", 0},
      {"2000:02:29 12:00:00", 951825600},
      {"1969:12:31 23:59:59", -1},
      {"2025:07:14 18:02:33", kJuly14},
      {"2025:07:14 18:02:33.250+02:00", kJuly14},
      {"0000:00:00 00:00:00", std::nullopt},
      {"2024:02:30 10:00:00", std::nullopt},
      {"2001:02:29 10:00:00", std::nullopt},
      {"2024:13:01 10:00:00", std::nullopt},
      {"2024:01:01 24:00:00", std::nullopt},
      {"2024:01:01 10:60:00", std::nullopt},
      {"2024-01-01 10:00:00", std::nullopt},
      {"    :  :     :  :  ", std::nullopt},
      {"2024:01:01", std::nullopt},
  };
  // Worked check: 2000-01-01 is 946684800; 59 days and 12 hours more give 951825600. Dates before
  // 1970 go negative, a fraction and zone suffix are ignored, and impossible days, months, hours
  // or minutes, wrong separators or a missing time give no value.
  for (const auto& d : dates) EXPECT_EQ(WallSecondsOf(d.Text), d.Seconds) << d.Text;
}

}  // namespace
}  // namespace plume
