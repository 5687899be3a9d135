# The browser build's libraries: the SDL2 family, FreeType, SQLite and pugixml built for
# WebAssembly by scripts/web-libraries (scripts/setup web) into its cache folder. They stand in
# under the names the desktop build finds its system libraries by.
set(CUPCAKE_WEB_SYSROOT "$ENV{HOME}/.cache/cupcake-web/sysroot" CACHE PATH "The browser build's libraries")
if(NOT EXISTS ${CUPCAKE_WEB_SYSROOT}/built)
  message(FATAL_ERROR "No libraries for the browser in ${CUPCAKE_WEB_SYSROOT}: run scripts/setup web")
endif()

function(cupcake_web_library target file)
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES
    IMPORTED_LOCATION ${CUPCAKE_WEB_SYSROOT}/lib/${file}
    INTERFACE_INCLUDE_DIRECTORIES "${CUPCAKE_WEB_SYSROOT}/include;${CUPCAKE_WEB_SYSROOT}/include/SDL2")
  if(ARGN)
    set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${ARGN}")
  endif()
endfunction()

cupcake_web_library(SDL2::SDL2 libSDL2.a)
cupcake_web_library(cupcake_web_freetype libfreetype.a)
cupcake_web_library(SDL2_ttf::SDL2_ttf libSDL2_ttf.a SDL2::SDL2 cupcake_web_freetype)
cupcake_web_library(SDL2_image::SDL2_image libSDL2_image.a SDL2::SDL2)
cupcake_web_library(SDL2_mixer::SDL2_mixer libSDL2_mixer.a SDL2::SDL2)
cupcake_web_library(SQLite::SQLite3 libsqlite3.a)
cupcake_web_library(PkgConfig::PUGIXML libpugixml.a)
# The page is single-threaded: no threads library to link.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
# The standard headers the browser toolchain's libc++ lacks.
include_directories(SYSTEM ${CMAKE_SOURCE_DIR}/cmake/web/include)
# Through those names the compiler reaches std::experimental, and says so each time.
add_compile_options(-Wno-deprecated-experimental-coroutine)
