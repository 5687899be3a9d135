# cupcake_warnings(target): the project's warning set; errors when CUPCAKE_WERROR is on (CI).
function(cupcake_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  if(CUPCAKE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Include boundaries: no target has the source tree as an include directory. Each library has
# an include root of its own, ${CMAKE_BINARY_DIR}/include-roots/NAME, holding a link to its own
# folder only (include-roots/engine_ui/engine/ui -> engine/ui), and passes it on to what links
# it. So a file sees the folders of the libraries its library links, directly or through
# others, and an include that points the wrong way (the engine reaching into game/, ui into
# render/) is not found. The boundary tests (cmake/Boundaries.cmake) show it.

# cupcake_include_root(target dirs...): the include root of `target`, with a link to each of
# `dirs` (paths from the source root), in the variable `cupcake_root`.
function(cupcake_include_root target)
  set(root ${CMAKE_BINARY_DIR}/include-roots/${target})
  foreach(dir ${ARGN})
    get_filename_component(parent ${root}/${dir} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${dir} ${root}/${dir} SYMBOLIC)
  endforeach()
  set(cupcake_root ${root} PARENT_SCOPE)
endfunction()

# cupcake_program_includes(target): a program that is no library (a test, a benchmark, a fuzz
# target) sees the folders of the libraries it links and the folders of such programs.
function(cupcake_program_includes target)
  cupcake_include_root(programs bench fuzz soak tests)
  target_include_directories(${target} PRIVATE ${cupcake_root})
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
  cupcake_include_root(${name} ${dir})
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${cupcake_root})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    cupcake_warnings(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${cupcake_root})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# cupcake_module(name dir DEPS libs... INTERFACE header ENTRIES symbols... [USED_BY targets...]
#                [ALSO files...])
# A loadable module lib<name>.so of every .cpp in dir (and the plain files ALSO names), put
# beside the executable (see engine/core/LoadableModule.h). Only its entry points are exported:
# ENTRIES names them, INTERFACE is the header that declares them. USED_BY names the libraries
# that load it, so whatever links them has the module built too.
# With CUPCAKE_MODULES=STATIC the module is a static library instead, linked into every program
# through the table of entry points cupcake_link_modules() writes (the ALSO files are then the
# USED_BY libraries' own). A module sees the folders its USED_BY libraries see.
function(cupcake_module name dir)
  cmake_parse_arguments(ARG "" "INTERFACE" "DEPS;USED_BY;ALSO;ENTRIES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  if(CUPCAKE_MODULES STREQUAL "STATIC")
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} ${ARG_USED_BY})
    cupcake_warnings(${name})
    set_property(GLOBAL APPEND PROPERTY CUPCAKE_LINKED_MODULES ${name})
    set_property(GLOBAL APPEND PROPERTY CUPCAKE_LINKED_HEADERS ${ARG_INTERFACE})
    foreach(entry ${ARG_ENTRIES})
      set_property(GLOBAL APPEND PROPERTY CUPCAKE_LINKED_ENTRIES "${name}:${entry}")
    endforeach()
    return()
  endif()
  foreach(file ${ARG_ALSO})
    list(APPEND sources ${CMAKE_SOURCE_DIR}/${file})
  endforeach()
  add_library(${name} MODULE ${sources})
  foreach(user ${ARG_USED_BY})
    target_include_directories(${name} PRIVATE $<TARGET_PROPERTY:${user},INTERFACE_INCLUDE_DIRECTORIES>)
  endforeach()
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  # Every library a module needs is named in its own entry, so it loads in any program. (Not
  # in the fuzzing build: clang leaves the sanitizer runtime to the program that loads it.)
  if(NOT CUPCAKE_LIBFUZZER)
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endif()
  cupcake_warnings(${name})
  foreach(user ${ARG_USED_BY})
    add_dependencies(${user} ${name})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY CUPCAKE_LOADABLE_MODULES ${name})
endfunction()

# cupcake_link_modules(loader): with CUPCAKE_MODULES=STATIC, writes the table of every module's
# entry points and links it, with the modules, into the library `loader` (the one that holds
# LoadableModule). Call it after the last cupcake_module().
function(cupcake_link_modules loader)
  if(NOT CUPCAKE_MODULES STREQUAL "STATIC")
    return()
  endif()
  get_property(modules GLOBAL PROPERTY CUPCAKE_LINKED_MODULES)
  get_property(headers GLOBAL PROPERTY CUPCAKE_LINKED_HEADERS)
  get_property(entries GLOBAL PROPERTY CUPCAKE_LINKED_ENTRIES)
  set(text "// Written by cupcake_link_modules() (cmake/Targets.cmake): the entry points of the modules\n")
  string(APPEND text "// linked into the program.\n#include \"engine/core/LoadableModule.h\"\n")
  foreach(header ${headers})
    string(APPEND text "#include \"${header}\"\n")
  endforeach()
  string(APPEND text "\nconst engine::LoadableModule::LinkedEntry engine::LoadableModule::kLinkedEntries[] = {\n")
  foreach(entry ${entries})
    string(REPLACE ":" ";" parts ${entry})
    list(GET parts 0 module)
    list(GET parts 1 symbol)
    string(APPEND text "    {\"${module}\", \"${symbol}\", reinterpret_cast<void (*)()>(&::${symbol})},\n")
  endforeach()
  string(APPEND text "    {nullptr, nullptr, nullptr},\n};\n")
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/LinkedModules.cpp CONTENT "${text}")
  add_library(engine_linked_modules STATIC ${CMAKE_BINARY_DIR}/generated/LinkedModules.cpp)
  target_link_libraries(engine_linked_modules PUBLIC ${modules})
  cupcake_warnings(engine_linked_modules)
  # Linked only: the modules see the libraries that use them, and those must not see back
  # through the loader into every folder of the engine.
  target_link_libraries(${loader} PUBLIC $<LINK_ONLY:engine_linked_modules>)
  # The modules use the engine's libraries and the engine the modules: a cycle of static
  # libraries, which the link line repeats.
  set_property(TARGET ${loader} PROPERTY LINK_INTERFACE_MULTIPLICITY 3)
endfunction()
