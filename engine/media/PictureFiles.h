#pragma once
// PNG and JPEG files read and written with SDL2_image, which lives in the pictures module
// (libcupcake_pictures.so, engine/media/pictures) loaded on first use: a start that neither
// downloads a promotion picture nor writes a screenshot does not load SDL2_image's libraries.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/ModuleEntry.h"
#include "engine/core/Platform.h"

struct SDL_RWops;
struct SDL_Surface;

namespace engine {

enum class PictureFileType { Png = 1, Jpeg = 2 };

// Decodes the picture `rw` reads as `type` and nothing else (and closes `rw`, whatever
// happens); null with `error` set when it cannot. The caller frees the surface.
SDL_Surface* loadPictureFile(SDL_RWops* rw, PictureFileType type, std::string& error);
// Decodes a PNG of 8-bit RGBA rows, not interlaced (what the game saves), straight into `rgba`
// (width x height, row 0 at the bottom: a texture's layout), with no picture-sized buffer in
// between. Returns 1 when decoded, 0 when the PNG is of another kind (nothing is changed: read
// it with loadPictureFile), -1 with `error` set when it is broken or the pictures module is not
// there. `bytes` must hold the whole file, and its size be one checkPicture took: the rows the
// header asks for are made.
int readRgbaPng(const std::uint8_t* bytes, std::size_t size, std::vector<std::uint8_t>& rgba, int& width, int& height,
                std::string& error);
// Writes width x height RGBA pixels with row 0 at the bottom (a texture's or a screen's
// layout) as a PNG file, reading the rows where they lie (no copy of the picture is made where
// the build has libpng); false with `error` set when it cannot (no pixels, a bad size, a file
// that cannot be written).
bool savePngPixels(const std::uint8_t* rgba, int width, int height, const std::filesystem::path& file,
                   std::string& error);
// Writes a frame's rows (FrameRows: top row first, RGBA or BGRA) as a PNG file, converting to
// the file's RGBA as it goes; false with `error` set when it cannot. Safe on any thread.
bool savePngRows(const FrameRows& rows, const std::filesystem::path& file, std::string& error);

// The module's entry points.
using LoadPictureFn = SDL_Surface* (*)(SDL_RWops* rw, int type, std::string* error);  // type: PictureFileType
inline constexpr const char* kPicturesModule = "cupcake_pictures";
inline constexpr const char* kLoadPictureSymbol = "cupcake_load_typed_picture";
// rows: width * 4 bytes each, the top row first (bottomUp: the bottom row first); bgra: B, G,
// R, A bytes instead of R, G, B, A.
using SavePngRowsFn = bool (*)(const std::uint8_t* rows, int width, int height, bool bgra, bool bottomUp,
                               const char* file, std::string* error);
inline constexpr const char* kSavePngRowsSymbol = "cupcake_save_png_rows";
using ReadRgbaPngFn = int (*)(const std::uint8_t* bytes, std::size_t size, std::vector<std::uint8_t>* rgba, int* width,
                              int* height, std::string* error);
inline constexpr const char* kReadRgbaPngSymbol = "cupcake_read_rgba_png";

}  // namespace engine

CUPCAKE_MODULE_ENTRY SDL_Surface* cupcake_load_typed_picture(SDL_RWops* rw, int type, std::string* error);
CUPCAKE_MODULE_ENTRY int cupcake_read_rgba_png(const std::uint8_t* bytes, std::size_t size,
                                               std::vector<std::uint8_t>* rgba, int* width, int* height,
                                               std::string* error);
CUPCAKE_MODULE_ENTRY bool cupcake_save_png_rows(const std::uint8_t* rows, int width, int height, bool bgra,
                                                bool bottomUp, const char* file, std::string* error);
