// Decoders by extension: what each format gives back, and that every kind of broken,
// truncated or lying file ends as "not loaded" without a crash or a large allocation.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "core/loader/GifDecoder.h"
#include "core/loader/PictureError.h"
#include "core/loader/PictureFile.h"
#include "core/settings/PictureFolders.h"
#include "tests/core/engine/OpaquePixels.h"
#include "tests/core/loader/PictureFixtures.h"
#include "tests/core/settings/SpecialFiles.h"

namespace plume {
namespace {

using fixtures::Bytes;

// The largest of the three per-channel differences, used as the tolerance for lossy or resampled
// pixels; for RGB(200, 100, 50) against RGB(197, 102, 50) it is max(3, 2, 0) = 3.
int ChannelDistance(TColor a, TColor b) {
  return std::max({std::abs(RedOf(a) - RedOf(b)), std::abs(GreenOf(a) - GreenOf(b)), std::abs(BlueOf(a) - BlueOf(b))});
}

// Builds the decode options from a flatten colour and an optional shrink callback, which receives
// the picture's width and height and returns the wanted size or nothing; by default the colour is
// 0 and the callback is empty, as in the JPEG test where Fitted stays false.
TDecoded Decode(const Bytes& bytes, const std::string& ext, TColor fill = 0, ShrinkTarget shrink = {}) {
  TDecodeOptions options;
  options.FlattenColor = fill;
  options.Shrink = std::move(shrink);
  return DecodePicture(bytes, ext, options);
}

// The extension is taken only from the last path component, so a dotted folder holding an
// extensionless file yields an empty string, and a name ending in a dot yields just the dot. BMP
// keeps its own background while PNG does not, which matches the flatten cases further down.
TEST(ExtensionTest, UpperCaseWithDotFromLastComponent) {
  EXPECT_EQ(UpperExtension("/pics/holiday.JpEg"), ".JPEG");
  EXPECT_EQ(UpperExtension("a.b.gif"), ".GIF");
  EXPECT_EQ(UpperExtension("/dir.with.dots/noextension"), "");
  EXPECT_EQ(UpperExtension("trailingdot."), ".");
  EXPECT_TRUE(KeepsOwnBackground(".BMP"));
  EXPECT_FALSE(KeepsOwnBackground(".PNG"));
}

// Garbage bytes may load or fail, but a failure must come from the format's own reader, never from
// a dispatch that finds none; any exception other than PictureLoadError escapes and fails the
// test.
TEST(ExtensionTest, EveryExtensionAFolderListsHasAReader) {
  // What AllPictureFolders lists is what the loader reads: never "no reader" for garbage.
  for (std::string_view ext : PictureExtensions()) {
    // Names the extension in any failure raised inside the loop, since one test covers all of
    // them.
    SCOPED_TRACE(std::string(ext));
    try {
      Decode(Bytes(64, 'x'), std::string(ext));
    } catch (const PictureLoadError& e) {
      EXPECT_STRNE(e.what(), "no reader for this extension");
      EXPECT_STRNE(e.what(), "no decoder");
    }
  }
}

// Quality 95 still loses a little, hence a tolerance of 3 per channel at an inner pixel; with no
// shrink callback the picture is reported as not fitted.
TEST(DecodeTest, JpegKeepsColoursAndSize) {
  const TColor colour = RGB(200, 100, 50);
  const TDecoded d = Decode(fixtures::EncodeJpeg(fixtures::Solid(64, 48, colour), 95), ".JPG");
  ASSERT_EQ(d.Graphic.Width(), 64);
  ASSERT_EQ(d.Graphic.Height(), 48);
  EXPECT_LE(ChannelDistance(d.Graphic.PixelColor(31, 20), colour), 3);
  EXPECT_TRUE(AllOpaque(d.Graphic));
  EXPECT_FALSE(d.Fitted);
}

// The callback asks for a seventh of each side: 1600 / 7 truncates to 228 and 1200 / 7 to 171, and
// the result must match exactly. The red-blue boundary then sits near x = 114, so x = 50 and x =
// 180 are well inside each half.
TEST(DecodeTest, ProgressiveJpegShrinksWhileDecodingToTheExactTarget) {
  // Left half red, right half blue: the boundary must stay in the middle after shrinking.
  const auto picture = fixtures::Painted(1600, 1200, [](int32_t x, int32_t) { return x < 800 ? RGB(255, 0, 0) : RGB(0, 0, 255); });
  const TDecoded d = Decode(fixtures::EncodeJpeg(picture, 90, true), ".jpeg", 0,
                            [](int32_t w, int32_t h) { return std::optional<TSize>(TSize{w / 7, h / 7}); });
  ASSERT_EQ(d.Graphic.Width(), 228);
  ASSERT_EQ(d.Graphic.Height(), 171);
  EXPECT_TRUE(d.Fitted);
  EXPECT_LE(ChannelDistance(d.Graphic.PixelColor(50, 80), RGB(255, 0, 0)), 6);
  EXPECT_LE(ChannelDistance(d.Graphic.PixelColor(180, 80), RGB(0, 0, 255)), 6);
  EXPECT_TRUE(AllOpaque(d.Graphic));
}

// One encoding is decoded twice, once at its own 320 by 160 and once shrunk to 100 by 50; samples
// at a quarter and three quarters of the width (80 and 240, then 25 and 75) fall in the orange and
// teal halves.
TEST(DecodeTest, CmykJpegKeepsColoursAtItsSizeAndShrunk) {
  // Left half orange, right half teal.
  const auto picture = fixtures::Painted(320, 160, [](int32_t x, int32_t) { return x < 160 ? RGB(240, 140, 20) : RGB(20, 160, 150); });
  const Bytes bytes = fixtures::EncodeCmykJpeg(picture);
  for (const TSize target : {TSize{320, 160}, TSize{100, 50}}) {
    const TDecoded d = Decode(bytes, ".jpg", 0, [target](int32_t, int32_t) { return std::optional<TSize>(target); });
    ASSERT_EQ(d.Graphic.Width(), target.Width);
    ASSERT_EQ(d.Graphic.Height(), target.Height);
    EXPECT_LE(ChannelDistance(d.Graphic.PixelColor(target.Width / 4, target.Height / 2), RGB(240, 140, 20)), 4);
    EXPECT_LE(ChannelDistance(d.Graphic.PixelColor(3 * target.Width / 4, target.Height / 2), RGB(20, 160, 150)), 4);
    EXPECT_TRUE(AllOpaque(d.Graphic));
  }
}

// Indices run row by row, so (0,0) is red, (1,0) green, (0,1) blue and (1,1) uses palette entry 0,
// RGB(10, 20, 30).
fixtures::GifSpec TwoByTwoGif() {
  fixtures::GifSpec spec;
  spec.Width = 2;
  spec.Height = 2;
  spec.Palette = {RGB(10, 20, 30), RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
  spec.Indices = {1, 2, 3, 0};
  return spec;
}

// Index 0 is marked transparent, which only the bottom-right pixel uses; a flatten colour is
// passed yet must not appear, and of the three frames only the first is checked.
TEST(DecodeTest, GifFirstFrameExactAndNotFlattened) {
  fixtures::GifSpec spec = TwoByTwoGif();
  spec.Transparent = 0;  // the bottom-right pixel
  spec.Frames = 3;
  const TDecoded d = Decode(fixtures::EncodeGif(spec), ".GIF", RGB(1, 2, 3));
  ASSERT_EQ(d.Graphic.Width(), 2);
  EXPECT_EQ(d.Graphic.PixelColor(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(d.Graphic.PixelColor(1, 0), RGB(0, 255, 0));
  EXPECT_EQ(d.Graphic.PixelColor(0, 1), RGB(0, 0, 255));
  // Transparent shows the file's background colour, never the surface colour.
  EXPECT_EQ(d.Graphic.PixelColor(1, 1), RGB(10, 20, 30));
  EXPECT_TRUE(AllOpaque(d.Graphic));
}

// Interlacing stores rows in four passes: rows 0 and 8, then row 4, then rows 2, 6 and 10, then
// the odd rows. Eleven rows touch every pass, and giving each row its own red level (y times 20)
// shows whether each lands back at its own y.
TEST(DecodeTest, InterlacedGifRowsInPlace) {
  fixtures::GifSpec spec;
  spec.Width = 1;
  spec.Height = 11;
  for (int i = 0; i < 11; ++i) spec.Palette.push_back(RGB(static_cast<uint8_t>(i * 20), 0, 0));
  for (int i = 0; i < 11; ++i) spec.Indices.push_back(static_cast<uint8_t>(i));
  spec.Interlaced = true;
  const TDecoded d = Decode(fixtures::EncodeGif(spec), ".gif");
  for (int32_t y = 0; y < 11; ++y) EXPECT_EQ(d.Graphic.PixelColor(0, y), RGB(static_cast<uint8_t>(y * 20), 0, 0)) << y;
}

// A 2x1 picture: left pixel opaque green, right pixel fully transparent.
uint8_t LeftOpaque(int32_t x, int32_t) { return x == 0 ? 255 : 0; }

// Flattened says whether the transparent pixel is expected to come out as the surface colour
// passed to the decoder.
struct FlattenCase {
  const char* Name;
  const char* Format;
  const char* Extension;
  bool Flattened;
};

class FlattenTest : public ::testing::TestWithParam<FlattenCase> {};

// The right pixel has alpha 0; it equals the surface colour exactly when the case flattens, and
// for BMP it must differ from it while still being opaque.
TEST_P(FlattenTest, TransparentPartsShowTheColourOnlyWhenFlattened) {
  const FlattenCase& c = GetParam();
  const TColor surface = RGB(9, 99, 199);
  const Bytes bytes = fixtures::EncodeWithQt(fixtures::Solid(2, 1, RGB(0, 255, 0)), c.Format, LeftOpaque);
  const TDecoded d = Decode(bytes, c.Extension, surface);
  ASSERT_EQ(d.Graphic.Width(), 2);
  EXPECT_EQ(d.Graphic.PixelColor(0, 0), RGB(0, 255, 0));
  EXPECT_EQ(d.Graphic.PixelColor(1, 0) == surface, c.Flattened);
  EXPECT_TRUE(AllOpaque(d.Graphic));  // the transparent pixel too, flattened or not
}

// Extensions are given in mixed case, so these also check that the reader is chosen regardless of
// letter case.
INSTANTIATE_TEST_SUITE_P(Formats, FlattenTest,
                         ::testing::Values(FlattenCase{"Ico", "ico", ".ico", true},
                                           FlattenCase{"Png", "png", ".PNG", true},
                                           FlattenCase{"Tiff", "tiff", ".tif", true},
                                           FlattenCase{"Bmp", "bmp", ".bmp", false}),
                         [](const auto& row) { return std::string(row.param.Name); });

// Without transparency BMP must round-trip exactly, and the flatten colour passed has no effect.
// Channel values reach 160 at x = 4 and at y = 2, so neighbouring pixels differ.
TEST(DecodeTest, BmpKeepsItsPixels) {
  const auto picture = fixtures::Painted(5, 3, [](int32_t x, int32_t y) { return RGB(static_cast<uint8_t>(x * 40), static_cast<uint8_t>(y * 80), 7); });
  const TDecoded d = Decode(fixtures::EncodeWithQt(picture, "bmp"), ".BMP", RGB(1, 1, 1));
  EXPECT_EQ(d.Graphic, picture);
}

// ---- hostile input ---------------------------------------------------------------------

void PutLe16(Bytes& b, size_t at, uint16_t v) {
  // Little-endian, low byte first, as GIF and BMP headers store their numbers.
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void PutLe32(Bytes& b, size_t at, int32_t v) {
  // The cast to uint32_t writes negatives in two's complement, so -16 becomes F0 FF FF FF and
  // INT32_MIN becomes 00 00 00 80.
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}
void PutBe16(Bytes& b, size_t at, uint16_t v) {
  // Big-endian, high byte first, as JPEG marker segments store their numbers.
  b[at] = static_cast<uint8_t>(v >> 8);
  b[at + 1] = static_cast<uint8_t>(v);
}

// Grainy, so that nearly all of the file is entropy-coded data.
Bytes SampleJpeg() {
  // Each pixel's colour comes from a multiplicative hash of its coordinates, so neighbouring
  // pixels are unrelated and the encoder cannot compress them away.
  return fixtures::EncodeJpeg(fixtures::Painted(64, 64, [](int32_t x, int32_t y) {
    const auto v = static_cast<uint32_t>(x * 7919 + y * 104729) * 2654435761u;
    return RGB(static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8));
  }));
}

// The frame header's height and width, after the marker, length and precision.
Bytes JpegWithSize(uint16_t width, uint16_t height) {
  Bytes b = SampleJpeg();
  // Scanning starts after the two-byte start-of-image marker and stops at the first FF C0 frame
  // header; the bound keeps the write at i + 8 inside the buffer, and if no such header is found
  // the file is returned unchanged. Height comes before width in that header.
  for (size_t i = 2; i + 9 < b.size(); ++i)
    if (b[i] == 0xFF && b[i + 1] == 0xC0) {
      PutBe16(b, i + 5, height);
      PutBe16(b, i + 7, width);
      break;
    }
  return b;
}

Bytes JpegWithMarkerInData() {
  // An end-of-image marker dropped into the middle, which lands in entropy-coded data, cuts the
  // scan short while the headers stay valid.
  Bytes b = SampleJpeg();
  b[b.size() / 2] = 0xFF;
  b[b.size() / 2 + 1] = 0xD9;
  return b;
}

Bytes SampleGif() {
  fixtures::GifSpec spec;
  spec.Width = 40;
  spec.Height = 40;
  spec.Palette = {RGB(0, 0, 0), RGB(255, 255, 255), RGB(255, 0, 0), RGB(0, 0, 255)};
  // Every horizontal and vertical neighbour gets a different index: one step along a row adds 7,
  // which is 3 mod 4, and one row down adds 281, which is 1 mod 4, so the LZW data stays far from
  // trivial.
  for (int i = 0; i < 1600; ++i) spec.Indices.push_back(static_cast<uint8_t>((i * 7 + i / 40) % 4));
  return fixtures::EncodeGif(spec);
}

// Screen size at 6, image descriptor after the 13-byte header and 4-entry colour table.
Bytes GifWithSizes(uint16_t screenW, uint16_t screenH, uint16_t imageW, uint16_t imageH) {
  // The logical screen size follows the six-byte signature; the image descriptor starts right
  // after the 13-byte header and the 4-entry colour table, at byte 25, and its width and height
  // follow the separator and the two position fields.
  Bytes b = SampleGif();
  PutLe16(b, 6, screenW);
  PutLe16(b, 8, screenH);
  const size_t desc = 13 + 3 * 4;
  // Fails loudly if the sample ever carries an extension before its first image, since the offsets
  // above would then point elsewhere.
  EXPECT_EQ(b[desc], 0x2C);
  PutLe16(b, desc + 5, imageW);
  PutLe16(b, desc + 7, imageH);
  return b;
}

Bytes GifWithoutFrames() {
  // Keeps only header and colour table, then adds a comment extension with one two-byte sub-block
  // and its zero terminator, and the trailer, so the file is well formed yet holds no image.
  Bytes b = SampleGif();
  b.resize(13 + 3 * 4);
  b.insert(b.end(), {0x21, 0xFE, 0x02, 'h', 'i', 0x00});  // a comment, then the end
  b.push_back(0x3B);
  return b;
}

Bytes SampleBmp() { return fixtures::EncodeWithQt(fixtures::Solid(16, 16, RGB(1, 2, 3)), "bmp"); }

Bytes BmpWithHeader(int32_t width, int32_t height) {
  // Width and height sit at 18 and 22, inside the info header that follows the 14-byte file
  // header; both are signed, so negative values can be written.
  Bytes b = SampleBmp();
  PutLe32(b, 18, width);
  PutLe32(b, 22, height);
  return b;
}

Bytes BmpWithPixelOffset(int32_t offset) {
  // Byte 10 holds the offset of the pixel data from the start of the file.
  Bytes b = SampleBmp();
  PutLe32(b, 10, offset);
  return b;
}

Bytes Cut(Bytes b, double keep) {
  // Keeps the given fraction of the bytes, rounding down: 0.5 of 1001 bytes leaves 500.
  b.resize(static_cast<size_t>(static_cast<double>(b.size()) * keep));
  return b;
}

Bytes PngWithSize(int32_t width, int32_t height) {
  Bytes b = fixtures::EncodeWithQt(fixtures::Solid(8, 8, RGB(5, 5, 5)), "png");
  // IHDR data starts at 16, big-endian; the chunk's checksum is left stale on purpose.
  for (int i = 0; i < 4; ++i) {
    // Both fields are written high byte first, at 16 and 20, right after the eight-byte signature
    // and the IHDR chunk's length and type.
    b[16 + static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(width) >> (24 - 8 * i));
    b[20 + static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(height) >> (24 - 8 * i));
  }
  return b;
}

struct HostileCase {
  const char* Name;
  const char* Extension;
  // Make is a factory, so each case's bytes are built when its test runs rather than when the
  // suite is instantiated.
  std::function<Bytes()> Make;
};

class HostileTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileTest, EndsAsNotLoaded) {
  const HostileCase& c = GetParam();
  const Bytes bytes = c.Make();
  // Passes only if PictureLoadError is thrown; returning a picture or throwing anything else
  // fails.
  EXPECT_THROW(Decode(bytes, c.Extension), PictureLoadError);
}

// Every case must be refused, including valid BMP bytes under an unknown or missing extension and
// GIF bytes named as JPEG. JpegTallerThanLimit asks for 16385 rows, one more than the 16384 the
// tall PNG case loads.
INSTANTIATE_TEST_SUITE_P(
    Files, HostileTest,
    ::testing::Values(
        HostileCase{"EmptyJpeg", ".JPG", [] { return Bytes{}; }},
        HostileCase{"JpegTruncated", ".JPG", [] { return Cut(SampleJpeg(), 0.6); }},
        HostileCase{"JpegHeaderOnly", ".JPG", [] { return Cut(SampleJpeg(), 0.1); }},
        HostileCase{"JpegMarkerInsideData", ".JPG", JpegWithMarkerInData},
        HostileCase{"JpegHuge", ".JPG", [] { return JpegWithSize(60000, 60000); }},
        HostileCase{"JpegTallerThanLimit", ".JPG", [] { return JpegWithSize(16, 16385); }},
        HostileCase{"JpegZeroWidth", ".JPG", [] { return JpegWithSize(0, 64); }},
        HostileCase{"GifDataInJpegFile", ".JPEG", SampleGif},
        HostileCase{"EmptyGif", ".GIF", [] { return Bytes{}; }},
        HostileCase{"GifTruncated", ".GIF", [] { return Cut(SampleGif(), 0.5); }},
        HostileCase{"GifHuge", ".GIF", [] { return GifWithSizes(65535, 65535, 65535, 65535); }},
        HostileCase{"GifImageLargerThanLimit", ".GIF", [] { return GifWithSizes(40, 40, 20000, 40); }},
        HostileCase{"GifScreenLargerThanLimit", ".GIF", [] { return GifWithSizes(20000, 40, 40, 40); }},
        HostileCase{"GifZeroSizeImage", ".GIF", [] { return GifWithSizes(40, 40, 0, 0); }},
        HostileCase{"GifWithoutFrames", ".GIF", GifWithoutFrames},
        HostileCase{"GifHeaderOnly", ".GIF", [] { return Cut(SampleGif(), 0.02); }},
        HostileCase{"EmptyBmp", ".BMP", [] { return Bytes{}; }},
        HostileCase{"BmpHuge", ".BMP", [] { return BmpWithHeader(100000, 100000); }},
        HostileCase{"BmpNegativeWidth", ".BMP", [] { return BmpWithHeader(-16, 16); }},
        HostileCase{"BmpZeroSize", ".BMP", [] { return BmpWithHeader(0, 0); }},
        HostileCase{"BmpAbsurdTopDown", ".BMP", [] { return BmpWithHeader(16, INT32_MIN); }},
        HostileCase{"BmpPixelsPastTheEnd", ".BMP", [] { return BmpWithPixelOffset(1 << 30); }},
        HostileCase{"BmpTruncated", ".BMP", [] { return Cut(SampleBmp(), 0.5); }},
        HostileCase{"PngHuge", ".PNG", [] { return PngWithSize(100000, 100000); }},
        HostileCase{"PngTruncated", ".PNG", [] { return Cut(fixtures::EncodeWithQt(fixtures::Solid(64, 64, 0), "png"), 0.5); }},
        HostileCase{"IcoTruncated", ".ICO", [] { return Cut(fixtures::EncodeWithQt(fixtures::Solid(32, 32, 0), "ico"), 0.3); }},
        HostileCase{"UnknownExtension", ".TXT", SampleBmp},
        HostileCase{"NoExtension", "", SampleBmp}),
    [](const auto& row) { return std::string(row.param.Name); });

// Every file ever kept in the hostile folder (inputs that once broke a decoder) must load
// or be refused cleanly, by its own extension.
TEST(HostileFolderTest, EveryKeptFileLoadsOrIsRefused) {
  // The folder is found from the source tree through PLUME_SOURCE_DIR, and the test is skipped
  // where it is absent.
  const std::filesystem::path folder = std::filesystem::path(PLUME_SOURCE_DIR) / "tests" / "data" / "hostile";
  if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no " << folder;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    try {
      // Only PictureLoadError is caught; any other exception or a crash fails the test, while a
      // file that loads needs nothing more.
      DecodePictureFile(entry.path().string(), {});
    } catch (const PictureLoadError&) {
    }
  }
}

// Sizes inside the limits, but far more pixels than the few bytes could encode: refused
// from the header, before the picture's buffer is allocated.
TEST(HostileTest, TinyFilesClaimingLargePicturesAreRefusedBeforeDecoding) {
  // Both headers claim 16000 by 16000, within the limits, in files made for 64 by 64 and 40 by 40
  // pixels; decoding either one is a failure, and the refusal must say "too short".
  for (const auto& [bytes, ext] : {std::pair{JpegWithSize(16000, 16000), ".JPG"},
                                    std::pair{GifWithSizes(16000, 16000, 16000, 16000), ".GIF"}}) {
    try {
      Decode(bytes, ext);
      ADD_FAILURE() << ext << " decoded";
    } catch (const PictureLoadError& e) {
      EXPECT_NE(std::string(e.what()).find("too short"), std::string::npos) << e.what();
    }
  }
}

// ---- what a file can hold ---------------------------------------------------------------
// The densest legitimate files of each format load; files declaring far more than their
// bytes could encode are refused from the header, before any pixel buffer.

enum class Expect { Loads, TooShort, Refused };

// Size is compared only when Outcome is Loads.
struct PackingCase {
  const char* Name;
  const char* Extension;
  std::function<Bytes()> Make;
  Expect Outcome;
  TSize Size;  // when it loads
};

class PackingTest : public ::testing::TestWithParam<PackingCase> {};

// A load must be expected and give the declared size with the middle pixel near RGB(30, 120, 200);
// a refusal must not be a Loads case, and its message contains "too short" exactly for TooShort
// cases, so Refused cases must fail for some other reason.
TEST_P(PackingTest, DeclaredSizeAgainstFileSize) {
  const PackingCase& c = GetParam();
  const Bytes bytes = c.Make();
  try {
    const TDecoded d = Decode(bytes, c.Extension);
    ASSERT_EQ(c.Outcome, Expect::Loads) << bytes.size() << " bytes loaded";
    EXPECT_EQ((TSize{d.Graphic.Width(), d.Graphic.Height()}), c.Size);
    EXPECT_LE(ChannelDistance(d.Graphic.PixelColor(d.Graphic.Width() / 2, d.Graphic.Height() / 2), RGB(30, 120, 200)), 3);
  } catch (const PictureLoadError& e) {
    ASSERT_NE(c.Outcome, Expect::Loads) << e.what();
    EXPECT_EQ(std::string(e.what()).find("too short") != std::string::npos, c.Outcome == Expect::TooShort) << e.what();
  }
}

// sizeof counts the terminating NUL, which the case drops by subtracting 1.
constexpr char kSvg[] = R"(<svg xmlns="http://www.w3.org/2000/svg" width="16000" height="16000"/>)";
// Standard TIFF compression tag values; for LZMA the case expects a refusal without "too short",
// unlike the other codings.
constexpr uint16_t kNoCompression = 1, kLzw = 5, kDeflate = 8, kGroup4 = 4, kJpeg = 7, kLzma = 34925;

// Flat fixtures are the densest honest files and must load at their size; the hollow ones declare
// up to 16000 by 16000 in few bytes and must be refused as too short, while the drawing, the LZMA
// TIFF and the misnamed files are refused otherwise.
INSTANTIATE_TEST_SUITE_P(
    Files, PackingTest,
    ::testing::Values(
        PackingCase{"FlatPng", ".png", [] { return fixtures::FlatWithQt(4000, 3000, "png"); }, Expect::Loads, {4000, 3000}},
        PackingCase{"FlatPalettePng", ".png", [] { return fixtures::FlatWithQt(4000, 3000, "png", -1, -1, true); },
                    Expect::Loads, {4000, 3000}},
        PackingCase{"FlatTallPng", ".png", [] { return fixtures::FlatWithQt(1, 16384, "png"); }, Expect::Loads, {1, 16384}},
        PackingCase{"FlatLzwTiff", ".tif", [] { return fixtures::FlatWithQt(2000, 1500, "tiff", -1, 1); }, Expect::Loads,
                    {2000, 1500}},
        PackingCase{"FlatTiff", ".tiff", [] { return fixtures::FlatWithQt(300, 200, "tiff", -1, 0); }, Expect::Loads, {300, 200}},
        PackingCase{"FlatWebp", ".webp", [] { return fixtures::FlatWithQt(1600, 1200, "webp"); }, Expect::Loads, {1600, 1200}},
        PackingCase{"FlatIco", ".ico", [] { return fixtures::FlatWithQt(256, 256, "ico"); }, Expect::Loads, {256, 256}},
        PackingCase{"FlatBmp", ".bmp", [] { return fixtures::FlatWithQt(1000, 700, "bmp"); }, Expect::Loads, {1000, 700}},
        PackingCase{"FlatPpm", ".ppm", [] { return fixtures::FlatWithQt(300, 200, "ppm"); }, Expect::Loads, {300, 200}},
        PackingCase{"FlatXpm", ".xpm", [] { return fixtures::FlatWithQt(300, 200, "xpm"); }, Expect::Loads, {300, 200}},
        // A drawing declares any size in a few bytes: no bound, not read.
        PackingCase{"Svg", ".svg", [] { return Bytes(kSvg, kSvg + sizeof kSvg - 1); }, Expect::Refused, {}},
        PackingCase{"HollowPng", ".png", [] { return fixtures::HollowPng(16000, 16000); }, Expect::TooShort, {}},
        PackingCase{"HollowTiff", ".tif", [] { return fixtures::HollowTiff(16000, 16000, kNoCompression); }, Expect::TooShort, {}},
        PackingCase{"HollowLzwTiff", ".tif", [] { return fixtures::HollowTiff(16000, 16000, kLzw); }, Expect::TooShort, {}},
        PackingCase{"HollowDeflateTiff", ".tiff", [] { return fixtures::HollowTiff(16000, 16000, kDeflate); }, Expect::TooShort, {}},
        PackingCase{"HollowGroup4Tiff", ".tif", [] { return fixtures::HollowTiff(16000, 16000, kGroup4); }, Expect::TooShort, {}},
        PackingCase{"HollowJpegTiff", ".tif", [] { return fixtures::HollowTiff(16000, 16000, kJpeg); }, Expect::TooShort, {}},
        PackingCase{"TiffOfUnboundedCoding", ".tif", [] { return fixtures::HollowTiff(16000, 16000, kLzma); }, Expect::Refused, {}},
        PackingCase{"HollowRleBmp", ".bmp", [] { return fixtures::HollowRleBmp(16000, 16000); }, Expect::TooShort, {}},
        PackingCase{"HollowIco", ".ico", [] { return fixtures::HollowIco(16000, 16000); }, Expect::TooShort, {}},
        PackingCase{"IcoHoldingHollowPng", ".ico", [] { return fixtures::IcoHolding(fixtures::HollowPng(16000, 16000)); },
                    Expect::TooShort, {}},
        PackingCase{"HollowWebp", ".webp", [] { return fixtures::HollowWebp(16383, 16383); }, Expect::TooShort, {}},
        // Another format's header under the extension is not handed to that format's reader.
        PackingCase{"GifHeaderNamedTiff", ".tif", [] { return fixtures::GifHeader(16000, 16000, 28); }, Expect::Refused, {}},
        PackingCase{"PngNamedTiff", ".tif", [] { return fixtures::FlatWithQt(40, 30, "png"); }, Expect::Refused, {}}),
    [](const auto& row) { return std::string(row.param.Name); });

// The bound is deflate's densest: 1032 filtered row bytes to one compressed byte, so one
// byte less than that is refused from the header and exactly that much is decoded (and
// found empty).
TEST(PackingTest, PngBoundSitsAtDeflatesDensest) {
  // Each of the 1000 rows holds a filter byte and 3 × 2000 = 6000 colour bytes, 6001 in all.
  const uint64_t rowBytes = 1 + 3 * 2000;                     // filter byte, then 8-bit RGB
  // The total 6001000 divided by 1032, rounded up: 1032 × 5814 = 6000048 falls short and 1032 ×
  // 5815 = 6001080 does not, so least is 5815.
  const size_t least = (1000 * rowBytes + 1031) / 1032;       // 2000 x 1000
  // 5814 bytes must be refused as too short; 5815 passes the header check and must then fail with
  // another message, since the hollow file holds no picture.
  for (const size_t size : {least - 1, least}) {
    Bytes bytes = fixtures::HollowPng(2000, 1000);
    bytes.resize(size, 0);  // after the end chunk, where readers stop
    try {
      Decode(bytes, ".png");
      ADD_FAILURE() << "an empty picture decoded";
    } catch (const PictureLoadError& e) {
      EXPECT_EQ(std::string(e.what()).find("too short") != std::string::npos, size < least) << size << ": " << e.what();
    }
  }
}

// A picture that is to be shrunk arrives at the exact target, whether the reader shrinks
// it while decoding (8-bit colour PNG) or it is shrunk row by row as it is converted.
class QtShrinkTest : public ::testing::TestWithParam<const char*> {};

TEST_P(QtShrinkTest, ShrinksToTheExactTargetKeepingTheHalves) {
  const auto picture = fixtures::Painted(1600, 1200, [](int32_t x, int32_t) { return x < 800 ? RGB(255, 0, 0) : RGB(0, 0, 255); });
  const std::string format = GetParam();
  // Each format is written by Qt at 1600 by 1200 and shrunk to a seventh, 228 by 171; the
  // tolerance of 2 is tighter than for JPEG, whose encoding loses detail.
  const TDecoded d = Decode(fixtures::EncodeWithQt(picture, format.c_str()), "." + format, 0,
                            [](int32_t w, int32_t h) { return std::optional<TSize>(TSize{w / 7, h / 7}); });
  ASSERT_EQ(d.Graphic.Width(), 228);
  ASSERT_EQ(d.Graphic.Height(), 171);
  EXPECT_TRUE(d.Fitted);
  EXPECT_LE(ChannelDistance(d.Graphic.PixelColor(50, 80), RGB(255, 0, 0)), 2);
  EXPECT_LE(ChannelDistance(d.Graphic.PixelColor(180, 80), RGB(0, 0, 255)), 2);
  EXPECT_TRUE(AllOpaque(d.Graphic));
}

INSTANTIATE_TEST_SUITE_P(Formats, QtShrinkTest, ::testing::Values("png", "tiff", "bmp"));

// A transparent index makes the encoder write a control extension ahead of the image descriptor,
// which the layout reader must step over; a file without images gives no layout at all.
TEST(GifLayoutTest, WalksExtensionsToTheFirstImage) {
  fixtures::GifSpec spec = TwoByTwoGif();
  spec.Transparent = 1;  // puts a control extension before the image
  const auto layout = ReadGifLayout(fixtures::EncodeGif(spec));
  ASSERT_TRUE(layout.has_value());
  EXPECT_EQ(layout->Screen, (TSize{2, 2}));
  EXPECT_EQ(layout->FirstImage, Rect(0, 0, 2, 2));
  EXPECT_FALSE(ReadGifLayout(GifWithoutFrames()).has_value());
}

class FileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A random number in the folder name keeps runs apart; SetUp creates the folder and TearDown
    // removes it with everything inside, so each test starts empty.
    dir_ = std::filesystem::temp_directory_path() / ("loader-file-test-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string PathOf(const char* name) const { return (dir_ / name).string(); }
  std::filesystem::path dir_;
};

// Only the mixed-case good.Gif loads, to its 40-pixel width; the missing, empty, pipe and folder
// entries all throw the same error.
TEST_F(FileTest, OnlyReadableRegularFilesLoad) {
  fixtures::WriteFile(PathOf("good.Gif"), SampleGif());
  fixtures::WriteFile(PathOf("empty.gif"), {});
  // The assertion only requires MakeFifo's result to match kHasFifos, so where there are no FIFOs
  // pipe.jpg is simply missing and must still fail.
  ASSERT_EQ(test::MakeFifo(PathOf("pipe.jpg")), test::kHasFifos);
  std::filesystem::create_directory(PathOf("folder.bmp"));

  EXPECT_EQ(DecodePictureFile(PathOf("good.Gif"), {}).Graphic.Width(), 40);
  for (const char* name : {"missing.jpg", "empty.gif", "pipe.jpg", "folder.bmp"})
    EXPECT_THROW(DecodePictureFile(PathOf(name), {}), PictureLoadError) << name;
}

// A good load fires OnChange once and sets the width to 16; the truncated file then throws and
// leaves both the width and the change count as they were.
TEST_F(FileTest, LoadPictureFileChangesThePictureOnlyOnSuccess) {
  fixtures::WriteFile(PathOf("a.bmp"), SampleBmp());
  fixtures::WriteFile(PathOf("broken.bmp"), Cut(SampleBmp(), 0.3));
  TPicture picture;
  int changes = 0;
  picture.OnChange = [&] { ++changes; };
  LoadPictureFile(picture, PathOf("a.bmp"), 0);
  EXPECT_EQ(picture.Width(), 16);
  EXPECT_THROW(LoadPictureFile(picture, PathOf("broken.bmp"), 0), PictureLoadError);
  EXPECT_EQ(picture.Width(), 16);
  EXPECT_EQ(changes, 1);
}

}  // namespace
}  // namespace plume
