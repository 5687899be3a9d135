// The eating screen drawn the fast way (the canvas uploaded and redrawn only where a bite
// changed it, inside the kept composite; on a frame's own pixels, copied from the canvas's own
// bytes) gives the pixels of a full redraw by SDL, and the headless platform's frames drawn
// only when read equal the frames drawn every frame.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/GameScene.h"
#include "engine/core/Engine.h"
#include "engine/platform/FrameDrawing.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/render/UiRenderer.h"
#include "game/decoration/Decoration.h"
#include "game/eating/EatingPaint.h"
#include "game/shell/GameNavigationController.h"
#include "tests/scenarios/EatingScreen.h"
#include "tests/scenarios/SoftwareTarget.h"

using namespace engine;

namespace {

using scenario::differingPixels;
using scenario::SoftwareTarget;

// The n-th bite's place on the cupcakes, screen pixels.
Vec2 bitePlace(int n, int w, int h) {
    const float t = static_cast<float>(n % 23) / 23.0f;
    return {static_cast<float>(w) * (0.1f + 0.6f * t),
            static_cast<float>(h) * (0.2f + 0.05f * static_cast<float>((n * 7) % 9))};
}

class EatingRender : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(EatingRender, BitesRedrawnInTheCompositeMatchAFullRedraw) {
    const auto [w, h] = GetParam();
    scenario::EatingScreen eating;
    ASSERT_TRUE(eating.open(w, h, true));  // the platform draws the picture to eat
    auto& engine = eating.engine;
    HeadlessPlatform* platform = eating.platform;
    SoftwareTarget fast(w, h), onPixels(w, h), full(w, h);
    ASSERT_TRUE(fast.renderer && onPixels.renderer && full.renderer) << SDL_GetError();
    ui::UiRenderer drawn;          // every frame, as a window draws
    ui::UiRenderer drawnOnPixels;  // every frame, as the headless platform draws
    drawnOnPixels.setTargetSurface(onPixels.surface);
    std::optional<ScreenPixels> before;
    int frame = 0;
    for (int checkpoint = 0; checkpoint < 3; ++checkpoint) {
        for (int i = 0; i < 40; ++i, ++frame) {
            if (frame % 2 == 0) platform->tap(bitePlace(frame / 2, w, h));
            engine->runFrames(1);
            drawn.renderFrame(*engine, fast.renderer, w, h);
            drawnOnPixels.renderFrame(*engine, onPixels.renderer, w, h);
        }
        ui::UiRenderer fresh;  // no composite: every widget drawn whole
        fresh.renderFrame(*engine, full.renderer, w, h);
        // The canvas with its bites is in the composite, with what lies under it: with the canvas
        // drawn live, everything over it is drawn live too, and only what is under it is kept.
        EXPECT_LE(drawn.stats().drawCalls, fresh.stats().drawCalls - 2) << "checkpoint " << checkpoint;
        const auto a = readPixels(fast.renderer), b = readPixels(full.renderer), c = readPixels(onPixels.renderer);
        ASSERT_TRUE(a && b && c);
        EXPECT_EQ(differingPixels(*a, *b), 0) << w << "x" << h << " after " << frame / 2 << " bites";
        EXPECT_EQ(differingPixels(*c, *b), 0) << w << "x" << h << " on pixels after " << frame / 2 << " bites";
        if (before) {
            EXPECT_GT(differingPixels(*before, *a), 0) << "the bites changed nothing on screen";
        }
        before = a;
        fresh.clear();
    }
}

TEST_P(EatingRender, FramesDrawnWhenReadEqualFramesDrawnEveryFrame) {
    const auto [w, h] = GetParam();
    scenario::EatingScreen lazyScreen, everyScreen;
    ASSERT_TRUE(lazyScreen.open(w, h, true) && everyScreen.open(w, h, true));
    auto& lazy = lazyScreen.engine;
    auto& every = everyScreen.engine;
    HeadlessPlatform* lazyPlatform = lazyScreen.platform;
    HeadlessPlatform* everyPlatform = everyScreen.platform;
    everyPlatform->setDrawEveryFrame(true);
    const long lazyDrawnBefore = lazyPlatform->framesDrawn();
    for (int frame = 0; frame < 60; ++frame) {
        if (frame % 2 == 0) {
            lazyPlatform->tap(bitePlace(frame / 2, w, h));
            everyPlatform->tap(bitePlace(frame / 2, w, h));
        }
        lazy->runFrames(1);
        every->runFrames(1);
        if (frame % 20 == 19) {
            const auto a = lazyPlatform->captureScreen(), b = everyPlatform->captureScreen();
            ASSERT_TRUE(a && b);
            EXPECT_EQ(differingPixels(*a, *b), 0) << "frame " << frame;
        }
    }
    EXPECT_EQ(lazyPlatform->framesDrawn() - lazyDrawnBefore, 3);  // only the frames read
    EXPECT_GE(everyPlatform->framesDrawn(), 60);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, EatingRender, ::testing::Values(std::pair{1024, 768}, std::pair{1280, 720}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
