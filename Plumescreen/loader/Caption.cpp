// The caption is the one step of preparation that needs Qt: fonts are matched by name
// through the system's font configuration and text is drawn with QPainter straight into
// the bitmap's rows.
#include <QColor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include "Plumescreen/loader/Prepare.h"

namespace plume {

void PaintCaption(Bitmap& canvas, const TPrepareFields& f, const TRect& imageRect) {
  if (f.Caption.empty() || f.CaptionPosition == kNoCaption || canvas.IsEmpty()) return;
  // Without a GUI application there is no font database to draw with.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;

  QImage image(canvas.Row(0), canvas.Width(), canvas.Height(), static_cast<qsizetype>(canvas.Stride()),
               QImage::Format_BGR888);
  QPainter painter(&image);
  painter.setFont(f.CaptionFont);
  const QString text = QString::fromStdString(f.Caption);
  const QFontMetrics metrics = painter.fontMetrics();

  TCaptionInput in;
  in.Position = f.CaptionPosition;
  in.CaptionX = f.CaptionX;
  in.CaptionY = f.CaptionY;
  in.Width = f.Width;
  in.Height = f.Height;
  in.TextWidth = metrics.horizontalAdvance(text);
  in.TextHeight = metrics.height();
  in.ImageHeight = imageRect.Height();
  const TPoint at = CaptionOrigin(in);

  painter.setPen(QColor(RedOf(f.CaptionColor), GreenOf(f.CaptionColor), BlueOf(f.CaptionColor)));
  painter.setBrush(Qt::NoBrush);  // no box behind the text
  painter.drawText(at.X, at.Y + metrics.ascent(), text);
}

}  // namespace plume
