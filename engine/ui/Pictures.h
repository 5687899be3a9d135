#pragma once
// The picture library: SVG art by resource path. "Icings/7" is assets/Icings/7.svg under the
// engine's assets folder. Files are parsed once (librsvg) and kept; a missing or broken file
// is logged once ("Picture not found: Icings/7") and then reads as absent.
//
// An engine system: `engine.get<ui::Pictures>()`. Rasterising is here too, so that it can be
// tested without a renderer; the renderer turns the pixels into textures.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace ui {

// Straight (not premultiplied) RGBA, 8 bits per channel, row 0 at the TOP (as SDL wants it).
struct RasterImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

class Pictures {
public:
    Pictures();  // for the current engine
    explicit Pictures(engine::Engine& engine);
    ~Pictures();
    Pictures(const Pictures&) = delete;
    Pictures& operator=(const Pictures&) = delete;

    // The file a resource path names, or nullopt when the path tries to leave the assets
    // folder (absolute, "..", a backslash).
    std::optional<std::filesystem::path> fileFor(const std::string& resourcePath) const;
    bool exists(const std::string& resourcePath);
    // The picture's own size in UI units (its SVG size), or nullopt when it is missing.
    std::optional<engine::Vec2> nativeSize(const std::string& resourcePath);
    // The picture drawn to fill width x height pixels, or nullopt when it is missing.
    std::optional<RasterImage> rasterise(const std::string& resourcePath, int width, int height);

private:
    struct Svg;
    Svg* load(const std::string& resourcePath);
    engine::Engine& engine_;
    std::unordered_map<std::string, std::unique_ptr<Svg>> svgs_;  // nullptr: missing, logged
};

}  // namespace ui
