/*
 * Watches folder trees for changes to names and to written data, and lets one thread block until a
 * change, a timeout or an interrupt. System keeps the watched tree prefixes, along with a handle
 * array whose slot 0 is the interrupt event. Add appends one recursive change notification for
 * each new tree, Wait blocks on the whole array and re-arms whichever notification fired, and
 * Interrupt signals slot 0.
 */
#include "platform/FolderWatch.h"

#include <string>
#include <vector>

#include "platform/win32/Wide.h"

namespace plume {

// One change notification per watched tree (a folder and everything below it), and an event
// that interrupts the wait.
struct FolderWatch::System {
  std::vector<std::string> trees;
  std::vector<HANDLE> handles;  // [0] the interrupt event, then one per tree
};

FolderWatch::FolderWatch() : system_(new System) {
  // Manual reset and never reset here: once Interrupt sets it, every later Wait returns false at
  // once.
  system_->handles.push_back(CreateEventW(nullptr, TRUE, FALSE, nullptr));
}

FolderWatch::~FolderWatch() {
  for (size_t i = 1; i < system_->handles.size(); ++i) FindCloseChangeNotification(system_->handles[i]);
  if (system_->handles[0]) CloseHandle(system_->handles[0]);
  delete system_;
}

bool FolderWatch::Add(const std::string& folder) {
  std::string key = folder;
  // The trailing slash keeps "C:/ab" from matching the tree "C:/a/".
  if (!key.empty() && key.back() != '/' && key.back() != '\\') key += '/';
  for (const std::string& tree : system_->trees)
    if (key.compare(0, tree.size(), tree) == 0) return true;  // inside a tree watched already
  // The interrupt event takes up one of the MAXIMUM_WAIT_OBJECTS slots.
  if (system_->handles.size() >= MAXIMUM_WAIT_OBJECTS) return false;
  const HANDLE change = FindFirstChangeNotificationW(
      win32::Wide(folder).c_str(), TRUE,
      FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE);
  if (change == INVALID_HANDLE_VALUE) return false;
  system_->trees.push_back(key);
  system_->handles.push_back(change);
  return true;
}

bool FolderWatch::Wait(int ms) {
  const DWORD at = WaitForMultipleObjects(static_cast<DWORD>(system_->handles.size()), system_->handles.data(), FALSE,
                                          static_cast<DWORD>(ms));
  // WAIT_OBJECT_0 is the interrupt event, so it gives false just as a timeout or a failure does.
  if (at == WAIT_TIMEOUT || at == WAIT_FAILED || at == WAIT_OBJECT_0) return false;
  const size_t which = at - WAIT_OBJECT_0;
  if (which >= system_->handles.size()) return false;
  // Re-arming lets the same tree signal again on its next change.
  FindNextChangeNotification(system_->handles[which]);
  return true;
}

void FolderWatch::Interrupt() { SetEvent(system_->handles[0]); }

}  // namespace plume
