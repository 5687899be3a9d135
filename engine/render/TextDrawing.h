#pragma once
// The boundary between the renderer and the text drawing module (libcupcake_text.so,
// engine/render/text), which holds SDL_ttf with FreeType and HarfBuzz, so that a start whose
// texts all come from the raster cache never loads them. Plain types only cross it.
#include <SDL.h>

#include <cstddef>
#include <string>

#include "engine/core/ModuleEntry.h"

namespace ui {

enum class TextAlign;  // engine/ui/Label.h

// One font opened at one pixel size.
class TextFont {
public:
    virtual ~TextFont() = default;
    // `text` (UTF-8) in white, broken into lines at `wrapPx` pixels (0: at its line breaks
    // only), each line placed as `align` says: an ARGB8888 surface the caller frees with
    // SDL_FreeSurface, or null with `error` set.
    virtual SDL_Surface* draw(const std::string& text, int wrapPx, TextAlign align, std::string& error) = 0;
};

// The module's factory: opens the font file of `size` bytes at `bytes`, which the caller keeps
// unchanged while the font lives, at `px` pixels; null with `error` set when it cannot. The
// caller owns the result.
using OpenFontFn = TextFont* (*)(const void* bytes, std::size_t size, int px, std::string* error);
inline constexpr const char* kTextModule = "cupcake_text";
inline constexpr const char* kOpenFontSymbol = "cupcake_open_font";

}  // namespace ui

CUPCAKE_MODULE_ENTRY ui::TextFont* cupcake_open_font(const void* bytes, std::size_t size, int px, std::string* error);
