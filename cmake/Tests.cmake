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
  if(TARGET ${lib})
    target_link_libraries(${exe} PRIVATE ${lib})
  elseif(rel MATCHES "^scenarios")
    target_link_libraries(${exe} PRIVATE app)
  else()
    string(REGEX REPLACE "_.*" "" top ${lib})
    target_link_libraries(${exe} PRIVATE ${top})
  endif()
  # Tests read and write their sample pictures with SDL2_image and look at SDL_mixer's channels
  # themselves (the game loads both in modules, on first use).
  target_link_libraries(${exe} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main SDL2_image::SDL2_image
                        SDL2_mixer::SDL2_mixer)
  target_compile_definitions(${exe} PRIVATE
    CUPCAKE_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    CUPCAKE_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # No display and no audio device: SDL's dummy drivers. (The audio driver is set by the test
  # presets and scripts/test: a list of variables does not survive the discovery script.)
  gtest_discover_tests(${exe} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy")
endforeach()
