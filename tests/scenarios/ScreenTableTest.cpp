/*
 * Checks that the screen table, the navigation and the script parser agree on which screens there
 * are, and that templates and backgrounds are made at the right time. The tests load the game
 * scene into an engine from the shared fixture, run frames and then look at the scene, the
 * templates or the raster cache. One test puts a row of its own into the table before the scene is
 * loaded and takes it out again; the others walk the rows already there.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "app/GameScene.h"
#include "app/Script.h"
#include "app/screens/ScreenBackgrounds.h"
#include "app/screens/ScreenTable.h"
#include "engine/pictures/Pictures.h"
#include "engine/ui/RegionFill.h"
#include "game/shell/BasePanel.h"
#include "tests/scenarios/GameSceneFixture.h"

using game::GameState;

namespace {

// The row, the panel and PushPanel have to use the same number. findScreen returns null for it
// once the row is gone, so it must not be the state of another row.
constexpr auto kTestState = static_cast<GameState>(40);

// A screen of the test's own, built the way the game's screens are: a panel template under
// `templates`, standing for its state, with one thing on it to find.
engine::SceneObject& buildTestScreen(engine::Scene& scene, engine::SceneObject& templates) {
    auto& panel = scene.createObject("TestScreenPanel", &templates);
    panel.addComponent<game::BasePanel>().state = kTestState;
    scene.createObject("TestScreenMark", &panel);
    return panel;
}

struct ScreenTableFixture : scenario::SceneDriver, ::testing::Test {};

}  // namespace

TEST_F(ScreenTableFixture, AnAddedScreenIsBuiltWithTheGameAndReachedByTheNavigation) {
    // Held in an optional so that the row can be ended in the middle of the test: it lasts as long
    // as the AddedScreen object.
    std::optional<app::AddedScreen> added;
    added.emplace(app::ScreenRow{kTestState, "TestScreen", &buildTestScreen});
    startEngine();
    engine->loadScene(app::buildGameScene);
    engine->runFrames(1);
    EXPECT_EQ(shown("TestScreenMark"), nullptr);

    game::GameNavigationController::Instance()->PushPanel(kTestState);
    engine->runFrames(1);
    EXPECT_EQ(screen(), kTestState);
    EXPECT_NE(shown("TestScreenMark"), nullptr);
    EXPECT_EQ(shown("PlayBtn"), nullptr);
    EXPECT_FALSE(app::parseScript("expect-screen TestScreen\n").error);

    added.reset();
    EXPECT_EQ(app::findScreen(kTestState), nullptr);
    EXPECT_TRUE(app::parseScript("expect-screen TestScreen\n").error);
}

// A start builds the first screen's template alone; every other one is built when its screen
// is first shown, and only then.
TEST_F(ScreenTableFixture, EveryScreenIsBuiltOnceWhenFirstShownAndScriptsNameThemAll) {
    startEngine();
    engine->loadScene(app::buildGameScene);
    engine->runFrames(1);
    auto* nav = game::GameNavigationController::Instance();
    const engine::SceneObject* templates = engine->scene().find("ScreenTemplates");
    ASSERT_NE(templates, nullptr);
    ASSERT_EQ(nav->panelTemplates.size(), app::screenRows().size());
    EXPECT_EQ(templates->childCount(), 1u);
    // No row is called Kitchen. The loop below looks for each row's name in this one error
    // message.
    const auto bad = app::parseScript("expect-screen Kitchen\n");
    ASSERT_TRUE(bad.error);
    for (int visit = 1; visit <= 2; ++visit) {
        std::size_t shownBefore = 1;  // the main menu
        for (const app::ScreenRow& row : app::screenRows()) {
            SCOPED_TRACE(std::string(row.name) + ", visit " + std::to_string(visit));
            EXPECT_EQ(std::count_if(nav->panelTemplates.begin(), nav->panelTemplates.end(),
                                    [&](const auto& entry) { return entry.state == row.state; }),
                      1);
            EXPECT_EQ(game::gameStateFromString(row.name), row.state);
            EXPECT_NE(bad.error->message.find(std::string(row.name)), std::string::npos);
            EXPECT_FALSE(app::parseScript("expect-screen " + std::string(row.name) + "\n").error);
            if (row.state == game::GameState::MainMenu) continue;
            nav->PushPanel(row.state);
            engine->runFrames(1);
            EXPECT_EQ(screen(), row.state);
            // The conditional raises shownBefore on the first visit alone: 2 after the first
            // screen pushed, 3 after the second. On the second visit the count must stay at the
            // size of the table, so a template built twice fails here.
            EXPECT_EQ(templates->childCount(), visit == 1 ? ++shownBefore : app::screenRows().size());
            nav->PopMenuToState(game::GameState::MainMenu);
            engine->runFrames(1);
        }
    }
}

// A fresh game draws every screen's background ahead while its first screen plays: each screen
// then finds its background in the raster cache when it opens.
TEST_F(ScreenTableFixture, EveryScreensBackgroundIsDrawnAheadOfItsScreen) {
    // The process id keeps runs at the same time apart, and emptying the folder first keeps a
    // raster from an earlier run from passing the check.
    const auto data =
        std::filesystem::temp_directory_path() / ("cupcake-backgrounds-ahead-" + std::to_string(getpid()));
    std::filesystem::remove_all(data);
    startEngine(1024, 768, data);
    engine->loadScene(app::buildGameScene);
    engine->runFrames(2);
    auto& pictures = engine->get<ui::Pictures>();
    pictures.finishDrawingAhead();
    for (const app::ScreenRow& row : app::screenRows()) {
        SCOPED_TRACE(std::string(row.name));
        const auto request = ui::RegionFill::rasterFor(*engine, app::screenBackground(row.state));
        ASSERT_TRUE(request);
        EXPECT_FALSE(pictures.needsDrawing(request->resourcePath, request->width, request->height, request->area));
    }
    EXPECT_FALSE(engine->log().contains("Picture", engine::LogLevel::Warning));
    // The engine was given this folder, so it goes before the folder does.
    engine.reset();
    std::filesystem::remove_all(data);
}
