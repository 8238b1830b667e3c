/*
 * Backs shared memory with a memfd file of whole pages, mapped read-write.
 */
#include "platform/posix/SharedMemory.h"

#include <sys/mman.h>
#include <unistd.h>

namespace plume {

SharedMapping MapSharedMemory(size_t bytes) {
  const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  // For example, 5000 bytes with 4096-byte pages gives 8192.
  const size_t size = (bytes + page - 1) / page * page;
  const int fd = memfd_create("frame", MFD_CLOEXEC);
  if (fd < 0) return {};
  void* p = MAP_FAILED;
  if (ftruncate(fd, static_cast<off_t>(size)) == 0) p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  // A failed ftruncate also ends here, with p still MAP_FAILED.
  if (p == MAP_FAILED) {
    close(fd);
    return {};
  }
  return {static_cast<uint8_t*>(p), size, fd};
}

}  // namespace plume
