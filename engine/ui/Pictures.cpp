/*
 * Turns resource paths into parsed SVGs and, on request, into pixel buffers. Lookups go through
 * load, which has fileFor vet the path, parses the file on the first request and records the
 * outcome in svgs_, failures included. exists and nativeSize read that record; rasterise draws it
 * on a cairo surface and converts the pixels. Entries stay until the library is destroyed, so an
 * SVG edited while the program runs keeps its first parse.
 */
#include "engine/ui/Pictures.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>

namespace ui {

// Owns one reference to the librsvg handle and drops it when destroyed; a copy would release the
// same handle twice.
struct Pictures::Svg {
    RsvgHandle* handle = nullptr;
    double width = 0, height = 0;  // the SVG's own size in UI units (its pixels)
    ~Svg() {
        if (handle) g_object_unref(handle);
    }
};

Pictures::Pictures() : Pictures(engine::Engine::current()) {}
Pictures::Pictures(engine::Engine& engine) : engine_(engine) {}
Pictures::~Pictures() = default;

std::optional<std::filesystem::path> Pictures::fileFor(const std::string& resourcePath) const {
    if (resourcePath.empty() || resourcePath.front() == '/' || resourcePath.find('\\') != std::string::npos ||
        resourcePath.find(':') != std::string::npos)
        return std::nullopt;
    const std::filesystem::path relative(resourcePath);
    // Whole path components are compared, so "a..b" passes, while "a/../b" is refused even though
    // it would stay inside the folder.
    for (const auto& part : relative)
        if (part == "..") return std::nullopt;
    const std::filesystem::path root = engine_.settings().assetsDir.empty() ? std::filesystem::path("assets")
                                                                            : engine_.settings().assetsDir;
    // The suffix is appended to the text rather than set as an extension, so "ui/a.b" names
    // "ui/a.b.svg" and keeps its ".b".
    return root / (resourcePath + ".svg");
}

Pictures::Svg* Pictures::load(const std::string& resourcePath) {
    // A null entry counts as a hit too: a picture that failed once returns null here without
    // touching the disk or logging again.
    if (auto it = svgs_.find(resourcePath); it != svgs_.end()) return it->second.get();
    std::unique_ptr<Svg> svg;
    const auto file = fileFor(resourcePath);
    if (!file) {
        engine_.log().warning("Picture not found: " + resourcePath + " (not a resource path)");
    } else {
        GError* error = nullptr;
        RsvgHandle* handle = rsvg_handle_new_from_file(file->c_str(), &error);
        if (!handle) {
            engine_.log().warning("Picture not found: " + resourcePath + (error ? std::string(" (") + error->message + ")" : ""));
            if (error) g_error_free(error);
        } else {
            svg = std::make_unique<Svg>();
            svg->handle = handle;
            gdouble w = 0, h = 0;
            // The pixel size is unavailable when the SVG gives its width or height as a
            // percentage, for example; the view box then stands in. With a view box of 64 by 32
            // the picture is 64 x 32, and without one it is 100 x 100.
            if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h) || w <= 0 || h <= 0) {
                gboolean hasW = false, hasH = false, hasViewBox = false;
                RsvgLength lw{}, lh{};
                RsvgRectangle box{};
                rsvg_handle_get_intrinsic_dimensions(handle, &hasW, &lw, &hasH, &lh, &hasViewBox, &box);
                w = hasViewBox ? box.width : 100;
                h = hasViewBox ? box.height : 100;
            }
            svg->width = w;
            svg->height = h;
        }
    }
    // Taken before the move empties svg. The object stays where it is on the heap, so the pointer
    // remains good when the map later grows.
    Svg* raw = svg.get();
    svgs_[resourcePath] = std::move(svg);
    return raw;
}

bool Pictures::exists(const std::string& resourcePath) { return load(resourcePath) != nullptr; }

std::optional<engine::Vec2> Pictures::nativeSize(const std::string& resourcePath) {
    Svg* svg = load(resourcePath);
    if (!svg) return std::nullopt;
    return engine::Vec2{static_cast<float>(svg->width), static_cast<float>(svg->height)};
}

std::optional<RasterImage> Pictures::rasterise(const std::string& resourcePath, int width, int height) {
    Svg* svg = load(resourcePath);
    if (!svg || width <= 0 || height <= 0) return std::nullopt;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        engine_.log().warning("Picture " + resourcePath + " could not be drawn at " + std::to_string(width) + "x" +
                              std::to_string(height));
        return std::nullopt;
    }
    cairo_t* cr = cairo_create(surface);
    // Stretch the picture's own box onto the raster, so it fills a widget of any shape.
    cairo_scale(cr, width / svg->width, height / svg->height);
    // In the SVG's own units, because the scale above already maps them to pixels: a 100 x 50
    // picture drawn at 400 x 100 is scaled by 4 across and 2 down.
    RsvgRectangle viewport{0, 0, svg->width, svg->height};
    GError* error = nullptr;
    if (!rsvg_handle_render_document(svg->handle, cr, &viewport, &error)) {
        engine_.log().warning("Picture " + resourcePath + " could not be drawn" +
                              (error ? std::string(": ") + error->message : std::string()));
        if (error) g_error_free(error);
    }
    cairo_destroy(cr);
    // Direct access to a surface's pixels requires a flush first, so that pending drawing has
    // reached memory.
    cairo_surface_flush(surface);

    RasterImage image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        // Cairo may pad its rows, so the source advances by stride, while the output rows are
        // packed at width * 4 bytes.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        std::uint8_t* out = image.rgba.data() + static_cast<std::size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x) {
            // Cairo keeps premultiplied alpha in native-endian 0xAARRGGBB; SDL blends straight alpha.
            const std::uint32_t p = row[x];
            const std::uint32_t a = p >> 24;
            std::uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            // Alpha 0 would divide by zero, and at 255 the premultiplied and straight values are
            // equal.
            if (a != 0 && a != 255) {
                // Adding a / 2 rounds to nearest: red 64 at alpha 128 gives (16320 + 64) / 128 =
                // 128. The cap keeps a channel greater than its alpha from wrapping in the cast to
                // 8 bits.
                r = std::min<std::uint32_t>(255, (r * 255 + a / 2) / a);
                g = std::min<std::uint32_t>(255, (g * 255 + a / 2) / a);
                b = std::min<std::uint32_t>(255, (b * 255 + a / 2) / a);
            }
            out[4 * x + 0] = static_cast<std::uint8_t>(r);
            out[4 * x + 1] = static_cast<std::uint8_t>(g);
            out[4 * x + 2] = static_cast<std::uint8_t>(b);
            out[4 * x + 3] = static_cast<std::uint8_t>(a);
        }
    }
    cairo_surface_destroy(surface);
    return image;
}

}  // namespace ui
