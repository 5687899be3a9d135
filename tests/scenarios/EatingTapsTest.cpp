// Taps on the eating screen as a child makes them: a bite is as big against the cupcake on every
// screen, a quick tap bites once, a tap on a control over the canvas bites nothing, and after
// the window changes shape the next bite still lands under the finger.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/HeadlessPlatform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasQuad.h"
#include "engine/ui/Picture.h"
#include "engine/ui/UiSystem.h"
#include "tests/scenarios/EatingScreen.h"

using namespace engine;

namespace {

// The middle cupcake's icing, in UI units (the cupcakes stand at (-175, -118), 0.9 of 220 x 260).
constexpr Vec2 kOnCupcake{-175, -70};
constexpr float kCupcakeArea = 220 * 260 * 0.9f * 0.9f;  // UI units squared

// Canvas pixels that a bite made transparent (they were not before).
long bitten(const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& after) {
    if (before.size() != after.size()) return -1;
    long n = 0;
    for (std::size_t i = 3; i < after.size(); i += 4) n += before[i] != 0 && after[i] == 0;
    return n;
}

TEST(EatingTaps, ABiteTakesTheSameShareOfTheCupcakeAtEveryWindowSize) {
    struct Size {
        int w, h;
    };
    std::vector<double> shares;
    for (Size s : {Size{640, 360}, Size{1024, 768}, Size{1920, 1080}, Size{3840, 2160}}) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        scenario::EatingScreen eating;
        ASSERT_TRUE(eating.open(s.w, s.h, true));
        const std::vector<std::uint8_t> before = eating.paint().pixels;
        eating.platform->tap(eating.screenPoint(kOnCupcake));
        eating.engine->runFrames(2);
        const long n = bitten(before, eating.paint().pixels);
        ASSERT_GT(n, 0);
        const double ppu = eating.engine->get<ui::UiSystem>().pixelsPerUnit();
        shares.push_back(static_cast<double>(n) / (ppu * ppu) / kCupcakeArea);
    }
    const double reference = shares[1];
    EXPECT_GT(reference, 0.05) << "a bite a child can see";
    for (double share : shares) EXPECT_NEAR(share / reference, 1.0, 0.10) << share << " against " << reference;
}

TEST(EatingTaps, APressAndReleaseInOneFrameBitesOnce) {
    scenario::EatingScreen eating;
    ASSERT_TRUE(eating.open(1024, 768, true));
    std::vector<std::uint8_t> before = eating.paint().pixels;
    eating.platform->quickTap(eating.screenPoint(kOnCupcake));
    eating.engine->runFrames(1);
    EXPECT_GT(bitten(before, eating.paint().pixels), 0);
    EXPECT_EQ(eating.bites(), 1u);
    eating.engine->runFrames(3);
    EXPECT_EQ(eating.bites(), 1u) << "once";

    // The next quick tap is a new bite: the canvas is ready again.
    before = eating.paint().pixels;
    eating.platform->quickTap(eating.screenPoint(kOnCupcake + Vec2{-200, 0}));
    eating.engine->runFrames(1);
    EXPECT_GT(bitten(before, eating.paint().pixels), 0);
    EXPECT_EQ(eating.bites(), 2u);

    // A quick tap on Home clicks it once.
    const std::size_t clicks = eating.audio->playCount("sounds/button_click");
    eating.platform->quickTap(eating.screenPoint(eating.centre(eating.need("HomeBtn"))));
    eating.engine->runFrames(2);
    EXPECT_EQ(eating.screen(), game::GameState::MainMenu);
    EXPECT_EQ(eating.audio->playCount("sounds/button_click"), clicks + 1);
}

// Home, Rate us and a promotion banner over the canvas each take their press whole: pressed,
// held and released, the picture keeps every pixel.
TEST(EatingTaps, ATapOnAControlOverTheCanvasBitesNothing) {
    scenario::EatingScreen eating;
    ASSERT_TRUE(eating.open(1024, 768, true));
    // The promotion banner stands where the cross-promotion puts it, over the cupcakes.
    auto& banner = eating.engine->scene().createObject("PromoBanner");
    banner.transform.localPosition = {kOnCupcake.x, kOnCupcake.y, 0};
    auto& picture = banner.addComponent<ui::Picture>("services/banner_strip");
    picture.size = {500, 50};
    picture.depth = 200;
    banner.addComponent<ui::Button>();
    eating.engine->runFrames(1);

    const std::vector<std::uint8_t> before = eating.paint().pixels;
    for (const char* name : {"RateUsBtn", "PromoBanner", "HomeBtn"}) {
        SCOPED_TRACE(name);
        const Vec2 at = eating.screenPoint(eating.centre(eating.need(name)));
        eating.platform->pointerDown(at);
        eating.platform->pointerMove(at + Vec2{30, -20});  // a finger slides off onto the cupcake
        eating.engine->runFrames(2);
        EXPECT_EQ(bitten(before, eating.paint().pixels), 0);
        EXPECT_EQ(eating.paint().pixels, before);
        EXPECT_EQ(eating.bites(), 0u);
        eating.platform->pointerUp();
        eating.engine->runFrames(1);
        if (eating.screen() != game::GameState::Decoration) break;  // Home left the screen
        EXPECT_EQ(eating.paint().pixels, before);
        eating.platform->quickTap(at);  // and a quick tap on it too
        eating.engine->runFrames(1);
        EXPECT_EQ(eating.paint().pixels, before);
    }
}

// The window turns from landscape to a tall portrait one while eating: the canvas keeps the
// bitten picture, stays over the scene it shows (its aspect ratio kept) and bites where tapped.
TEST(EatingTaps, AfterAResizeTheNextBiteLandsUnderTheFinger) {
    scenario::EatingScreen eating;
    ASSERT_TRUE(eating.open(1024, 768, true));
    eating.platform->tap(eating.screenPoint(kOnCupcake));
    eating.engine->runFrames(2);
    const std::vector<std::uint8_t> bitOnce = eating.paint().pixels;
    const int texWidth = eating.paint().texWidth, texHeight = eating.paint().texHeight;

    eating.platform->setScreenSize(800, 1280);
    eating.engine->runFrames(2);
    EXPECT_EQ(eating.paint().pixels, bitOnce) << "the bitten picture is kept";
    EXPECT_EQ(eating.paint().texWidth, texWidth);
    auto* quad = eating.paint().object().getComponent<ui::CanvasQuad>();
    ASSERT_TRUE(quad && quad->screenRect);
    EXPECT_NEAR(quad->screenRect->width / quad->screenRect->height, 1024.0 / 768.0, 1e-3);
    EXPECT_NEAR(quad->screenRect->width, 800, 0.5) << "1024 units wide, as the window";

    // The finger on the other cupcake: the canvas pixel under it goes.
    const Vec2 finger = eating.screenPoint(kOnCupcake + Vec2{200, 0});
    const auto uv = quad->textureCoordAt(finger, eating.engine->get<ui::UiSystem>().mapping());
    ASSERT_TRUE(uv);
    const int x = static_cast<int>(uv->x * static_cast<float>(texWidth)),
              y = static_cast<int>(uv->y * static_cast<float>(texHeight));
    const std::size_t under =
        4 * (static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * static_cast<std::size_t>(texWidth));
    ASSERT_NE(bitOnce[under + 3], 0) << "not bitten yet";
    eating.platform->tap(finger);
    eating.engine->runFrames(2);
    EXPECT_EQ(eating.paint().pixels[under + 3], 0);
    EXPECT_GT(bitten(bitOnce, eating.paint().pixels), 0);
}

}  // namespace
