# A symbolic link from LINK to TARGET, mended where a tree configured before a folder moved
# holds one to the old place (CREATE_LINK cannot replace a link to a folder).
function(fin081_link target link)
  if(IS_SYMLINK ${link})
    file(READ_SYMLINK ${link} old)
    if(old STREQUAL target)
      return()
    endif()
    file(REMOVE ${link})
  endif()
  file(CREATE_LINK ${target} ${link} SYMBOLIC)
endfunction()

# fin081_layer(TARGET FOLDER): the target's headers are reachable as "FOLDER/Header.h", and
# only from targets that link it. FOLDER is named from the folder above the calling
# CMakeLists.txt's own (src/db/CMakeLists.txt names "db", host/CMakeLists.txt "host/sample").
# Each target gets an include root of its own holding a link to its folder, so no source
# folder is ever an include path: an include that points up a layer finds no file and the
# build fails.
function(fin081_layer target folder)
  get_filename_component(base ${CMAKE_CURRENT_SOURCE_DIR} DIRECTORY)
  set(root ${CMAKE_BINARY_DIR}/layers/${target})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  fin081_link(${base}/${folder} ${root}/${folder})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE $<BUILD_INTERFACE:${root}>)
  else()
    target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${root}>)
  endif()
endfunction()

# fin081_layer_headers(TARGET FOLDER HEADERS...): a slice of a layer, for a target that needs
# a few of a layer's pieces but not the rest (nor what the rest links). Its include root holds
# links to those headers alone, so the layer's other headers stay unreachable. Without a
# TARGET already made, the slice is header only (value types, nothing to link).
function(fin081_layer_headers target folder)
  get_filename_component(base ${CMAKE_CURRENT_SOURCE_DIR} DIRECTORY)
  set(root ${CMAKE_BINARY_DIR}/layers/${target})
  foreach(header ${ARGN})
    get_filename_component(parent ${root}/${folder}/${header} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    fin081_link(${base}/${folder}/${header} ${root}/${folder}/${header})
  endforeach()
  if(TARGET ${target})
    target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${root}>)
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE $<BUILD_INTERFACE:${root}>)
  endif()
endfunction()
