# The engine's modules of the browser build that differ from the desktop's (all are linked into
# the program there; the picture files and the sound device are the desktop's): SVG drawing from
# the rasters the build drew on this machine (engine/pictures/web, see convert-art.py); web
# requests through the browser's fetch (engine/net/fetch). No video module: FFmpeg is not built
# for the browser, so the promotion video is left out with a line in the log and the game plays
# on.
cupcake_module(cupcake_svg   engine/pictures/web DEPS SDL2::SDL2 SDL2_image::SDL2_image USED_BY engine_pictures
               INTERFACE engine/pictures/SvgDrawing.h ENTRIES cupcake_open_svg)
cupcake_module(cupcake_http  engine/net/fetch   USED_BY engine_net
               INTERFACE engine/net/HttpTransport.h ENTRIES cupcake_make_http_transport)

# The frame wait yields to the page.
target_sources(engine_platform PRIVATE ${CMAKE_SOURCE_DIR}/engine/platform/web/FramePacing.cpp)
set_source_files_properties(${CMAKE_SOURCE_DIR}/engine/platform/FramePacing.cpp PROPERTIES HEADER_FILE_ONLY ON)
