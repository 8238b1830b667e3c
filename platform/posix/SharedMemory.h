#pragma once
// Memory a display server maps too: an anonymous file of whole pages, mapped here, whose
// descriptor is handed to the server.
#include <cstddef>
#include <cstdint>

namespace plume {

struct SharedMapping {
  uint8_t* Pixels = nullptr;  // null when the system refused
  size_t Bytes = 0;           // of the mapping: the size asked for, in whole pages
  int Descriptor = -1;        // the caller hands it on or closes it
};

// At least `bytes` (more than 0) of fresh shared memory.
SharedMapping MapSharedMemory(size_t bytes);

}  // namespace plume
