// Photos are turned upright by their EXIF orientation before fitting: one table of the eight
// values, through our JPEG decoder (whole and shrunk while decoding), through Qt's reader
// (TIFF) and from bytes in memory, as the scrambled-picture mode decodes them.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

#include <array>
#include <cstdlib>

#include "core/loader/Exif.h"
#include "core/loader/PictureFile.h"
#include "core/loader/Prepare.h"
#include "platform/Random.h"
#include "tests/core/loader/ExifBlock.h"
#include "tests/core/loader/PictureFixtures.h"

namespace plume {
namespace {

using fixtures::Bytes;

enum Corner { TL, TR, BL, BR };

// Where the stored picture's first row and first column are seen, as the EXIF values define
// them, said as where its top-left and top-right corners are seen.
struct Row {
  int Orientation;
  Corner StoredTopLeft, StoredTopRight;
  bool Swapped;
};
constexpr std::array<Row, 8> kTable{{
    {1, TL, TR, false},  // row 0 top, column 0 left
    {2, TR, TL, false},  // row 0 top, column 0 right
    {3, BR, BL, false},  // row 0 bottom, column 0 right
    {4, BL, BR, false},  // row 0 bottom, column 0 left
    {5, TL, BL, true},   // row 0 left, column 0 top
    {6, TR, BR, true},   // row 0 right, column 0 top
    {7, BR, TR, true},   // row 0 right, column 0 bottom
    {8, BL, TL, true},   // row 0 left, column 0 bottom
}};

constexpr int32_t kWidth = 96, kHeight = 48, kMark = 16;
const TColor kRed = RGB(230, 20, 20), kGreen = RGB(20, 200, 20), kGrey = RGB(128, 128, 128);

// Red in the top-left corner, green in the top-right, grey elsewhere.
Bitmap Stored() {
  return fixtures::Painted(kWidth, kHeight, [](int32_t x, int32_t y) {
    if (y < kMark && x < kMark) return kRed;
    if (y < kMark && x >= kWidth - kMark) return kGreen;
    return kGrey;
  });
}

TColor At(const Bitmap& b, Corner c) {
  const int32_t in = 4;
  const int32_t x = (c == TL || c == BL) ? in : b.Width() - 1 - in;
  const int32_t y = (c == TL || c == TR) ? in : b.Height() - 1 - in;
  return b.PixelColor(x, y);
}

bool Near(TColor a, TColor b) {
  return std::abs(RedOf(a) - RedOf(b)) < 40 && std::abs(GreenOf(a) - GreenOf(b)) < 40 &&
         std::abs(BlueOf(a) - BlueOf(b)) < 40;
}

void ExpectUpright(const Bitmap& b, const Row& row, int32_t storedWidth, int32_t storedHeight) {
  SCOPED_TRACE("orientation " + std::to_string(row.Orientation));
  ASSERT_EQ(b.Width(), row.Swapped ? storedHeight : storedWidth);
  ASSERT_EQ(b.Height(), row.Swapped ? storedWidth : storedHeight);
  EXPECT_TRUE(Near(At(b, row.StoredTopLeft), kRed));
  EXPECT_TRUE(Near(At(b, row.StoredTopRight), kGreen));
}

// Qt's names for the same eight values, for its TIFF writer.
QImageIOHandler::Transformations QtTransformation(int orientation) {
  using T = QImageIOHandler;
  constexpr std::array<T::Transformation, 8> kQt{T::TransformationNone, T::TransformationMirror,
                                                T::TransformationRotate180, T::TransformationFlip,
                                                T::TransformationFlipAndRotate90, T::TransformationRotate90,
                                                T::TransformationMirrorAndRotate90, T::TransformationRotate270};
  return kQt[static_cast<size_t>(orientation - 1)];
}

Bytes TiffWithOrientation(const Bitmap& b, int orientation) {
  QImage image(b.Width(), b.Height(), QImage::Format_RGB32);
  for (int32_t y = 0; y < b.Height(); ++y)
    for (int32_t x = 0; x < b.Width(); ++x) {
      const TColor c = b.PixelColor(x, y);
      image.setPixel(x, y, qRgb(RedOf(c), GreenOf(c), BlueOf(c)));
    }
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "tiff");
  writer.setTransformation(QtTransformation(orientation));
  EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
  return Bytes(data.begin(), data.end());
}

TDecoded Decode(const Bytes& bytes, const char* ext, bool upright = true, ShrinkTarget shrink = {}) {
  TDecodeOptions options;
  options.Upright = upright;
  options.Shrink = std::move(shrink);
  return DecodePicture(bytes, ext, options);
}

TEST(OrientationTest, EveryValueIsShownUpright) {
  const Bitmap stored = Stored();
  for (const Row& row : kTable) {
    const Bytes jpeg = fixtures::EncodeJpegWithExif(stored, fixtures::ExifBlock(row.Orientation), 95);
    ExpectUpright(Decode(jpeg, ".JPG").Graphic, row, kWidth, kHeight);
    // Shrunk while decoding: the shrink is asked about the upright size and answered in it.
    const TDecoded half = Decode(jpeg, ".jpg", true, [](int32_t w, int32_t h) {
      return std::optional<TSize>(TSize{w / 2, h / 2});
    });
    EXPECT_TRUE(half.Fitted);
    ExpectUpright(half.Graphic, row, kWidth / 2, kHeight / 2);
    // Through Qt's reader, which turns the picture itself.
    ExpectUpright(Decode(TiffWithOrientation(stored, row.Orientation), ".TIF").Graphic, row, kWidth, kHeight);
  }
}

TEST(OrientationTest, SwitchedOffThePictureKeepsItsStoredRows) {
  const Bitmap stored = Stored();
  const Row& asStored = kTable[0];
  ExpectUpright(Decode(fixtures::EncodeJpegWithExif(stored, fixtures::ExifBlock(6)), ".JPG", false).Graphic, asStored,
                kWidth, kHeight);
  ExpectUpright(Decode(TiffWithOrientation(stored, 6), ".tif", false).Graphic, asStored, kWidth, kHeight);
}

TEST(OrientationTest, APortraitPhotoIsFittedAsAPortraitFromBytesInMemory) {
  // 400 x 200 as stored, 200 x 400 upright: fitted into 100 x 100 it is 50 x 100.
  const Bitmap stored = fixtures::Painted(400, 200, [](int32_t x, int32_t) { return x < 200 ? kRed : kGreen; });
  const Bytes jpeg = fixtures::EncodeJpegWithExif(stored, fixtures::ExifBlock(6, "2025:07:14 18:02:33"));
  TPrepareFields fields;
  fields.Width = 100;
  fields.Height = 100;
  TPrepareState state;
  Random gen;
  const Bitmap shown = DecodeAndPrepare(jpeg, "/photos/IMG_0001.JPG", fields, state, gen);
  EXPECT_EQ(shown.Width(), 50);
  EXPECT_EQ(shown.Height(), 100);
  EXPECT_TRUE(Near(shown.PixelColor(25, 10), kRed));  // the stored left half is now the top
  EXPECT_TRUE(Near(shown.PixelColor(25, 90), kGreen));
  fields.ApplyOrientation = false;
  TPrepareState unturned;
  const Bitmap sideways = DecodeAndPrepare(jpeg, "/photos/IMG_0001.JPG", fields, unturned, gen);
  EXPECT_EQ(sideways.Width(), 100);
  EXPECT_EQ(sideways.Height(), 50);
}

}  // namespace
}  // namespace plume
