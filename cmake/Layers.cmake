# fin081_layer(TARGET FOLDER): the target's headers are reachable as "FOLDER/Header.h", and
# only from targets that link it. Each target gets an include root of its own holding a link
# to its folder, so the source root is never an include path: an include that points up a
# layer finds no file and the build fails.
function(fin081_layer target folder)
  set(root ${CMAKE_BINARY_DIR}/layers/${target})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT EXISTS ${root}/${folder})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE $<BUILD_INTERFACE:${root}>)
  else()
    target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${root}>)
  endif()
endfunction()

# fin081_layer_headers(TARGET FOLDER HEADERS...): a header-only slice of a layer, for a target
# that needs a layer's value types but none of its code (nothing to link). Its include root
# holds links to those headers alone, so the layer's other headers stay unreachable.
function(fin081_layer_headers target folder)
  set(root ${CMAKE_BINARY_DIR}/layers/${target})
  foreach(header ${ARGN})
    get_filename_component(parent ${root}/${folder}/${header} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT EXISTS ${root}/${folder}/${header})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder}/${header} ${root}/${folder}/${header} SYMBOLIC)
    endif()
  endforeach()
  add_library(${target} INTERFACE)
  target_include_directories(${target} INTERFACE $<BUILD_INTERFACE:${root}>)
endfunction()
