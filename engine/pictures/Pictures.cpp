#include "engine/pictures/Pictures.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/core/Assets.h"
#include "engine/core/LoadableModule.h"
#include "engine/pictures/RasterCache.h"
#include "engine/pictures/SvgDrawing.h"

namespace ui {

struct Pictures::Svg {
    std::unique_ptr<SvgDocument> document;
    double width = 0, height = 0;  // the SVG's own size in UI units (its pixels)
};

std::unique_ptr<SvgDocument> openSvg(const std::string& svg, std::string& error) {
    std::string why;
    auto open = engine::LoadableModule::function<OpenSvgFn>(kSvgModule, kOpenSvgSymbol, &why);
    if (!open) {
        error = "SVG drawing is not available (" + why + ")";
        return nullptr;
    }
    return std::unique_ptr<SvgDocument>(open(svg.data(), svg.size(), &error));
}

Pictures::Pictures() : Pictures(engine::Engine::current()) {}
Pictures::Pictures(engine::Engine& engine) : engine_(engine) {
    if (!engine_.settings().dataDir.empty())
        diskCache_ = std::make_unique<RasterCache>(engine_.settings().dataDir / "raster-cache", engine_.log());
}

Pictures::~Pictures() { flushCache(); }

void Pictures::flushCache() {
    if (!diskCache_) return;
    const engine::Input& input = engine_.input();
    if (input.screenWidth() > 0 && input.screenHeight() > 0)
        diskCache_->setMaxBytes(RasterCache::boundFor(input.screenWidth(), input.screenHeight()));
    diskCache_->flush();
}

std::optional<RasterImage> Pictures::findKept(const std::string& key, const std::filesystem::path& source) {
    if (!diskCache_) return std::nullopt;
    return diskCache_->find(key, source, 0, 0, RasterLayout::Upload);
}

void Pictures::keep(const std::string& key, const std::filesystem::path& source, const RasterImage& image) {
    if (diskCache_) diskCache_->put(key, source, image, true);
}

namespace {

// The number of a width or height attribute in user units ("120" or "120px"), or nullopt
// for anything else (other units, percentages), which is left to librsvg.
std::optional<double> plainLength(const std::string& tag, const std::string& attribute) {
    for (std::size_t at = tag.find(attribute); at != std::string::npos; at = tag.find(attribute, at + 1)) {
        if (at == 0 || !std::isspace(static_cast<unsigned char>(tag[at - 1]))) continue;
        std::size_t i = at + attribute.size();
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        if (i >= tag.size() || tag[i] != '=') continue;
        ++i;
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) return std::nullopt;
        const char quote = tag[i];
        const std::size_t end = tag.find(quote, i + 1);
        if (end == std::string::npos) return std::nullopt;
        std::string value = tag.substr(i + 1, end - i - 1);
        if (value.size() > 2 && value.compare(value.size() - 2, 2, "px") == 0) value.resize(value.size() - 2);
        char* rest = nullptr;
        const double v = std::strtod(value.c_str(), &rest);
        if (value.empty() || rest != value.c_str() + value.size() || !(v > 0) || v > 1e6) return std::nullopt;
        return v;
    }
    return std::nullopt;
}

// The width and height on the root element of an SVG file, when both are plain numbers.
std::optional<engine::Vec2> headerSize(const std::filesystem::path& root, const std::string& asset) {
    const auto head = engine::readAsset(root, asset, 4096);
    if (!head) return std::nullopt;
    const std::size_t open = head->find("<svg");
    if (open == std::string::npos) return std::nullopt;
    const std::size_t close = head->find('>', open);
    if (close == std::string::npos) return std::nullopt;
    const std::string tag = head->substr(open, close - open);
    const auto w = plainLength(tag, "width"), h = plainLength(tag, "height");
    if (!w || !h) return std::nullopt;
    return engine::Vec2{static_cast<float>(*w), static_cast<float>(*h)};
}

// Turns the RGBA bytes into ARGB words where they lie, learning the facts on the way: the
// caller's texture and the disk cache's entry waiting for its write then share one buffer.
void inUploadWords(RasterImage& image) {
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(std::move(image.rgba));
    image.rgba = {};
    const std::size_t count = bytes->size() / 4;
    std::uint8_t* pixels = bytes->data();
    const std::uint32_t first = count ? argbWord(pixels) : 0;
    std::uint32_t alphaAnd = 0xFF000000u, differs = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t word = argbWord(pixels + 4 * i);
        std::memcpy(pixels + 4 * i, &word, sizeof word);
        alphaAnd &= word;
        differs |= word ^ first;
    }
    image.opaque = alphaAnd == 0xFF000000u;
    image.uniform = differs == 0;
    image.argb = std::shared_ptr<const std::uint32_t>(bytes, reinterpret_cast<const std::uint32_t*>(pixels));
}

}  // namespace

std::optional<std::filesystem::path> Pictures::fileFor(const std::string& resourcePath) const {
    return engine::assetFile(engine_.settings().assetsDir, resourcePath + ".svg");
}

Pictures::Svg* Pictures::load(const std::string& resourcePath) {
    if (auto it = svgs_.find(resourcePath); it != svgs_.end()) return it->second.get();
    std::unique_ptr<Svg> svg;
    std::string error;
    const auto text =
        engine::readAsset(engine_.settings().assetsDir, resourcePath + ".svg", engine::kWholeAsset, &error);
    if (!engine::isAssetPath(resourcePath)) {
        engine_.log().warning("Picture not found: " + resourcePath + " (not a resource path)");
    } else if (!text) {
        engine_.log().warning("Picture not found: " + resourcePath + " (" + error + ")");
    } else {
        if (auto document = openSvg(*text, error)) {
            svg = std::make_unique<Svg>();
            svg->width = document->width();
            svg->height = document->height();
            svg->document = std::move(document);
        } else {
            engine_.log().warning("Picture not found: " + resourcePath + (error.empty() ? "" : " (" + error + ")"));
        }
    }
    Svg* raw = svg.get();
    svgs_[resourcePath] = std::move(svg);
    return raw;
}

bool Pictures::exists(const std::string& resourcePath) { return load(resourcePath) != nullptr; }

std::optional<engine::Vec2> Pictures::nativeSize(const std::string& resourcePath) {
    if (auto it = svgs_.find(resourcePath); it == svgs_.end()) {
        // Screens ask the sizes of many pictures they do not show yet: parsing waits for drawing.
        if (auto known = headerSizes_.find(resourcePath); known != headerSizes_.end()) return known->second;
        if (auto size = headerSize(engine_.settings().assetsDir, resourcePath + ".svg"))
            return headerSizes_[resourcePath] = *size;
    }
    Svg* svg = load(resourcePath);
    if (!svg) return std::nullopt;
    return engine::Vec2{static_cast<float>(svg->width), static_cast<float>(svg->height)};
}

std::string rasterKey(const std::string& resourcePath, const std::optional<PictureArea>& area) {
    if (!area) return resourcePath;
    // Whole hundredths of a unit: an area a window's shape gives is kept under one name.
    const auto hundredths = [](float v) { return std::to_string(std::lround(static_cast<double>(v) * 100)); };
    return resourcePath + "@" + hundredths(area->x) + "," + hundredths(area->y) + "," + hundredths(area->width) + "," +
           hundredths(area->height);
}

std::optional<RasterImage> Pictures::rasterise(const std::string& resourcePath, int width, int height,
                                               RasterLayout layout, const std::optional<PictureArea>& area,
                                               RasterKeeping keeping) {
    if (width <= 0 || height <= 0) return std::nullopt;
    if (area && !(area->width > 0 && area->height > 0)) return std::nullopt;
    const auto known = svgs_.find(resourcePath);
    const bool missing = known != svgs_.end() && !known->second;  // logged already
    const bool onDisk = diskCache_ && keeping == RasterKeeping::Kept;
    const auto file = onDisk && !missing ? fileFor(resourcePath) : std::nullopt;
    const std::string key = rasterKey(resourcePath, area);
    if (file)
        if (auto kept = diskCache_->find(key, *file, width, height, layout)) return kept;
    Svg* svg = load(resourcePath);
    if (!svg) return std::nullopt;
    RasterImage image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    std::string error;
    const std::optional<SvgArea> shown =
        area ? std::optional<SvgArea>(SvgArea{area->x, area->y, area->width, area->height}) : std::nullopt;
    if (!svg->document->draw(width, height, shown ? &*shown : nullptr, image.rgba.data(), error)) {
        engine_.log().warning("Picture " + resourcePath + " could not be drawn at " + std::to_string(width) + "x" +
                              std::to_string(height) + " (" + error + ")");
        return std::nullopt;
    }
    if (!error.empty()) engine_.log().warning("Picture " + resourcePath + " could not be drawn: " + error);
    if (layout == RasterLayout::Upload) inUploadWords(image);
    if (onDisk)
        if (auto source = fileFor(resourcePath)) diskCache_->put(key, *source, image);
    return image;
}

}  // namespace ui
