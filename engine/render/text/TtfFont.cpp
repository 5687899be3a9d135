// The text drawing module (libcupcake_text.so): SDL_ttf behind ui::TextFont. Loaded by the
// renderer the first time a text is not in the raster cache.
#include <SDL_ttf.h>

#include <climits>

#include "engine/core/LoadableModule.h"
#include "engine/render/TextDrawing.h"
#include "engine/ui/Label.h"

namespace ui {

namespace {

// SDL_ttf counts its starts: each font holds one, and the library ends with the last font.
class TtfFont final : public TextFont {
public:
    explicit TtfFont(TTF_Font* font) : font_(font) {}
    ~TtfFont() override {
        TTF_CloseFont(font_);
        TTF_Quit();
    }
    TtfFont(const TtfFont&) = delete;
    TtfFont& operator=(const TtfFont&) = delete;

    SDL_Surface* draw(const std::string& text, int wrapPx, TextAlign align, std::string& error) override {
        TTF_SetFontWrappedAlign(font_, align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                       : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                   : TTF_WRAPPED_ALIGN_CENTER);
        SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font_, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                        static_cast<Uint32>(wrapPx > 0 ? wrapPx : 0));
        if (!s) error = TTF_GetError();
        return s;
    }

private:
    TTF_Font* font_;
};

}  // namespace

}  // namespace ui

CUPCAKE_MODULE_INTERFACE_VERSION()

CUPCAKE_MODULE_ENTRY ui::TextFont* cupcake_open_font(const void* bytes, std::size_t size, int px, std::string* error) {
    const auto fail = [error](const std::string& why) -> ui::TextFont* {
        if (error) *error = why;
        return nullptr;
    };
    if (!bytes || size == 0 || size > static_cast<std::size_t>(INT_MAX))
        return fail("not a font file of a size SDL_ttf reads");
    if (TTF_Init() != 0) return fail(TTF_GetError());
    SDL_RWops* file = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    TTF_Font* font = file ? TTF_OpenFontRW(file, 1, px) : nullptr;
    if (!font) {
        const std::string why = TTF_GetError();
        TTF_Quit();
        return fail(why);
    }
    return new ui::TtfFont(font);
}
