#pragma once
// The eating screen reached the short way: the game's scene on the headless platform, the
// decoration screen pushed and its Next pressed, the captured picture handed to the canvas.
#include <gtest/gtest.h>

#include "app/GameScene.h"
#include "game/decoration/Decoration.h"
#include "game/eating/EatingPaint.h"
#include "tests/scenarios/GameSceneFixture.h"

namespace scenario {

struct EatingScreen : SceneDriver {
    game::Decoration* decoration = nullptr;

    // False when the screen could not be reached (or drawing could not be set up).
    bool open(int width, int height, bool render) {
        startEngine(width, height);
        engine->log().setEcho(false, false);
        if (render && !platform->enableRendering()) return false;
        recordAudio();
        engine->loadScene([](engine::Scene& scene) { app::buildGameScene(scene); });
        engine->runSeconds(1);
        auto* nav = game::GameNavigationController::Instance();
        nav->PushPanel(game::GameState::Decoration);
        engine->runSeconds(1);
        decoration = dynamic_cast<game::Decoration*>(nav->shownPanel(game::GameState::Decoration));
        if (!decoration || !decoration->mpaint) return false;
        decoration->NextBtnClicked();
        engine->runSeconds(4);
        return true;
    }
    game::EatingPaint& paint() { return *decoration->mpaint; }
    // Screen pixels of a point in UI units, at the window's present size.
    engine::Vec2 screenPoint(engine::Vec2 ui) { return engine->get<ui::UiSystem>().uiToScreen(ui); }
    std::size_t bites() const { return audio->playCount("sounds/eating"); }
};

}  // namespace scenario
