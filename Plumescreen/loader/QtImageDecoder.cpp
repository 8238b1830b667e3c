#include "Plumescreen/loader/QtImageDecoder.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <cstring>
#include <mutex>

#include "Plumescreen/loader/PictureError.h"
#include "Plumescreen/loader/PictureLimits.h"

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

QColor ToQColor(TColor c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }

}  // namespace

Bitmap BitmapFromImage(const QImage& image) {
  const QImage bgr = image.convertToFormat(QImage::Format_BGR888);
  Bitmap out(bgr.width(), bgr.height());
  const size_t rowBytes = 3 * static_cast<size_t>(bgr.width());
  for (int32_t y = 0; y < out.Height(); ++y) std::memcpy(out.Row(y), bgr.constScanLine(y), rowBytes);
  return out;
}

TDecoded DecodeWithQt(ByteSpan bytes, const std::string& format, bool flatten, TColor fill) {
  SetQtAllocationBackstop();
  const QByteArray name = QByteArray::fromStdString(format).toLower();
  if (name.isEmpty() || !QImageReader::supportedImageFormats().contains(name))
    throw PictureLoadError("no reader for this extension");

  QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, name);
  // The extension decides the reader, as a picture container that loads by extension does.
  reader.setDecideFormatFromContent(false);
  const QSize size = reader.size();
  if (size.isValid() && !kPictureLimits.Allows(size.width(), size.height()))
    throw PictureLoadError("picture dimensions outside the limits");

  QImage image;
  if (!reader.read(&image) || image.isNull()) throw PictureLoadError("picture data unreadable");
  if (!kPictureLimits.Allows(image.width(), image.height())) throw PictureLoadError("picture dimensions outside the limits");

  TDecoded result;
  if (flatten) {
    QImage canvas(image.size(), QImage::Format_RGB32);
    canvas.fill(ToQColor(fill));
    QPainter painter(&canvas);
    painter.drawImage(0, 0, image);
    painter.end();
    result.Graphic = BitmapFromImage(canvas);
  } else {
    result.Graphic = BitmapFromImage(image);
  }
  return result;
}

}  // namespace plume
