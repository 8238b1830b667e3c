#include "platform/FolderWatch.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdint>

namespace plume {

struct FolderWatch::System {
  int notify = -1;
  int interrupt = -1;
};

FolderWatch::FolderWatch() : system_(new System) {
  system_->notify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  system_->interrupt = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

FolderWatch::~FolderWatch() {
  if (system_->notify >= 0) ::close(system_->notify);
  if (system_->interrupt >= 0) ::close(system_->interrupt);
  delete system_;
}

bool FolderWatch::Add(const std::string& folder) {
  if (system_->notify < 0) return false;
  // Watching the same folder again gives the same watch.
  return inotify_add_watch(system_->notify, folder.c_str(),
                           IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE | IN_ONLYDIR) >= 0;
}

bool FolderWatch::Wait(int ms) {
  pollfd fds[2] = {{system_->notify, POLLIN, 0}, {system_->interrupt, POLLIN, 0}};
  if (::poll(fds, 2, ms) <= 0) return false;
  if (fds[1].revents & POLLIN) return false;  // interrupted: the count stays, so later waits end at once too
  if (!(fds[0].revents & POLLIN)) return false;
  // The events themselves do not matter: the walk finds what changed.
  alignas(inotify_event) char buffer[16384];
  while (::read(system_->notify, buffer, sizeof buffer) > 0) {
  }
  return true;
}

void FolderWatch::Interrupt() {
  const uint64_t one = 1;
  if (system_->interrupt >= 0) (void)!::write(system_->interrupt, &one, sizeof one);
}

}  // namespace plume
