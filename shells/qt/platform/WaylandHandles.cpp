/*
 * Fetches the application's Wayland display and a window's surface from Qt's platform native
 * interface, returning null without a GUI application or when the platform name does not start
 * with "wayland".
 */
#include "shells/qt/platform/WaylandHandles.h"

#include <QGuiApplication>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

namespace plume {

namespace {

bool OnWayland() { return qGuiApp != nullptr && QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

}  // namespace

void* QtWaylandDisplay() {
  if (!OnWayland()) return nullptr;
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  return native != nullptr ? native->nativeResourceForIntegration("wl_display") : nullptr;
}

void* QtWaylandSurface(QWindow& window) {
  // A window that has no platform window yet has no surface to ask for.
  if (!OnWayland() || window.handle() == nullptr) return nullptr;
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  return native != nullptr ? native->nativeResourceForWindow("surface", &window) : nullptr;
}

}  // namespace plume
