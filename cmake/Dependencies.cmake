# System libraries, all from Debian packages installed by scripts/setup.
if(EMSCRIPTEN)
  include(cmake/web/Dependencies.cmake)
  return()
endif()
find_package(PkgConfig REQUIRED)
find_package(SQLite3 REQUIRED)
# SQLite and pugixml are linked in from their static libraries where Debian has them: each shared
# library a program loads costs every start its loading and binding, about 0.6 and 0.3 ms here.
# A SQLite fix then reaches the game with its next build.
find_library(CUPCAKE_SQLITE_STATIC NAMES libsqlite3.a)
if(CUPCAKE_SQLITE_STATIC)
  set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION ${CUPCAKE_SQLITE_STATIC})
  find_package(Threads REQUIRED)
  set_property(TARGET SQLite::SQLite3 APPEND PROPERTY INTERFACE_LINK_LIBRARIES m Threads::Threads ${CMAKE_DL_LIBS})
endif()
find_package(SDL2 REQUIRED)
find_package(SDL2_mixer REQUIRED)
find_package(SDL2_ttf REQUIRED)
find_package(SDL2_image REQUIRED)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(RSVG REQUIRED IMPORTED_TARGET librsvg-2.0)
# A C++ library must be built with the standard library of the build: Debian's pugixml,
# cpp-httplib and GoogleTest are built against libstdc++, so a libc++ build compiles them from
# their sources (scripts/fetch-source pugixml cpp-httplib; GoogleTest's sources come with
# Debian's googletest package).
set(CUPCAKE_PUGIXML_SOURCE "" CACHE PATH "pugixml's source folder, compiled into the build (empty: Debian's library)")
set(CUPCAKE_HTTPLIB_SOURCE "" CACHE PATH "cpp-httplib's source folder, used header-only (empty: Debian's library)")
set(CUPCAKE_GTEST_SOURCE "" CACHE PATH "GoogleTest's source folder, compiled into the build (empty: Debian's library)")
if(CUPCAKE_PUGIXML_SOURCE)
  add_library(cupcake_pugixml STATIC ${CUPCAKE_PUGIXML_SOURCE}/src/pugixml.cpp)
  target_include_directories(cupcake_pugixml SYSTEM PUBLIC ${CUPCAKE_PUGIXML_SOURCE}/src)
  set_target_properties(cupcake_pugixml PROPERTIES POSITION_INDEPENDENT_CODE ON)
  add_library(PkgConfig::PUGIXML ALIAS cupcake_pugixml)
else()
  pkg_check_modules(PUGIXML REQUIRED IMPORTED_TARGET pugixml)
  find_library(CUPCAKE_PUGIXML_STATIC NAMES libpugixml.a HINTS ${PUGIXML_LIBRARY_DIRS})
  if(CUPCAKE_PUGIXML_STATIC)
    set_property(TARGET PkgConfig::PUGIXML PROPERTY INTERFACE_LINK_LIBRARIES ${CUPCAKE_PUGIXML_STATIC})
  endif()
endif()
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libavutil)
find_package(Threads REQUIRED)

# The game's program takes GCC's C++ runtime in itself: loading and binding libstdc++ is about
# 1.5 ms of every start. Not with libc++ (whose static library Debian's clang lacks), under the
# sanitizers (which take the place of its allocation functions), nor with the modules linked in
# (their libraries bring the shared one at start: ICU, under librsvg). Loadable modules keep the
# shared one: their own libraries need it anyway, and what crosses between the program and a
# module (objects behind an interface, std::string) is laid out alike in both and allocated
# through malloc by either.
include(CheckCXXSourceCompiles)
check_cxx_source_compiles("#include <cstddef>\n#ifndef __GLIBCXX__\n#error libc++\n#endif\nint main() {}"
                          CUPCAKE_HAVE_LIBSTDCXX)
if(CUPCAKE_HAVE_LIBSTDCXX AND CUPCAKE_MODULES STREQUAL "LOADABLE" AND NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  set(CUPCAKE_STATIC_CXX_RUNTIME ON)
else()
  set(CUPCAKE_STATIC_CXX_RUNTIME OFF)
endif()
