// A frame's rows written as a PNG file read back as the same pixels, whether the frame is
// compressed in one piece or in slices at once, in either byte order or kept bottom-up.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/media/PictureFiles.h"
#include "engine/media/pictures/SlicedPng.h"
#include "tests/support/ScratchFolder.h"

using namespace engine;

namespace {

// Pixels in which every channel differs from its neighbours and from the row above (alpha
// 0 and 255 among them), with a stretch that repeats from row to row, so the compressor refers
// back across the slices' seams.
std::vector<std::uint8_t> framePixels(int width, int height) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width) * height * 4);
    std::uint32_t noise = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = bytes.data() + (static_cast<std::size_t>(y) * width + x) * 4;
            if (x < width / 2) {
                noise = noise * 1664525u + 1013904223u;
                for (int c = 0; c < 4; ++c) p[c] = static_cast<std::uint8_t>(noise >> (8 * c));
            } else {
                p[0] = static_cast<std::uint8_t>(x * 3);
                p[1] = static_cast<std::uint8_t>(x * 5 + 1);
                p[2] = static_cast<std::uint8_t>(x * 7 + 2);
                p[3] = (x % 3 == 0) ? 0 : (x % 3 == 1) ? 255 : static_cast<std::uint8_t>(x);
            }
        }
    return bytes;
}

// The file's pixels as R, G, B, A bytes, top row first; empty when it cannot be read.
std::vector<std::uint8_t> decoded(const std::filesystem::path& file) {
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (!loaded) return {};
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return {};
    std::vector<std::uint8_t> out;
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        out.insert(out.end(), row, row + static_cast<std::ptrdiff_t>(rgba->w) * 4);
    }
    SDL_FreeSurface(rgba);
    return out;
}

}  // namespace

TEST(FrameRowsPng, ReadsBackAsTheSamePixelsInOnePieceOrInSlices) {
    struct Case {
        int width, height, slices;
    };
    // Odd widths leave pixels past the last whole sixteen bytes of a row; the widest has more
    // pixels than two slices but only two rows.
    const Case cases[] = {{1, 1, 1},      {7, 3, 1},      {640, 400, 1}, {1023, 520, 2},
                          {1201, 700, 3}, {1400, 800, 4}, {400000, 2, 2}};
    const tests::ScratchFolder scratch("cupcake-frame-png");
    for (const Case& c : cases) {
        ASSERT_EQ(png::slicesFor(c.width, c.height), c.slices) << c.width << "x" << c.height;
        const std::vector<std::uint8_t> rgba = framePixels(c.width, c.height);
        for (const bool bgra : {false, true}) {
            SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + (bgra ? " BGRA" : " RGBA"));
            FrameRows rows;
            rows.width = c.width;
            rows.height = c.height;
            rows.order = bgra ? FrameRows::Order::Bgra : FrameRows::Order::Rgba;
            rows.bytes = rgba;
            if (bgra)
                for (std::size_t i = 0; i < rows.bytes.size(); i += 4) std::swap(rows.bytes[i], rows.bytes[i + 2]);
            const auto file = scratch / "frame.png";
            std::string error;
            ASSERT_TRUE(savePngRows(rows, file, error)) << error;
            EXPECT_EQ(decoded(file), rgba);
        }
        // A picture kept bottom-up (a saved cupcake) is written top row first all the same.
        std::vector<std::uint8_t> bottomUp(rgba.size());
        const std::size_t row = static_cast<std::size_t>(c.width) * 4;
        for (int y = 0; y < c.height; ++y)
            std::copy_n(rgba.data() + row * static_cast<std::size_t>(y), row,
                        bottomUp.data() + row * static_cast<std::size_t>(c.height - 1 - y));
        const auto file = scratch / "picture.png";
        std::string error;
        ASSERT_TRUE(savePngPixels(bottomUp.data(), c.width, c.height, file, error)) << error;
        EXPECT_EQ(decoded(file), rgba) << c.width << "x" << c.height << " bottom-up";
    }
}

TEST(FrameRowsPng, AFileThatCannotBeMadeIsAnErrorThatNamesIt) {
    FrameRows rows;
    rows.width = 2;
    rows.height = 2;
    rows.bytes.assign(16, 7);
    const tests::ScratchFolder scratch("cupcake-frame-png");
    const auto file = scratch / "missing-folder" / "frame.png";
    std::string error;
    EXPECT_FALSE(savePngRows(rows, file, error));
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
}
