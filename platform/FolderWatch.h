#pragma once
// Tells when the entries of watched folders change (a picture added, removed or renamed), so
// that the library's walk follows at once rather than at its next interval. Best effort:
// where the system refuses a watch (too many folders, a share), Wait only times out and the
// walk's interval does the work.
#include <string>

namespace plume {

class FolderWatch {
 public:
  FolderWatch();
  ~FolderWatch();
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  // Watches the entries of `folder` (on Windows its whole tree); false when refused.
  bool Add(const std::string& folder);
  // Waits up to `ms` milliseconds for a change in a watched folder; true when one came,
  // false when the time ran out or Interrupt was called.
  bool Wait(int ms);
  // Ends a Wait under way (and the next one) at once; safe from any thread.
  void Interrupt();

 private:
  struct System;
  System* system_;
};

}  // namespace plume
