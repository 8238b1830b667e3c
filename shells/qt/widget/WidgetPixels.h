#pragma once
// The widget's pixels and the window's: conversions between widget and device pixels, the
// copy of the surface's pieces into a window's 32-bit image, and the checks of what lies
// over the widget, shared by the widget's paint and every way to the screen.
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>

#include "core/surface/Surface.h"

class QWidget;

namespace plume {

inline QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }
inline TRect ToTRect(const QRect& r) { return TRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

// The device pixels of a region of the widget at `scale` device pixels per widget pixel,
// and the widget's region that covers a region of device pixels.
QRegion ToDevice(const QRegion& logical, int scale);
QRect ToLogical(const QRect& device, int scale);
QRegion ToLogical(const QRegion& device, int scale);

// Whether `image` is a 32-bit image the surface's rows can be converted into as they are.
bool XrgbImage(const QImage& image);

// Converts the pieces of `region` (device pixels of the widget) into `target`, a window's
// 32-bit image, where the widget's device pixels sit `offset` away. The image is written in
// place, never detached from its storage (which may be memory shared with the X server).
void WritePieces(Surface& surface, QImage& target, const QPoint& offset, const QRegion& region);

// Whether a visible child of `widget` or a sibling stacked above it lies in `area` (the
// widget's pixels).
bool Covered(const QWidget& widget, const QRect& area);
// Whether a native window lies between `widget` and its top-level window.
bool NativeWindowBetween(const QWidget& widget);

}  // namespace plume
