// The pictures module (libcupcake_pictures.so): SDL2_image's PNG and JPEG reading and PNG
// writing behind engine/media/PictureFiles.h (libpng's own writer at a fast setting where the
// build has libpng). A picture is read by the loader of the type the caller names; SDL_image's
// own guess by content would take any format it knows, SVG included.
#include <SDL.h>
#include <SDL_image.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#ifdef CUPCAKE_FAST_PNG
#include <png.h>
#endif

#include "engine/core/LoadableModule.h"
#include "engine/media/PictureFiles.h"

CUPCAKE_MODULE_INTERFACE_VERSION()

CUPCAKE_MODULE_ENTRY SDL_Surface* cupcake_load_typed_picture(SDL_RWops* rw, int type, std::string* error) {
    SDL_Surface* loaded = nullptr;
    if (type == static_cast<int>(engine::PictureFileType::Png)) loaded = IMG_LoadPNG_RW(rw);
    else if (type == static_cast<int>(engine::PictureFileType::Jpeg)) loaded = IMG_LoadJPG_RW(rw);
    else IMG_SetError("unknown picture type %d", type);
    if (!loaded && error) *error = IMG_GetError();
    SDL_RWclose(rw);
    return loaded;
}

#ifdef CUPCAKE_FAST_PNG
namespace {

// Written with libpng at zlib's fastest level and the "up" filter: about four times as fast as
// SDL2_image's default setting, for files about 40 % larger; the pixels are the same. No C++
// object lives in here, as libpng reports errors with longjmp.
bool writeFastPng(SDL_Surface* rgba, std::FILE* out, char* why, std::size_t whySize) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    png_bytep* rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * static_cast<std::size_t>(rgba->h)));
    if (!png || !info || !rows) {
        std::snprintf(why, whySize, "out of memory");
        png_destroy_write_struct(&png, &info);
        std::free(rows);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        std::snprintf(why, whySize, "the PNG could not be written");
        png_destroy_write_struct(&png, &info);
        std::free(rows);
        return false;
    }
    for (int y = 0; y < rgba->h; ++y)
        rows[y] = static_cast<png_bytep>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
    png_init_io(png, out);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_IHDR(png, info, static_cast<png_uint_32>(rgba->w), static_cast<png_uint_32>(rgba->h), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_set_rows(png, info, rows);
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    std::free(rows);
    return true;
}

}  // namespace
#endif

CUPCAKE_MODULE_ENTRY bool cupcake_save_png(SDL_Surface* surface, const char* file, std::string* error) {
#ifdef CUPCAKE_FAST_PNG
    if (!surface || surface->w <= 0 || surface->h <= 0) {
        if (error) *error = "no pixels to write";
        return false;
    }
    SDL_Surface* rgba = surface->format->format == SDL_PIXELFORMAT_RGBA32
                            ? surface
                            : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) {
        if (error) *error = SDL_GetError();
        return false;
    }
    char why[128] = "";
    std::FILE* out = std::fopen(file, "wb");
    bool ok = out != nullptr;
    if (!out) std::snprintf(why, sizeof why, "%s", std::strerror(errno));
    if (ok) {
        SDL_LockSurface(rgba);
        ok = writeFastPng(rgba, out, why, sizeof why);
        SDL_UnlockSurface(rgba);
    }
    if (out && std::fclose(out) != 0 && ok) {
        ok = false;
        std::snprintf(why, sizeof why, "%s", std::strerror(errno));
    }
    if (rgba != surface) SDL_FreeSurface(rgba);
    if (!ok && error) *error = std::string("cannot write ") + file + ": " + why;
    return ok;
#else
    const bool ok = IMG_SavePNG(surface, file) == 0;
    if (!ok && error) *error = IMG_GetError();
    return ok;
#endif
}
