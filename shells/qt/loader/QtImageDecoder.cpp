#include "shells/qt/loader/QtImageDecoder.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <bit>
#include <mutex>
#include <vector>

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

// Hands `image` to `take` one 24-bit BGR row at a time, top to bottom. With `flatten`,
// each pixel is laid over `fill` by its alpha; otherwise alpha is dropped.
template <typename Take>
void ForEachBgrRow(const QImage& image, bool flatten, TColor fill, Take&& take) {
  // ARGB32 holds each pixel as one native 32-bit word: B, G, R, A in memory here.
  static_assert(std::endian::native == std::endian::little);
  const int width = image.width();
  std::vector<uint8_t> row(3 * static_cast<size_t>(width));
  for (int top = 0; top < image.height(); top += kStripRows) {
    const int rows = std::min(kStripRows, image.height() - top);
    // A view of the strip's rows in the picture's own format, converted on its own.
    QImage view(image.constScanLine(top), width, rows, image.bytesPerLine(), image.format());
    view.setColorTable(image.colorTable());
    const QImage strip = view.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < rows; ++y) {
      BgraRowToBgr(strip.constScanLine(y), width, flatten, fill, row.data());
      take(top + y, row.data());
    }
  }
}

}  // namespace

Bitmap BitmapFromImage(const QImage& image) {
  Bitmap out(image.width(), image.height());
  const size_t rowBytes = 3 * static_cast<size_t>(image.width());
  ForEachBgrRow(image, false, 0, [&](int y, const uint8_t* row) { std::copy_n(row, rowBytes, out.Row(y)); });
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
  BgrRowSink sink(image.width(), image.height(), target);
  ForEachBgrRow(image, flatten, fill, [&](int, const uint8_t* row) { sink.Push(row); });
  image = QImage();
  return sink.Take();
}

}  // namespace plume
