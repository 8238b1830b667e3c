#include "shells/qt/loader/QtImageDecoder.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <bit>
#include <cstring>
#include <mutex>

#include "core/loader/PictureError.h"
#include "core/loader/PictureLimits.h"
#include "core/loader/ShellDecoding.h"

namespace plume {
namespace {

// Qt's own allocation check catches what a plugin could not size beforehand.
void SetQtAllocationBackstop() {
  static std::once_flag once;
  std::call_once(once, [] {
    const auto bytes = kPictureLimits.MaxPixels * 4;  // 32-bit pixels
    QImageReader::setAllocationLimit(static_cast<int>(bytes / (1024 * 1024)));
  });
}

// Rows converted at a time: a small 32-bit strip instead of a second full-size picture.
constexpr int kStripRows = 16;

// RGB32 promises 0xFF in the fourth byte; a reader's picture is not trusted to keep it.
void OpaqueCopy(uint8_t* out, const uint8_t* in, int width) {
  for (int x = 0; x < width; ++x, in += kPixelBytes, out += kPixelBytes) {
    uint32_t word;
    std::memcpy(&word, in, sizeof word);
    word |= 0xFF000000u;
    std::memcpy(out, &word, sizeof word);
  }
}

// Writes `image`'s rows, top to bottom, into the rows `rowAt` gives (with `done` after
// each), as bitmap pixels. With `flatten`, each pixel is laid over `fill` by its alpha;
// otherwise alpha is dropped.
template <typename RowAt, typename Done>
void ConvertRows(const QImage& image, bool flatten, TColor fill, RowAt&& rowAt, Done&& done) {
  // RGB32 and ARGB32 hold each pixel as one native 32-bit word: B, G, R, then 0xFF or
  // alpha in memory here; RGB32 is the bitmap's own layout.
  static_assert(std::endian::native == std::endian::little);
  const bool alpha = image.hasAlphaChannel();
  const int width = image.width();
  for (int top = 0; top < image.height(); top += kStripRows) {
    const int rows = std::min(kStripRows, image.height() - top);
    // A view of the strip's rows in the picture's own format, converted on its own (a
    // picture already in RGB32 is only shared, not converted).
    QImage view(image.constScanLine(top), width, rows, image.bytesPerLine(), image.format());
    view.setColorTable(image.colorTable());
    const QImage strip = view.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < rows; ++y) {
      uint8_t* out = rowAt(top + y);
      if (alpha)
        BgraRowToPixels(strip.constScanLine(y), width, flatten, fill, out);
      else
        OpaqueCopy(out, strip.constScanLine(y), width);
      done();
    }
  }
}

}  // namespace

Bitmap BitmapFromImage(const QImage& image) {
  Bitmap out(image.width(), image.height());
  ConvertRows(image, false, 0, [&](int y) { return out.Row(y); }, [] {});
  return out;
}

TDecoded DecodeWithQt(ByteSpan bytes, const std::string& format, bool flatten, TColor fill, const ShrinkTarget& shrink,
                      bool upright) {
  SetQtAllocationBackstop();
  const QByteArray name = QByteArray::fromStdString(format).toLower();
  if (name.isEmpty() || !HasPackingBound(name.toStdString()) || !QImageReader::supportedImageFormats().contains(name))
    throw PictureLoadError("no reader for this extension");

  QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, name);
  // The extension decides the reader, as a picture container that loads by extension does:
  // no other reader is tried on content that is not this format's.
  reader.setDecideFormatFromContent(false);
  reader.setAutoDetectImageFormat(false);
  // The orientation tag is applied by the reader alone (JPEG and GIF never come here, so
  // nothing is turned twice); the scaled size is asked in the stored axes.
  reader.setAutoTransform(upright);

  const QSize readerSize = reader.size();
  const TDeclaredPicture declared = CheckDeclaredPicture(
      bytes, name.toStdString(),
      TSize{readerSize.isValid() ? readerSize.width() : -1, readerSize.isValid() ? readerSize.height() : -1});

  const bool swaps = upright && (reader.transformation() & QImageIOHandler::TransformationRotate90) != 0;
  const auto storedWidth = static_cast<int32_t>(declared.Width), storedHeight = static_cast<int32_t>(declared.Height);
  std::optional<TSize> target =
      swaps ? ShrinkTargetOf(shrink, storedHeight, storedWidth) : ShrinkTargetOf(shrink, storedWidth, storedHeight);
  if (target && declared.ScalesWhileDecoding)
    reader.setScaledSize(swaps ? QSize(target->Height, target->Width) : QSize(target->Width, target->Height));

  QImage image;
  if (!reader.read(&image) || image.isNull()) throw PictureLoadError("picture data unreadable");
  if (!kPictureLimits.Allows(image.width(), image.height())) throw PictureLoadError("picture dimensions outside the limits");
  // Unless the reader delivered the target, the picture as read (a reader may turn it by
  // its orientation tag) decides.
  if (!target || image.size() != QSize(target->Width, target->Height)) target = ShrinkTargetOf(shrink, image.width(), image.height());

  // Only one full-size picture at a time: Qt's, converted row by row into the result,
  // shrunk on the way when the picture is to be shrunk anyway.
  PixelRowSink sink(image.width(), image.height(), target);
  ConvertRows(image, flatten, fill, [&](int) { return sink.NextRow(); }, [&] { sink.Commit(); });
  image = QImage();
  return sink.Take();
}

}  // namespace plume
