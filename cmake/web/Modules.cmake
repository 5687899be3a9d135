# The engine's modules in the browser build, all linked into the program: the picture files and
# the sound device as on the desktop; SVG drawing from the rasters the build drew on this machine
# (engine/ui/web, see convert-art.py); web requests through the browser's fetch
# (engine/net/fetch). No video module: FFmpeg is not built for the browser, so the promotion
# video is left out with a log line and the promotion picture shows instead.
cupcake_module(cupcake_svg   engine/ui/web      DEPS SDL2::SDL2 SDL2_image::SDL2_image USED_BY engine_ui
               INTERFACE engine/ui/SvgDrawing.h ENTRIES cupcake_open_svg)
cupcake_module(cupcake_http  engine/net/fetch   USED_BY engine_net
               INTERFACE engine/net/HttpTransport.h ENTRIES cupcake_make_http_transport)
cupcake_module(cupcake_pictures engine/media/pictures DEPS SDL2::SDL2 SDL2_image::SDL2_image USED_BY engine_media
               INTERFACE engine/media/PictureFiles.h ENTRIES cupcake_load_picture cupcake_save_png)
cupcake_module(cupcake_audio engine/platform/audio DEPS SDL2::SDL2 SDL2_mixer::SDL2_mixer USED_BY engine_platform
               ALSO engine/media/WavLength.cpp
               INTERFACE engine/platform/SdlMixerAudio.h ENTRIES cupcake_open_audio)

# The frame wait yields to the page.
target_sources(engine_platform PRIVATE ${CMAKE_SOURCE_DIR}/engine/platform/web/FramePacing.cpp)
set_source_files_properties(${CMAKE_SOURCE_DIR}/engine/platform/FramePacing.cpp PROPERTIES HEADER_FILE_ONLY ON)
