# System libraries, all from Debian packages installed by scripts/setup.
find_package(PkgConfig REQUIRED)
find_package(SQLite3 REQUIRED)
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
endif()
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libavutil)
find_package(Threads REQUIRED)
