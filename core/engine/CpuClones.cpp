/*
 * On x86, asks the processor once whether it has AVX2 and caches the answer.
 */
#include "core/engine/CpuClones.h"

namespace plume {

#if defined(__x86_64__) || defined(__i386__)
bool CpuHasWideVectors() {
  static const bool wide = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return wide;
}
#endif

}  // namespace plume
