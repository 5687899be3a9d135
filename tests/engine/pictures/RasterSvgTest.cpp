// Art as rasters for the browser build: the converted SVG files are read back with their
// densities, the right density is chosen for a size, and rasters scale without darkened edges.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/pictures/RasterScaling.h"
#include "engine/pictures/RasterSvg.h"

namespace {

// What the art converter writes, with the payloads cut short.
const char* kConverted = R"(<svg xmlns="http://www.w3.org/2000/svg" width="220.5" height="110" viewBox="0 0 220.5 110">
<image width="220.5" height="110" data-pixels="221x110" preserveAspectRatio="none" href="data:image/png;base64,QUJD"/>
<image width="220.5" height="110" data-pixels="441x220" preserveAspectRatio="none" href="data:image/png;base64,REVG"/>
</svg>
)";

// The picture's size is fractional while its rasters have whole pixels: 220.5 wide is stored as
// 221 and, at double density, as 441. The two sizes are therefore read from different attributes,
// width and data-pixels.
TEST(RasterSvg, ReadsTheSizeAndEveryDensity) {
    std::string error;
    const auto picture = ui::readRasterSvg(kConverted, error);
    ASSERT_TRUE(picture) << error;
    EXPECT_DOUBLE_EQ(picture->width, 220.5);
    EXPECT_DOUBLE_EQ(picture->height, 110);
    ASSERT_EQ(picture->rasters.size(), 2u);
    EXPECT_EQ(picture->rasters[0].width, 221);
    EXPECT_EQ(picture->rasters[1].height, 220);
    // The payload is kept as base64 text with the data address prefix cut off; reading the file
    // does not decode it.
    EXPECT_EQ(picture->rasters[1].png64, "REVG");
}

TEST(RasterSvg, RefusesFilesThatAreNotRasterArt) {
    // Each case pairs a bad file with a piece of the message it should cause. Matching a piece
    // leaves the rest of the wording free to change.
    const struct {
        const char* svg;
        const char* why;
    } cases[] = {
        {"<svg width='10' height='10'><rect width='10' height='10'/></svg>", "holds no rasters"},
        {"<svg viewBox='0 0 10 10'><image data-pixels='10x10' href='data:image/png;base64,QQ=='/></svg>", "width"},
        {"<svg width='10' height='10'><image data-pixels='0x10' href='data:image/png;base64,QQ=='/></svg>", "holds no"},
        {"<svg width='10' height='10'><image data-pixels='10x10' href='pic.png'/></svg>", "holds no rasters"},
        {"not a picture", "no <svg>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.svg);
        std::string error;
        EXPECT_FALSE(ui::readRasterSvg(c.svg, error));
        // The reason is checked as well as the refusal, so a file turned down for some other fault
        // does not pass.
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
}

TEST(RasterSvg, ChoosesTheSmallestRasterThatCoversTheSize) {
    std::string error;
    const auto picture = ui::readRasterSvg(kConverted, error);
    ASSERT_TRUE(picture);
    // Both sides must be covered. 221x110 fits the first raster exactly, while one more pixel in
    // width alone (222x110) or in height alone (221x111) moves on to the second. 900x450 is larger
    // than both, and the largest is used.
    const struct {
        int width, height, expectedWidth;
    } cases[] = {
        {100, 50, 221}, {221, 110, 221}, {222, 110, 441}, {221, 111, 441}, {441, 220, 441}, {900, 450, 441},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(picture->nearestAbove(c.width, c.height)->width, c.expectedWidth);
    }
}

TEST(RasterSvg, DecodesBase64) {
    // The refused texts cover a group of three characters, padding before the end of a group, a
    // lone character and a character outside the alphabet.
    const struct {
        const char* text;
        std::optional<std::string> bytes;
    } cases[] = {
        {"TWFu", "Man"},        {"TWE=", "Ma"},        {"TQ==", "M"},          {"", ""},
        {"TWFuTWE=", "ManMa"},  {"TQ=", std::nullopt}, {"TW=u", std::nullopt}, {"T", std::nullopt},
        {"TW!u", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto bytes = ui::decodeBase64(c.text);
        // Comparing the two has_value results first means that both sides hold a value when they
        // are dereferenced below.
        ASSERT_EQ(bytes.has_value(), c.bytes.has_value());
        if (bytes) {
            EXPECT_EQ(std::string(bytes->begin(), bytes->end()), *c.bytes);
        }
    }
}

using Pixels = std::vector<std::uint8_t>;

Pixels scaled(const Pixels& source, int sw, int sh, int w, int h) {
    // The output starts as 0xAB and not as zero, so a byte that the scaling leaves unwritten
    // cannot pass for black or transparent.
    Pixels out(static_cast<std::size_t>(w) * h * 4, 0xAB);
    ui::scaleRgba(source.data(), sw, sh, out.data(), w, h);
    return out;
}

TEST(RasterScaling, ShrinkingAveragesTheAreaUnderEachPixel) {
    // 4x1: black, white, white, white -> 2x1: grey, white.
    const Pixels source = {0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    // The first output pixel covers one black and one white pixel: 255 / 2 is 127.5, rounded up to
    // 128. The second covers two white ones.
    const Pixels out = scaled(source, 4, 1, 2, 1);
    EXPECT_EQ(out, (Pixels{128, 128, 128, 255, 255, 255, 255, 255}));
}

TEST(RasterScaling, TransparentPixelsDoNotDarkenTheirNeighbours) {
    // Opaque red beside transparent black: the average is half-transparent red, not dark red.
    const Pixels source = {255, 0, 0, 255, 0, 0, 0, 0};
    // Colour is weighted by alpha, so the transparent pixel adds nothing to the red and it stays
    // 255. Alpha is averaged plainly: 127.5, rounded to 128.
    const Pixels out = scaled(source, 2, 1, 1, 1);
    EXPECT_EQ(out, (Pixels{255, 0, 0, 128}));
}

TEST(RasterScaling, GrowingKeepsAUniformRasterUniformAndTheSameSizeIsACopy) {
    Pixels uniform;
    for (int i = 0; i < 9; ++i) uniform.insert(uniform.end(), {10, 200, 30, 255});
    // Neither 3 to 7 nor 3 to 5 is a whole factor, so samples fall at uneven places between source
    // pixels, where rounding would show up as a change of colour.
    const Pixels grown = scaled(uniform, 3, 3, 7, 5);
    for (std::size_t i = 0; i < grown.size(); i += 4)
        ASSERT_EQ(Pixels(grown.begin() + i, grown.begin() + i + 4), (Pixels{10, 200, 30, 255})) << i / 4;

    const Pixels ramp = {0, 0, 0, 255, 100, 100, 100, 255, 200, 200, 200, 255};
    EXPECT_EQ(scaled(ramp, 3, 1, 3, 1), ramp);
    // Grown twice: the samples between two source pixels lie between their values.
    const Pixels twice = scaled(ramp, 3, 1, 6, 1);
    // Pixel centres are matched: output pixel i samples the source at (i + 0.5) / 2 - 0.5. Pixel 0
    // falls at -0.25 and is held at the edge value 0, pixel 1 at 0.25 gives 25, pixel 2 at 0.75
    // gives 75, and pixel 5 at 2.25 is held at 200. The indices step by four bytes a pixel.
    EXPECT_EQ(twice[0], 0);
    EXPECT_EQ(twice[4], 25);
    EXPECT_EQ(twice[8], 75);
    EXPECT_EQ(twice[20], 200);
}

TEST(RasterScaling, AnAreaOfTheSourceFillsTheOutputAndBeyondTheSourceIsTransparent) {
    const Pixels row = {0, 0, 0, 255, 100, 100, 100, 255, 200, 200, 200, 255, 250, 250, 250, 255};
    const ui::RasterArea middle{1, 0, 2, 1};
    Pixels out(8);
    // The area starts at column 1 and is two wide, so it maps one to one onto the output and picks
    // the values 100 and 200 unchanged.
    ui::scaleRgba(row.data(), 4, 1, out.data(), 2, 1, &middle);
    EXPECT_EQ(out, (Pixels{100, 100, 100, 255, 200, 200, 200, 255}));

    // Half of the area lies right of the source: the last pixel is a half-covered average,
    // then nothing.
    const ui::RasterArea past{2, 0, 4, 1};
    Pixels beyond(16);
    // Four output pixels stand for source columns 2 to 5. Columns 2 and 3 exist and come through
    // unchanged; 4 and 5 lie outside the source.
    ui::scaleRgba(row.data(), 4, 1, beyond.data(), 4, 1, &past);
    EXPECT_EQ(Pixels(beyond.begin(), beyond.begin() + 8), (Pixels{200, 200, 200, 255, 250, 250, 250, 255}));
    // Bytes 11 and 15 are the alpha of the third and fourth pixels.
    EXPECT_EQ(beyond[11], 0);
    EXPECT_EQ(beyond[15], 0);
}

}  // namespace
