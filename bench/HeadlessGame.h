#pragma once
// Shared by the frame benchmarks: the game's scene on the headless platform, drawn with SDL's
// software renderer into memory, and where the built programs stand.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "app/GameScene.h"
#include "engine/core/Engine.h"
#include "engine/platform/HeadlessPlatform.h"
#include "game/decoration/Decoration.h"
#include "game/shell/GameNavigationController.h"

namespace bench {

// The folder of the running benchmark program (the other bench_ programs stand beside it).
inline std::filesystem::path binaryDir() { return std::filesystem::read_symlink("/proc/self/exe").parent_path(); }

// The game at w x h, its scene loaded and every frame drawn as a window would draw it; null
// (and `state` skipped with the reason) when drawing cannot start.
inline std::unique_ptr<engine::Engine> drawnGame(benchmark::State& state, int w, int h) {
    auto engine = std::make_unique<engine::Engine>(
        engine::EngineSettings{.assetsDir = std::filesystem::path(CUPCAKE_SOURCE_DIR) / "assets"});
    engine->log().setEcho(false, false);
    auto platform = std::make_unique<engine::HeadlessPlatform>(w, h);
    if (!platform->enableRendering()) {
        state.SkipWithError(platform->renderError().c_str());
        return nullptr;
    }
    platform->setDrawEveryFrame(true);  // the cost of a frame as a window would draw it
    engine->setPlatform(std::move(platform));
    engine->loadScene([](engine::Scene& scene) { app::buildGameScene(scene); });
    return engine;
}

// The menu shown for a second, then the decoration screen opened and run for `settleSeconds`;
// null (and `state` skipped) when the screen did not come.
inline game::Decoration* openDecoration(benchmark::State& state, engine::Engine& engine, double settleSeconds) {
    engine.runSeconds(1);
    auto* nav = game::GameNavigationController::Instance();
    nav->PushPanel(game::GameState::Decoration);
    engine.runSeconds(settleSeconds);
    auto* deco = dynamic_cast<game::Decoration*>(nav->shownPanel(game::GameState::Decoration));
    if (!deco) state.SkipWithError("no decoration screen");
    return deco;
}

}  // namespace bench
