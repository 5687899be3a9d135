// The main menu as the game builds it, played with taps on the headless platform and drawn
// on SDL's software renderer at a 4:3 and a 16:9 size.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/GameScene.h"
#include "engine/core/Engine.h"
#include "engine/media/AudioSource.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/ui/Picture.h"
#include "engine/ui/UiSystem.h"
#include "game/shell/BaseButtonsMenu.h"
#include "game/shell/GameManager.h"
#include "game/shell/GameNavigationController.h"
#include "tests/scenarios/GameSceneFixture.h"

using namespace engine;
using game::GameState;

namespace {

// Drives the game's own scene from the outside: a test calls start() first, since the other
// helpers use the engine and platform it sets up, then finds objects by name, taps them where they
// are drawn and reads the menu, the navigation stack or the log. Objects are looked up afresh on
// each call, so a button that has slid is tapped at its present place.
struct MainMenuScreen : ::testing::Test, scenario::HeadlessGame {
    void start(int width = 1024, int height = 768, bool render = false) {
        startEngine(width, height);
        if (render) {
            // ASSERT_TRUE may only stand in a function that returns void, which is why start()
            // hands nothing back.
            ASSERT_TRUE(platform->enableRendering()) << platform->renderError();
        }
        engine->loadScene(app::buildGameScene);
        engine->runFrames(1);
    }

    // Inactive objects of the same name are passed over, and the search ends at the first active
    // match. The name must belong to an object that is on screen, because the result is a
    // reference.
    SceneObject& shown(const std::string& name) {
        SceneObject* found = nullptr;
        engine->scene().forEachObject([&](SceneObject& o) {
            if (o.name == name && o.activeInHierarchy()) found = &o;
            return found == nullptr;
        });
        EXPECT_NE(found, nullptr) << name << " is not shown";
        return *found;
    }
    // Gives the centre in screen pixels with y counted upwards from the bottom edge, the form that
    // both platform->tap() and pixelAt() take.
    Vec2 pixelOf(SceneObject& o) {
        auto& ui = engine->get<ui::UiSystem>();
        return ui.uiToScreen(ui.screenCentreOf(o));
    }
    void tap(const std::string& name) {
        platform->tap(pixelOf(shown(name)));
        engine->runFrames(2);
    }
    game::BaseButtonsMenu& menu() { return *shown("ButtonMenu").getComponent<game::BaseButtonsMenu>(); }
    game::GameNavigationController& nav() { return *game::GameNavigationController::Instance(); }
};

}  // namespace

TEST_F(MainMenuScreen, TheMenuButtonSlidesTheThreeOutAndInOnceEachSlideIsOver) {
    start();
    ASSERT_EQ(nav().stack(), std::vector<GameState>{GameState::MainMenu});
    const Vec3 menuAt = shown("MenuButton").worldPosition();
    EXPECT_EQ(shown("HomeButton").worldPosition(), menuAt);  // tucked under it

    tap("MenuButton");
    EXPECT_TRUE(menu().isMenuExpanded);
    tap("MenuButton");  // mid-slide: ignored
    EXPECT_TRUE(menu().isMenuExpanded);
    // One line for two taps: the tap made during the slide is dropped before it is logged.
    EXPECT_EQ(engine->log().count("Menu Button Clicked"), 1u);
    engine->runSeconds(0.5);
    // SoundButton is the lowest of the three: three steps of 122, so 366 units below the menu
    // button.
    EXPECT_NEAR(shown("SoundButton").worldPosition().y, menuAt.y - 3 * 122.0f, 0.01f);
    EXPECT_TRUE(menu().isEnable);  // re-armed by the end of the slide

    tap("MenuButton");
    EXPECT_FALSE(menu().isMenuExpanded);
    engine->runSeconds(0.5);
    EXPECT_EQ(shown("SoundButton").worldPosition(), menuAt);
    tap("MenuButton");
    EXPECT_TRUE(menu().isMenuExpanded);
    // Four taps were made and only the mid-slide one is missing, so the slide inwards re-arms the
    // button as well.
    EXPECT_EQ(engine->log().count("Menu Button Clicked"), 3u);
}

TEST_F(MainMenuScreen, TheSoundToggleSwapsItsPictureAndSilencesTheGame) {
    start();
    tap("MenuButton");
    // The buttons start out under the menu button, so the slide has to end before SoundButton can
    // be tapped by itself.
    engine->runSeconds(0.5);
    tap("SoundButton");
    EXPECT_TRUE(game::GameManager::Instance()->isSoundPaused);
    EXPECT_EQ(shown("SoundButton").getComponent<ui::Picture>()->pictureName, "ui/button_mute");
    for (auto* source : engine->scene().findObjectsOfType<AudioSource>(true)) EXPECT_TRUE(source->mute());
    engine->runFrames(3);  // the button's state pictures keep it
    EXPECT_EQ(shown("SoundButton").getComponent<ui::Picture>()->pictureName, "ui/button_mute");

    tap("SoundButton");
    EXPECT_FALSE(game::GameManager::Instance()->isSoundPaused);
    EXPECT_EQ(shown("SoundButton").getComponent<ui::Picture>()->pictureName, "ui/button_sound");
    for (auto* source : engine->scene().findObjectsOfType<AudioSource>(true)) EXPECT_FALSE(source->mute());
}

TEST_F(MainMenuScreen, PlayAndReplayStartANewCupcakeAndTheStoreButtonsOpenTheStoreOnceAGrownUpSaysSo) {
    start();
    tap("MorefunBtn");
    // The tap alone opens nothing; the address must wait for the gate's answer.
    EXPECT_TRUE(platform->openedURLs().empty());
    ASSERT_TRUE(scenario::answerGate(*engine, *platform));
    tap("RateusBtn");
    ASSERT_TRUE(scenario::answerGate(*engine, *platform));
    // The list keeps growing over the test, so it holds both addresses in the order of the taps.
    EXPECT_EQ(platform->openedURLs(), (std::vector<std::string>{"market://search?q=pub:Fennick+Games+Studios",
                                                                "market://details?id=com.fennickworks.bakorilo"}));
    tap("PlayBtn");
    EXPECT_EQ(nav().stack(), (std::vector<GameState>{GameState::MainMenu, GameState::Mixing}));
    // Takes Mixing off the stack again, so that the same check after Replay proves that Replay
    // itself put it there.
    nav().PopMenu();
    engine->runFrames(1);

    tap("MenuButton");
    engine->runSeconds(0.5);
    tap("ReplayButton");
    EXPECT_TRUE(engine->log().contains("Replay Button Clicked"));
    EXPECT_EQ(nav().stack(), (std::vector<GameState>{GameState::MainMenu, GameState::Mixing}));
}

TEST_F(MainMenuScreen, HomeGoesBackToAFreshMainMenu) {
    start();
    SceneObject& first = shown("MainMenuPanel");
    // Turns false once the panel is destroyed, which shows that Home builds a new panel instead of
    // resetting the old one. The plain reference must not be used after that tap.
    Ref<SceneObject> firstCopy(&first);
    tap("MenuButton");
    engine->runSeconds(0.5);
    tap("HomeButton");
    EXPECT_TRUE(engine->log().contains("Home Button Clicked"));
    EXPECT_FALSE(firstCopy);
    EXPECT_EQ(nav().stack(), std::vector<GameState>{GameState::MainMenu});
    // The old menu was left expanded, so a collapsed one belongs to the new panel.
    EXPECT_FALSE(menu().isMenuExpanded);
}

namespace {

struct Rgb {
    int r, g, b;
};
// Fractions are cut off and alpha is left out. Each pixel takes four bytes, row after row: (10, 2)
// in a frame 1024 wide starts at byte 4 * (10 + 2 * 1024) = 8232. The point must lie inside the
// frame, as nothing here checks it.
Rgb pixelAt(const ScreenPixels& frame, Vec2 pixel) {
    const auto x = static_cast<std::size_t>(pixel.x), y = static_cast<std::size_t>(pixel.y);
    const std::uint8_t* p = &frame.rgba[4 * (x + y * static_cast<std::size_t>(frame.width))];
    return {p[0], p[1], p[2]};
}

}  // namespace

// Draws the menu collapsed and expanded at both shapes of screen, writes the pictures to
// screens/ in the build folder, and checks that the buttons are where a child looks for them.
TEST_F(MainMenuScreen, LooksRightAt4By3AndAt16By9) {
    const std::filesystem::path out = std::filesystem::path(CUPCAKE_BINARY_DIR) / "screens";
    std::filesystem::create_directories(out);
    for (auto [w, h] : {std::pair{1024, 768}, std::pair{1920, 1080}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        start(w, h, /*render=*/true);
        engine->runSeconds(0.5);
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        ASSERT_TRUE(platform->saveScreenshot(out / ("main_menu_" + size + ".png")));
        auto frame = platform->captureScreen();
        ASSERT_TRUE(frame);
        ASSERT_EQ(frame->width, w);

        // The menu button sits in the top-right corner, whole and orange.
        const Vec2 menuPixel = pixelOf(shown("MenuButton"));
        // The layout follows the screen's height, with 768 as 1. At 1080 the scale is 1.40625, so
        // the 76-unit margin becomes about 106.9 pixels and the button's centre is expected near
        // (1813, 973).
        const float scale = static_cast<float>(h) / 768.0f;
        EXPECT_NEAR(menuPixel.x, static_cast<float>(w) - 76 * scale, 1.0f);
        EXPECT_NEAR(menuPixel.y, static_cast<float>(h) - 76 * scale, 1.0f);
        const Rgb orange = pixelAt(*frame, menuPixel + Vec2{-30 * scale, 0});
        EXPECT_GT(orange.r, 200);
        // Comparing channels with each other tests the hue and leaves room for shading.
        EXPECT_GT(orange.r, orange.b + 100);
        // Play is a green disc in the middle of the lower half.
        const Vec2 playPixel = pixelOf(shown("PlayBtn"));
        EXPECT_NEAR(playPixel.x, static_cast<float>(w) / 2, 1.0f);
        const Rgb green = pixelAt(*frame, playPixel + Vec2{-70 * scale, 0});
        EXPECT_GT(green.g, green.r + 40);
        EXPECT_GT(green.g, green.b + 40);

        tap("MenuButton");
        engine->runSeconds(0.5);
        ASSERT_TRUE(platform->saveScreenshot(out / ("main_menu_expanded_" + size + ".png")));
        // The earlier capture shows the collapsed menu, so the colour check below needs a new one.
        frame = platform->captureScreen();
        // The sound button (blue) has slid out below the menu button, still on screen.
        const Vec2 soundPixel = pixelOf(shown("SoundButton"));
        EXPECT_GT(soundPixel.y, 0.0f);
        // Sampled left of and below the centre, as y grows upwards; the offsets are scaled so that
        // both sizes test the same spot on the button.
        const Rgb blue = pixelAt(*frame, soundPixel + Vec2{-35 * scale, -20 * scale});
        EXPECT_GT(blue.b, blue.r + 60);
    }
}
