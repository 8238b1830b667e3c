/*
 * Writes a frame's damage straight into the backing store's raster image and flushes just that
 * region. Present returns false, with nothing flushed, unless the image is 32-bit XRGB at the
 * scale Attach stored. Where the image may be written outside a paint, only its size is checked;
 * otherwise beginPaint and endPaint bracket the write and the image is checked again. A throw from
 * WritePieces also returns false.
 */
#include "shells/qt/widget/BackingStorePresenter.h"

#include <QBackingStore>
#include <QImage>
#include <QWindow>

#include "core/surface/Surface.h"
#include "platform/WindowImages.h"
#include "shells/qt/widget/WidgetPixels.h"

namespace plume {

void BackingStorePresenter::Attach(QWindow& window, int scale) {
  (void)window;
  scale_ = scale;
}

bool BackingStorePresenter::Present(const FrameDamage& damage) {
  QBackingStore& store = damage.Store;
  QPaintDevice* device = store.paintDevice();
  if (device == nullptr || device->devType() != QInternal::Image) return false;
  auto* image = static_cast<QImage*>(device);
  const QImage::Format f = image->format();
  if (!XrgbImage(*image) || image->devicePixelRatio() != scale_) return false;
  // Nothing changed: reported as shown, with no write or flush.
  if (damage.Local.isEmpty()) return true;
  // Local is in device pixels within the widget, while the flush takes logical window coordinates;
  // e.g. at scale 2, device (10,10) with Origin (5,0) becomes (10,5).
  const QRegion shown = ToLogical(damage.Local, scale_).translated(damage.Origin);
  // Outside a paint bracket the image must be the window's current one, as a paint would
  // find it.
  static const bool outsidePaint = WindowImageWritableOutsidePaint();
  if (outsidePaint) {
    if (image->size() != store.size()) return false;
  } else {
    store.beginPaint(shown);
    // beginPaint may give the window a new image (a resize, another buffer).
    device = store.paintDevice();
    if (device == nullptr || device->devType() != QInternal::Image ||
        static_cast<QImage*>(device)->format() != f) {
      store.endPaint();
      return false;
    }
  }
  Surface& surface = site_.Frames();
  surface.BeginPaint();
  bool written = true;
  try {
    WritePieces(surface, *static_cast<QImage*>(device), damage.Origin * scale_, damage.Local);
  } catch (...) {
    written = false;
  }
  surface.EndPaint();
  if (!outsidePaint) store.endPaint();
  if (!written) return false;
  store.flush(shown, &damage.Window);
  return true;
}

}  // namespace plume
