#pragma once
// PLUME_CPU_CLONES compiles a hot loop twice, plain and with wider vector instructions, and
// picks one when the program loads. The race checker's runtime is not ready when that
// choice runs, so race-checking builds take the plain version only. Windows executables
// have no load-time choice of function (ifunc): they take the plain version too. The plain
// version stays out of line: inlined into its caller, its restrict-qualified pointers no
// longer promise the vectoriser that the rows do not overlap, and the loop runs a byte at a
// time.
#if defined(__SANITIZE_THREAD__)
#define PLUME_NO_CPU_CLONES 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define PLUME_NO_CPU_CLONES 1
#endif
#endif

#if defined(PLUME_NO_CPU_CLONES) || !defined(__x86_64__) || defined(_WIN32)
#define PLUME_CPU_CLONES __attribute__((noinline))
#else
#define PLUME_CPU_CLONES __attribute__((target_clones("avx2", "default")))
#endif
