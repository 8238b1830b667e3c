#include "Plumescreen/loader/QtImageDecoder.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <mutex>
#include <vector>

#include "Plumescreen/loader/PackingBounds.h"
#include "Plumescreen/loader/PictureError.h"
#include "Plumescreen/loader/PictureLimits.h"
#include "Plumescreen/loader/Resample.h"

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
  const int width = image.width();
  std::vector<uint8_t> row(3 * static_cast<size_t>(width));
  const unsigned fillB = BlueOf(fill), fillG = GreenOf(fill), fillR = RedOf(fill);
  for (int top = 0; top < image.height(); top += kStripRows) {
    const int rows = std::min(kStripRows, image.height() - top);
    // A view of the strip's rows in the picture's own format, converted on its own.
    QImage view(image.constScanLine(top), width, rows, image.bytesPerLine(), image.format());
    view.setColorTable(image.colorTable());
    const QImage strip = view.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < rows; ++y) {
      const auto* px = reinterpret_cast<const QRgb*>(strip.constScanLine(y));
      uint8_t* out = row.data();
      for (int x = 0; x < width; ++x, out += 3) {
        const QRgb p = px[x];
        const unsigned a = flatten ? static_cast<unsigned>(qAlpha(p)) : 255u;
        if (a == 255) {
          out[0] = static_cast<uint8_t>(qBlue(p));
          out[1] = static_cast<uint8_t>(qGreen(p));
          out[2] = static_cast<uint8_t>(qRed(p));
        } else {
          const unsigned na = 255 - a;
          out[0] = static_cast<uint8_t>((static_cast<unsigned>(qBlue(p)) * a + fillB * na + 127) / 255);
          out[1] = static_cast<uint8_t>((static_cast<unsigned>(qGreen(p)) * a + fillG * na + 127) / 255);
          out[2] = static_cast<uint8_t>((static_cast<unsigned>(qRed(p)) * a + fillR * na + 127) / 255);
        }
      }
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

TDecoded DecodeWithQt(ByteSpan bytes, const std::string& format, bool flatten, TColor fill, const ShrinkTarget& shrink) {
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

  const QSize readerSize = reader.size();
  const auto declared = DeclaredPicture(bytes, name.toStdString(),
                                        TSize{readerSize.isValid() ? readerSize.width() : -1,
                                              readerSize.isValid() ? readerSize.height() : -1});
  if (!declared) throw PictureLoadError("picture header unreadable or of an unknown coding");
  if (!kPictureLimits.Allows(declared->Width, declared->Height) ||
      (readerSize.isValid() && !kPictureLimits.Allows(readerSize.width(), readerSize.height())))
    throw PictureLoadError("picture dimensions outside the limits");
  if (bytes.size() < declared->LeastBytes) throw PictureLoadError("file too short for its dimensions");

  // A target for a size, or nothing when that size is kept.
  auto targetFor = [&shrink](int32_t width, int32_t height) -> std::optional<TSize> {
    auto target = shrink ? shrink(width, height) : std::nullopt;
    if (target && (target->Width <= 0 || target->Height <= 0)) target.reset();
    return target;
  };
  std::optional<TSize> target = targetFor(static_cast<int32_t>(declared->Width), static_cast<int32_t>(declared->Height));
  if (target && declared->ScalesWhileDecoding) reader.setScaledSize(QSize(target->Width, target->Height));

  QImage image;
  if (!reader.read(&image) || image.isNull()) throw PictureLoadError("picture data unreadable");
  if (!kPictureLimits.Allows(image.width(), image.height())) throw PictureLoadError("picture dimensions outside the limits");
  // Unless the reader delivered the target, the picture as read (a reader may turn it by
  // its orientation tag) decides.
  if (!target || image.size() != QSize(target->Width, target->Height)) target = targetFor(image.width(), image.height());

  // Only one full-size picture at a time: Qt's, converted row by row into the result,
  // shrunk on the way when the picture is to be shrunk anyway.
  TDecoded result;
  if (target && image.size() != QSize(target->Width, target->Height)) {
    StreamResampler stream;
    stream.Start(image.width(), image.height(), target->Width, target->Height);
    ForEachBgrRow(image, flatten, fill, [&](int, const uint8_t* row) { stream.PushRow(row); });
    image = QImage();
    result.Graphic = stream.TakeResult();
  } else {
    result.Graphic.Resize(image.width(), image.height());
    const size_t rowBytes = 3 * static_cast<size_t>(image.width());
    ForEachBgrRow(image, flatten, fill, [&](int y, const uint8_t* row) { std::copy_n(row, rowBytes, result.Graphic.Row(y)); });
  }
  result.Fitted = target.has_value();
  return result;
}

}  // namespace plume
