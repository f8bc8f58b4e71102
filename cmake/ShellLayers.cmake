# shell_layer(NAME [OUTSIDE_RUNTIME] [DEPS target...])
# Declares the layer NAME of the layer map (cmake/ShellLayers.json, or the
# file SHELL_LAYER_MAP names) as the object library shell_<NAME> ("-" read as
# "_"), made of every .cpp the layer owns. Sources are globbed, so adding a
# file needs no CMake edit.
#
# Includes are written from the source root ("Engine/Core/Object.h"), so each
# layer has an include root of its own, <build>/layers/<NAME>: a link to each
# header the layer owns, at the header's path, and to the generated headers
# the map gives it. The library puts that root on its public include path and
# links the libraries of the layers it uses, so it sees their headers and its
# own and no others: including any other header fails to compile. The sources
# of the folders a 'partly_uses' entry lists also see that layer's root.
# tools/layering checks the same map, also for the includes the build cannot
# tell apart (relative ones, folders inside a layer).
#
# Layers are object libraries linked into the one shared runtime (SHELL_LAYERS
# lists them): static archives would drop objects that only register
# themselves, and several shared objects would hold process-wide state more
# than once. OUTSIDE_RUNTIME leaves a layer out of that list.
if(NOT SHELL_LAYER_MAP)
  set(SHELL_LAYER_MAP ${CMAKE_SOURCE_DIR}/cmake/ShellLayers.json)
endif()
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${SHELL_LAYER_MAP})
file(READ ${SHELL_LAYER_MAP} SHELL_LAYER_JSON)
set(SHELL_LAYERS "" CACHE INTERNAL "")

# The items of the JSON array at the given member path of the map; none when
# the member is absent.
function(shell_layer_json_list out)
  string(JSON count ERROR_VARIABLE missing LENGTH "${SHELL_LAYER_JSON}" ${ARGN})
  set(items "")
  if(NOT missing AND count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
      string(JSON item GET "${SHELL_LAYER_JSON}" ${ARGN} ${i})
      list(APPEND items "${item}")
    endforeach()
  endif()
  set(${out} "${items}" PARENT_SCOPE)
endfunction()

# Every entry of every layer's 'owns', beside the layer that owns it: a path
# belongs to the layer of its longest entry.
set(SHELL_LAYER_ENTRIES "")
set(SHELL_LAYER_ENTRY_OWNERS "")
string(JSON shell_layer_count LENGTH "${SHELL_LAYER_JSON}" layers)
math(EXPR shell_layer_last "${shell_layer_count} - 1")
foreach(i RANGE ${shell_layer_last})
  string(JSON name GET "${SHELL_LAYER_JSON}" layers ${i} name)
  set(SHELL_LAYER_INDEX_${name} ${i})
  shell_layer_json_list(entries layers ${i} owns)
  foreach(entry IN LISTS entries)
    list(APPEND SHELL_LAYER_ENTRIES ${entry})
    list(APPEND SHELL_LAYER_ENTRY_OWNERS ${name})
  endforeach()
endforeach()

function(shell_layer_target out name)
  string(REPLACE "-" "_" id ${name})
  set(${out} shell_${id} PARENT_SCOPE)
endfunction()

function(shell_layer_owner out path)
  set(owner "")
  set(longest -1)
  foreach(entry layer IN ZIP_LISTS SHELL_LAYER_ENTRIES SHELL_LAYER_ENTRY_OWNERS)
    string(FIND "${path}" "${entry}" at)
    string(LENGTH "${entry}" length)
    if(at EQUAL 0 AND length GREATER longest)
      set(owner ${layer})
      set(longest ${length})
    endif()
  endforeach()
  set(${out} ${owner} PARENT_SCOPE)
endfunction()

# A symbolic link at LINK to TARGET, left alone when it is already so: a link
# made anew would look changed to whatever watches the tree.
function(shell_layer_link target link)
  if(IS_SYMLINK ${link})
    file(READ_SYMLINK ${link} current)
    if(current STREQUAL target)
      return()
    endif()
    file(REMOVE ${link})
  endif()
  get_filename_component(folder ${link} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  file(CREATE_LINK ${target} ${link} SYMBOLIC)
endfunction()

function(shell_layer name)
  cmake_parse_arguments(A "OUTSIDE_RUNTIME" "" "DEPS" ${ARGN})
  if(NOT DEFINED SHELL_LAYER_INDEX_${name})
    message(FATAL_ERROR "${SHELL_LAYER_MAP} has no layer '${name}'")
  endif()
  set(index ${SHELL_LAYER_INDEX_${name}})
  shell_layer_target(target ${name})
  set(root ${CMAKE_BINARY_DIR}/layers/${name})

  # What the layer owns: the files below its entries, less those a longer
  # entry of another layer claims.
  shell_layer_json_list(entries layers ${index} owns)
  set(found "")
  foreach(entry IN LISTS entries)
    if(entry MATCHES "/$")
      file(GLOB_RECURSE files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${entry}*.h ${CMAKE_SOURCE_DIR}/${entry}*.cpp)
    else()
      file(GLOB files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${entry}*)
      list(FILTER files INCLUDE REGEX "\\.(h|cpp)$")
    endif()
    list(APPEND found ${files})
  endforeach()
  set(sources "")
  set(links "")
  foreach(file IN LISTS found)
    file(RELATIVE_PATH path ${CMAKE_SOURCE_DIR} ${file})
    shell_layer_owner(owner ${path})
    if(NOT owner STREQUAL name)
      continue()
    endif()
    if(path MATCHES "\\.cpp$")
      list(APPEND sources ${file})
    else()
      shell_layer_link(${file} ${root}/${path})
      list(APPEND links ${root}/${path})
    endif()
  endforeach()
  shell_layer_json_list(generated layers ${index} generated)
  foreach(header IN LISTS generated)
    if(NOT header MATCHES "[*?]")  # patterns (protocol headers) come with their generator's target
      shell_layer_link(${CMAKE_BINARY_DIR}/generated/${header} ${root}/${header})
      list(APPEND links ${root}/${header})
    endif()
  endforeach()
  # Links of headers the layer owns no longer, so the root shows what it owns now.
  file(GLOB_RECURSE present LIST_DIRECTORIES false ${root}/*)
  list(REMOVE_ITEM present ${links})
  if(present)
    file(REMOVE ${present})
  endif()

  if(NOT sources)
    # A layer with no code yet still needs one translation unit.
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${target}_empty.cpp)
    file(CONFIGURE OUTPUT ${stub} CONTENT "// this layer has no code yet\n")
    set(sources ${stub})
  endif()
  add_library(${target} OBJECT ${sources})
  file(MAKE_DIRECTORY ${root})
  target_include_directories(${target} PUBLIC ${root})
  target_compile_options(${target} PRIVATE ${SHELL_WARNINGS})
  shell_layer_json_list(uses layers ${index} uses)
  foreach(used IN LISTS uses)
    shell_layer_target(used_target ${used})
    target_link_libraries(${target} PUBLIC ${used_target})
  endforeach()
  target_link_libraries(${target} PUBLIC ${A_DEPS})

  string(JSON partly_count ERROR_VARIABLE missing LENGTH "${SHELL_LAYER_JSON}" layers ${index} partly_uses)
  if(NOT missing AND partly_count GREATER 0)
    math(EXPR last "${partly_count} - 1")
    foreach(i RANGE ${last})
      string(JSON used MEMBER "${SHELL_LAYER_JSON}" layers ${index} partly_uses ${i})
      shell_layer_json_list(folders layers ${index} partly_uses ${used})
      foreach(folder IN LISTS folders)
        foreach(source IN LISTS sources)
          string(FIND "${source}" "${CMAKE_SOURCE_DIR}/${folder}" at)
          if(at EQUAL 0)
            set_property(SOURCE ${source} APPEND PROPERTY INCLUDE_DIRECTORIES ${CMAKE_BINARY_DIR}/layers/${used})
          endif()
        endforeach()
      endforeach()
    endforeach()
  endif()

  if(NOT A_OUTSIDE_RUNTIME)
    set(SHELL_LAYERS ${SHELL_LAYERS} ${target} CACHE INTERNAL "")
  endif()
endfunction()
