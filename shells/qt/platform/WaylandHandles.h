#pragma once
// The application's Wayland objects for the platform layer's Wayland calls. Qt of this
// generation names them only through its platform plug-in's native interface.
class QWindow;

namespace plume {

// The application's wl_display; null on any other platform.
void* QtWaylandDisplay();
// The wl_surface of a shown window; null when it has none (hidden, or not on Wayland).
void* QtWaylandSurface(QWindow& window);

}  // namespace plume
