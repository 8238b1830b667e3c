// Captions on the Qt shell: fonts are matched by name through the system's font
// configuration and text is drawn with QPainter straight into the bitmap's rows.
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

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
    QImage probe(1, 1, QImage::Format_RGB32);
    const QFontMetrics metrics(ToQFont(font), &probe);
    return {metrics.horizontalAdvance(ToQString(text)), metrics.height(), metrics.ascent()};
  }

  void Draw(Bitmap& canvas, TPoint at, std::string_view text, const FontDescription& font, TColor color) override {
    if (canvas.IsEmpty()) return;
    QImage image(canvas.Row(0), canvas.Width(), canvas.Height(), static_cast<qsizetype>(canvas.Stride()),
                 QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setFont(ToQFont(font));
    painter.setPen(QColor(RedOf(color), GreenOf(color), BlueOf(color)));
    painter.setBrush(Qt::NoBrush);  // no box behind the text
    painter.drawText(at.X, at.Y + painter.fontMetrics().ascent(), ToQString(text));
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
