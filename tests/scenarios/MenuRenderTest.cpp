// The main menu drawn the way the headless platform draws it (each frame only where it changed,
// onto the surface that keeps the frame before) equals every frame drawn whole: the floating
// title, the turning sparkles and the pulsing Play button, at two window sizes.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameScene.h"
#include "engine/core/Engine.h"
#include "engine/platform/FrameDrawing.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/render/UiRenderer.h"
#include "tests/scenarios/SoftwareTarget.h"

using namespace engine;

namespace {

using scenario::differingPixels;
using scenario::SoftwareTarget;

class MenuRender : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(MenuRender, FramesDrawnWhereTheyChangedEqualFramesDrawnWhole) {
    const auto [w, h] = GetParam();
    EngineSettings settings;
    settings.assetsDir = std::filesystem::path(CUPCAKE_SOURCE_DIR) / "assets";
    Engine engine(settings);
    engine.log().setEcho(false, false);
    auto p = std::make_unique<HeadlessPlatform>(w, h);
    HeadlessPlatform& platform = *p;
    ASSERT_TRUE(platform.enableRendering()) << platform.renderError();
    platform.setDrawEveryFrame(true);
    engine.setPlatform(std::move(p));
    engine.loadScene([](Scene& scene) { app::buildGameScene(scene); });

    SoftwareTarget full(w, h);
    ASSERT_TRUE(full.renderer) << SDL_GetError();
    ui::UiRenderer whole;                  // sees every frame too (raster sizes follow the frames before)
    whole.setTargetSurface(full.surface);  // its particles blended as the platform's are
    const long screen = static_cast<long>(w) * h;
    int partial = 0;
    double standingShare = 0;  // of the screen drawn per frame once the menu stands
    // The entrance, then the menu standing: more than a float of the title up and down.
    for (int frame = 0; frame < 330; ++frame) {
        engine.runFrames(1);
        whole.renderFrame(engine, full.renderer, w, h);
        if (platform.redrawnPixels() < screen) ++partial;
        if (frame >= 200)
            standingShare += static_cast<double>(platform.redrawnPixels()) / static_cast<double>(screen) / 130;
        if (frame % 3 != 0 && frame < 300) continue;  // every third frame, then every frame
        const auto a = platform.captureScreen(), b = readPixels(full.renderer);
        ASSERT_TRUE(a && b);
        ASSERT_EQ(differingPixels(*a, *b), 0) << w << "x" << h << ", frame " << frame;
    }
    EXPECT_GT(partial, 250) << "most frames drawn only where they changed";
    EXPECT_LT(standingShare, 0.25) << "the standing menu draws a small share of the screen a frame";
    std::printf("%dx%d: %d of 330 frames drawn in part; %.1f %% of the screen a frame once standing\n", w, h, partial,
                100 * standingShare);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, MenuRender, ::testing::Values(std::pair{1024, 768}, std::pair{1920, 1080}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
