/*
 * Converts regions between widget and device pixels, copies the surface's pieces of a region into
 * a window's 32-bit image, and tests whether other widgets or native windows lie over the widget.
 * Device rectangles map back to widget pixels rounded outward, so a device rectangle is always
 * inside the widget area found for it.
 */
#include "shells/qt/widget/WidgetPixels.h"

#include <QWidget>

#include <array>

#include "core/surface/XrgbRows.h"

namespace plume {

QRegion ToDevice(const QRegion& logical, int scale) {
  if (scale == 1) return logical;
  QRegion device;
  for (const QRect& r : logical) device += QRect(r.x() * scale, r.y() * scale, r.width() * scale, r.height() * scale);
  return device;
}

// Left and top round down, right and bottom round up: device x 3, width 2 at scale 2 gives left 1,
// right (3+2+1)/2 = 3, so widget pixels 1 and 2.
QRect ToLogical(const QRect& device, int scale) {
  if (scale == 1) return device;
  const int left = device.x() / scale, top = device.y() / scale;
  const int right = (device.x() + device.width() + scale - 1) / scale;
  const int bottom = (device.y() + device.height() + scale - 1) / scale;
  return QRect(left, top, right - left, bottom - top);
}

QRegion ToLogical(const QRegion& device, int scale) {
  if (scale == 1) return device;
  QRegion logical;
  for (const QRect& r : device) logical += ToLogical(r, scale);
  return logical;
}

bool XrgbImage(const QImage& image) {
  const QImage::Format f = image.format();
  return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied;
}

void WritePieces(Surface& surface, QImage& target, const QPoint& offset, const QRegion& region) {
  // Each piece's rows are copied once, straight into the window's image.
  std::array<SurfacePiece, Surface::kMaxPieces> pieces;
  // constBits() does not detach the image, so the writes land in its existing storage.
  uchar* bits = const_cast<uchar*>(target.constBits());
  const size_t stride = static_cast<size_t>(target.bytesPerLine());
  const TRect bounds{0, 0, target.width(), target.height()};
  for (const QRect& r : region) {
    const int n = surface.PiecesOf(ToTRect(r), pieces);
    for (int i = 0; i < n; ++i) {
      const SurfacePiece& p = pieces[static_cast<size_t>(i)];
      // The piece's area is moved to image coordinates and clipped to the image.
      const TRect d = Intersect(Offset(p.Area, offset.x(), offset.y()), bounds);
      if (d.IsEmpty()) continue;
      // Clipping that trims the piece's left edge moves its source start by the same amount: area
      // left 10, offset 0, clipped left 12 gives SourceX + 2.
      const int32_t sx = p.SourceX + d.Left - offset.x() - p.Area.Left;
      const int32_t sy = p.SourceY + d.Top - offset.y() - p.Area.Top;
      CopyToXrgb(bits + static_cast<size_t>(d.Top) * stride + 4 * static_cast<size_t>(d.Left), stride, *p.Source, sx,
                 sy, d.Width(), d.Height());
    }
  }
}

bool Covered(const QWidget& widget, const QRect& area) {
  // A child's geometry is in the widget's coordinates; a sibling's is in the parent's, hence the
  // translated area.
  for (const QObject* o : widget.children())
    if (const auto* w = qobject_cast<const QWidget*>(o); w != nullptr && w->isVisible() && w->geometry().intersects(area))
      return true;
  if (const QWidget* parent = widget.parentWidget()) {
    const QRect parentArea = area.translated(widget.pos());
    bool above = false;
    // Siblings after the widget in children() are stacked above it.
    for (const QObject* o : parent->children()) {
      if (o == &widget) {
        above = true;
        continue;
      }
      if (const auto* w = qobject_cast<const QWidget*>(o);
          above && w != nullptr && w->isVisible() && w->geometry().intersects(parentArea))
        return true;
    }
  }
  return false;
}

bool NativeWindowBetween(const QWidget& widget) {
  // The widget itself counts; the top-level window ends the walk without being tested.
  for (const QWidget* w = &widget; w != nullptr && !w->isWindow(); w = w->parentWidget())
    if (w->internalWinId() != 0) return true;
  return false;
}

}  // namespace plume
