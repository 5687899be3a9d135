#include "app/GameScene.h"

#include <chrono>
#include <cstdint>

#include "app/AdOptions.h"
#include "app/Options.h"
#include "app/screens/ParentalGateBuilder.h"
#include "app/screens/PrivacyPolicyBuilder.h"
#include "app/screens/ScreenBackgrounds.h"
#include "app/screens/ScreenTable.h"
#include "engine/core/Engine.h"
#include "engine/media/AudioMixer.h"
#include "engine/media/AudioSource.h"
#include "game/shell/GameManager.h"
#include "game/shell/GameNavigationController.h"
#include "game/shell/SoundManager.h"
#include "services/KivServicesScene.h"
#include "services/KivSettings.h"

namespace app {

namespace {

using engine::SceneObject;

void buildSound(engine::Scene& scene) {
    auto& mixer = scene.engine().get<engine::AudioMixer>();
    auto& object = scene.createObject("SoundManager");
    object.addComponent<engine::AudioSource>();  // effects
    auto& music = object.addComponent<engine::AudioSource>();
    music.loop = true;
    auto& loopObject = scene.createObject("InGameLoop", &object);
    auto& loop = loopObject.addComponent<engine::AudioSource>();
    loop.loop = true;

    auto& sound = object.addComponent<game::SoundManager>();
    sound.inGameLoopAudioSource = &loop;
    sound.isMultipleSounds = true;  // the menu music at start
    sound.buttonClickSound = mixer.clip("sounds/button_click");
    sound.floorSound = mixer.clip("sounds/flour");
    sound.milkSound = mixer.clip("sounds/milk");
    sound.saltSound = mixer.clip("sounds/salt");
    sound.ovenSound = mixer.clip("sounds/oven");
    sound.blenderSound = mixer.clip("sounds/blender");
    sound.eatingSound = mixer.clip("sounds/eating");
    sound.showerSound = mixer.clip("sounds/shower");
    sound.babyGigglingSound = mixer.clip("sounds/baby_giggle");
    sound.shampooSound = mixer.clip("sounds/shampoo");
    // One long piece for the whole game, whichever the start-up picks.
    sound.menuBGSound = mixer.clip("sounds/game_piece");
    sound.gameBGSound = sound.menuBGSound;
    sound.endGameBGSound = mixer.clip("sounds/end_music");
    sound.sugarSound = mixer.clip("sounds/sugar");
    sound.butterSound = mixer.clip("sounds/butter");
    sound.eggsSound = mixer.clip("sounds/eggs");
    sound.pourSound = mixer.clip("sounds/pour");
    sound.decorationSound = mixer.clip("sounds/decoration");
    sound.deleteSound = mixer.clip("sounds/delete");
    sound.pageTurnSound = mixer.clip("sounds/page_turn");
    sound.cameraSound = mixer.clip("sounds/camera");
    sound.cameraFailedSound = mixer.clip("sounds/camera_failed");
    sound.celebrationSound = mixer.clip("sounds/celebration");
    sound.gateRefusedSound = mixer.clip("sounds/gate_refused");
}

// Each screen's template is built when the screen is first shown: a start builds the main
// menu's objects alone, not every screen's.
void buildNavigation(engine::Scene& scene) {
    engine::Ref<SceneObject> templates(&scene.createObject("ScreenTemplates"));
    std::vector<game::GameNavigationController::PanelTemplate> panelTemplates;
    for (const ScreenRow& screen : screenRows())
        panelTemplates.push_back({screen.state, [&scene, templates, build = screen.build]() -> game::BasePanel* {
                                      SceneObject* folder = templates.get();
                                      return folder ? build(scene, *folder).getComponent<game::BasePanel>() : nullptr;
                                  }});
    auto& object = scene.createObject("GameNavigationController");
    object.tag = "GameNavigationController";
    auto& nav = object.addComponent<game::GameNavigationController>();
    nav.mode = game::GameNavigationController::Mode::Prefabs;
    nav.initialState = game::GameState::MainMenu;
    nav.panelTemplates = std::move(panelTemplates);
    object.addComponent<BackgroundsAhead>();
}

// The publisher services (consent, ads, analytics, cross-promotion), as the command line sets
// them up. Only the game started from the command line has them: a scene built without launch
// options (a test of the screens) plays without.
void buildServices(engine::Scene& scene) {
    engine::Engine& engine = scene.engine();
    auto* launch = engine.find<LaunchOptions>();
    if (!launch || !launch->options.withServices) return;
    const AppOptions& options = launch->options;
    services::KivSettings settings = services::loadKivSettings(engine.settings().dataDir, options.settingsFile,
                                                               options.serviceSettings, engine.log());
    services::KivServicesParts parts;
    useInGameAds(engine, options, settings, parts);
    services::addKivUtilities(scene, settings, parts);
}

// The parental gate asks its questions from the command line's seed (a repeatable run), else
// from the clock.
std::uint32_t gateSeed(engine::Engine& engine) {
    if (auto* launch = engine.find<LaunchOptions>(); launch && launch->options.gateSeed)
        return *launch->options.gateSeed;
    return static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

}  // namespace

void buildGameScene(engine::Scene& scene) {
    // First: every way out of the game asks it, the services' included.
    buildParentalGate(scene, gateSeed(scene.engine()));
    // Before the services: their privacy link shows it when the publisher's page is not set.
    buildPrivacyPolicy(scene);
    buildServices(scene);

    auto& camera = scene.createObject("Main Camera");
    camera.tag = "Camera";

    auto& manager = scene.createObject("GameManager");
    manager.tag = "GameManager";
    manager.addComponent<game::GameManager>();

    buildSound(scene);
    buildNavigation(scene);
}

}  // namespace app
