// Captions on the Qt shell: fonts are matched by name through the system's font
// configuration and text is drawn with QPainter straight into the bitmap's rows.
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <vector>

#include "core/loader/TextPainter.h"
#include "shells/qt/loader/QtLoaderShell.h"
#include "shells/qt/loader/QtFont.h"

namespace plume {

QFont ToQFont(const FontDescription& font) {
  QFont q;
  q.setFamily(QString::fromStdString(font.Name));
  if (font.PointSize > 0) q.setPointSize(font.PointSize);
  // Text is drawn on images of 96 pixels per inch: a denser monitor takes larger points.
  if (font.Dpi > 0 && font.Dpi != 96) q.setPointSizeF(q.pointSizeF() * font.Dpi / 96.0);
  q.setBold(font.Bold);
  q.setItalic(font.Italic);
  q.setUnderline(font.Underline);
  q.setStrikeOut(font.StrikeOut);
  return q;
}

namespace {

QString ToQString(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

class QtTextPainter final : public TextPainter {
 public:
  TextMetrics Measure(std::string_view text, const FontDescription& font) override {
    // Measured on an image, as drawn: metrics depend on the paint device's resolution.
    const QImage probe(1, 1, QImage::Format_BGR888);
    const QFontMetrics metrics(ToQFont(font), &probe);
    return {metrics.horizontalAdvance(ToQString(text)), metrics.height(), metrics.ascent()};
  }

  void Draw(Bitmap& canvas, TPoint at, std::string_view text, const FontDescription& font, TColor color) override {
    if (canvas.IsEmpty()) return;
    const QFont qfont = ToQFont(font);
    const QImage probe(1, 1, QImage::Format_BGR888);
    const QFontMetrics metrics(qfont, &probe);
    // Drawn on 24-bit rows, as captions always were: Qt rounds the letters' smoothed edges
    // on 32-bit rows a step differently. Only a band of whole rows around the line, widened
    // by a line's height above and below for accents and descenders, is copied there and back.
    const int32_t top = std::clamp(at.Y - metrics.height(), 0, canvas.Height());
    const int32_t bottom = std::clamp(at.Y + 2 * metrics.height(), top, canvas.Height());
    if (top == bottom) return;
    const int32_t w = canvas.Width();
    const size_t rowBytes = 3 * static_cast<size_t>(w);
    std::vector<uint8_t> band(rowBytes * static_cast<size_t>(bottom - top));
    for (int32_t y = top; y < bottom; ++y) PixelsToBgr(&band[rowBytes * static_cast<size_t>(y - top)], canvas.Row(y), w);
    {
      QImage image(band.data(), w, bottom - top, static_cast<qsizetype>(rowBytes), QImage::Format_BGR888);
      QPainter painter(&image);
      painter.setFont(qfont);
      painter.setPen(QColor(RedOf(color), GreenOf(color), BlueOf(color)));
      painter.setBrush(Qt::NoBrush);  // no box behind the text
      painter.drawText(at.X, at.Y - top + painter.fontMetrics().ascent(), ToQString(text));
    }
    for (int32_t y = top; y < bottom; ++y) PixelsFromBgr(canvas.Row(y), &band[rowBytes * static_cast<size_t>(y - top)], w);
  }
};

}  // namespace

TextPainter* QtTextPainterOfApplication() {
  // Without a GUI application there is no font database to draw with.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return nullptr;
  static QtTextPainter painter;
  return &painter;
}

}  // namespace plume
