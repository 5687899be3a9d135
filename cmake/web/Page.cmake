# The browser build's page: cupcake.html (engine/platform/web/shell.html), cupcake.js with the
# page's own side in front (engine/platform/web/page.js), cupcake.wasm, and cupcake.data, the
# package of the art (converted at build time, never kept in the repository), sounds, fonts and
# demo scripts, preloaded into the page's file system as /assets and /demo.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
file(GLOB_RECURSE web_art_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set(web_assets ${CMAKE_BINARY_DIR}/web-assets)
add_custom_command(
  OUTPUT ${web_assets}.stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${web_assets}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/web/convert-art.py ${CMAKE_SOURCE_DIR}/assets ${web_assets}
          --densities 1,2 --jobs 4
  COMMAND ${CMAKE_COMMAND} -E touch ${web_assets}.stamp
  DEPENDS ${web_art_sources} ${CMAKE_SOURCE_DIR}/cmake/web/convert-art.py
  COMMENT "Drawing the art for the browser"
  VERBATIM)
add_custom_target(cupcake_web_assets DEPENDS ${web_assets}.stamp)
add_dependencies(cupcake cupcake_web_assets)

set(page ${CMAKE_SOURCE_DIR}/engine/platform/web)
file(GLOB web_demo_scripts CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/demo/*)
set_target_properties(cupcake PROPERTIES
  LINK_DEPENDS "${page}/shell.html;${page}/page.js;${page}/library.js;${web_assets}.stamp;${web_demo_scripts}")
target_link_options(cupcake PRIVATE
  # The page is single-threaded and its memory grows with the game's pictures.
  "SHELL:-s ALLOW_MEMORY_GROWTH=1" "SHELL:-s INITIAL_MEMORY=64MB"
  # The frame loop waits for the page's next animation frame (engine/platform/web/FramePacing.cpp)
  # by unwinding and rewinding its stack; only the direct calls from main() down to that wait
  # are instrumented.
  "SHELL:-s ASYNCIFY=1" "SHELL:-s ASYNCIFY_IGNORE_INDIRECT=1" "SHELL:-s ASYNCIFY_STACK_SIZE=65536"
  # The end of a script is the end of the run: its status reaches the page (Module.onExit).
  "SHELL:-s EXIT_RUNTIME=1"
  # SDL2's audio calls back into the program through dynCall and resumes the page's audio at
  # the player's first touch or key through autoResumeAudioContext (browsers start sound only
  # from a gesture), both from its own JavaScript: the linker keeps those functions only when
  # asked (from a file: CMake's escaping mangles a "$" on the command line).
  "SHELL:-s DEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/cmake/web/library-functions.json"
  "SHELL:-s FORCE_FILESYSTEM=1" -lidbfs.js "SHELL:--js-library ${page}/library.js"
  "SHELL:--preload-file ${web_assets}@/assets" "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/demo@/demo"
  "SHELL:--pre-js ${page}/page.js")
# The page itself is written here: Debian's emcc 3.1.6 fails when it makes one (its HTML
# minifier is called with a list inside the command).
file(READ ${page}/shell.html shell)
string(REPLACE "{{{ SCRIPT }}}" "<script async src=\"cupcake.js\"></script>" shell "${shell}")
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/cupcake.html CONTENT "${shell}" @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${page}/shell.html)
