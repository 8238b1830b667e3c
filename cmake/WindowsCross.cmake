# The Windows cross build (see cmake/toolchains/): the cross-built libraries, GoogleTest
# from Debian's source package, and Wine to run the 64-bit test programs.
if(NOT PLUME_WIN_DEPS)
  message(FATAL_ERROR "PLUME_WIN_DEPS is not set: scripts/build-windows.sh builds the libraries and passes it")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${PLUME_WIN_DEPS})
set(ENV{PKG_CONFIG_LIBDIR} ${PLUME_WIN_DEPS}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# GoogleTest built with the cross compiler and its own flags (before the project's warnings).
if(PLUME_TESTS)
  set(PLUME_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources (Debian's googletest package)")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  add_subdirectory(${PLUME_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  # Its own CMake files name the targets GTest::gtest, GTest::gtest_main and GTest::gmock.
endif()

# 64-bit test programs run under wine64 in a private prefix inside the build folder; the
# kernel here runs no 32-bit x86 code, so the 32-bit ones are only built.
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "AMD64" AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/scripts/wine-run.sh ${CMAKE_BINARY_DIR}/wine)
endif()
