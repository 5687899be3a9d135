// The four baking screens as the game builds them, played from the main menu to the
// decoration screen with drags and taps on the headless platform: what the player sees (which
// objects are shown, where things are) and hears (the clips started), with the steps' timings.
#include <gtest/gtest.h>

#include <string>

#include "app/GameScene.h"
#include "engine/pictures/Pictures.h"
#include "engine/ui/Picture.h"
#include "game/steps/PouringController.h"
#include "game/steps/ToolController.h"
#include "tests/scenarios/GameSceneFixture.h"

using namespace engine;
using game::GameState;

namespace {

struct BakingScreens : ::testing::Test, scenario::SceneDriver {
    void SetUp() override {
        startEngine();
        recordAudio();
        engine->loadScene(app::buildGameScene);
        engine->runFrames(1);
    }

    void runUntil(double t) {
        while (now() + 1e-9 < t) engine->runFrames(1);
    }
    std::size_t plays(const std::string& clip) const { return audio->playCount(clip); }
};

using scenario::kIngredients;
constexpr const char* kIngredientSounds[] = {"sounds/flour",  "sounds/milk", "sounds/sugar",
                                             "sounds/butter", "sounds/eggs", "sounds/salt"};

}  // namespace

TEST_F(BakingScreens, FromTheMenuThroughMixingFlavoursPouringAndTheOvenToDecoration) {
    tap("PlayBtn");
    engine->runFrames(2);
    ASSERT_EQ(screen(), GameState::Mixing);
    EXPECT_NE(shown("Hand"), nullptr);  // the hint shows the first drag

    // Mixing: one ingredient at a time; each next one only once the one before is emptied.
    for (std::size_t k = 0; k < std::size(kIngredients); ++k) {
        SCOPED_TRACE(kIngredients[k]);
        for (std::size_t j = k + 1; j < std::size(kIngredients); ++j) EXPECT_EQ(shown(kIngredients[j]), nullptr);
        // Dropped on the bowl's rim, not its middle: the drop still counts.
        drag(kIngredients[k], centre(need("MixingBowl")) + Vec2{150, 60});
        auto* tool = need(kIngredients[k]).getComponent<game::ToolController>();
        ASSERT_TRUE(tool->isCollided);
        const char* next = k + 1 < std::size(kIngredients) ? kIngredients[k + 1] : nullptr;
        if (next) {
            EXPECT_EQ(shown(next), nullptr);
        }
        engine->runSeconds(0.55);
        if (next) {
            EXPECT_NE(shown(next), nullptr);
        }
        // Each ingredient is heard as it empties, with a sound of its own.
        EXPECT_EQ(plays(kIngredientSounds[k]), 1u);
        EXPECT_EQ(audio->played().back(), kIngredientSounds[k]);
        engine->runSeconds(1.5);
    }
    EXPECT_EQ(plays("sounds/blender"), 1u);
    EXPECT_NE(shown("Whisk"), nullptr);
    EXPECT_EQ(shown("NextBtn"), nullptr);
    engine->runSeconds(6.5);
    EXPECT_EQ(shown("Whisk"), nullptr);
    tap("NextBtn");
    engine->runFrames(2);
    ASSERT_EQ(screen(), GameState::Flavors);

    // Flavours: Next comes with the first choice.
    EXPECT_EQ(shown("NextBtn"), nullptr);
    tap("Mint");
    ASSERT_NE(shown("NextBtn"), nullptr);
    tap("NextBtn");
    engine->runFrames(2);
    ASSERT_EQ(screen(), GameState::Pouring);

    // Pouring: a drop on the fourth cup while the first is due only sends the bowl home.
    const Vec3 rest = need("Bowl").worldPosition();
    drag("Bowl", centre(need("Cup4")));
    engine->runSeconds(0.6);
    EXPECT_EQ(need("Bowl").getComponent<game::PouringController>()->index, 0);
    EXPECT_NEAR(need("Bowl").worldPosition().x, rest.x, 0.01);
    for (int k = 1; k <= 6; ++k) {
        SCOPED_TRACE(k);
        drag("Bowl", centre(need("Cup" + std::to_string(k))));
        auto* bowl = need("Bowl").getComponent<game::PouringController>();
        ASSERT_TRUE(bowl->isCollided);
        engine->runSeconds(0.6 + 0.5 + 5 + 0.5 + 0.1);
        EXPECT_EQ(bowl->index, k);
        EXPECT_EQ(plays("sounds/pour"), static_cast<std::size_t>(k));
    }
    ASSERT_NE(shown("NextBtn"), nullptr);
    tap("NextBtn");
    engine->runFrames(2);
    ASSERT_EQ(screen(), GameState::Oven);

    // Oven: On after 4 s, Off 5 s after On.
    const double ovenStart = now();
    tap("OnBtn");
    EXPECT_NE(shown("OnBtn"), nullptr);
    runUntil(ovenStart + 4.1);
    tap("OnBtn");
    EXPECT_EQ(shown("OnBtn"), nullptr);
    EXPECT_EQ(plays("sounds/oven"), 1u);
    const std::string flavouredAt = need("BakedTray").getComponent<ui::Picture>()->pictureName;
    tap("OffBtn");
    EXPECT_EQ(shown("NextBtn"), nullptr);
    engine->runSeconds(5.1);
    tap("OffBtn");
    ASSERT_NE(shown("NextBtn"), nullptr);
    tap("NextBtn");
    engine->runFrames(2);
    EXPECT_EQ(screen(), GameState::Decoration);
    // The mint chosen on the flavour screen coloured the cups in the oven, and now the cakes:
    // the top of every baked cupcake is mint green, its wrapper as it was.
    EXPECT_EQ(flavouredAt, "oven/tray_baked-mint");
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const std::string cake = need("cupcakes/" + std::to_string(i)).getComponent<ui::Picture>()->pictureName;
        EXPECT_EQ(cake, "decoration/cupcake_" + std::to_string(i + 1) + "-mint");
        const auto raster = engine->get<ui::Pictures>().rasterise(cake, 220, 260);
        ASSERT_TRUE(raster);
        const std::uint8_t* top = &raster->rgba[4 * (125 * 220 + 110)];  // the middle of the cake top
        EXPECT_GT(top[1], top[0] + 30);
        EXPECT_GT(top[1], top[2] + 20);
    }
    EXPECT_EQ(game::GameNavigationController::Instance()->stack(),
              (std::vector<GameState>{GameState::MainMenu, GameState::Mixing, GameState::Flavors, GameState::Pouring,
                                      GameState::Oven, GameState::Decoration}));
    // Every button press clicked: Play, Next x4, a flavour, On, Off (the early taps hit nothing).
    EXPECT_GE(plays("sounds/button_click"), 8u);
}

// Each visit starts afresh: back from pouring gives a new flavour screen, with no choice made.
TEST_F(BakingScreens, BackFromPouringShowsAFreshFlavourScreen) {
    auto* nav = game::GameNavigationController::Instance();
    nav->PushPanel(GameState::Mixing);
    nav->PushPanel(GameState::Flavors);
    engine->runFrames(2);
    tap("Lemon");
    tap("NextBtn");
    engine->runFrames(2);
    ASSERT_EQ(screen(), GameState::Pouring);
    platform->pressKey(Key::Back);
    engine->runFrames(3);
    EXPECT_EQ(screen(), GameState::Flavors);
    EXPECT_EQ(shown("NextBtn"), nullptr);
    EXPECT_EQ(shown("Bowl"), nullptr);
}
