// Pictures from outside decoded from memory (engine/media/PictureDecode.h; tested here, where
// SDL2 is linked, since the picture tests write their samples with SDL_image).
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/media/PictureDecode.h"

namespace {

namespace fs = std::filesystem;
const fs::path kBanner = fs::path(CUPCAKE_SOURCE_DIR) / "server/data/PromoImages/bubblebath-banner.png";

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
std::span<const std::uint8_t> bytesOf(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}
const std::uint8_t* pixel(const engine::Texture& t, int x, int y) {
    return t.pixels().data() + 4 * (static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * t.width());
}

TEST(PictureDecode, PngAndJpegTheRightWayUpAndNothingElse) {
    auto banner = engine::decodePicture(bytesOf(readFile(kBanner)));
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->width(), 480);
    EXPECT_EQ(banner->height(), 160);

    // A 16x16 picture, red above blue, written by SDL_image: row 0 of the texture is blue.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(s);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const std::uint8_t red[4] = {255, 0, 0, 255}, blue[4] = {0, 0, 255, 255};
            std::memcpy(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch + 4 * x, y < 8 ? red : blue, 4);
        }
    std::vector<std::uint8_t> buffer(64 * 1024);
    for (bool jpeg : {false, true}) {
        SCOPED_TRACE(jpeg ? "JPEG" : "PNG");
        SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
        ASSERT_EQ(jpeg ? IMG_SaveJPG_RW(s, rw, 0, 100) : IMG_SavePNG_RW(s, rw, 0), 0) << IMG_GetError();
        const auto size = static_cast<std::size_t>(SDL_RWtell(rw));
        SDL_RWclose(rw);
        std::string why;
        auto t = engine::decodePicture({buffer.data(), size}, &why);
        ASSERT_TRUE(t) << why;
        EXPECT_GT(pixel(*t, 8, 2)[2], 200);
        EXPECT_GT(pixel(*t, 8, 13)[0], 200);
    }
    SDL_FreeSurface(s);

    std::string why;
    for (const std::string& refused : {std::string("<html>Not here</html>"), std::string(),
                                       std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x40\x01\0\0\0\x10", 24),
                                       readFile(kBanner).substr(0, 200)}) {
        EXPECT_FALSE(engine::decodePicture(bytesOf(refused), &why));
        EXPECT_FALSE(why.empty());
    }
}

}  // namespace
