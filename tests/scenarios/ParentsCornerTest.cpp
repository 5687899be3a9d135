// The parents' corner in the game as it is built, with its services object: it opens only
// through the grown-ups' gate, its consent switch withdraws and grants consent at once, and the
// music and effects switches are kept across runs. The game's privacy policy, which the corner
// and the consent pop-up's privacy link show.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/GameScene.h"
#include "game/shell/SoundManager.h"
#include "services/KivServicesScene.h"
#include "tests/scenarios/GameSceneFixture.h"

using namespace engine;
using game::ParentalGate;
using game::SoundManager;

namespace {

namespace fs = std::filesystem;

// The game with its services on a data folder (empty: preferences in memory).
struct CornerGame : scenario::SceneDriver {
    explicit CornerGame(const fs::path& dataDir = {}, int consent = 1, std::function<void(Engine&)> beforeLoad = {},
                        const std::vector<std::string>& settingLines = {}) {
        startEngine(1024, 768, dataDir);
        recordAudio();
        if (consent >= 0) engine->prefs().set("USERCONSENT", consent);
        if (beforeLoad) beforeLoad(*engine);
        services::KivSettings settings;
        Log quiet;
        EXPECT_TRUE(settings.applyLine("analyticsKey = CORNER-TEST-KEY", quiet));
        for (const auto& line : settingLines) EXPECT_TRUE(settings.applyLine(line, quiet)) << line;
        services::KivServicesParts parts;
        parts.selectAdNetwork = [](services::KivUtilities&) -> Routine { co_return; };
        parts.startAdNetworkAfterDelay = [](services::KivUtilities&) -> Routine { co_return; };
        engine->loadScene([settings, parts](Scene& scene) {
            services::addKivUtilities(scene, settings, parts);
            app::buildGameScene(scene);
        });
        engine->runSeconds(1.5);  // the services' start-up
    }
    services::KivUtilities& kiv() { return *services::KivUtilities::Instance(); }
    SoundManager& sound() { return *SoundManager::Instance(); }
    std::string switchText(const std::string& name) {
        return need("CornerCard/" + name).findDescendant("Word")->getComponent<ui::Label>()->text;
    }
    void openCorner() {
        tap("ParentsBtn");
        ASSERT_TRUE(scenario::answerGate(*engine, *platform, true));
        ASSERT_NE(shown("CornerCard"), nullptr);
    }
    // The music source and the effects source of the sound manager.
    AudioSource& musicSource() { return *sound().object().getComponents<AudioSource>()[1]; }
    AudioSource& effectsSource() { return *sound().object().getComponents<AudioSource>()[0]; }
};

int analyticsRows(const fs::path& dataDir) {
    int rows = -1;  // no table
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((dataDir / "cupcake.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM analytics_events", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            rows = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return rows;
}

struct ParentsCornerOnDisk : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("cupcake-corner-" + std::to_string(getpid()));
    void SetUp() override { fs::remove_all(dir); }
    void TearDown() override { fs::remove_all(dir); }
};

}  // namespace

TEST(ParentsCorner, OpensOnlyOnceTheGateIsPassed) {
    CornerGame g;
    g.tap("ParentsBtn");
    ASSERT_TRUE(ParentalGate::Instance()->isOpen());
    EXPECT_TRUE(g.engine->log().contains("Parental gate: opened for parents' corner"));
    EXPECT_EQ(g.shown("CornerCard"), nullptr);

    // A guess, the close control and the back key leave it shut.
    ASSERT_TRUE(scenario::answerGate(*g.engine, *g.platform, false));
    g.tap("ParentsBtn");
    g.tap("GateCloseBtn");
    g.tap("ParentsBtn");
    g.platform->pressKey(Key::Back);
    g.engine->runFrames(2);
    EXPECT_FALSE(ParentalGate::Instance()->isOpen());
    EXPECT_EQ(g.shown("CornerCard"), nullptr);
    EXPECT_EQ(g.engine->log().count("Parental gate: refused"), 3u);

    g.openCorner();
    EXPECT_EQ(g.switchText("ConsentSwitch"), "On");
    EXPECT_EQ(g.switchText("MusicSwitch"), "On");
    EXPECT_EQ(g.need("CornerVersion").getComponent<ui::Label>()->text, "Version " + g.kiv().gameVersion);

    // While it is up the menu under it takes no touch: the gallery stays shut.
    g.tap("MainMenuPanel/GalleryBtn");
    EXPECT_EQ(g.screen(), game::GameState::MainMenu);
    g.tap("CloseBtn");
    EXPECT_EQ(g.shown("CornerCard"), nullptr);

    // The back key closes the policy's page, then the corner, and does not end the game.
    g.openCorner();
    g.tap("PrivacyBtn");
    ASSERT_NE(g.shown("PrivacyCard"), nullptr);
    g.platform->pressKey(Key::Back);
    g.engine->runFrames(2);
    EXPECT_EQ(g.shown("PrivacyCard"), nullptr);
    EXPECT_NE(g.shown("CornerCard"), nullptr);
    g.platform->pressKey(Key::Back);
    g.engine->runFrames(2);
    EXPECT_EQ(g.shown("CornerCard"), nullptr);
    EXPECT_FALSE(g.engine->quitRequested());
}

TEST_F(ParentsCornerOnDisk, WithdrawingConsentDeletesTheEventsAndKeepsNoMoreGrantingStartsThem) {
    CornerGame g(dir);
    g.kiv().LogScreen("Screen_MainMenu");
    ASSERT_GT(analyticsRows(dir), 0);

    g.openCorner();
    g.tap("ConsentSwitch");
    EXPECT_EQ(analyticsRows(dir), 0);
    EXPECT_EQ(g.engine->prefs().get("USERCONSENT", -1), 0);
    EXPECT_EQ(g.switchText("ConsentSwitch"), "Off");
    g.kiv().LogScreen("Screen_Oven");
    g.engine->runSeconds(2);
    EXPECT_EQ(analyticsRows(dir), 0);

    // Granting it again stores the answer, and events are kept from then on.
    g.tap("ConsentSwitch");
    EXPECT_EQ(g.engine->prefs().get("USERCONSENT", -1), 1);
    EXPECT_EQ(g.switchText("ConsentSwitch"), "On");
    g.kiv().LogScreen("Screen_Mixing");
    EXPECT_GT(analyticsRows(dir), 0);
}

TEST_F(ParentsCornerOnDisk, MusicAndEffectsSwitchesApplyAtOnceAndSurviveARestart) {
    {
        CornerGame g(dir);
        g.openCorner();
        g.tap("MusicSwitch");
        g.tap("EffectsSwitch");
        EXPECT_EQ(g.switchText("MusicSwitch"), "Off");
        EXPECT_EQ(g.switchText("EffectsSwitch"), "Off");
        EXPECT_TRUE(g.musicSource().mute());
        EXPECT_TRUE(g.effectsSource().mute());
        // The child's sound toggle cannot bring back what a parent switched off.
        g.sound().PlayUnMuteSound();
        EXPECT_TRUE(g.effectsSource().mute());
    }
    CornerGame next(dir);
    EXPECT_FALSE(next.sound().musicEnabled());
    EXPECT_FALSE(next.sound().effectsEnabled());
    EXPECT_TRUE(next.musicSource().mute());
    EXPECT_TRUE(next.effectsSource().mute());
    next.openCorner();
    EXPECT_EQ(next.switchText("MusicSwitch"), "Off");
    next.tap("MusicSwitch");
    EXPECT_FALSE(next.musicSource().mute());
    EXPECT_EQ(next.engine->prefs().get(SoundManager::kMusicKey, -1), 1);
}

TEST(ParentsCorner, AStoredSwitchThatIsNeitherZeroNorOneReadsAsOnWithAWarning) {
    const struct {
        int music, effects;
        bool musicOn, effectsOn;
        int warnings;
    } cases[] = {{7, 1, true, true, 1}, {0, -1, false, true, 1}, {2, 99, true, true, 2}, {0, 0, false, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.music) + "/" + std::to_string(c.effects));
        CornerGame g({}, 1, [&](Engine& e) {
            e.prefs().set(SoundManager::kMusicKey, c.music);
            e.prefs().set(SoundManager::kEffectsKey, c.effects);
        });
        EXPECT_EQ(g.sound().musicEnabled(), c.musicOn);
        EXPECT_EQ(g.sound().effectsEnabled(), c.effectsOn);
        EXPECT_EQ(g.musicSource().mute(), !c.musicOn);
        std::size_t warnings = 0;
        for (const auto& line : g.engine->log().lines())
            if (line.text.find("not 0 or 1; read as on") != std::string::npos) ++warnings;
        EXPECT_EQ(warnings, static_cast<std::size_t>(c.warnings));
    }
}

TEST(ParentsCorner, ThePolicyIsShownInTheGameAndThePublishersPageOpensOnlyThroughTheGate) {
    {
        CornerGame g({}, 1, {}, {"domain = KivKids", "privacyPolicy.KivKids = https://example.org/privacy"});
        g.openCorner();
        g.tap("PrivacyBtn");
        ASSERT_NE(g.shown("PrivacyCard/Line1"), nullptr);
        EXPECT_NE(g.shown("PrivacyCard/Line1")->getComponent<ui::Label>()->text.find("Privacy policy"),
                  std::string::npos);
        g.tap("PrivacyLinkBtn");
        ASSERT_TRUE(ParentalGate::Instance()->isOpen());
        ASSERT_TRUE(scenario::answerGate(*g.engine, *g.platform, false));
        EXPECT_TRUE(g.platform->openedURLs().empty());
        g.tap("PrivacyLinkBtn");
        ASSERT_TRUE(scenario::answerGate(*g.engine, *g.platform, true));
        EXPECT_EQ(g.platform->openedURLs(), std::vector<std::string>{"https://example.org/privacy"});
    }
    // With no page set for the domain, the in-game text is all there is.
    CornerGame g({}, 1, {}, {"domain = NoSuchPublisher"});
    g.openCorner();
    g.tap("PrivacyBtn");
    EXPECT_NE(g.shown("PrivacyCard/Line1"), nullptr);
    EXPECT_EQ(g.shown("PrivacyLinkBtn"), nullptr);
}

// The consent pop-up's privacy link: the publisher's page, through the gate, when this game's
// domain has one; otherwise the game's own policy over the pop-up, which stays, takes no touch
// while the policy is up, and takes its answer once the policy is closed.
TEST(PrivacyLink, TheConsentPopUpsLinkOpensThePageThroughTheGateOrShowsTheGamesOwnPolicy) {
    const struct {
        std::vector<std::string> settings;
        std::string page;  // empty: the game's own policy
        bool closeWithBackKey = false;
    } cases[] = {
        {{}, "https://www.kiv.com/privacy/kivkids"},  // the shipped defaults: KivKids and its page
        {{"domain = KivLearn", "privacyPolicy.KivLearn = https://example.org/learn"}, "https://example.org/learn"},
        {{"privacyPolicy.KivKids ="}, "", true},  // the page cleared
        {{"domain = NoSuchPublisher"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings.empty() ? "defaults" : c.settings.back());
        CornerGame g({}, -1, {}, c.settings);
        ASSERT_NE(g.shown("ConsentPopUpLandscape"), nullptr);
        g.tap("ConsentPopUpLandscape/Panel/PrivacyPolicyLink");
        if (!c.page.empty()) {
            EXPECT_TRUE(ParentalGate::Instance()->isOpen());
            EXPECT_EQ(g.shown("PrivacyCard"), nullptr);
            EXPECT_TRUE(g.platform->openedURLs().empty());
            ASSERT_TRUE(scenario::answerGate(*g.engine, *g.platform, true));
            EXPECT_EQ(g.platform->openedURLs(), std::vector<std::string>{c.page});
        } else {
            EXPECT_FALSE(ParentalGate::Instance()->isOpen());
            ASSERT_NE(g.shown("PrivacyCard/Line1"), nullptr);
            EXPECT_EQ(g.shown("PrivacyLinkBtn"), nullptr);
            g.tap("ConsentPopUpLandscape/Panel/ConsentDecline");  // under the policy's veil
            EXPECT_FALSE(g.engine->prefs().has("USERCONSENT"));
            if (c.closeWithBackKey) {
                g.platform->pressKey(Key::Back);
                g.engine->runFrames(2);
            } else {
                g.tap("PrivacyCloseBtn");
            }
            EXPECT_EQ(g.shown("PrivacyCard"), nullptr);
            EXPECT_TRUE(g.platform->openedURLs().empty());
            EXPECT_FALSE(g.engine->quitRequested());
        }
        ASSERT_NE(g.shown("ConsentPopUpLandscape"), nullptr);
        g.tap("ConsentPopUpLandscape/Panel/ConsentDecline");
        EXPECT_EQ(g.shown("ConsentPopUpLandscape"), nullptr);
        EXPECT_EQ(g.engine->prefs().get("USERCONSENT", -1), 0);
    }
}
