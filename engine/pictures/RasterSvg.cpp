/*
 * Finds a picture's size and its embedded PNG images by plain text search, with no XML parser.
 * readRasterSvg takes the size from the root tag, then gathers each usable image tag, with
 * attribute() cutting out values and length() and whole() vetting the numbers. The PNG text stays
 * a view into the caller's string, still encoded. nearestAbove then picks one raster for a wanted
 * size, and decodeBase64 turns text such as that raster's into bytes.
 */
#include "engine/pictures/RasterSvg.h"

#include <charconv>
#include <cstdlib>

namespace ui {

namespace {

// The value of attribute `name` in the element text `tag`, or nullopt.
std::optional<std::string_view> attribute(std::string_view tag, std::string_view name) {
    // A match counts only after a blank, newline or tab and straight before = and a quote, so
    // "width" is not found inside "stroke-width", nor "href" inside "xlink:href".
    for (std::size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
        const bool starts = at > 0 && (tag[at - 1] == ' ' || tag[at - 1] == '\n' || tag[at - 1] == '\t');
        const std::size_t eq = at + name.size();
        if (!starts || eq + 1 >= tag.size() || tag[eq] != '=' || (tag[eq + 1] != '"' && tag[eq + 1] != '\'')) continue;
        const std::size_t end = tag.find(tag[eq + 1], eq + 2);
        if (end == std::string_view::npos) return std::nullopt;
        return tag.substr(eq + 2, end - eq - 2);
    }
    return std::nullopt;
}

// A positive plain number of user units, or nullopt (strtod: no floating-point from_chars everywhere).
std::optional<double> length(std::optional<std::string_view> text) {
    // The view has no terminating zero, which strtod needs, hence the copy. The whole text must be
    // consumed, so "220px" and "100%" are refused; the negated comparison refuses NaN too, and the
    // upper limit infinity.
    if (!text || text->empty() || text->size() > 30) return std::nullopt;
    const std::string copy(*text);
    char* rest = nullptr;
    const double value = std::strtod(copy.c_str(), &rest);
    if (rest != copy.c_str() + copy.size() || !(value > 0) || value > 1e6) return std::nullopt;
    return value;
}

// Accepts 1 to 16384 with nothing before or after the digits. The limit keeps a raster's area at
// 268435456 or less, which fits nearestAbove's long even where that has 32 bits.
std::optional<int> whole(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value <= 0 || value > 16384) return std::nullopt;
    return value;
}

int sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

const RasterSvg::Raster* RasterSvg::nearestAbove(int w, int h) const {
    const Raster* best = nullptr;
    for (const Raster& r : rasters) {
        const bool covers = r.width >= w && r.height >= h;
        if (!best) {
            best = &r;
            continue;
        }
        const bool bestCovers = best->width >= w && best->height >= h;
        const long area = static_cast<long>(r.width) * r.height,
                   bestArea = static_cast<long>(best->width) * best->height;
        // A covering raster beats one that does not cover; among covering ones the smaller area
        // wins, among the others the larger. With squares of 220, 440 and 880, asking for 300
        // gives 440 and asking for 1000 gives 880. On equal areas the one listed first stays.
        if (covers ? (!bestCovers || area < bestArea) : (!bestCovers && area > bestArea)) best = &r;
    }
    return best;
}

std::optional<RasterSvg> readRasterSvg(std::string_view svg, std::string& error) {
    const std::size_t open = svg.find("<svg");
    const std::size_t close = open == std::string_view::npos ? open : svg.find('>', open);
    if (close == std::string_view::npos) {
        error = "no <svg> element";
        return std::nullopt;
    }
    const std::string_view root = svg.substr(open, close - open);
    RasterSvg picture;
    const auto w = length(attribute(root, "width")), h = length(attribute(root, "height"));
    if (!w || !h) {
        error = "the picture has no plain width and height";
        return std::nullopt;
    }
    picture.width = *w;
    picture.height = *h;
    constexpr std::string_view kPng = "data:image/png;base64,";
    for (std::size_t at = svg.find("<image", close); at != std::string_view::npos; at = svg.find("<image", at + 1)) {
        const std::size_t end = svg.find('>', at);
        if (end == std::string_view::npos) break;
        const std::string_view tag = svg.substr(at, end - at);
        const auto pixels = attribute(tag, "data-pixels");
        const auto href = attribute(tag, "href");
        const std::size_t x = pixels ? pixels->find('x') : std::string_view::npos;
        // An x can only have been found when pixels has a value, so this test also guards the
        // dereferences below. An unusable image is passed over without failing the picture.
        if (x == std::string_view::npos || !href || href->substr(0, kPng.size()) != kPng) continue;
        const auto pw = whole(pixels->substr(0, x)), ph = whole(pixels->substr(x + 1));
        if (!pw || !ph) continue;
        picture.rasters.push_back({.width = *pw, .height = *ph, .png64 = href->substr(kPng.size())});
    }
    if (picture.rasters.empty()) {
        error = "the picture holds no rasters";
        return std::nullopt;
    }
    return picture;
}

std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3);
    std::uint32_t bits = 0;
    int count = 0, padding = 0;
    for (char c : text) {
        if (c == '=') {
            ++padding;
            continue;
        }
        const int value = sextet(c);
        if (value < 0 || padding > 0) return std::nullopt;
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        // Four characters make 24 bits, three bytes from the top down: "TWFu" is 19, 22, 5, 46 and
        // gives 77, 97, 110.
        if (++count == 4) {
            bytes.push_back(static_cast<std::uint8_t>(bits >> 16));
            bytes.push_back(static_cast<std::uint8_t>(bits >> 8));
            bytes.push_back(static_cast<std::uint8_t>(bits));
            bits = 0;
            count = 0;
        }
    }
    // A lone last character holds only 6 bits, too few for a byte, and a partial group must be
    // padded to four.
    if (padding > 2 || count == 1 || (count > 0 && count + padding != 4)) return std::nullopt;
    // The bits left over below the last whole byte are dropped: 4 of 12 here, 2 of 18 for three
    // characters, so "TWE=" gives 77, 97.
    if (count == 2) bytes.push_back(static_cast<std::uint8_t>(bits >> 4));
    if (count == 3) {
        bytes.push_back(static_cast<std::uint8_t>(bits >> 10));
        bytes.push_back(static_cast<std::uint8_t>(bits >> 2));
    }
    return bytes;
}

}  // namespace ui
