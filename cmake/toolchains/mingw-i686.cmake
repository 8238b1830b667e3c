# 32-bit Windows programs with Debian's mingw-w64 cross compilers.
set(PLUME_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR X86)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
# SSE2 arithmetic, as on x86-64 (every processor Windows still runs on has it): the vector
# code builds, and floating point rounds as the 64-bit programs' does instead of through x87.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
