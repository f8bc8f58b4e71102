# shell_test(NAME DIRS dir... [ALONE regex]): one GoogleTest program from
# every .cpp below the folders, linked against the shell runtime and
# registered with CTest a suite per entry (see ShellTestList.cmake); the
# suites whose names match ALONE get an entry per case.
function(shell_test name)
  cmake_parse_arguments(A "" "ALONE" "DIRS;DEPS" ${ARGN})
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
  # A CTest entry per suite, or per case for the suites ALONE matches; the
  # list is taken from the program once it is built.
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_tests.cmake")
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} "-DPROGRAM=$<TARGET_FILE:${name}>" "-DOUT=${list_file}"
            "-DDIR=${CMAKE_CURRENT_BINARY_DIR}" "-DALONE=${A_ALONE}" -DTIMEOUT=120
            "-DTMPDIR=${SHELL_TEST_TMPDIR}"
            -P ${CMAKE_SOURCE_DIR}/cmake/ShellTestList.cmake
    BYPRODUCTS ${list_file} VERBATIM)
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/ShellTestList.cmake)
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake")
  file(CONFIGURE OUTPUT ${include_file} CONTENT "if(EXISTS [==[${list_file}]==])
  include([==[${list_file}]==])
else()
  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# shell_bench(NAME file...): one Google Benchmark program running the
# benchmarks of every file.
function(shell_bench name)
  add_executable(${name} ${ARGN})
  target_compile_options(${name} PRIVATE ${SHELL_WARNINGS})
  target_link_libraries(${name} PRIVATE ShellRuntime benchmark::benchmark benchmark::benchmark_main)
endfunction()
