# Configuring an unchanged tree again must leave the files it generated as
# they were: a rewritten file, even with the same content, makes the next
# build recompile and relink everything that depends on it. A layer's include
# root must still show exactly what the layer owns when the map changes.
#
#   cmake -DSOURCE_DIR=<repo> -DWORK_DIR=<scratch> -P ConfigureKeepsGeneratedFiles.cmake
#
# Configures a small project with the shell's layer helper: a layer with no
# code gets a generated stub, and a layer with a header gets a link to it in
# its include root. Backdates both, configures again and fails when either was
# written anew; then gives the header to the other layer and fails unless the
# link moved with it.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/src/lib)
file(WRITE ${WORK_DIR}/src/lib/Api.h "#pragma once\n")
file(WRITE ${WORK_DIR}/src/CMakeLists.txt "
cmake_minimum_required(VERSION 3.25)
project(ConfigureTwice LANGUAGES CXX)
set(SHELL_LAYER_MAP \${CMAKE_SOURCE_DIR}/layers.json)
include(${SOURCE_DIR}/cmake/ShellLayers.cmake)
shell_layer(empty)
shell_layer(lib)
")

function(write_map empty_owns)
  file(WRITE ${WORK_DIR}/src/layers.json "{ \"layers\": [
    { \"name\": \"empty\", \"owns\": [${empty_owns}], \"uses\": [] },
    { \"name\": \"lib\", \"owns\": [\"lib/\"], \"uses\": [] } ] }")
endfunction()

function(configure)
  execute_process(COMMAND ${CMAKE_COMMAND} -G Ninja -S ${WORK_DIR}/src -B ${WORK_DIR}/build
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "configure failed: ${errors}")
  endif()
endfunction()

function(modified path out)  # of the path itself, not of what a link points to
  execute_process(COMMAND stat -c %Y ${path} OUTPUT_VARIABLE stamp OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(${out} ${stamp} PARENT_SCOPE)
endfunction()

set(stub ${WORK_DIR}/build/shell_empty_empty.cpp)
set(link ${WORK_DIR}/build/layers/lib/lib/Api.h)
write_map("\"no-code-here/\"")
configure()
foreach(made IN ITEMS ${stub} ${link})
  if(NOT EXISTS ${made})
    message(FATAL_ERROR "configuring made no ${made}")
  endif()
endforeach()
execute_process(COMMAND touch -h -d @1000000000 ${stub} ${link})
configure()
modified(${stub} stub_stamp)
modified(${link} link_stamp)

write_map("\"no-code-here/\", \"lib/Api.\"")
configure()
set(moved ${WORK_DIR}/build/layers/empty/lib/Api.h)
if(EXISTS ${link} OR IS_SYMLINK ${link})
  set(link_left TRUE)
else()
  set(link_left FALSE)
endif()
set(link_moved FALSE)
if(EXISTS ${moved})
  set(link_moved TRUE)
endif()
file(REMOVE_RECURSE ${WORK_DIR})

if(NOT stub_stamp STREQUAL "1000000000")
  message(FATAL_ERROR "configuring again rewrote ${stub}, unchanged")
endif()
if(NOT link_stamp STREQUAL "1000000000")
  message(FATAL_ERROR "configuring again made the link ${link} anew, unchanged")
endif()
if(link_left OR NOT link_moved)
  message(FATAL_ERROR "the header given to another layer kept its link in its old layer's root")
endif()
