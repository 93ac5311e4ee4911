# Shared compile settings and helpers for every Lumiwing target.
add_library(lumiwing_options INTERFACE)
target_compile_options(lumiwing_options INTERFACE -Wall -Wextra -Wpedantic)
target_compile_definitions(lumiwing_options INTERFACE MSGPACK_NO_BOOST)
if(LUMIWING_WERROR)
  target_compile_options(lumiwing_options INTERFACE -Werror)
endif()
if(LUMIWING_SANITIZE)
  target_compile_options(lumiwing_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                    -fno-sanitize-recover=undefined)
  target_link_options(lumiwing_options INTERFACE -fsanitize=address,undefined)
endif()

# lumiwing_add_library(NAME SOURCES... [DEPS targets...])
# One static library per layer; its include root is the source tree, so headers read
# as "engine/core/World.h".
function(lumiwing_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC lumiwing_options ${ARG_DEPS})
endfunction()

# Path macros of the programs a test may start (RUNS below).
set(LUMIWING_PROGRAM_MACRO_lumiwing LUMIWING_BINARY)
set(LUMIWING_PROGRAM_MACRO_lumiwing-rooms LUMIWING_ROOMS_PATH)
set(LUMIWING_PROGRAM_MACRO_lumiwing-loadgen LUMIWING_LOADGEN_PATH)
set(LUMIWING_PROGRAM_MACRO_lumiwing-wings LUMIWING_WINGS_PATH)
set(LUMIWING_PROGRAM_MACRO_lumiwing-levels LUMIWING_LEVELS_PATH)

# lumiwing_add_test(NAME SOURCES... [DEPS targets...] [LABELS labels...] [ENV vars...] [TIMEOUT s]
#                   [RUNS programs...] [PROCESSORS n] [RESOURCE_LOCK names...])
# A GoogleTest binary whose cases are listed to ctest one by one, so ctest -j spreads them. A test
# that starts programs names them under RUNS: it is built after them and gets each one's path as a
# macro (lumiwing: LUMIWING_BINARY, lumiwing-rooms: LUMIWING_ROOMS_PATH, lumiwing-loadgen:
# LUMIWING_LOADGEN_PATH, lumiwing-levels: LUMIWING_LEVELS_PATH, lumiwing-wings: LUMIWING_WINGS_PATH).
# PROCESSORS is how many cores each case keeps busy (its game processes, a software-GL window);
# ctest then runs fewer such cases at once. RESOURCE_LOCK names what cases must not share.
function(lumiwing_add_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT;PROCESSORS" "SOURCES;DEPS;LABELS;ENV;RUNS;RESOURCE_LOCK" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE lumiwing_options ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  foreach(program IN LISTS ARG_RUNS)
    target_compile_definitions(${name} PRIVATE ${LUMIWING_PROGRAM_MACRO_${program}}="$<TARGET_FILE:${program}>")
    add_dependencies(${name} ${program})
  endforeach()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  set(props TIMEOUT ${ARG_TIMEOUT})
  if(ARG_LABELS)
    list(APPEND props LABELS "${ARG_LABELS}")
  endif()
  if(ARG_ENV)
    list(APPEND props ENVIRONMENT "${ARG_ENV}")
  endif()
  # What a test keeps busy, so that `ctest -j N` starts no more at once than the cores can carry.
  if(ARG_PROCESSORS)
    list(APPEND props PROCESSORS ${ARG_PROCESSORS})
  endif()
  if(ARG_RESOURCE_LOCK)
    list(APPEND props RESOURCE_LOCK "${ARG_RESOURCE_LOCK}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ${props})
endfunction()
