# One test program per folder under tests/: tests/engine/core builds test_engine_core and links
# the library of the same folder (engine_core); tests/scenarios links the app library.
# Each folder builds on its own, so a change in one does not stop another from testing.
if(CUPCAKE_GTEST_SOURCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${CUPCAKE_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
else()
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)

file(GLOB_RECURSE test_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*.cpp)
set(test_dirs "")
foreach(src ${test_sources})
  get_filename_component(dir ${src} DIRECTORY)
  list(APPEND test_dirs ${dir})
endforeach()
list(REMOVE_DUPLICATES test_dirs)

foreach(dir ${test_dirs})
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${dir})
  string(REPLACE "/" "_" lib ${rel})
  file(GLOB dir_sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  set(exe test_${lib})
  add_executable(${exe} ${dir_sources})
  cupcake_warnings(${exe})
  cupcake_program_includes(${exe})
  if(TARGET ${lib})
    target_link_libraries(${exe} PRIVATE ${lib})
  elseif(rel MATCHES "^scenarios")
    target_link_libraries(${exe} PRIVATE app)
  else()
    string(REGEX REPLACE "_.*" "" top ${lib})
    target_link_libraries(${exe} PRIVATE ${top})
  endif()
  target_link_libraries(${exe} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main)
  # The game loads SDL2_image and SDL2_mixer in modules, on first use; a test that writes its
  # sample pictures or looks at the mixer's channels itself links the library it includes.
  foreach(src ${dir_sources})
    file(STRINGS ${src} sdl_includes REGEX "^#include <SDL_(image|mixer)\\.h>")
    if(sdl_includes MATCHES "SDL_image")
      target_link_libraries(${exe} PRIVATE SDL2_image::SDL2_image)
    endif()
    if(sdl_includes MATCHES "SDL_mixer")
      target_link_libraries(${exe} PRIVATE SDL2_mixer::SDL2_mixer)
    endif()
  endforeach()
  target_compile_definitions(${exe} PRIVATE
    CUPCAKE_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    CUPCAKE_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # No display and no audio device: SDL's dummy drivers. (The audio driver is set by the test
  # presets and scripts/test: a list of variables does not survive the discovery script.)
  gtest_discover_tests(${exe} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy")
endforeach()

# What some test programs need beyond their library.
add_dependencies(test_engine_core cupcake_video)  # the module loader's tests load a real module
if(TARGET kiv-server)
  # The server's tests and the web request tests start the server; the server's tests also play
  # whole games against it (and nginx).
  foreach(test test_server test_engine_net test_services)
    if(TARGET ${test})
      add_dependencies(${test} kiv-server)
    endif()
  endforeach()
  add_dependencies(test_server cupcake)
  # The upload tests answer the game with a scripted collector of their own.
  target_link_libraries(test_services PRIVATE PkgConfig::HTTPLIB)
endif()

include(cmake/Boundaries.cmake)
