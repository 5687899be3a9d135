// The parental gate in the game as it is built, with its services object and the in-game ads:
// every way out of the game asks it first and opens nothing until a grown-up answers rightly;
// while its card is up it takes every touch and key and the game stands still.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/GameScene.h"
#include "services/KivAdNetworks.h"
#include "services/KivServicesScene.h"
#include "services/sdk/FakeAnalytics.h"
#include "services/sdk/InGameAds.h"
#include "tests/scenarios/GameSceneFixture.h"

using namespace engine;
using game::GameState;
using game::ParentalGate;

namespace {

struct GameWithServices : scenario::SceneDriver {
    explicit GameWithServices(bool consented = true) {
        startEngine();
        recordAudio();
        services::sdk::installAnalytics(std::make_unique<services::sdk::FakeAnalytics>());
        if (consented) engine->prefs().set("USERCONSENT", 1);
        services::KivAdNetworkSettings ads;
        ads.inGame.closeDelay = 1;
        services::installInGameAdLayers(*engine, ads);
        services::KivServicesParts parts;
        parts.addAdNetworks = [ads](SceneObject& o, const services::KivSettings& s) {
            services::addKivAdNetworks(o, s, ads);
        };
        // No configuration request: these tests put the promotion in place themselves.
        parts.selectAdNetwork = [](services::KivUtilities&) -> Routine { co_return; };
        parts.startAdNetworkAfterDelay = [](services::KivUtilities&) -> Routine { co_return; };
        engine->loadScene([parts](Scene& scene) {
            services::addKivUtilities(scene, services::KivSettings{}, parts);
            app::buildGameScene(scene);
        });
        engine->runSeconds(1.5);  // the services' start-up
    }
    ParentalGate& gate() { return *ParentalGate::Instance(); }
    services::KivUtilities& kiv() { return *services::KivUtilities::Instance(); }
    const std::vector<std::string>& opened() const { return platform->openedURLs(); }
    void tapGate(const char* name) {
        SceneObject* o = gate().object().findDescendant(name);
        ASSERT_TRUE(o && o->activeInHierarchy()) << name;
        platform->tap(px(centre(*o)));
        engine->runFrames(2);
    }
    void promote(services::CrossPromoAdType placement) {
        services::CrossPromoGame game;
        game.Bundle = "com.kiv.bubblebath";
        game.appID = "kiv-bubblebath";
        kiv().Games = std::vector<services::CrossPromoGame>{game};
        kiv().fetchedGameCrossPromoAdType = placement;
        if (placement != services::CrossPromoAdType::Video)
            kiv().bannerCanvas->find(services::toString(placement))->setActive(true);
        kiv().ShowCrossPromo();
        engine->runFrames(1);
    }
};

}  // namespace

TEST(ParentalGate, EveryWayOutOpensTheGateAndNoURLBeforeAGrownUpAnswers) {
    struct Case {
        const char* way;
        std::function<void(GameWithServices&)> bringOnScreen;
        const char* control;
        const char* url;
    };
    const Case cases[] = {
        {"more games", {}, "MorefunBtn", "market://search?q=pub:Fennick+Games+Studios"},
        {"rate us", {}, "RateusBtn", "market://details?id=com.fennickworks.bakorilo"},
        {"promotion banner", [](GameWithServices& g) { g.promote(services::CrossPromoAdType::BannerTop); }, "BannerTop",
         "market://details?id=com.kiv.bubblebath"},
        {"promotion video", [](GameWithServices& g) { g.promote(services::CrossPromoAdType::Video); }, "VideoScreen",
         "market://details?id=com.kiv.bubblebath"},
        {"house ad",
         [](GameWithServices& g) {
             g.engine->get<services::sdk::InGameAds>().showCard(services::sdk::AdCardKind::Interstitial, {});
             g.engine->runFrames(2);
         },
         "AdInstallBtn", "market://details?id=com.kiv.bubblebath"},
        {"ad banner",
         [](GameWithServices& g) {
             g.engine->get<services::sdk::InGameAds>().showBanner(false);
             g.engine->runFrames(2);
         },
         "AdBannerBtn", "market://details?id=com.kiv.bubblebath"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        GameWithServices g;
        if (c.bringOnScreen) c.bringOnScreen(g);

        // A wrong answer, the close control and the back key each open nothing.
        g.tap(c.control);
        ASSERT_TRUE(g.gate().isOpen());
        EXPECT_TRUE(g.engine->log().contains(std::string("Parental gate: opened for ") + c.url));
        ASSERT_TRUE(scenario::answerGate(*g.engine, *g.platform, false));
        EXPECT_FALSE(g.gate().isOpen());
        g.tap(c.control);
        g.tapGate("GateCloseBtn");
        EXPECT_FALSE(g.gate().isOpen());
        g.tap(c.control);
        g.platform->pressKey(Key::Back);
        g.engine->runFrames(2);
        EXPECT_FALSE(g.gate().isOpen());
        EXPECT_TRUE(g.opened().empty());
        EXPECT_EQ(g.engine->log().count("Parental gate: refused"), 3u);
        EXPECT_EQ(g.engine->log().count(std::string("URL refused (the grown-ups' gate was not passed): ") + c.url), 3u);
        EXPECT_FALSE(g.engine->quitRequested());  // the back key went to the gate, not to the screen

        // A grown-up's right answer opens it, once.
        g.tap(c.control);
        ASSERT_TRUE(scenario::answerGate(*g.engine, *g.platform, true));
        EXPECT_EQ(g.opened(), std::vector<std::string>{c.url});
        EXPECT_TRUE(g.engine->log().contains("Parental gate: passed"));
        EXPECT_TRUE(g.engine->log().contains(std::string("Opened URL ") + c.url));
    }
}

TEST(ParentalGate, TheCardTakesEveryTouchAndStopsTheGameUntilItGoes) {
    GameWithServices g;
    g.tap("MorefunBtn");
    ASSERT_TRUE(g.gate().isOpen());
    EXPECT_EQ(g.engine->time().timeScale, 0.0f);
    const double startedAt = g.engine->time().time;

    // Play lies under the card's backdrop: a tap there reaches nothing.
    g.platform->tap(g.px(g.centre(g.need("PlayBtn"))));
    g.engine->runSeconds(1);
    EXPECT_EQ(g.screen(), GameState::MainMenu);
    EXPECT_EQ(g.engine->time().time, startedAt);
    EXPECT_TRUE(g.gate().isOpen());

    // A second ask while the first waits is dropped; the first is the one answered.
    g.engine->openURL("market://details?id=com.kiv.other");
    EXPECT_TRUE(
        g.engine->log().contains("already open for market://search?q=pub:Fennick+Games+Studios; "
                                 "market://details?id=com.kiv.other is dropped"));
    const game::GateQuestion asked = g.gate().currentQuestion();
    ASSERT_TRUE(scenario::answerGate(*g.engine, *g.platform, true));
    EXPECT_EQ(g.opened(), std::vector<std::string>{"market://search?q=pub:Fennick+Games+Studios"});
    EXPECT_EQ(g.engine->time().timeScale, 1.0f);
    g.engine->runFrames(1);
    EXPECT_GT(g.engine->time().time, startedAt);

    // The next ask brings a new question; the answer is never logged.
    g.tap("RateusBtn");
    EXPECT_NE(g.gate().currentQuestion().answers, asked.answers);
    for (const auto& line : g.engine->log().lines()) {
        if (line.text.starts_with("Parental gate")) {
            EXPECT_EQ(line.text.find(" " + std::to_string(asked.product())), std::string::npos) << line.text;
        }
    }
    // A wrong answer says so softly.
    const std::size_t soft = g.audio->playCount("sounds/gate_refused");
    ASSERT_TRUE(scenario::answerGate(*g.engine, *g.platform, false));
    EXPECT_EQ(g.audio->playCount("sounds/gate_refused"), soft + 1);
}

TEST(ParentalGate, OverAnAdCardTheGateAnswersTheBackKeyAndTheCardStaysUp) {
    GameWithServices g;
    auto& ads = g.engine->get<services::sdk::InGameAds>();
    ASSERT_TRUE(ads.showCard(services::sdk::AdCardKind::Interstitial, {}));
    g.engine->runSeconds(1.5);  // the close control shows
    g.tap("AdInstallBtn");
    ASSERT_TRUE(g.gate().isOpen());
    g.platform->pressKey(Key::Back);
    g.engine->runFrames(2);
    EXPECT_FALSE(g.gate().isOpen());
    EXPECT_TRUE(ads.cardShowing());               // the back key was the gate's alone
    EXPECT_EQ(g.engine->time().timeScale, 0.0f);  // the card still holds the game
    g.tap("AdCloseBtn");
    EXPECT_FALSE(ads.cardShowing());
    EXPECT_EQ(g.engine->time().timeScale, 1.0f);
}

TEST(ParentalGate, ConsentIsStoredOnlyOnceAGrownUpPassedTheGateAndNoNeedsNone) {
    {
        GameWithServices g(false);
        ASSERT_TRUE(g.shown("ConsentPopUpLandscape"));
        g.tap("ConsentAccept");
        ASSERT_TRUE(g.gate().isOpen());
        ASSERT_TRUE(scenario::answerGate(*g.engine, *g.platform, false));
        EXPECT_FALSE(g.engine->prefs().has("USERCONSENT"));
        EXPECT_TRUE(g.shown("ConsentPopUpLandscape"));
        EXPECT_EQ(g.engine->time().timeScale, 0.0f);  // the game still waits for the answer

        g.tap("ConsentAccept");
        ASSERT_TRUE(scenario::answerGate(*g.engine, *g.platform, true));
        EXPECT_EQ(g.engine->prefs().get("USERCONSENT", -1), 1);
        EXPECT_EQ(g.shown("ConsentPopUpLandscape"), nullptr);
        EXPECT_EQ(g.engine->time().timeScale, 1.0f);
    }
    GameWithServices g(false);
    g.tap("ConsentDecline");
    EXPECT_FALSE(g.gate().isOpen());
    EXPECT_EQ(g.engine->prefs().get("USERCONSENT", -1), 0);
}
