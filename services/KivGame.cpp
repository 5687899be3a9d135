/*
 * Keeps on/off settings as 1 or 0 in the preference store, while the single object and the
 * initialised flag live in per-engine state. The getters are const yet can write, because reading
 * a missing key stores its default.
 */
#include "services/KivGame.h"

#include <memory>

#include "engine/core/Engine.h"

namespace services {

namespace {
// Per engine, so every test starts from a fresh install state.
struct KivGameState {
    std::unique_ptr<KivGame> instance;
    bool isGameInitialized = false;
};
KivGameState& state() { return engine::Engine::current().get<KivGameState>(); }
engine::PreferenceStore& prefs() { return engine::Engine::current().prefs(); }

// With soundEnabled missing, the first read stores 1 and returns true; a stored 2 would return
// false.
bool readFlag(const char* key, int firstReadDefault) {
    if (!prefs().has(key)) prefs().set(key, firstReadDefault);
    return prefs().get(key) == 1;
}
}  // namespace

KivGame& KivGame::Instance() {
    auto& s = state();
    if (!s.instance) {
        s.instance = std::make_unique<KivGame>();
        if (!s.isGameInitialized) InitializeGame();
    }
    return *s.instance;
}

void KivGame::InitializeGame() {
    auto& s = state();
    // The stored key outlives the process, so on later runs this does nothing and the flag stays
    // false.
    if (!s.isGameInitialized && !prefs().has("prefsSet")) {
        prefs().set("prefsSet", 1);
        s.isGameInitialized = true;
    }
}

bool KivGame::IsGameInitialized() { return state().isGameInitialized; }

bool KivGame::soundEnabled() const { return readFlag("soundEnabled", 1); }
void KivGame::setSoundEnabled(bool enabled) { prefs().set("soundEnabled", enabled ? 1 : 0); }
bool KivGame::rateClicked() const { return readFlag("rateClicked", 0); }
void KivGame::setRateClicked(bool clicked) { prefs().set("rateClicked", clicked ? 1 : 0); }

}  // namespace services
