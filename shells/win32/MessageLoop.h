#pragma once
// The shell's message loop. Every message the main thread takes from its queue passes the
// installed filter before it is dispatched, whichever window it is for: the full-screen
// window watches the input of the whole process there.
#include "shells/win32/Win32.h"

#include <functional>

namespace plume {

// Returns true when the message is to be kept from its window.
using MessageFilter = std::function<bool(const MSG&)>;
void SetMessageFilter(MessageFilter filter);

// Runs until WM_QUIT arrives; returns its exit code.
int RunMessageLoop();

// Handles the messages waiting now, without waiting for more. A quit request met here is
// left for RunMessageLoop.
void ProcessPendingMessages();

}  // namespace plume
