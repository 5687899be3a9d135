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
    for (const std::string& refused :
         {std::string("<html>Not here</html>"), std::string(),
          std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x40\x01\0\0\0\x10", 24), readFile(kBanner).substr(0, 200)}) {
        EXPECT_FALSE(engine::decodePicture(bytesOf(refused), &why));
        EXPECT_FALSE(why.empty());
    }
}

// The PNG `s` as SDL_image writes it.
std::string pngOf(SDL_Surface* s) {
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(s->w) * s->h * 8 + 4096);
    SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
    if (IMG_SavePNG_RW(s, rw, 0) != 0) return {};
    const auto size = static_cast<std::size_t>(SDL_RWtell(rw));
    SDL_RWclose(rw);
    return {reinterpret_cast<const char*>(buffer.data()), size};
}

// Every pixel of a PNG as SDL_image reads it, turned to the texture's rows, whether the PNG
// is read straight into the texture (RGBA, the game's own) or through SDL_image (RGB here); a
// damaged RGBA file is refused with a reason.
TEST(PictureDecode, EveryPixelAsSdlImageReadsItAndADamagedFileIsRefused) {
    for (const Uint32 format : {SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_RGB24}) {
        SCOPED_TRACE(SDL_GetPixelFormatName(format));
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 67, 41, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_TRUE(s);
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) {
                std::uint8_t* p = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch + 4 * x;
                const std::uint8_t q[4] = {static_cast<std::uint8_t>(x * 3), static_cast<std::uint8_t>(y * 5),
                                           static_cast<std::uint8_t>(x * y),
                                           static_cast<std::uint8_t>((x + y) % 7 == 0 ? 0 : 255 - x)};
                std::memcpy(p, q, 4);
            }
        SDL_Surface* written = format == SDL_PIXELFORMAT_RGBA32 ? s : SDL_ConvertSurfaceFormat(s, format, 0);
        ASSERT_TRUE(written);
        const std::string png = pngOf(written);
        ASSERT_FALSE(png.empty()) << IMG_GetError();
        SDL_RWops* rw = SDL_RWFromConstMem(png.data(), static_cast<int>(png.size()));
        SDL_Surface* read = IMG_LoadPNG_RW(rw);
        SDL_RWclose(rw);
        ASSERT_TRUE(read) << IMG_GetError();
        SDL_Surface* expected = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_RGBA32, 0);
        ASSERT_TRUE(expected);
        std::string why;
        auto t = engine::decodePicture(bytesOf(png), &why);
        ASSERT_TRUE(t) << why;
        ASSERT_EQ(t->width(), s->w);
        ASSERT_EQ(t->height(), s->h);
        for (int y = 0; y < s->h; ++y)
            ASSERT_EQ(std::memcmp(pixel(*t, 0, s->h - 1 - y),
                                  static_cast<const std::uint8_t*>(expected->pixels) + y * expected->pitch,
                                  static_cast<std::size_t>(s->w) * 4),
                      0)
                << "row " << y;
        if (format == SDL_PIXELFORMAT_RGBA32) {
            // A byte of the pixel data changed: its chunk's checksum no longer holds.
            std::string damaged = png;
            const auto data = damaged.find("IDAT");
            ASSERT_NE(data, std::string::npos);
            damaged[data + 20] = static_cast<char>(damaged[data + 20] ^ 0x55);
            EXPECT_FALSE(engine::decodePicture(bytesOf(damaged), &why));
            EXPECT_NE(why.find("cannot decode: broken PNG picture ("), std::string::npos) << why;
        }
        SDL_FreeSurface(expected);
        SDL_FreeSurface(read);
        if (written != s) SDL_FreeSurface(written);
        SDL_FreeSurface(s);
    }
}

// A file whose header passes as one type is decoded as that type only: a JPEG start and frame
// marker before an SVG body is not drawn as the SVG.
TEST(PictureDecode, ThePictureIsDecodedAsTheTypeItsHeaderNames) {
    const std::string svgBody =
        "<svg xmlns='http://www.w3.org/2000/svg' width='257' height='257'><rect width='257' height='257'/></svg>";
    const std::string jpegThenSvg = std::string("\xff\xd8\xff\xc0\x01\x01\x08\x01\x01\x01\x01", 11) + svgBody;
    std::string why;
    EXPECT_FALSE(engine::decodePicture(bytesOf(jpegThenSvg), &why));
    EXPECT_NE(why.find("cannot decode"), std::string::npos) << why;
    EXPECT_FALSE(engine::decodePicture(bytesOf(svgBody), &why));
    EXPECT_EQ(why, "not a PNG or JPEG picture");
}

// A PNG chunk that claims more bytes than the file holds (here 2 GB after a real header) is
// refused by the check: the decoder would read on past the end of the bytes.
TEST(PictureDecode, APngWhoseChunksRunPastTheEndIsRefusedByTheCheck) {
    const std::string banner = readFile(kBanner);
    ASSERT_TRUE(engine::checkPicture(bytesOf(banner)).ok());
    const std::string header = banner.substr(0, 33);  // signature and IHDR
    const std::string iend("\0\0\0\0IEND\xae\x42\x60\x82", 12);
    for (const std::string& broken :
         {header +
              std::string("\x7f\xff\xff\xff"
                          "zzZz",
                          8) +
              std::string(16, '\0'),
          header + std::string("\0\0\0\x10IDAT", 8) + iend, header, banner.substr(0, banner.size() - 1)}) {
        std::string why;
        EXPECT_FALSE(engine::checkPicture(bytesOf(broken), &why).ok());
        EXPECT_EQ(why, "broken PNG picture: its chunks do not end with IEND inside the file");
    }
    EXPECT_TRUE(engine::checkPicture(bytesOf(header + iend)).ok());
}

// A promotion picture is bounded to what a banner needs on the largest screen: a PNG within
// the old 4096-pixel bound but larger than that is refused from its header, before any decode.
TEST(PictureDecode, APictureLargerThanABannerNeedsIsRefusedFromItsHeader) {
    struct Case {
        int width, height;
        bool taken;
    };
    for (const Case c : {Case{engine::kMaxBannerPictureWidth, engine::kMaxBannerPictureHeight, true},
                         Case{engine::kMaxBannerPictureWidth + 1, 8, false},
                         Case{8, engine::kMaxBannerPictureHeight + 1, false}, Case{4000, 4000, false}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, c.width, c.height, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_TRUE(s);
        SDL_FillRect(s, nullptr, 0xff8040ff);
        std::vector<std::uint8_t> buffer(4 << 20);
        SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
        ASSERT_EQ(IMG_SavePNG_RW(s, rw, 0), 0) << IMG_GetError();
        const auto size = static_cast<std::size_t>(SDL_RWtell(rw));
        SDL_RWclose(rw);
        SDL_FreeSurface(s);
        std::string why;
        auto picture = engine::decodePicture({buffer.data(), size}, &why);
        EXPECT_EQ(static_cast<bool>(picture), c.taken) << why;
        if (!c.taken) {
            EXPECT_NE(why.find("larger than a banner needs"), std::string::npos) << why;
        }
    }
}

}  // namespace
