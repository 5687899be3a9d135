/*
 * Checks how KivGame keeps its state in the engine's prefs: a first-launch marker that must
 * survive into a second Engine on the same data directory, and flags stored as integers.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/Engine.h"
#include "services/KivGame.h"

using engine::Engine;
using engine::EngineSettings;
using services::KivGame;

TEST(KivGame, FirstLaunchWritesTheMarkerAndTheNextDoesNot) {
    auto dir = std::filesystem::temp_directory_path() / ("cupcake-kivgame-" + std::to_string(getpid()));
    // A reused process id could find an old directory here, and its marker would make the first
    // launch look like a later one.
    std::filesystem::remove_all(dir);
    {
        Engine first(EngineSettings{.dataDir = dir});
        EXPECT_FALSE(first.prefs().has("prefsSet"));
        KivGame::Instance();
        EXPECT_EQ(first.prefs().get("prefsSet", 0), 1);
        EXPECT_TRUE(KivGame::IsGameInitialized());
    }
    {
        Engine next(EngineSettings{.dataDir = dir});
        KivGame::Instance();
        // False although the marker is 1: it is true only for the launch that wrote the marker.
        EXPECT_FALSE(KivGame::IsGameInitialized());
        EXPECT_EQ(next.prefs().get("prefsSet", 0), 1);
    }
    std::filesystem::remove_all(dir);
}

TEST(KivGame, FlagsWriteTheirDefaultOnFirstReadAndOnlyOneIsTrue) {
    Engine engine;
    auto& game = KivGame::Instance();
    EXPECT_FALSE(engine.prefs().has("rateClicked"));
    EXPECT_FALSE(game.rateClicked());
    // The -1 fallback tells a stored 0 from a missing key.
    EXPECT_EQ(engine.prefs().get("rateClicked", -1), 0);
    EXPECT_TRUE(game.soundEnabled());
    EXPECT_EQ(engine.prefs().get("soundEnabled", -1), 1);

    engine.prefs().set("rateClicked", 2);
    EXPECT_FALSE(game.rateClicked());  // anything but 1 reads false
    game.setRateClicked(true);
    EXPECT_TRUE(game.rateClicked());
    game.setSoundEnabled(false);
    EXPECT_EQ(engine.prefs().get("soundEnabled"), 0);
    EXPECT_FALSE(game.soundEnabled());
}
