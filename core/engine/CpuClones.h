#pragma once
// A hot loop built twice, plain and with wider vector instructions (AVX2), the wider build
// chosen at run time where the processor has it. The loop is written once, as a body both
// builds take in whole:
//   PLUME_CPU_BODY void KernelBody(...) { ...the loop... }
//   PLUME_CPU_WIDE void KernelWide(...) { KernelBody(...); }
//   PLUME_CPU_PLAIN void KernelPlain(...) { KernelBody(...); }
//   void Kernel(...) { CpuHasWideVectors() ? KernelWide(...) : KernelPlain(...); }
// The program chooses, not the loader: Windows executables have no load-time choice of
// function, and the race checker's runtime is not ready when one runs. Both builds stay
// out of line and keep their restrict-qualified pointers: inlined into a caller, those no
// longer promise the vectoriser that the rows do not overlap, and a loop runs a byte at a
// time.

namespace plume {

#if defined(__x86_64__) || defined(__i386__)
#define PLUME_CPU_WIDE __attribute__((target("avx2"), noinline))
// Whether this processor runs the wide builds (checked once).
bool CpuHasWideVectors();
#else
#define PLUME_CPU_WIDE __attribute__((noinline))
inline bool CpuHasWideVectors() { return false; }
#endif
#define PLUME_CPU_PLAIN __attribute__((noinline))
#define PLUME_CPU_BODY __attribute__((always_inline)) inline

}  // namespace plume
