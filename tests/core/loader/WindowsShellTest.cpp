// The Windows shell's picture decoder (the system's imaging component) and caption painter
// (GDI), through the loader's own entry points: pictures we wrote byte by byte decode to the
// pixels we chose, transparent parts show the flatten colour, shrinking meets its target,
// hostile files are refused with a reason, and captions land where they were placed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/loader/PictureError.h"
#include "core/loader/PictureFile.h"
#include "core/loader/TextPainter.h"
#include "shells/win32/loader/Win32LoaderShell.h"
#include "tests/core/loader/HandMadePictures.h"
#include "tests/core/engine/OpaquePixels.h"

namespace plume {
namespace {

// The Windows shell's decoder and painter answer for the loader, as in the saver.
[[maybe_unused]] const bool kShellInstalled = (plume::InstallWin32LoaderShell(), true);

using handmade::Bytes;

TDecoded Decode(const Bytes& bytes, const std::string& ext, TColor fill = 0, ShrinkTarget shrink = {}) {
  TDecodeOptions options;
  options.FlattenColor = fill;
  options.Shrink = std::move(shrink);
  return DecodePicture(bytes, ext, options);
}

// Odd width (padded rows) and every pixel different, so any misplaced or swapped channel shows.
Bitmap Pattern(int32_t width = 7, int32_t height = 5) {
  Bitmap b(width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      b.SetPixelColor(x, y, RGB(static_cast<uint8_t>(30 * x + 1), static_cast<uint8_t>(50 * y + 2), static_cast<uint8_t>(x * y + 3)));
  return b;
}

// Opaque but for the top-left pixel (clear) and the one beside it (half).
uint8_t MostlyOpaque(int32_t x, int32_t y) { return y != 0 || x > 1 ? 255 : x == 0 ? 0 : 128; }

constexpr TColor kSurface = RGB(9, 99, 199);

struct FormatCase {
  const char* Name;
  const char* Extension;
  std::function<Bytes(const Bitmap&)> Make;
  bool Flattened;  // transparent parts show the surface's colour
};

class ShellFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(ShellFormatTest, DecodesToTheChosenPixels) {
  const FormatCase& c = GetParam();
  const Bitmap picture = Pattern();
  const TDecoded d = Decode(c.Make(picture), c.Extension, kSurface);
  ASSERT_EQ(d.Graphic.Width(), picture.Width());
  ASSERT_EQ(d.Graphic.Height(), picture.Height());
  EXPECT_FALSE(d.Fitted);
  for (int32_t y = 0; y < picture.Height(); ++y)
    for (int32_t x = 0; x < picture.Width(); ++x) {
      TColor expected = picture.PixelColor(x, y);
      if (c.Flattened && y == 0 && x == 0) expected = kSurface;
      EXPECT_EQ(d.Graphic.PixelColor(x, y), expected) << x << "," << y;
    }
  EXPECT_TRUE(AllOpaque(d.Graphic));  // the clear pixel too, flattened or not
}

Bytes PngWithAlpha(const Bitmap& p) { return handmade::Png(p, [](int32_t x, int32_t y) { return x == 0 && y == 0 ? 0 : 255; }); }
Bytes TiffWithAlpha(const Bitmap& p) { return handmade::Tiff(p, [](int32_t x, int32_t y) { return x == 0 && y == 0 ? 0 : 255; }); }
Bytes IcoWithAlpha(const Bitmap& p) { return handmade::Ico(p, [](int32_t x, int32_t y) { return x == 0 && y == 0 ? 0 : 255; }); }

INSTANTIATE_TEST_SUITE_P(
    Formats, ShellFormatTest,
    ::testing::Values(FormatCase{"Bmp", ".BMP", handmade::Bmp, false},
                      FormatCase{"PngRgb", ".png", [](const Bitmap& p) { return handmade::Png(p); }, false},
                      FormatCase{"PngRgba", ".PNG", PngWithAlpha, true},
                      FormatCase{"TiffRgb", ".tif", [](const Bitmap& p) { return handmade::Tiff(p); }, false},
                      FormatCase{"TiffRgba", ".TIFF", TiffWithAlpha, true},
                      FormatCase{"Ico", ".ico", IcoWithAlpha, true},
                      FormatCase{"IcoHoldingPng", ".ico",
                                 [](const Bitmap& p) { return handmade::IcoHolding(PngWithAlpha(p), p.Width(), p.Height()); },
                                 true}),
    [](const auto& row) { return std::string(row.param.Name); });

// Partial alpha is laid over the flatten colour by its weight, rounded as on every system.
TEST(ShellOrientationTest, ATiffIsTurnedUprightByItsOrientationTagUnlessSwitchedOff) {
  const Bitmap stored = Pattern();  // 7 x 5
  const Bytes tiff = handmade::Tiff(stored, {}, 6);
  const TDecoded upright = Decode(tiff, ".tif");
  ASSERT_EQ(upright.Graphic.Width(), 5);
  ASSERT_EQ(upright.Graphic.Height(), 7);
  // Turned a quarter clockwise: the stored first row is the right-hand column.
  for (int32_t y = 0; y < stored.Height(); ++y)
    for (int32_t x = 0; x < stored.Width(); ++x)
      EXPECT_EQ(upright.Graphic.PixelColor(stored.Height() - 1 - y, x), stored.PixelColor(x, y)) << x << "," << y;
  TDecodeOptions asStored;
  asStored.Upright = false;
  EXPECT_EQ(DecodePicture(tiff, ".tif", asStored).Graphic, stored);
}

TEST(ShellFlattenTest, HalfTransparentPixelBlendsWithTheSurface) {
  const Bitmap picture = Pattern();
  const TDecoded d = Decode(handmade::Png(picture, MostlyOpaque), ".png", kSurface);
  const TColor c = picture.PixelColor(1, 0);
  auto mix = [](unsigned v, unsigned s) { return static_cast<uint8_t>((v * 128 + s * 127 + 127) / 255); };
  EXPECT_EQ(d.Graphic.PixelColor(1, 0),
            RGB(mix(RedOf(c), RedOf(kSurface)), mix(GreenOf(c), GreenOf(kSurface)), mix(BlueOf(c), BlueOf(kSurface))));
  EXPECT_EQ(d.Graphic.PixelColor(0, 0), kSurface);
  // A BMP keeps its own pixels: nothing to flatten.
  EXPECT_EQ(Decode(handmade::Bmp(picture), ".bmp", kSurface).Graphic, picture);
}

TEST(ShellShrinkTest, ShrinksToTheExactTargetKeepingTheHalves) {
  Bitmap picture(160, 120);
  picture.FillRect(Rect(0, 0, 80, 120), RGB(255, 0, 0));
  picture.FillRect(Rect(80, 0, 160, 120), RGB(0, 0, 255));
  for (const char* ext : {".png", ".bmp", ".tif"}) {
    const Bytes bytes = std::string(ext) == ".png" ? handmade::Png(picture)
                        : std::string(ext) == ".bmp" ? handmade::Bmp(picture)
                                                     : handmade::Tiff(picture);
    const TDecoded d = Decode(bytes, ext, 0, [](int32_t w, int32_t h) { return std::optional<TSize>(TSize{w / 7, h / 7}); });
    ASSERT_EQ(d.Graphic.Width(), 22) << ext;
    ASSERT_EQ(d.Graphic.Height(), 17) << ext;
    EXPECT_TRUE(d.Fitted) << ext;
    EXPECT_EQ(d.Graphic.PixelColor(3, 8), RGB(255, 0, 0)) << ext;
    EXPECT_EQ(d.Graphic.PixelColor(18, 8), RGB(0, 0, 255)) << ext;
    EXPECT_TRUE(AllOpaque(d.Graphic)) << ext;
  }
}

// Each decoding thread joins COM for itself: threads that never did anything with COM
// decode side by side.
TEST(ShellThreadTest, DecodesOnThreadsOfItsOwn) {
  const Bitmap picture = Pattern(40, 30);
  const Bytes png = handmade::Png(picture), tiff = handmade::Tiff(picture);
  bool same[4] = {};
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i)
    threads.emplace_back([&, i] {
      try {
        for (int round = 0; round < 5; ++round)
          same[i] = Decode(i % 2 ? png : tiff, i % 2 ? ".png" : ".tif").Graphic == picture;
      } catch (const PictureLoadError&) {
        same[i] = false;
      }
    });
  for (std::thread& t : threads) t.join();
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(same[i]) << i;
}

// ---- hostile files: refused with the reason the log will show, never a crash ----------

Bytes Cut(Bytes b, double keep) {
  b.resize(static_cast<size_t>(static_cast<double>(b.size()) * keep));
  return b;
}

Bytes WithPngSize(Bytes b, uint32_t width, uint32_t height) {
  handmade::PutBe32(b, 16, width);  // IHDR, its checksum left stale on purpose
  handmade::PutBe32(b, 20, height);
  return b;
}

Bytes WithLe32(Bytes b, size_t at, uint32_t value) {
  handmade::PutLe(b, at, value, 4);
  return b;
}

struct HostileCase {
  const char* Name;
  const char* Extension;
  std::function<Bytes()> Make;
  const char* Reason;  // a part of the refusal's text
};

class ShellHostileTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(ShellHostileTest, RefusedWithAReason) {
  const HostileCase& c = GetParam();
  try {
    Decode(c.Make(), c.Extension);
    ADD_FAILURE() << "decoded";
  } catch (const PictureLoadError& e) {
    EXPECT_NE(std::string(e.what()).find(c.Reason), std::string::npos) << e.what();
  }
}

const Bytes kPng = handmade::Png(Pattern(64, 64));
const Bytes kTiff = handmade::Tiff(Pattern(64, 64));
const Bytes kIco = handmade::Ico(Pattern(32, 32), MostlyOpaque);
const Bytes kBmp = handmade::Bmp(Pattern(64, 64));

INSTANTIATE_TEST_SUITE_P(
    Files, ShellHostileTest,
    ::testing::Values(
        HostileCase{"EmptyPng", ".png", [] { return Bytes{}; }, "header unreadable"},
        HostileCase{"PngTruncated", ".png", [] { return Cut(kPng, 0.5); }, "unreadable"},
        HostileCase{"PngHeaderOnly", ".png", [] { return Cut(kPng, 0.05); }, "unreadable"},
        HostileCase{"PngHuge", ".png", [] { return WithPngSize(kPng, 100000, 100000); }, "outside the limits"},
        HostileCase{"PngZeroWidth", ".png", [] { return WithPngSize(kPng, 0, 64); }, "outside the limits"},
        HostileCase{"PngHollow", ".png", [] { return handmade::HollowPng(16000, 16000); }, "too short"},
        HostileCase{"TiffTruncated", ".tif", [] { return Cut(kTiff, 0.5); }, "too short"},
        HostileCase{"TiffHuge", ".tiff", [] { return WithLe32(kTiff, 8 + 2 + 8, 70000); }, "outside the limits"},
        // The strip's offset (the sixth entry's value) beyond the file: found by the reader.
        HostileCase{"TiffStripPastTheEnd", ".tif", [] { return WithLe32(kTiff, 8 + 2 + 5 * 12 + 8, 0x7FFFFFF0); }, "unreadable"},
        HostileCase{"TiffDirectoryPastTheEnd", ".tif", [] { return WithLe32(kTiff, 4, 0x7FFFFFF0); }, "header unreadable"},
        HostileCase{"IcoTruncated", ".ico", [] { return Cut(kIco, 0.3); }, "too short"},
        HostileCase{"IcoHollowPng", ".ico", [] { return handmade::IcoHolding(handmade::HollowPng(16000, 16000), 0, 0); },
                    "too short"},
        HostileCase{"BmpTruncated", ".bmp", [] { return Cut(kBmp, 0.5); }, "BMP header unsound"},
        HostileCase{"BmpHuge", ".bmp", [] { return WithLe32(kBmp, 18, 100000); }, "BMP header unsound"},
        HostileCase{"PngNamedTiff", ".tif", [] { return kPng; }, "header unreadable"},
        HostileCase{"BmpNamedPng", ".png", [] { return kBmp; }, "header unreadable"},
        HostileCase{"UnknownExtension", ".txt", [] { return kPng; }, "no reader"},
        HostileCase{"NoExtension", "", [] { return kPng; }, "no reader"}),
    [](const auto& row) { return std::string(row.param.Name); });

// ---- captions ----------------------------------------------------------------------------

constexpr TColor kPaper = RGB(20, 40, 60);
constexpr TColor kInk = RGB(250, 250, 250);

int32_t InkedPixels(const Bitmap& canvas, TRect* reach) {
  int32_t count = 0;
  *reach = TRect{canvas.Width(), canvas.Height(), 0, 0};
  for (int32_t y = 0; y < canvas.Height(); ++y)
    for (int32_t x = 0; x < canvas.Width(); ++x)
      if (canvas.PixelColor(x, y) != kPaper) {
        ++count;
        *reach = TRect{std::min(reach->Left, x), std::min(reach->Top, y), std::max(reach->Right, x + 1),
                       std::max(reach->Bottom, y + 1)};
      }
  return count;
}

struct FontCase {
  const char* Name;
  FontDescription Font;
};

class GdiCaptionTest : public ::testing::TestWithParam<FontCase> {};

// Text is drawn inside its measured line box (slanted letters may lean a little past its
// ends), some pixels in the full ink colour, the rest of the picture untouched.
TEST_P(GdiCaptionTest, DrawsInsideItsLineBox) {
  TextPainter* painter = ShellTextPainter();
  ASSERT_NE(painter, nullptr);
  const FontDescription& font = GetParam().Font;
  const std::string text = "Holiday \xC3\x84rger 42";
  const TextMetrics m = painter->Measure(text, font);
  ASSERT_GT(m.Width, 0);
  ASSERT_GT(m.Height, 0);
  ASSERT_GT(m.Ascent, 0);
  ASSERT_LT(m.Ascent, m.Height);

  Bitmap canvas(m.Width + 80, m.Height + 40);
  canvas.Fill(kPaper);
  const TPoint at{40, 20};
  painter->Draw(canvas, at, text, font, kInk);
  TRect reach;
  ASSERT_GT(InkedPixels(canvas, &reach), m.Width / 2);
  const int32_t lean = m.Height / 3;
  EXPECT_GE(reach.Left, at.X - lean);
  EXPECT_LE(reach.Right, at.X + m.Width + lean);
  EXPECT_GE(reach.Top, at.Y);
  EXPECT_LE(reach.Bottom, at.Y + m.Height);
  bool fullInk = false;
  for (int32_t y = reach.Top; y < reach.Bottom && !fullInk; ++y)
    for (int32_t x = reach.Left; x < reach.Right && !fullInk; ++x) fullInk = canvas.PixelColor(x, y) == kInk;
  EXPECT_TRUE(fullInk);
  EXPECT_TRUE(AllOpaque(canvas));  // GDI keeps no fourth byte: the painter sets it again
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, GdiCaptionTest,
    ::testing::Values(FontCase{"SystemDefault", {}}, FontCase{"NamedLarge", {"Tahoma", 24}},
                      FontCase{"BoldItalic", {"Tahoma", 18, true, true}},
                      FontCase{"UnderlineStrikeOut", {"Tahoma", 14, false, false, true, true}},
                      FontCase{"UnknownName", {"No Such Font Anywhere", 12}}),
    [](const auto& row) { return std::string(row.param.Name); });

TEST(GdiCaptionTest, StylesChangeTheText) {
  TextPainter* painter = ShellTextPainter();
  ASSERT_NE(painter, nullptr);
  const FontDescription regular{"Tahoma", 20};
  FontDescription bold = regular, underlined = regular;
  bold.Bold = true;
  underlined.Underline = true;
  EXPECT_GT(painter->Measure("Wide words", bold).Width, painter->Measure("Wide words", regular).Width);
  EXPECT_GT(painter->Measure("Wide words", FontDescription{"Tahoma", 40}).Height, painter->Measure("Wide words", regular).Height);

  // The underline puts ink below the baseline under letters that have none there.
  auto inkBelowBaseline = [&](const FontDescription& font) {
    const TextMetrics m = painter->Measure("nnnn", font);
    Bitmap canvas(m.Width + 20, m.Height + 10);
    canvas.Fill(kPaper);
    painter->Draw(canvas, {10, 5}, "nnnn", font, kInk);
    int32_t count = 0;
    for (int32_t y = 5 + m.Ascent + 1; y < canvas.Height(); ++y)
      for (int32_t x = 0; x < canvas.Width(); ++x) count += canvas.PixelColor(x, y) != kPaper;
    return count;
  };
  EXPECT_EQ(inkBelowBaseline(regular), 0);
  EXPECT_GT(inkBelowBaseline(underlined), 0);
}

// Text placed partly or wholly outside the picture is clipped, never written past it.
TEST(GdiCaptionTest, ClippedAtThePictureEdges) {
  TextPainter* painter = ShellTextPainter();
  ASSERT_NE(painter, nullptr);
  const FontDescription font{"Tahoma", 16};
  for (const TPoint at : {TPoint{-30, -8}, TPoint{50, 25}, TPoint{-5000, 10}, TPoint{10, 5000}}) {
    Bitmap canvas(64, 32);
    canvas.Fill(kPaper);
    painter->Draw(canvas, at, "Edge text", font, kInk);
    TRect reach;
    const int32_t inked = InkedPixels(canvas, &reach);
    EXPECT_EQ(inked > 0, at.X > -1000 && at.Y < 1000) << at.X << "," << at.Y;
  }
}

}  // namespace
}  // namespace plume
