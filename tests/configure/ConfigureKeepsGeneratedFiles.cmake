# Configuring an unchanged tree again must leave the files it generated as
# they were: a rewritten file, even with the same content, makes the next
# build recompile and relink everything that depends on it.
#
#   cmake -DSOURCE_DIR=<repo> -DWORK_DIR=<scratch> -P ConfigureKeepsGeneratedFiles.cmake
#
# Configures a small project that uses the shell's area helper (an area with no
# code gets a generated stub), backdates the stub, configures again and fails
# when the stub was written anew.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/src)
file(WRITE ${WORK_DIR}/src/CMakeLists.txt "
cmake_minimum_required(VERSION 3.25)
project(ConfigureTwice LANGUAGES CXX)
include(${SOURCE_DIR}/cmake/ShellArea.cmake)
shell_area(empty_area DIRS no-code-here)
")

function(configure)
  execute_process(COMMAND ${CMAKE_COMMAND} -G Ninja -S ${WORK_DIR}/src -B ${WORK_DIR}/build
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "configure failed: ${errors}")
  endif()
endfunction()

set(stub ${WORK_DIR}/build/empty_area_empty.cpp)
configure()
if(NOT EXISTS ${stub})
  message(FATAL_ERROR "the area with no code got no stub at ${stub}")
endif()
execute_process(COMMAND touch -d @1000000000 ${stub})
configure()
file(TIMESTAMP ${stub} stamp "%s" UTC)
file(REMOVE_RECURSE ${WORK_DIR})
if(NOT stamp STREQUAL "1000000000")
  message(FATAL_ERROR "configuring again rewrote ${stub}, unchanged")
endif()
