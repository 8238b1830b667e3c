/*
 * Hands the platform layer Qt's X11 connection, or null without a GUI application or off xcb.
 */
#include "shells/qt/platform/X11Connection.h"

#include <QGuiApplication>

#include "platform/x11/Connection.h"

namespace plume {

void AttachQtX11Connection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  UseX11Connection(x11 ? x11->connection() : nullptr);
}

}  // namespace plume
