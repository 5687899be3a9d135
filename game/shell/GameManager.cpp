/*
 * Carries one manager across scene loads, fills its catalogue lists at awake and ties the paused
 * flag to the engine's time scale.
 */
#include "game/shell/GameManager.h"

#include "game/decoration/catalogue/DataProvider.h"

namespace game {

void GameManager::describe(engine::Operations<GameManager>& ops) {
    ops.add("PauseGame", &GameManager::PauseGame);
    ops.add("UnPauseGame", &GameManager::UnPauseGame);
}

void GameManager::awake() {
    engine::Scene& scene = object().scene();
    // A second tagged object makes this one the surplus. Nothing returns here, so the lines below
    // run for it too.
    if (scene.countWithTag("GameManager") >= 2) scene.destroy(object());
    else scene.surviveLoads(object());

    if (GameManager* instance = Instance()) instance->isSoundPaused = false;

    icingsList = DataProvider::GetIcingsData();
    coversList = DataProvider::GetCoversData();
    adonsList = DataProvider::GetAdonsData();
    platesList = DataProvider::GetPlatesData();
    toppingsList = DataProvider::GetToppingsData();
}

void GameManager::onDestroy() {
    if (object().scene().countWithTag("GameManager") == 0) state().applicationIsQuitting = true;
}

void GameManager::PauseGame() {
    isPaused = true;
    // A time scale of 0 holds scaled time still until UnPauseGame sets it back to 1.
    engine().setTimeScale(0);
}

void GameManager::UnPauseGame() {
    isPaused = false;
    engine().setTimeScale(1);
}

}  // namespace game
