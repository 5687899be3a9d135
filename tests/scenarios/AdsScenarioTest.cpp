// The game with its services object and the in-game ads of the desktop build, played on the
// headless platform. With every load filling, the flavour screen of a second game (more than
// 50 s after start, so the rate control lets it through) shows a house-ad interstitial; its
// close returns to the game with the audio playing again. With no fill the log shows the
// waterfall going from network to network and the game plays on without a card.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/GameScene.h"
#include "app/Options.h"
#include "game/shell/GameManager.h"
#include "services/Kiv.h"
#include "services/KivAdNetworks.h"
#include "services/KivServicesScene.h"
#include "services/sdk/FakeAnalytics.h"
#include "tests/scenarios/GameSceneFixture.h"

using namespace engine;
using game::GameState;

namespace {

using scenario::kIngredients;

// The fallback start of the remote configuration: the networks start after 6 s.
Routine startAfterSixSeconds(services::KivUtilities& kiv) {
    co_await waitSeconds(6);
    if (!kiv.ADNETWORKSTARTED) kiv.StartAdNetwork("ADNETWORK INITIALIZED FROM TIME EXPIRATION");
}

struct AdsInTheGame : scenario::SceneDriver {
    explicit AdsInTheGame(double fillRate) {
        startEngine();
        recordAudio();
        services::sdk::installAnalytics(std::make_unique<services::sdk::FakeAnalytics>());
        engine->prefs().set("USERCONSENT", 1);

        services::KivSettings kivSettings;
        kivSettings.ironSourceAppKey = "scenario-iron-key";
        kivSettings.vendelGameId = "scenario-vendel-id";
        services::KivAdNetworkSettings ads;
        ads.inGame.fillRate = fillRate;
        ads.inGame.loadLatency = 1.5;
        ads.inGame.seed = 3;
        ads.inGame.closeDelay = 1.5f;  // short cards: the frames under them are drawn in software
        ads.inGame.rewardedLength = 3;
        services::installInGameAdLayers(*engine, ads);
        services::KivServicesParts parts;
        parts.addAdNetworks = [ads](SceneObject& o, const services::KivSettings& s) {
            services::addKivAdNetworks(o, s, ads);
        };
        parts.startAdNetworkAfterDelay = startAfterSixSeconds;
        engine->loadScene([kivSettings, parts](Scene& scene) {
            services::addKivUtilities(scene, kivSettings, parts);
            app::buildGameScene(scene);
        });
        engine->runFrames(1);
    }

    bool audioPaused() { return engine->get<AudioMixer>().paused(); }
    services::sdk::InGameAds& ads() { return engine->get<services::sdk::InGameAds>(); }

    // From the main menu through mixing to the flavour screen.
    void playToFlavours() {
        tap("PlayBtn");
        engine->runFrames(2);
        ASSERT_EQ(screen(), GameState::Mixing);
        for (const char* ingredient : kIngredients) {
            drag(ingredient, centre(need("MixingBowl")) + Vec2{150, 60});
            engine->runSeconds(2.05);
        }
        engine->runSeconds(6.5);
        tap("NextBtn");
        engine->runFrames(2);
        ASSERT_EQ(screen(), GameState::Flavors);
    }
    void backToTheMenu() {
        for (int i = 0; i < 4 && screen() != GameState::MainMenu; ++i) {
            platform->pressKey(Key::Back);
            engine->runFrames(3);
        }
        ASSERT_EQ(screen(), GameState::MainMenu);
    }
};

TEST(AdsScenario, FullFillShowsAnInterstitialOnTheSecondGamesFlavourScreen) {
    AdsInTheGame g(1.0);

    g.playToFlavours();
    EXPECT_LT(g.now(), 50);
    EXPECT_TRUE(g.engine->log().contains("ENOUGH TIME NOT PASSED"));
    EXPECT_FALSE(g.ads().cardShowing());
    ASSERT_TRUE(g.ads().banner());  // the banner strip came with the start of the networks

    g.backToTheMenu();
    g.engine->runSeconds(10);
    // The player's own sound choices, which an ad pauses over but never changes.
    auto soundChoices = [&] {
        return std::pair{g.engine->prefs().has("soundEnabled") ? g.engine->prefs().get("soundEnabled") : -1,
                         game::GameManager::Instance()->isSoundPaused};
    };
    const auto choicesBefore = soundChoices();
    g.playToFlavours();
    ASSERT_GT(g.now(), 50);
    ASSERT_TRUE(g.ads().cardShowing());
    g.engine->runSeconds(0.5);
    EXPECT_TRUE(g.audioPaused());
    EXPECT_EQ(g.engine->time().timeScale, 0.0f);

    // Drawn from here on only: a software-drawn frame costs more than the whole game logic.
    ASSERT_TRUE(g.platform->enableRendering()) << g.platform->renderError();
    g.engine->runFrames(1);
    const auto shots = std::filesystem::path(CUPCAKE_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(shots);
    std::string error;
    ASSERT_TRUE(g.platform->saveScreenshot(shots / "ads_flavours_interstitial.png", &error)) << error;

    // The flavour under the card cannot be chosen; the close control brings the game back.
    g.tap("Mint");
    EXPECT_EQ(g.shown("NextBtn"), nullptr);
    g.engine->runSeconds(1);
    g.tap("AdCloseBtn");
    g.engine->runFrames(2);
    EXPECT_FALSE(g.ads().cardShowing());
    EXPECT_EQ(g.engine->time().timeScale, 1.0f);
    EXPECT_FALSE(g.audioPaused());
    EXPECT_EQ(soundChoices(), choicesBefore);
    ASSERT_TRUE(g.platform->saveScreenshot(shots / "ads_flavours_after_close.png", &error)) << error;
    g.tap("Mint");
    EXPECT_NE(g.shown("NextBtn"), nullptr);

    // A rewarded video, as a reward button would ask for one: the card, its progress, the reward.
    int rewards = 0;
    services::KivUtilities::Instance()->ShowVideoAd([&] { ++rewards; }, {});
    ASSERT_TRUE(g.ads().cardShowing());
    g.engine->runSeconds(1.5);
    ASSERT_TRUE(g.platform->saveScreenshot(shots / "ads_rewarded_video.png", &error)) << error;
    g.engine->runSeconds(1.6);
    EXPECT_FALSE(g.ads().cardShowing());
    EXPECT_EQ(rewards, 1);
    EXPECT_FALSE(g.audioPaused());
    for (const char* secret : {"scenario-iron-key", "scenario-vendel-id"})
        for (const auto& line : g.engine->log().lines()) EXPECT_EQ(line.text.find(secret), std::string::npos);
}

TEST(AdsScenario, NoFillMovesTheWaterfallOnAndTheGamePlaysWithoutAds) {
    AdsInTheGame g(0.0);
    g.playToFlavours();
    g.backToTheMenu();
    g.engine->runSeconds(10);
    g.playToFlavours();
    ASSERT_GT(g.now(), 50);
    for (const char* line : {"IronSource Interstitial Failed", "VendelAds Interstitial Requested",
                             "Vendel Interstitial Failed Timed Out", "IronSource Video Failed"})
        EXPECT_TRUE(g.engine->log().contains(std::string("<color=yellow>KivINFO - \"") + line + "\"</color>")) << line;
    EXPECT_EQ(g.ads().cardsShown(), 0);
    EXPECT_FALSE(g.ads().banner());
    g.tap("Mint");
    ASSERT_NE(g.shown("NextBtn"), nullptr);
    g.tap("NextBtn");
    g.engine->runFrames(2);
    EXPECT_EQ(g.screen(), GameState::Pouring);
    EXPECT_FALSE(g.audioPaused());
}

// The publisher's settings file decides whether the game is directed at children, for every ad
// layer alike: what the two adapters tell their SDKs (no personalised ads) and the in-game
// layers' own flag and log lines. --ad-child-directed overrides the file.
TEST(AdsScenario, TheSettingsChildDirectedFlagReachesEveryAdLayer) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("cupcake-child-directed-" + std::to_string(getpid()));
    const struct {
        const char* fileSays;
        std::vector<std::string> option;
        bool childDirected;
    } cases[] = {{"false", {}, false},
                 {"true", {}, true},
                 {"false", {"--ad-child-directed", "true"}, true},
                 {"true", {"--ad-child-directed", "0"}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("file: ") + c.fileSays + (c.option.empty() ? "" : ", option: " + c.option[1]));
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Nothing answers on port 9: the networks start from the 6 s fallback.
        std::ofstream(dir / "ads.settings") << "childDirected = " << c.fileSays
                                            << "\nironSourceAppKey = iron\nvendelGameId = vendel\n"
                                               "baseUrl = http://127.0.0.1:9/GSrvrsControl/\n";
        std::vector<std::string> args = {"--headless", "--settings", (dir / "ads.settings").string()};
        args.insert(args.end(), c.option.begin(), c.option.end());
        auto parsed = app::parseOptions(args);
        ASSERT_TRUE(parsed.ok()) << parsed.error;

        scenario::HeadlessGame g;
        g.startEngine();
        services::sdk::installAnalytics(std::make_unique<services::sdk::FakeAnalytics>());
        g.engine->prefs().set("USERCONSENT", 1);
        g.engine->get<app::LaunchOptions>().options = parsed.options;
        g.engine->loadScene([](Scene& scene) { app::buildGameScene(scene); });
        g.engine->runSeconds(8);

        auto* kiv = services::KivUtilities::Instance();
        ASSERT_NE(kiv, nullptr);
        ASSERT_TRUE(kiv->ADNETWORKSTARTED);
        const bool personalised = !c.childDirected;  // the parent consented
        EXPECT_EQ(kiv->personalisedAdsAllowed(), personalised);
        EXPECT_EQ(g.engine->get<services::sdk::InGameAds>().settings().childDirected, c.childDirected);
        const std::string childDirected = c.childDirected ? "yes" : "no";
        const auto& log = g.engine->log();
        EXPECT_TRUE(log.contains(std::string("In-game ads: mediation SDK initialised; consent: ") +
                                 (personalised ? "yes" : "no") + "; child-directed: " + childDirected + ";"));
        EXPECT_TRUE(log.contains(std::string("In-game ads: vendor ads SDK initialised; gdpr.consent: ") +
                                 (personalised ? "true" : "false") + "; child-directed: " + childDirected + ";"));
    }
    fs::remove_all(dir);
}

}  // namespace
