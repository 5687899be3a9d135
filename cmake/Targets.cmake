# cupcake_warnings(target): the project's warning set; errors when CUPCAKE_WERROR is on (CI).
function(cupcake_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  if(CUPCAKE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# cupcake_library(name dir [RECURSE] [DEPS libs...] [EXCLUDE files...])
# A static library of every .cpp in dir (and below it with RECURSE). A folder that has no
# sources yet becomes an interface library, so later work only adds files.
function(cupcake_library name dir)
  cmake_parse_arguments(ARG "RECURSE" "" "DEPS;EXCLUDE" ${ARGN})
  if(ARG_RECURSE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  endif()
  foreach(excluded ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/${dir}/${excluded})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    cupcake_warnings(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# cupcake_module(name dir DEPS libs... [USED_BY targets...] [ALSO files...])
# A loadable module lib<name>.so of every .cpp in dir (and the plain files ALSO names), put
# beside the executable (see engine/core/LoadableModule.h). Only its entry points are exported.
# USED_BY names the libraries that load it, so whatever links them has the module built too.
function(cupcake_module name dir)
  cmake_parse_arguments(ARG "" "" "DEPS;USED_BY;ALSO" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  foreach(file ${ARG_ALSO})
    list(APPEND sources ${CMAKE_SOURCE_DIR}/${file})
  endforeach()
  add_library(${name} MODULE ${sources})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  # Every library a module needs is named in its own entry, so it loads in any program.
  target_link_options(${name} PRIVATE -Wl,--no-undefined)
  cupcake_warnings(${name})
  foreach(user ${ARG_USED_BY})
    add_dependencies(${user} ${name})
  endforeach()
endfunction()
