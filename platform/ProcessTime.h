#pragma once
// The processor time the whole process has used so far (every thread, user and system), in
// microseconds: what a show's frames cost, whatever the wall clock did meanwhile.
#include <cstdint>

namespace plume {
int64_t ProcessCpuMicroseconds();
}
