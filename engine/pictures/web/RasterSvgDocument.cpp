// The SVG drawing of the browser build, where no SVG renderer runs: the art arrives as SVG files
// of rasters drawn on the build machine (engine/pictures/RasterSvg.h), and a drawing is the raster
// nearest above the asked size, decoded with SDL2_image and scaled.
#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <memory>

#include "engine/core/LoadableModule.h"
#include "engine/pictures/RasterScaling.h"
#include "engine/pictures/RasterSvg.h"
#include "engine/pictures/SvgDrawing.h"

namespace ui {

namespace {

class RasterSvgDocument final : public SvgDocument {
public:
    // The document of `text`, or null with `error` set when it holds no rasters.
    static RasterSvgDocument* open(std::string text, std::string& error) {
        std::unique_ptr<RasterSvgDocument> document(new RasterSvgDocument(std::move(text)));
        auto picture = readRasterSvg(document->text_, error);
        if (!picture) return nullptr;
        document->picture_ = std::move(*picture);
        return document.release();
    }

    double width() const override { return picture_.width; }
    double height() const override { return picture_.height; }

    bool draw(int width, int height, const SvgArea* area, std::uint8_t* rgba, std::string& error) override {
        const SvgArea shown =
            area && area->width > 0 && area->height > 0 ? *area : SvgArea{0, 0, picture_.width, picture_.height};
        // The density asked for, as the size of the whole picture drawn at it.
        const int wholeWidth = static_cast<int>(std::ceil(width * picture_.width / shown.width));
        const int wholeHeight = static_cast<int>(std::ceil(height * picture_.height / shown.height));
        const RasterSvg::Raster* raster = picture_.nearestAbove(wholeWidth, wholeHeight);
        const auto png = raster ? decodeBase64(raster->png64) : std::nullopt;
        if (!png) {
            error = "its raster is not base64";
            return false;
        }
        SDL_Surface* decoded = IMG_Load_RW(SDL_RWFromConstMem(png->data(), static_cast<int>(png->size())), 1);
        SDL_Surface* pixels = decoded ? SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        SDL_FreeSurface(decoded);
        if (!pixels) {
            error = std::string("its raster cannot be decoded (") + SDL_GetError() + ")";
            return false;
        }
        // SDL rows may be padded: the scaler wants them packed.
        std::vector<std::uint8_t> packed(static_cast<std::size_t>(pixels->w) * pixels->h * 4);
        for (int y = 0; y < pixels->h; ++y)
            SDL_memcpy(packed.data() + static_cast<std::size_t>(y) * pixels->w * 4,
                       static_cast<const std::uint8_t*>(pixels->pixels) + static_cast<std::size_t>(y) * pixels->pitch,
                       static_cast<std::size_t>(pixels->w) * 4);
        const double sx = pixels->w / picture_.width, sy = pixels->h / picture_.height;
        const RasterArea part{shown.x * sx, shown.y * sy, shown.width * sx, shown.height * sy};
        scaleRgba(packed.data(), pixels->w, pixels->h, rgba, width, height, area ? &part : nullptr);
        SDL_FreeSurface(pixels);
        return true;
    }

private:
    explicit RasterSvgDocument(std::string text) : text_(std::move(text)) {}

    std::string text_;  // the file, which the rasters point into
    RasterSvg picture_;
};

}  // namespace

}  // namespace ui

extern "C" ui::SvgDocument* cupcake_open_svg(const char* svg, std::size_t size, std::string* error) {
    std::string why;
    auto* document = ui::RasterSvgDocument::open(std::string(svg, size), why);
    if (!document && error) *error = "not art for the browser (" + why + ")";
    return document;
}
