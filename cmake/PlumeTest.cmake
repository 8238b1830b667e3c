# plume_add_test(NAME SOURCES src... [LIBS lib...] [LABELS label...] [OPTIMIZED])
# Builds a GoogleTest executable and registers its cases with CTest. Test sources compile
# without optimisation; OPTIMIZED keeps -O1 in the sanitizer builds for the few whose own
# code does the heavy work (per-pixel references), which run several times slower there.
# Labels in use:  unit (default), thread (also run under ThreadSanitizer), e2e (real X server,
# daemons or sound; not run in the sanitizer builds), slow.
function(plume_add_test name)
  cmake_parse_arguments(T "OPTIMIZED" "" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT T_LABELS)
    set(T_LABELS unit)
  endif()
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  if(T_OPTIMIZED AND (PLUME_SANITIZE OR PLUME_TSAN))
    target_compile_options(${name} PRIVATE -O1)
  endif()
  # Test fixtures and beds are included by their path from the tree's root.
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE PLUME_SOURCE_DIR="${CMAKE_SOURCE_DIR}" PLUME_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  if(CMAKE_CROSSCOMPILING)
    # Listing the cases runs each program once more under the emulator: one CTest per
    # program is much cheaper there.
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
    # Labels and environment are set on the discovered tests by a file of our own, included
    # after the list of tests: values passed through the discovery lose all but their first
    # list element ("unit;thread" would lose "thread"). What the code under test logs goes
    # to a file in the build tree, not to the user's own log, and what it caches (a photo
    # library's index) to the build tree, not to the user's own cache.
    set(_properties ${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake)
    file(WRITE ${_properties}
      "if(${name}_TESTS)\n"
      "  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${T_LABELS}\"\n"
      "    ENVIRONMENT \"QT_QPA_PLATFORM=offscreen;XDG_STATE_HOME=${CMAKE_BINARY_DIR}/tests/state;XDG_CACHE_HOME=${CMAKE_BINARY_DIR}/tests/cache\")\n"
      "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_properties})
  endif()
  if("thread" IN_LIST T_LABELS)
    set_property(GLOBAL APPEND PROPERTY PLUME_THREAD_TESTS ${name})
  endif()
  # What runs without a display server, daemons or sound: all the sanitizer build makes.
  if(NOT "e2e" IN_LIST T_LABELS)
    set_property(GLOBAL APPEND PROPERTY PLUME_CHECK_TESTS ${name})
  endif()
endfunction()

# plume_add_fuzzer(NAME SOURCES src... [LIBS lib...]): a libFuzzer target in build/fuzz/,
# named NAME (end it in _fuzz), given a short run by scripts/test.sh.
function(plume_add_fuzzer name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY PLUME_FUZZERS ${name})
endfunction()
