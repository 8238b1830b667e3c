# 32-bit Windows programs with Debian's mingw-w64 cross compilers.
set(PLUME_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR X86)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
