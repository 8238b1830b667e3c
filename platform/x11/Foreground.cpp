/*
 * Reads the active window, and asks for a new one, through the window manager's _NET_ACTIVE_WINDOW
 * property and client message. Each call opens its own Xlib display connection and closes it on
 * return, and zero stands for no window.
 */
#include "platform/Foreground.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace plume {
namespace {

struct DisplayConnection {
  // Opens the display named by the environment at construction. A null display makes the callers
  // return at once.
  Display* display = XOpenDisplay(nullptr);
  ~DisplayConnection() {
    if (display) XCloseDisplay(display);
  }
};

}  // namespace

uint64_t GetForegroundWindow() {
  DisplayConnection c;
  if (!c.display) return 0;
  // With True, no atom is created. A missing atom means nothing publishes the active window, so
  // the result is 0.
  const Atom active = XInternAtom(c.display, "_NET_ACTIVE_WINDOW", True);
  if (active == None) return 0;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  uint64_t window = 0;
  if (XGetWindowProperty(c.display, DefaultRootWindow(c.display), active, 0, 1, False, XA_WINDOW, &type,
                         &format, &count, &after, &data) == Success &&
      data != nullptr) {
    // Only a single 32-bit window is accepted. Xlib hands back format-32 data as longs, hence the
    // unsigned long read.
    if (type == XA_WINDOW && format == 32 && count == 1) window = *reinterpret_cast<unsigned long*>(data);
    XFree(data);
  }
  return window;
}

void SetForegroundWindow(uint64_t window) {
  if (window == 0) return;
  DisplayConnection c;
  if (!c.display) return;
  const Atom active = XInternAtom(c.display, "_NET_ACTIVE_WINDOW", False);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.serial = 0;
  event.xclient.send_event = True;
  event.xclient.display = c.display;
  event.xclient.window = static_cast<Window>(window);
  event.xclient.message_type = active;
  event.xclient.format = 32;
  event.xclient.data.l[0] = 2;  // the request comes from a tool acting for the user
  event.xclient.data.l[1] = CurrentTime;
  // The requester names no active window of its own.
  event.xclient.data.l[2] = 0;
  // Sent to the root with the redirect masks so that the window manager receives it. The flush
  // sends it before the connection closes.
  XSendEvent(c.display, DefaultRootWindow(c.display), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &event);
  XFlush(c.display);
}

}  // namespace plume
