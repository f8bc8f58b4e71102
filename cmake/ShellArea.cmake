# shell_test(NAME DIRS dir...): one GoogleTest program from every .cpp below
# the folders, linked against the shell runtime and registered with CTest.
function(shell_test name)
  cmake_parse_arguments(A "" "" "DIRS;DEPS" ${ARGN})
  set(sources "")
  foreach(dir IN LISTS A_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${SHELL_WARNINGS})
  target_link_libraries(${name} PRIVATE ShellRuntime shell_test_support GTest::gtest GTest::gmock shell_test_main
                                        ${A_DEPS})
  target_compile_definitions(${name} PRIVATE
    SHELL_SOURCE_DIR="${CMAKE_SOURCE_DIR}" SHELL_BINARY_DIR="${CMAKE_BINARY_DIR}"
    SHELL_DEV_PRIVATE_KEY="${SHELL_DEV_PRIVATE_KEY}" SHELL_DEV_PUBLIC_KEY="${SHELL_DEV_PUBLIC_KEY}")
  # What nearly every test includes, parsed once per program instead of once per file.
  target_precompile_headers(${name} PRIVATE
    <gtest/gtest.h> <gmock/gmock.h>
    <algorithm> <chrono> <filesystem> <fstream> <functional> <map> <memory> <mutex> <optional>
    <sstream> <string> <thread> <vector>)
  # Test names as the programs list them: parameterised cases are named by
  # their generators, where the printed values would carry raw bytes.
  gtest_discover_tests(${name} NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()

# shell_bench(NAME file...): one Google Benchmark program running the
# benchmarks of every file.
function(shell_bench name)
  add_executable(${name} ${ARGN})
  target_compile_options(${name} PRIVATE ${SHELL_WARNINGS})
  target_link_libraries(${name} PRIVATE ShellRuntime benchmark::benchmark benchmark::benchmark_main)
endfunction()
