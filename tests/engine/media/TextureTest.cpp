#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/media/Texture.h"

namespace {

using engine::Texture;

std::array<int, 4> box(const Texture::Region& r) { return {r.x, r.y, r.width, r.height}; }
using Box = std::array<int, 4>;

TEST(TextureChanges, EachReaderGetsTheBoxOfWhatChangedSinceItsOwnVersion) {
    Texture t(100, 50);
    const std::uint64_t start = t.version();
    EXPECT_EQ(box(t.changedSince(start)), (Box{0, 0, 0, 0}));
    t.markChanged(10, 10, 5, 5);
    const std::uint64_t afterFirst = t.version();
    t.markChanged(30, 20, 10, 2);
    t.markChanged(95, 45, 20, 20);  // cut to the texture
    t.markChanged(50, 60, 5, 5);    // off the texture: no change at all
    EXPECT_EQ(box(t.changedSince(start)), (Box{10, 10, 90, 40}));
    EXPECT_EQ(box(t.changedSince(afterFirst)), (Box{30, 20, 70, 30}));
    EXPECT_EQ(box(t.changedSince(t.version())), (Box{0, 0, 0, 0}));
    // A whole change, and changes beyond what is kept, read as the whole texture.
    const std::uint64_t beforeWhole = t.version();
    t.markChanged();
    EXPECT_EQ(box(t.changedSince(beforeWhole)), (Box{0, 0, 100, 50}));
    const std::uint64_t old = t.version();
    for (std::uint64_t i = 0; i <= Texture::kChangesKept; ++i) t.markChanged(1, 1, 1, 1);
    EXPECT_EQ(box(t.changedSince(old)), (Box{0, 0, 100, 50}));
    EXPECT_EQ(box(t.changedSince(t.version() - 2)), (Box{1, 1, 1, 1}));
}

// A buffer taken as the pixels is the texture's own storage, and a change; one of the wrong
// length changes nothing.
TEST(Texture, AdoptedPixelsAreTakenWithoutACopyOnlyAtTheirSize) {
    Texture t(2, 2);
    std::vector<std::uint8_t> rgba(3 * 2 * 4, 7);
    const std::uint8_t* storage = rgba.data();
    const std::uint64_t before = t.version();
    ASSERT_TRUE(t.adoptPixels(std::move(rgba), 3, 2));
    EXPECT_EQ(t.pixels().data(), storage);
    EXPECT_EQ(t.width(), 3);
    EXPECT_EQ(t.height(), 2);
    EXPECT_GT(t.version(), before);

    const std::uint64_t adopted = t.version();
    EXPECT_FALSE(t.adoptPixels(std::vector<std::uint8_t>(5, 1), 3, 2));
    EXPECT_EQ(t.pixels().data(), storage);
    EXPECT_EQ(t.version(), adopted);
}

// A copy holds the same storage until one of the two is written to; each way of writing
// leaves the other as it was.
TEST(Texture, ACopySharesThePixelsUntilEitherIsWritten) {
    const auto pixel = [](int i) { return std::vector<std::uint8_t>(4, static_cast<std::uint8_t>(i)); };
    struct Write {
        const char* name;
        void (*write)(Texture&);
        std::vector<std::uint8_t> after;
    };
    const std::vector<Write> writes{
        {"pixels()", [](Texture& t) { std::fill(t.pixels().begin(), t.pixels().end(), 9); }, pixel(9)},
        {"resize", [](Texture& t) { t.resize(1, 1); }, pixel(0)},
        {"setPixels", [](Texture& t) { t.setPixels(std::vector<std::uint8_t>(4, 9).data(), 1, 1); }, pixel(9)},
        {"adoptPixels", [](Texture& t) { t.adoptPixels(std::vector<std::uint8_t>(4, 9), 1, 1); }, pixel(9)},
    };
    for (const auto& [name, write, after] : writes)
        for (const bool writeTheCopy : {true, false}) {
            SCOPED_TRACE(std::string(name) + (writeTheCopy ? " on the copy" : " on the original"));
            Texture original;
            original.setPixels(pixel(5).data(), 1, 1);
            Texture copy = original;
            const Texture& reader = copy;
            EXPECT_TRUE(copy.sharesPixelsWith(original));
            EXPECT_EQ(reader.pixels().data(), std::as_const(original).pixels().data());
            Texture& written = writeTheCopy ? copy : original;
            const Texture& other = writeTheCopy ? original : copy;
            write(written);
            EXPECT_FALSE(copy.sharesPixelsWith(original));
            EXPECT_EQ(other.pixels(), pixel(5));
            EXPECT_EQ(std::as_const(written).pixels(), after) << "the write went elsewhere";
        }
    // Alone, a texture writes in place.
    Texture alone(1, 1);
    const std::uint8_t* storage = std::as_const(alone).pixels().data();
    alone.pixels()[0] = 1;
    alone.setPixels(pixel(2).data(), 1, 1);
    EXPECT_EQ(alone.pixels().data(), storage);
}

}  // namespace
