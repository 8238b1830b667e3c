/*
 * Each queued message passes the filter, kept in a function-local static, before it is translated
 * and dispatched; RunMessageLoop waits for messages, while ProcessPendingMessages only drains the
 * queue.
 */
#include "shells/win32/MessageLoop.h"

#include <utility>

namespace plume {
namespace {

MessageFilter& Filter() {
  static MessageFilter filter;
  return filter;
}

void Handle(const MSG& msg) {
  if (Filter() && Filter()(msg)) return;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

}  // namespace

void SetMessageFilter(MessageFilter filter) { Filter() = std::move(filter); }

int RunMessageLoop() {
  MSG msg;
  for (;;) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) return static_cast<int>(msg.wParam);
    // GetMessageW gives -1 on failure; the loop then ends with 1.
    if (got == -1) return 1;
    Handle(msg);
  }
}

void ProcessPendingMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // Posted again, so the outer RunMessageLoop still ends.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    Handle(msg);
  }
}

}  // namespace plume
