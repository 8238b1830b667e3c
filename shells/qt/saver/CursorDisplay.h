#pragma once
// Hiding and showing the mouse cursor as nested requests: each hide must be undone by one
// show. While more hides than shows are in force the application shows a blank cursor.
namespace plume {

// Returns the display count after the request; the cursor is visible when it is >= 0.
int ShowCursorRequest(bool show);

}  // namespace plume
