// Draws the settings dialog's background picture: a soft vertical gradient with a few large,
// faint shapes, light enough for dark label text. Run once; the PNG it writes is committed
// as resources/dialog-background.png and built into the program.
//
//   plume_make_dialog_background OUT.png
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <array>
#include <cstdio>

namespace {

constexpr int kWidth = 442, kHeight = 342;

struct TBlob {
  double X, Y, Radius;
  QColor Color;
};

// Fixed shapes, so the picture is the same on every run.
const std::array<TBlob, 6> kBlobs = {{
    {60, 40, 150, QColor(255, 255, 255, 120)},
    {400, 20, 120, QColor(176, 214, 222, 110)},
    {380, 300, 170, QColor(255, 255, 255, 90)},
    {40, 320, 130, QColor(160, 196, 214, 100)},
    {230, 180, 210, QColor(255, 255, 255, 60)},
    {300, 110, 90, QColor(196, 226, 220, 90)},
}};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUT.png\n", argv[0]);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);

  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);

  QLinearGradient sky(0, 0, 0, kHeight);
  sky.setColorAt(0.0, QColor(232, 240, 246));
  sky.setColorAt(0.55, QColor(214, 227, 238));
  sky.setColorAt(1.0, QColor(190, 208, 226));
  painter.fillRect(image.rect(), sky);

  for (const TBlob& blob : kBlobs) {
    QRadialGradient glow(blob.X, blob.Y, blob.Radius);
    QColor clear = blob.Color;
    clear.setAlpha(0);
    glow.setColorAt(0.0, blob.Color);
    glow.setColorAt(1.0, clear);
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(QPointF(blob.X, blob.Y), blob.Radius, blob.Radius);
  }

  // Two gentle waves across the lower part, behind the buttons.
  for (int wave = 0; wave < 2; ++wave) {
    QPainterPath path;
    const double base = 268 + wave * 22;
    path.moveTo(0, base);
    path.cubicTo(140, base - 40, 300, base + 40, kWidth, base - 10);
    path.lineTo(kWidth, kHeight);
    path.lineTo(0, kHeight);
    path.closeSubpath();
    painter.setBrush(QColor(120, 160, 190, 28 + wave * 14));
    painter.drawPath(path);
  }
  painter.end();
  return image.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
