#pragma once
// Hands the platform layer's X11 calls the application's own X connection.
namespace plume {

// Once a GUI application object exists; on a platform other than xcb it leaves none.
void AttachQtX11Connection();

}  // namespace plume
