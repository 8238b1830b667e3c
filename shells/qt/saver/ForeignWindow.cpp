#include "shells/qt/saver/ForeignWindow.h"

#include <QWidget>
#include <QWindow>

namespace plume {

bool EmbedInto(QWidget& widget, uint64_t window) {
  const auto size = QueryWindowSize(window);
  if (!size) return false;
  QWindow* foreign = QWindow::fromWinId(static_cast<WId>(window));
  if (!foreign) return false;
  // The widget's own native window becomes a child of the foreign one: no frame, no
  // taskbar entry, clipped to the parent by the X server.
  widget.setAttribute(Qt::WA_NativeWindow);
  widget.winId();
  if (QWindow* own = widget.windowHandle()) own->setParent(foreign);
  widget.setGeometry(0, 0, size->Width, size->Height);
  return true;
}

}  // namespace plume
