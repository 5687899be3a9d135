// The decoration screen drawn the way the headless platform draws it (each frame only where it
// changed) equals every frame drawn whole, with showers of confetti falling over it (hundreds
// of small turning pictures far apart, each on its own damaged tiles); and once it stands, a
// frame draws a small share of the screen.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "app/GameScene.h"
#include "engine/core/Engine.h"
#include "engine/platform/FrameDrawing.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/render/UiRenderer.h"
#include "game/decoration/Decoration.h"
#include "game/shell/GameNavigationController.h"
#include "tests/scenarios/GameSceneFixture.h"
#include "tests/scenarios/SoftwareTarget.h"

using namespace engine;

namespace {

using scenario::differingPixels;
using scenario::SoftwareTarget;

class DecorationRender : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(DecorationRender, FramesDrawnWhereTheyChangedEqualFramesDrawnWholeUnderConfetti) {
    const auto [w, h] = GetParam();
    scenario::HeadlessGame game;
    game.startEngine(w, h);
    Engine& engine = *game.engine;
    HeadlessPlatform& platform = *game.platform;
    engine.log().setEcho(false, false);
    ASSERT_TRUE(platform.enableRendering()) << platform.renderError();
    platform.setDrawEveryFrame(true);
    engine.loadScene([](Scene& scene) { app::buildGameScene(scene); });
    engine.runSeconds(1);
    auto* nav = game::GameNavigationController::Instance();
    ASSERT_TRUE(nav);
    nav->PushPanel(game::GameState::Decoration);
    auto* deco = dynamic_cast<game::Decoration*>(nav->shownPanel(game::GameState::Decoration));
    ASSERT_TRUE(deco);

    SoftwareTarget full(w, h);
    ASSERT_TRUE(full.renderer) << SDL_GetError();
    ui::UiRenderer whole;                  // sees every frame too (raster sizes follow the frames before)
    whole.setTargetSurface(full.surface);  // its particles blended as the platform's are
    const long screen = static_cast<long>(w) * h;
    int partial = 0;
    double standingShare = 0;  // of the screen drawn per frame once the confetti is gone
    for (int frame = 0; frame < 600; ++frame) {
        if (frame >= 120 && frame < 300 && frame % 30 == 0)
            deco->ShowParticles();  // six showers, several alive at once
        engine.runFrames(1);
        whole.renderFrame(engine, full.renderer, w, h);
        if (platform.redrawnPixels() < screen) ++partial;
        if (frame >= 500)
            standingShare += static_cast<double>(platform.redrawnPixels()) / static_cast<double>(screen) / 100;
        if (frame % 4 != 0 && !(frame >= 120 && frame < 200)) continue;  // every frame while the showers start
        const auto a = platform.captureScreen(), b = readPixels(full.renderer);
        ASSERT_TRUE(a && b);
        ASSERT_EQ(differingPixels(*a, *b), 0) << w << "x" << h << ", frame " << frame;
    }
    EXPECT_GT(partial, 400) << "most frames drawn only where they changed";
    EXPECT_LT(standingShare, 0.25) << "the standing screen draws a small share of the screen a frame";
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, DecorationRender, ::testing::Values(std::pair{1024, 768}, std::pair{1920, 1080}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
