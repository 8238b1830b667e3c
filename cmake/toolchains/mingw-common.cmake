# Shared part of the mingw-w64 toolchain files: PLUME_MINGW_TRIPLE and CMAKE_SYSTEM_PROCESSOR
# are set by the file that includes this one.
set(CMAKE_SYSTEM_NAME Windows)

# The -posix thread variants: the win32 variant of GCC 12 has no std::thread or std::mutex.
set(CMAKE_C_COMPILER ${PLUME_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PLUME_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${PLUME_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${PLUME_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${PLUME_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${PLUME_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Static runtime (libgcc, libstdc++, winpthread): the programs need nothing but system DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")
