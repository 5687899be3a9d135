#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "game/shell/GameManager.h"
#include "game/shell/SoundManager.h"

using namespace engine;
using game::GameManager;
using game::SoundManager;

TEST(Singleton, FirstUseCreatesASurvivingObjectAndLaterUsesAreSilent) {
    Engine engine;
    SoundManager* first = SoundManager::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->object().name, "(singleton) SoundManager");
    EXPECT_TRUE(engine.log().contains("(singleton) SoundManager"));
    std::size_t lines = engine.log().lines().size();
    EXPECT_EQ(SoundManager::Instance(), first);
    EXPECT_EQ(engine.log().lines().size(), lines);
    // It survives a scene reload.
    engine.loadScene([](Scene&) {});
    engine.reloadScene();
    engine.runFrames(1);
    EXPECT_EQ(SoundManager::Instance(), first);
}

TEST(Singleton, FindsTheOneInTheSceneAndSaysSo) {
    Engine engine;
    auto& object = engine.scene().createObject("Sound");
    auto& placed = object.addComponent<SoundManager>();
    EXPECT_EQ(SoundManager::Instance(), &placed);
    EXPECT_TRUE(engine.log().contains("[Singleton] Using instance already created: Sound"));
}

TEST(Singleton, AfterItsObjectIsDestroyedReturnsNothingWithAWarning) {
    Engine engine;
    SoundManager* sound = SoundManager::Instance();
    engine.scene().destroy(sound->object());
    engine.runFrames(1);
    EXPECT_EQ(SoundManager::Instance(), nullptr);
    EXPECT_TRUE(
        engine.log().contains("[Singleton] Instance 'SoundManager' already destroyed on application quit. Won't create "
                              "again - returning null.",
                              LogLevel::Warning));
}

TEST(Singleton, TwoInTheSceneLogTheErrorOnceAndUseTheFirst) {
    Engine engine;
    auto& a = engine.scene().createObject("a").addComponent<SoundManager>();
    engine.scene().createObject("b").addComponent<SoundManager>();
    EXPECT_EQ(SoundManager::Instance(), &a);
    const char* error =
        "[Singleton] Something went really wrong  - there should never be more than 1 singleton! Reopenning the scene "
        "might fix it.";
    EXPECT_EQ(engine.log().count(error), 1u);
    EXPECT_EQ(SoundManager::Instance(), &a);
    EXPECT_EQ(engine.log().count(error), 1u);
}

TEST(Singleton, EachEngineStartsClean) {
    {
        Engine engine;
        SoundManager::Instance();
    }
    Engine fresh;
    EXPECT_EQ(fresh.scene().countComponents<SoundManager>(), 0u);
    EXPECT_NE(SoundManager::Instance(), nullptr);
}

TEST(GameManager, LoadsTheCatalogueAndASecondOneRemovesItselfWithoutQuitting) {
    Engine engine;
    auto build = [](Scene& s) {
        auto& o = s.createObject("GameManager");
        o.tag = "GameManager";
        o.addComponent<GameManager>();
    };
    engine.loadScene(build);
    GameManager* first = GameManager::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->icingsList.size(), 15u);
    first->isSoundPaused = true;

    engine.reloadScene();  // the scene's second copy arrives
    engine.runFrames(1);
    auto managers = engine.scene().findObjectsOfType<GameManager>();
    ASSERT_EQ(managers.size(), 2u);
    GameManager* second = managers[0] == first ? managers[1] : managers[0];
    EXPECT_EQ(second->toppingsList.size(), 9u);  // it still loaded the tables on itself
    EXPECT_FALSE(first->isSoundPaused);          // reset through Instance, whatever the last run had
    engine.runFrames(1);
    EXPECT_EQ(engine.scene().countComponents<GameManager>(), 1u);
    EXPECT_EQ(GameManager::Instance(), first);  // quitting was not set by the duplicate
}

TEST(GameManager, PauseStopsGameTime) {
    Engine engine;
    GameManager* gm = GameManager::Instance();
    gm->PauseGame();
    EXPECT_TRUE(gm->isPaused);
    double before = engine.time().time;
    engine.runSeconds(1);
    EXPECT_EQ(engine.time().time, before);
    gm->UnPauseGame();
    engine.runSeconds(1);
    EXPECT_GT(engine.time().time, before);
}
