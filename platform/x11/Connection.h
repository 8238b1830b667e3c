#pragma once
// The X connection that the calls on windows of other clients go through: the shell's own
// (the toolkit's), so that they see the same server and need no second connection.
struct xcb_connection_t;

namespace plume {

// Set by the shell once it is connected; nullptr (the start) means no X display.
void UseX11Connection(xcb_connection_t* connection);
xcb_connection_t* X11Connection();

}  // namespace plume
