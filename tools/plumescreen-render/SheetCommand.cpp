/*
 * Draws a PNG contact sheet with three frames per transition style, at progress 25, 50 and 75.
 * Each frame is composed from the old and new pictures (the loaded pair or two generated samples),
 * scaled into a cell and captioned "style @progress". Styles are laid out four to a row. One
 * screen bitmap and one random generator carry over from cell to cell.
 */
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <array>
#include <cstdlib>

#include "core/engine/DrawFrame.h"
#include "core/engine/SamplePictures.h"
#include "tools/plumescreen-render/Commands.h"
#include "tools/plumescreen-render/Inputs.h"

namespace plume::render {

namespace {

constexpr std::array<int, 3> kSheetProgress{25, 50, 75};
constexpr int kCellWidth = 120, kCellHeight = 90, kLabelHeight = 14, kGap = 4;
constexpr int kStylesPerRow = 4;

// The QImage first wraps the bitmap's rows in place; copy() gives it its own pixels, so the cell
// stays valid after the next frame redraws the bitmap.
QImage ToImage(const Bitmap& b) {
  return QImage(b.Row(0), b.Width(), b.Height(), static_cast<qsizetype>(b.Stride()),
                QImage::Format_RGB32)
      .copy();
}

}  // namespace

int RunSheetCommand(const Options& options) {
  std::string error;
  const auto seed = options.Integer("--seed", 0, INT64_MAX, 1, error);
  if (!error.empty()) return Fail(error);
  Bitmap oldPicture, newPicture;
  if (options.Has("--old") || options.Has("--new")) {
    if (!LoadPicturePair(options, oldPicture, newPicture)) return 2;
  } else {
    oldPicture = MakeSamplePicture(320, 240, 0);
    newPicture = MakeSamplePicture(320, 240, 1);
  }

  // Text needs a GUI application; no display is needed for drawing into an image.
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // QGuiApplication keeps a reference to argc, so it must outlive the app, which lasts until the
  // function returns.
  int argc = 1;
  char name[] = "plumescreen-render";
  char* argv[] = {name, nullptr};
  QGuiApplication app(argc, argv);

  // With three progress values: 3 * (120 + 4) + 4 = 376 pixels per style group, so four groups
  // make the sheet 1504 wide.
  const int groupWidth = static_cast<int>(kSheetProgress.size()) * (kCellWidth + kGap) + kGap;
  const int rowHeight = kCellHeight + kLabelHeight + kGap;
  const int rows = (kStyleCount + kStylesPerRow - 1) / kStylesPerRow;
  QImage sheet(kStylesPerRow * groupWidth, rows * rowHeight + kGap, QImage::Format_RGB32);
  sheet.fill(QColor(32, 32, 32));
  QPainter painter(&sheet);
  QFont font = painter.font();
  font.setPixelSize(kLabelHeight - 3);
  painter.setFont(font);
  painter.setPen(Qt::white);

  Random rng(static_cast<uint64_t>(*seed));
  // Never reset between cells, so each frame is composed over the one before it.
  Bitmap screen = oldPicture;
  for (int style = 0; style < kStyleCount; ++style) {
    const int gx = (style % kStylesPerRow) * groupWidth + kGap;
    const int gy = (style / kStylesPerRow) * rowHeight + kGap;
    for (size_t i = 0; i < kSheetProgress.size(); ++i) {
      FrameComposer composer(screen, oldPicture, newPicture, rng);
      composer.DrawFrame(style, kSheetProgress[i], 4, nullptr);
      const int x = gx + static_cast<int>(i) * (kCellWidth + kGap);
      const QImage cell = ToImage(screen).scaled(kCellWidth, kCellHeight, Qt::IgnoreAspectRatio,
                                                  Qt::FastTransformation);
      painter.drawImage(x, gy + kLabelHeight, cell);
      painter.drawText(QRect(x, gy, kCellWidth, kLabelHeight), Qt::AlignLeft | Qt::AlignVCenter,
                       QString("%1 @%2").arg(style).arg(kSheetProgress[i]));
    }
  }
  painter.end();
  // main dispatches here only when --sheet is present, so the value is set.
  const auto out = options.Text("--sheet");
  if (!sheet.save(QString::fromStdString(*out), "PNG")) return Fail("cannot write " + *out);
  return 0;
}

}  // namespace plume::render
