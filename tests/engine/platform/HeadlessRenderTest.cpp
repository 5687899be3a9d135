#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/Engine.h"
#include "engine/platform/HeadlessPlatform.h"
#include "tests/support/ScratchFolder.h"

using namespace engine;

namespace {

// A red band over the bottom quarter of the frame, drawn after the platform's own drawing.
void drawBottomBand(HeadlessPlatform& platform) {
    platform.setFrameRenderer([&platform](Engine&) {
        SDL_Renderer* r = platform.renderer();
        SDL_SetRenderDrawColor(r, 255, 0, 0, 255);
        const SDL_Rect band{0, platform.screenHeight() * 3 / 4, platform.screenWidth(), platform.screenHeight() / 4};
        SDL_RenderFillRect(r, &band);
    });
}

Color32 pixelAt(const ScreenPixels& p, int x, int y) {
    const auto* px = &p.rgba[4 * (static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * p.width)];
    return {px[0], px[1], px[2], px[3]};
}

}  // namespace

TEST(HeadlessRendering, WithoutRenderingNothingIsCaptured) {
    Engine engine;
    auto p = std::make_unique<HeadlessPlatform>(64, 48);
    HeadlessPlatform& platform = *p;
    engine.setPlatform(std::move(p));
    engine.runFrames(1);
    EXPECT_FALSE(platform.captureScreen());
    std::string error;
    const tests::ScratchFolder scratch("cupcake-platform");
    EXPECT_FALSE(platform.saveScreenshot(scratch / "none.png", &error));
    EXPECT_NE(error.find("does not draw"), std::string::npos) << error;
}

TEST(HeadlessRendering, CapturesTheFrameWithRowZeroAtTheBottom) {
    Engine engine;
    auto p = std::make_unique<HeadlessPlatform>(320, 200);
    HeadlessPlatform& platform = *p;
    engine.setPlatform(std::move(p));
    ASSERT_TRUE(platform.enableRendering()) << platform.renderError();
    drawBottomBand(platform);
    engine.runFrames(1);

    auto pixels = platform.captureScreen();
    ASSERT_TRUE(pixels);
    ASSERT_EQ(pixels->width, 320);
    ASSERT_EQ(pixels->height, 200);
    ASSERT_EQ(pixels->rgba.size(), 320u * 200u * 4u);
    EXPECT_EQ(pixelAt(*pixels, 5, 0), (Color32{255, 0, 0, 255}));  // bottom row: the band
    const Color32 top = pixelAt(*pixels, 5, 199);                  // top row: the cleared backdrop
    EXPECT_NE(top, (Color32{255, 0, 0, 255}));
    EXPECT_EQ(top.a, 255);
}

TEST(HeadlessRendering, ScreenshotIsAPngOfTheScreenSizeTheRightWayUp) {
    Engine engine;
    auto p = std::make_unique<HeadlessPlatform>(320, 200);
    HeadlessPlatform& platform = *p;
    engine.setPlatform(std::move(p));
    ASSERT_TRUE(platform.enableRendering()) << platform.renderError();
    drawBottomBand(platform);
    platform.setScreenSize(400, 300);  // draws at the new size from the next frame
    engine.runFrames(2);
    EXPECT_EQ(engine.input().screenWidth(), 400);

    const tests::ScratchFolder scratch("cupcake-platform");
    const auto file = scratch / "frame.png";
    std::string error;
    ASSERT_TRUE(platform.saveScreenshot(file, &error)) << error;
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    ASSERT_TRUE(loaded) << IMG_GetError();
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_TRUE(rgba);
    EXPECT_EQ(rgba->w, 400);
    EXPECT_EQ(rgba->h, 300);
    // A PNG stores its top row first: the band is at the end.
    const auto* bytes = static_cast<const std::uint8_t*>(rgba->pixels);
    const auto* last = bytes + static_cast<std::size_t>(rgba->pitch) * (rgba->h - 1);
    EXPECT_EQ((Color32{last[0], last[1], last[2], last[3]}), (Color32{255, 0, 0, 255}));
    EXPECT_NE((Color32{bytes[0], bytes[1], bytes[2], bytes[3]}), (Color32{255, 0, 0, 255}));
    SDL_FreeSurface(rgba);

    EXPECT_FALSE(platform.saveScreenshot(scratch / "no-such-folder" / "x.png", &error));
    EXPECT_FALSE(error.empty());
}

// The surface keeps the frame drawn last and the next is drawn only where it changed; what a
// frame renderer drew over a frame is not taken for part of it.
TEST(HeadlessRendering, AFrameDrawnOverIsDrawnWholeNextTime) {
    Engine engine;
    auto p = std::make_unique<HeadlessPlatform>(160, 120);
    HeadlessPlatform& platform = *p;
    engine.setPlatform(std::move(p));
    ASSERT_TRUE(platform.enableRendering()) << platform.renderError();
    engine.runFrames(2);
    const auto clean = platform.captureScreen();
    ASSERT_TRUE(clean);

    drawBottomBand(platform);
    engine.runFrames(1);
    auto banded = platform.captureScreen();
    ASSERT_TRUE(banded);
    EXPECT_EQ(pixelAt(*banded, 5, 0), (Color32{255, 0, 0, 255}));

    platform.setFrameRenderer(nullptr);
    engine.runFrames(3);  // the frames nobody reads are not drawn; the one read is drawn whole
    const auto after = platform.captureScreen();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->rgba, clean->rgba) << "the band is gone";
}
