# Shared flags and the helpers every folder uses to declare its targets.

add_compile_options(-Wall -Wextra -Werror -ffp-contract=off)
# g++ 12 reports false maybe-uninitialized warnings inside std::variant's
# destructor and false restrict warnings inside std::string concatenation at
# -O2 and above; clang checks the same code without that noise.
add_compile_options($<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>
                    $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)

if(QVS_SANITIZE OR QVS_FUZZ)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()
if(QVS_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Unicode's tables (text segmentation, widths) and the date formatter.
find_package(ICU REQUIRED COMPONENTS uc i18n)

# qvs_add_subfolders(): every folder below the calling one with a
# CMakeLists.txt is one part of the build; targets refer to each other by
# name, so the order does not matter.
function(qvs_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# qvs_library(NAME SOURCES ... [DEPS ...] [PUBLIC_INCLUDE dir])
# A library whose headers are included relative to the repository root
# ("platform/core/Value.h").
function(qvs_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# qvs_test(NAME SOURCES ... [DEPS ...]): a GoogleTest executable whose cases
# CTest lists one by one. A value-parameterised case is named by its suite's
# name generator (or its index), never by the printed parameter, which for a
# struct is its raw bytes.
function(qvs_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
                       PROPERTIES ENVIRONMENT "TZ=UTC;QVS_TEST=1")
endfunction()

# qvs_fuzzer(NAME SOURCES ... CORPUS dir [MAX_LEN bytes] [DEPS ...]): with
# QVS_FUZZ a libFuzzer target; otherwise the same entry point linked to a
# replay driver that runs every seed of the corpus once, as a CTest case.
# MAX_LEN is the largest input the fuzz runs try (libFuzzer's -max_len):
# above the reader's own size limits, so that their branches are reached;
# without it libFuzzer's default of 4096 bytes holds.
function(qvs_fuzzer name)
  cmake_parse_arguments(ARG "" "CORPUS;MAX_LEN" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  if(QVS_FUZZ)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    # One line per target for scripts/test.sh: "<binary>=<corpus>=<max_len>".
    set_property(GLOBAL APPEND PROPERTY QVS_FUZZERS
                 "$<TARGET_FILE:${name}>=${ARG_CORPUS}=${ARG_MAX_LEN}")
  else()
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/FuzzReplayMain.cpp)
    add_test(NAME ${name}.replay COMMAND ${name} ${ARG_CORPUS})
  endif()
endfunction()

# qvs_benchmark(NAME SOURCES ... [DEPS ...]): a Google Benchmark executable;
# CTest runs it once for a few iterations so that it keeps working (timings
# are read by hand, never asserted).
function(qvs_benchmark name)
  if(NOT QVS_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  add_test(NAME ${name}.smoke COMMAND ${name} --benchmark_min_time=0.001)
  set_tests_properties(${name}.smoke PROPERTIES LABELS benchmark)
endfunction()
