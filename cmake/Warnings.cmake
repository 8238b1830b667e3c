# Project-wide warning, sanitizer and assertion flags.
add_compile_options(-Wall -Wextra -Wpedantic -Wno-unused-parameter)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wshadow=local)
endif()
if(PLUME_WERROR)
  add_compile_options(-Werror)
endif()
if(PLUME_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(PLUME_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
if(PLUME_SANITIZE OR PLUME_TSAN OR PLUME_FUZZ)
  # These builds find faults: line tables are all their reports print, and the full debug
  # information of the other builds is much of what they would cost to compile.
  add_compile_options(-g1)
endif()
if(PLUME_SANITIZE OR PLUME_TSAN)
  # Instrumented code at -O2 costs half again as long to compile as at -O1, and runs the
  # tests no faster that matters; -O1 is also where the sanitizers' reports stay exact.
  add_compile_options(-O1)
endif()
if(PLUME_LLD)
  # Linking is about a fifth of a sanitizer build with the default linker: 180-odd test
  # programs, each with the instrumented libraries. lld does it in a fraction of the time.
  add_link_options(-fuse-ld=lld)
endif()
if(PLUME_ASSERTS)
  # After the build type's -DNDEBUG on the command line, so it wins.
  add_compile_options(-UNDEBUG)
endif()
