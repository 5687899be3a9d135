// The SVG drawing module (libcupcake_svg.so): librsvg and cairo behind ui::SvgDocument.
// Loaded by the picture library the first time a picture is not in the raster cache.
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "engine/core/LoadableModule.h"
#include "engine/pictures/SvgDrawing.h"

namespace ui {

namespace {

// Text goes through Pango and cairo's FreeType fonts, whose glyph caches have crashed under
// drawings on several threads at once: pictures with text are drawn one at a time. The rest of a
// drawing touches only its own handle and surface.
std::mutex textDrawing;

class RsvgDocument final : public SvgDocument {
public:
    RsvgDocument(RsvgHandle* handle, bool hasText) : handle_(handle), hasText_(hasText) {
        gdouble w = 0, h = 0;
        if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h) || w <= 0 || h <= 0) {
            gboolean hasW = false, hasH = false, hasViewBox = false;
            RsvgLength lw{}, lh{};
            RsvgRectangle box{};
            rsvg_handle_get_intrinsic_dimensions(handle, &hasW, &lw, &hasH, &lh, &hasViewBox, &box);
            w = hasViewBox ? box.width : 100;
            h = hasViewBox ? box.height : 100;
        }
        width_ = w;
        height_ = h;
    }
    ~RsvgDocument() override { g_object_unref(handle_); }
    RsvgDocument(const RsvgDocument&) = delete;
    RsvgDocument& operator=(const RsvgDocument&) = delete;

    double width() const override { return width_; }
    double height() const override { return height_; }

    bool draw(int width, int height, const SvgArea* area, std::uint8_t* rgba, std::string& error) override {
        return drawRows(width, height, area, 0, height, rgba, error);
    }

    bool drawRows(int width, int height, const SvgArea* area, int firstRow, int rows, std::uint8_t* rgba,
                  std::string& error) override {
        // Cairo draws straight into the caller's bytes, which are then turned where they lie:
        // a raster costs one buffer, not two (on a first start every page of each is new).
        const int stride = width * 4;
        if (width <= 0 || height <= 0 || firstRow < 0 || rows <= 0 || firstRow + rows > height ||
            cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width) != stride) {
            error = "no drawing surface of that size";
            return false;
        }
        std::memset(rgba, 0, static_cast<std::size_t>(stride) * rows);
        cairo_surface_t* surface = cairo_image_surface_create_for_data(rgba, CAIRO_FORMAT_ARGB32, width, rows, stride);
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surface);
            error = "no drawing surface of that size";
            return false;
        }
        cairo_t* cr = cairo_create(surface);
        cairo_translate(cr, 0, -firstRow);
        // Stretch the picture's own box (or the part asked for) onto the raster, so it fills a
        // widget of any shape.
        const SvgArea shown = area && area->width > 0 && area->height > 0 ? *area : SvgArea{0, 0, width_, height_};
        cairo_scale(cr, width / shown.width, height / shown.height);
        cairo_translate(cr, -shown.x, -shown.y);
        RsvgRectangle viewport{0, 0, width_, height_};
        GError* failure = nullptr;
        std::optional<std::lock_guard<std::mutex>> oneAtATime;
        if (hasText_) oneAtATime.emplace(textDrawing);
        if (!rsvg_handle_render_document(handle_, cr, &viewport, &failure)) {
            error = failure ? failure->message : "librsvg could not draw it";
            if (failure) g_error_free(failure);
        }
        cairo_destroy(cr);
        oneAtATime.reset();
        cairo_surface_flush(surface);
        cairo_surface_destroy(surface);

        const std::size_t pixels = static_cast<std::size_t>(width) * rows;
        for (std::size_t i = 0; i < pixels; ++i) {
            // Cairo keeps premultiplied alpha in native-endian 0xAARRGGBB; SDL blends straight alpha.
            std::uint32_t p = 0;
            std::memcpy(&p, rgba + 4 * i, sizeof p);
            const std::uint32_t a = p >> 24;
            std::uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            if (a != 0 && a != 255) {
                r = std::min<std::uint32_t>(255, (r * 255 + a / 2) / a);
                g = std::min<std::uint32_t>(255, (g * 255 + a / 2) / a);
                b = std::min<std::uint32_t>(255, (b * 255 + a / 2) / a);
            }
            rgba[4 * i + 0] = static_cast<std::uint8_t>(r);
            rgba[4 * i + 1] = static_cast<std::uint8_t>(g);
            rgba[4 * i + 2] = static_cast<std::uint8_t>(b);
            rgba[4 * i + 3] = static_cast<std::uint8_t>(a);
        }
        return true;
    }

private:
    RsvgHandle* handle_;
    bool hasText_;
    double width_ = 0, height_ = 0;
};

}  // namespace

}  // namespace ui

CUPCAKE_MODULE_INTERFACE_VERSION()

CUPCAKE_MODULE_ENTRY ui::SvgDocument* cupcake_open_svg(const char* svg, std::size_t size, std::string* error) {
    GError* failure = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg), size, &failure);
    if (!handle) {
        if (error) *error = failure ? failure->message : "librsvg could not read it";
        if (failure) g_error_free(failure);
        return nullptr;
    }
    const std::string_view text(svg, size);
    return new ui::RsvgDocument(handle, text.find("<text") != std::string_view::npos);
}
