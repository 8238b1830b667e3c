/*
 * Keeps the shell's X connection in one process-wide slot.
 */
#include "platform/x11/Connection.h"

#include <atomic>

namespace plume {
namespace {

// Atomic, so the shell may set it while other threads read it.
std::atomic<xcb_connection_t*> shellConnection{nullptr};

}  // namespace

void UseX11Connection(xcb_connection_t* connection) { shellConnection.store(connection); }

xcb_connection_t* X11Connection() { return shellConnection.load(); }

}  // namespace plume
