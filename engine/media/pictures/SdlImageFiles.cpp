// The pictures module (libcupcake_pictures.so): SDL2_image's PNG and JPEG reading and PNG
// writing behind engine/media/PictureFiles.h (where the build has libpng: its own writer at a
// fast setting, and for a frame's rows the same file compressed in slices at once, SlicedPng.h). A picture is read by
// the loader of the type the caller names; SDL_image's own guess by content would take any format it knows, SVG
// included.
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

#include <functional>

#include "engine/media/pictures/SlicedPng.h"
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

// Opens `file`, writes the picture into it with `write` and closes it; a failure at any step is
// said in `error`.
bool writePngFile(const char* file, std::string* error, const std::function<bool(std::FILE*, std::string&)>& write) {
    std::string why;
    std::FILE* out = std::fopen(file, "wb");
    bool ok = out != nullptr;
    if (!out) why = std::strerror(errno);
    if (ok) ok = write(out, why);
    if (out && std::fclose(out) != 0 && ok) {
        ok = false;
        why = std::strerror(errno);
    }
    if (!ok && error) *error = std::string("cannot write ") + file + ": " + why;
    return ok;
}

struct MemoryReader {
    const std::uint8_t* at;
    std::size_t left;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t count) {
    auto* from = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (count > from->left) png_error(png, "the PNG ends early");
    std::memcpy(out, from->at, count);
    from->at += count;
    from->left -= count;
}

// libpng's errors are said in the reason given back, not on the standard error stream.
struct ReadErrors {
    char* why;
    std::size_t whySize;
};

[[noreturn]] void readFailed(png_structp png, png_const_charp message) {
    const auto* errors = static_cast<const ReadErrors*>(png_get_error_ptr(png));
    std::snprintf(errors->why, errors->whySize, "broken PNG picture (%s)", message);
    png_longjmp(png, 1);
}

void readWarned(png_structp, png_const_charp) {}

// readRgbaPng's work; `rgba` lives in the caller, so nothing of this frame needs unwinding when
// libpng jumps back with an error.
int readRgbaPngRows(const std::uint8_t* bytes, std::size_t size, std::vector<std::uint8_t>* rgba, int* width,
                    int* height, char* why, std::size_t whySize) {
    ReadErrors errors{why, whySize};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &errors, readFailed, readWarned);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Set after setjmp and read when libpng jumps back: volatile keeps its value.
    png_bytep* volatile rows = nullptr;
    if (!png || !info) {
        std::snprintf(why, whySize, "out of memory");
        png_destroy_read_struct(&png, &info, nullptr);
        return -1;
    }
    if (setjmp(png_jmpbuf(png))) {  // the reason is given already
        png_destroy_read_struct(&png, &info, nullptr);
        std::free(rows);
        return -1;
    }
    MemoryReader reader{bytes, size};
    png_set_read_fn(png, &reader, readFromMemory);
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    if (png_get_bit_depth(png, info) != 8 || png_get_color_type(png, info) != PNG_COLOR_TYPE_RGBA ||
        png_get_interlace_type(png, info) != PNG_INTERLACE_NONE || w == 0 || h == 0 || w > 0x7fffu * 4 ||
        h > 0x7fffu * 4) {
        png_destroy_read_struct(&png, &info, nullptr);
        return 0;
    }
    png_bytep* const list = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * h));
    rows = list;
    if (!list) png_error(png, "out of memory");
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    rgba->resize(row * h);
    // The file's top row goes last: row 0 of the buffer is the bottom one.
    for (png_uint_32 y = 0; y < h; ++y) list[y] = rgba->data() + row * (h - 1 - y);
    png_read_image(png, list);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::free(rows);
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return 1;
}

}  // namespace
#endif

CUPCAKE_MODULE_ENTRY int cupcake_read_rgba_png(const std::uint8_t* bytes, std::size_t size,
                                               std::vector<std::uint8_t>* rgba, int* width, int* height,
                                               std::string* error) {
#ifdef CUPCAKE_FAST_PNG
    char why[128] = "";
    const int read = readRgbaPngRows(bytes, size, rgba, width, height, why, sizeof why);
    if (read < 0 && error) *error = why;
    return read;
#else
    (void)bytes, (void)size, (void)rgba, (void)width, (void)height, (void)error;
    return 0;  // SDL2_image reads every PNG here
#endif
}

CUPCAKE_MODULE_ENTRY bool cupcake_save_png_rows(const std::uint8_t* rows, int width, int height, bool bgra,
                                                bool bottomUp, const char* file, std::string* error) {
    if (!rows || width <= 0 || height <= 0) {
        if (error) *error = "no pixels to write";
        return false;
    }
    const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(width) * 4;
#ifdef CUPCAKE_FAST_PNG
    // Compressed in slices at once: a shot's rows are lent by the frame the game draws next,
    // and a saved cupcake is written on the game's thread while the player waits. A picture
    // kept bottom-up is read where it lies, from its last row back, with no turned copy; the
    // slices cost about a megabyte beside it at a full-screen picture (their zlib states and
    // the compressed bytes of all but the first).
    const std::uint8_t* top = bottomUp ? rows + row * (height - 1) : rows;
    const std::ptrdiff_t pitch = bottomUp ? -row : row;
    return writePngFile(file, error, [&](std::FILE* out, std::string& why) {
        return engine::png::writeSlicedPng(top, width, height, pitch, bgra, engine::png::slicesFor(width, height), out,
                                           why);
    });
#else
    const Uint32 format = bgra ? SDL_PIXELFORMAT_BGRA32 : SDL_PIXELFORMAT_RGBA32;
    SDL_Surface* surface = nullptr;
    if (bottomUp) {
        // SDL's surfaces keep their top row first: the rows are turned over into one.
        surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format);
        if (surface)
            for (int y = 0; y < height; ++y)
                std::memcpy(
                    static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(surface->pitch) * y,
                    rows + row * (height - 1 - y), static_cast<std::size_t>(row));
    } else {
        // SDL only reads the rows to convert them.
        surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rows), width, height, 32,
                                                     static_cast<int>(row), format);
    }
    if (!surface) {
        if (error) *error = SDL_GetError();
        return false;
    }
    const bool ok = IMG_SavePNG(surface, file) == 0;
    if (!ok && error) *error = IMG_GetError();
    SDL_FreeSurface(surface);
    return ok;
#endif
}
