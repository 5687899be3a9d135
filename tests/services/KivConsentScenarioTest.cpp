// The services object as the game carries it, on the headless platform with rendering: the
// first run stops at the consent pop-up, a tap on "ConsentAccept" lets the game go on, the
// next run shows no pop-up, and the analytics table holds the events of a consented run and
// none of a declined one. No key of the settings appears in any log line or on screen.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>

#include "KivServicesFixture.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiSystem.h"
#include "services/Kiv.h"
#include "services/KivServicesScene.h"
#include "services/sdk/Analytics.h"

using services::KivUtilities;

namespace {

namespace fs = std::filesystem;

// Stand-in for the remote configuration's fallback: the networks start after 6 s.
engine::Routine fallbackStart(KivUtilities& kiv) {
    co_await engine::waitSeconds(6);
    // The flag is tested after the wait, so networks that something else started in those 6 s are
    // not started twice.
    if (!kiv.ADNETWORKSTARTED) kiv.StartAdNetwork("ADNETWORK INITIALIZED FROM TIME EXPIRATION");
}

// Builds the settings from text lines, so the keys take the parser's path. `quiet` is a log of its
// own: whatever parsing writes never reaches the engine log that the tests search for keys.
services::KivSettings scenarioSettings(services::KivAppOrientation orientation) {
    services::KivSettings s;
    engine::Log quiet;
    for (const char* line : {"analyticsKey = SCENARIO-ANALYTICS-KEY-7f3a", "ironSourceAppKey = SCENARIO-IRON-KEY-91c2",
                             "vendelGameId = SCENARIO-VENDEL-ID-55d0", "diagnosticsLog = true", "domain = KivKids"})
        EXPECT_TRUE(s.applyLine(line, quiet));
    s.orientation = orientation;
    return s;
}

// One run of the game's services on a data folder.
struct GameRun {
    // Declared first, so it is built before the other members and destroyed after them.
    engine::Engine engine;
    // Not owned: the engine takes the platform in the constructor, and this pointer stays for
    // taps, screenshots and opened URLs.
    engine::HeadlessPlatform* platform;
    services::KivSettings settings;

    GameRun(const fs::path& dataDir, services::KivAppOrientation orientation = services::KivAppOrientation::landscape,
            int width = 1024, int height = 768)
        : engine({.dataDir = dataDir, .assetsDir = fs::path(CUPCAKE_SOURCE_DIR) / "assets"}),
          settings(scenarioSettings(orientation)) {
        auto p = std::make_unique<engine::HeadlessPlatform>(width, height);
        platform = p.get();
        EXPECT_TRUE(platform->enableRendering()) << platform->renderError();
        engine.setPlatform(std::move(p));
        services::KivServicesParts parts;
        // Only the test implementations of the two networks are added.
        parts.addAdNetworks = [](engine::SceneObject& o, const services::KivSettings&) {
            o.addComponent<kivtest::KivIronSourceImplementation>();
            o.addComponent<kivtest::KivVendelAdsImplementation>();
        };
        parts.startAdNetworkAfterDelay = fallbackStart;
        // The scene builder captures `this` and reads `settings` through it, so a GameRun must
        // stay at its address for as long as the engine may build the scene. `parts` is copied
        // because it is local to the constructor.
        engine.loadScene([this, parts](engine::Scene& scene) { services::addKivUtilities(scene, settings, parts); });
        // A few frames let the components start, so a test finds the pop-up already decided on.
        engine.runFrames(3);
    }
    // Goes through the one static instance, not through this run's engine. That is why the tests
    // end one run, usually by closing a block, before they make the next.
    KivUtilities& kiv() { return *KivUtilities::Instance(); }
    engine::SceneObject* find(const std::string& path) { return kiv().object().find(path); }
    // Taps at the pixel where the target is laid out instead of calling its handler, so layout,
    // hit testing and input are covered as well. The ASSERT leaves only this helper: a missing
    // target is reported, but the calling test carries on.
    void tap(const std::string& path) {
        auto* target = find(path);
        ASSERT_TRUE(target && target->activeInHierarchy()) << path;
        auto& ui = engine.get<ui::UiSystem>();
        const auto pixel = ui.uiToScreen(ui.screenCentreOf(*target));
        platform->tap(pixel);
        engine.runFrames(3);
    }
    // Every text a player or a log reader could see.
    std::vector<std::string> visibleTexts() {
        std::vector<std::string> out;
        for (const auto& line : engine.log().lines()) out.push_back(line.text);
        for (auto* label : engine.scene().findObjectsOfType<ui::Label>(true)) out.push_back(label->text);
        return out;
    }
};

// When `rows` is not negative it equals the size of `names`, and the names follow the table's `id`
// order.
struct Counted {
    int rows = -1;  // -1: no table
    std::vector<std::string> names;
};

Counted analyticsRows(const fs::path& dataDir) {
    Counted c;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((dataDir / "cupcake.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT name FROM analytics_events ORDER BY id", -1, &st, nullptr) == SQLITE_OK) {
            // Reached only once the query compiles, which needs the table to exist. A missing file
            // or table therefore stays at -1, while an existing empty table gives 0.
            c.rows = 0;
            while (sqlite3_step(st) == SQLITE_ROW) {
                ++c.rows;
                c.names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            }
        }
        // Also runs after a failed prepare, where the statement is null and finalizing does
        // nothing.
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return c;
}

bool drawnAt(const engine::ScreenPixels& px, int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    // Four bytes a pixel, rows from the top index without padding: at width 1024, pixel (512, 384)
    // starts at byte 4 * (512 + 384 * 1024) = 1574912. The point must lie inside the picture;
    // alpha is not compared.
    const auto* p = &px.rgba[4 * (static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * px.width)];
    return p[0] == r && p[1] == g && p[2] == b;
}

struct ConsentScenario : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("cupcake-consent-" + std::to_string(getpid()));
    // Under the build folder and not removed by TearDown, so the pictures can be looked at after
    // the run.
    fs::path shots = fs::path(CUPCAKE_BINARY_DIR) / "screenshots" / "services";
    void SetUp() override {
        // The data folder is removed but not made again, so a first run begins without one.
        fs::remove_all(dir);
        fs::create_directories(shots);
    }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(ConsentScenario, AcceptOnceThenNoPopUpAndTheEventsAreStored) {
    const std::vector<std::string> secrets = scenarioSettings(services::KivAppOrientation::landscape).secrets();
    // With an empty list the search for keys at the end of the run would pass without checking
    // anything.
    ASSERT_EQ(secrets.size(), 3u);
    {
        GameRun first(dir);
        auto* popUp = first.find("ConsentPopUpLandscape");
        ASSERT_TRUE(popUp && popUp->activeInHierarchy());
        EXPECT_FALSE(first.find("ConsentPopUpPortrait")->activeInHierarchy());
        first.engine.runSeconds(3);
        EXPECT_EQ(first.engine.time().timeScale, 0.f);
        // Exact equality holds because a time scale of 0 adds nothing to game time. It covers the
        // constructor's frames as well as these 3 seconds.
        EXPECT_EQ(first.engine.time().time, 0.0);  // the game waits

        std::string error;
        EXPECT_TRUE(first.platform->saveScreenshot(shots / "consent_landscape.png", &error)) << error;
        auto frame = first.platform->captureScreen();
        ASSERT_TRUE(frame);
        // The clear colour is gone under the pop-up's panel.
        EXPECT_FALSE(drawnAt(*frame, frame->width / 2, frame->height / 2, 255, 242, 214));

        first.tap("ConsentPopUpLandscape/Panel/ConsentAccept");
        EXPECT_FALSE(popUp->activeInHierarchy());
        EXPECT_EQ(first.engine.time().timeScale, 1.f);
        // The default of -1 tells "never answered" apart from a stored 0, which means declined.
        EXPECT_EQ(first.engine.prefs().get("USERCONSENT", -1), 1);
        first.kiv().LogScreen("Screen_MainMenu");
        // 7 s outlasts the 6 s wait in `fallbackStart`.
        first.engine.runSeconds(7);  // the fallback starts the (fake) networks
        EXPECT_TRUE(first.kiv().ADNETWORKSTARTED);
        EXPECT_TRUE(first.engine.log().contains("ADNETWORK INITIALIZED FROM TIME EXPIRATION"));

        // The on-screen log got the diagnostics lines and starts out of sight.
        auto* view = first.engine.scene().find("KivLogScrollView");
        ASSERT_TRUE(view);
        EXPECT_EQ(view->transform.localPosition.x, 1000);
        EXPECT_NE(
            view->child(0).child(0).getComponent<ui::Label>()->text.find("Following AdNetworks Are Initializing:"),
            std::string::npos);
        // The button moves the view from x 1000 to 0, so the log is in view for the screenshot.
        first.tap("ShowHideLogButton");
        EXPECT_EQ(view->transform.localPosition.x, 0);
        EXPECT_TRUE(first.platform->saveScreenshot(shots / "diagnostics_log.png", &error)) << error;

        // Comes last in the run, so the lines written by the analytics start, the networks and the
        // diagnostics log are all searched.
        for (const auto& text : first.visibleTexts())
            for (const auto& secret : secrets) EXPECT_EQ(text.find(secret), std::string::npos) << text;
    }
    const auto stored = analyticsRows(dir);
    // Fatal, because `front()` on an empty vector is undefined.
    ASSERT_GT(stored.rows, 0);
    EXPECT_EQ(stored.names.front(), KivUtilities::kAnalyticsStartedEvent);
    // Only presence is checked for these two; the start event alone has a fixed place, at the
    // front.
    EXPECT_NE(std::find(stored.names.begin(), stored.names.end(), "Screen_MainMenu"), stored.names.end());
    EXPECT_NE(std::find(stored.names.begin(), stored.names.end(), "KivAdNetwork"), stored.names.end());

    GameRun next(dir);
    EXPECT_FALSE(next.find("ConsentPopUpLandscape")->activeInHierarchy());
    EXPECT_EQ(next.engine.time().timeScale, 1.f);
    // No screen is logged in this run, so the extra rows come from the services themselves.
    next.engine.runSeconds(1.2);
    EXPECT_GT(analyticsRows(dir).rows, stored.rows);  // analytics started again after 1 s
}

TEST_F(ConsentScenario, ADeclinedRunStoresNoEvents) {
    {
        GameRun run(dir);
        run.tap("ConsentPopUpLandscape/Panel/ConsentDecline");
        EXPECT_EQ(run.engine.prefs().get("USERCONSENT", -1), 0);
        EXPECT_EQ(run.engine.time().timeScale, 1.f);
        run.kiv().LogScreen("Screen_MainMenu");
        run.engine.runSeconds(7);
        EXPECT_TRUE(run.kiv().ADNETWORKSTARTED);  // ads go on, without consent
    }
    // Accepts -1 as well as 0: a declined run need not have created the table.
    EXPECT_LE(analyticsRows(dir).rows, 0);
    {
        // A stored refusal counts as an answer, so the second start shows no pop-up. The 2 s go
        // past the 1 s after which a consented run starts analytics.
        GameRun again(dir);
        EXPECT_FALSE(again.find("ConsentPopUpLandscape")->activeInHierarchy());
        again.engine.runSeconds(2);
    }
    EXPECT_LE(analyticsRows(dir).rows, 0);
}

// A parent withdraws consent: the events kept so far go, and nothing is kept afterwards, in this
// run or the next.
TEST_F(ConsentScenario, WithdrawnConsentDeletesTheWaitingEventsAndKeepsNoMore) {
    {
        GameRun run(dir);
        run.tap("ConsentPopUpLandscape/Panel/ConsentAccept");
        run.kiv().LogScreen("Screen_MainMenu");
        // Makes sure there is something to delete; otherwise the check after the withdrawal would
        // prove nothing.
        ASSERT_GT(analyticsRows(dir).rows, 0);
        run.kiv().ConsentWithdrawn();
        // Exactly 0, not -1: the rows are gone while the table can still be queried.
        EXPECT_EQ(analyticsRows(dir).rows, 0);
        EXPECT_EQ(run.engine.prefs().get("USERCONSENT", -1), 0);
        run.kiv().LogScreen("Screen_Oven");
        // Leaves time for a delayed start to show itself, should one begin storing again after the
        // withdrawal.
        run.engine.runSeconds(2);
        EXPECT_EQ(analyticsRows(dir).rows, 0);
    }
    GameRun next(dir);
    EXPECT_FALSE(next.find("ConsentPopUpLandscape")->activeInHierarchy());
    // Waits past the start delay before logging, so an event dropped merely for being too early
    // cannot pass for one refused for lack of consent.
    next.engine.runSeconds(2);
    next.kiv().LogScreen("Screen_MainMenu");
    EXPECT_EQ(analyticsRows(dir).rows, 0);
}

TEST_F(ConsentScenario, PortraitGamesGetThePortraitPopUpAndItsPrivacyLink) {
    // The screen size is turned along with the orientation setting.
    GameRun run(dir, services::KivAppOrientation::portrait, 768, 1024);
    ASSERT_TRUE(run.find("ConsentPopUpPortrait")->activeInHierarchy());
    EXPECT_FALSE(run.find("ConsentPopUpLandscape")->activeInHierarchy());
    run.engine.runFrames(1);
    std::string error;
    EXPECT_TRUE(run.platform->saveScreenshot(shots / "consent_portrait.png", &error)) << error;
    // Set after start-up and before the tap. The entry's name matches the `domain` line in
    // `scenarioSettings`, and the link opens that entry's address.
    run.kiv().privacyPolicies = {{"KivKids", "https://example.org/privacy/kids"}};
    run.tap("ConsentPopUpPortrait/Panel/PrivacyPolicyLink");
    // The headless platform records the address, so the test can read it back.
    ASSERT_EQ(run.platform->openedURLs().size(), 1u);
    EXPECT_EQ(run.platform->openedURLs()[0], "https://example.org/privacy/kids");
    EXPECT_TRUE(run.find("ConsentPopUpPortrait")->activeInHierarchy());  // still waiting for the answer
    run.tap("ConsentPopUpPortrait/Panel/ConsentAccept");
    EXPECT_FALSE(run.find("ConsentPopUpPortrait")->activeInHierarchy());
}

TEST_F(ConsentScenario, AReloadedSceneKeepsTheFirstServicesObject) {
    GameRun run(dir);
    run.tap("ConsentPopUpLandscape/Panel/ConsentAccept");
    auto* first = &run.kiv();
    // The first object has to survive this, and the second one the scene builder brings must not
    // stay beside it.
    run.engine.reloadScene();
    run.engine.runFrames(3);
    EXPECT_EQ(run.engine.scene().countComponents<KivUtilities>(true), 1u);
    // Compares addresses: a fresh object in the same state would not do.
    EXPECT_EQ(KivUtilities::Instance(), first);
    std::size_t views = 0;
    run.engine.scene().forEachObject([&](engine::SceneObject& o) {
        // The comparison adds 0 or 1, and returning true keeps the walk going, so a duplicate log
        // view anywhere in the scene would be counted.
        views += o.name == "KivLogScrollView";
        return true;
    });
    EXPECT_EQ(views, 1u);
    EXPECT_FALSE(first->consentPopUpLandscape->activeSelf());  // answered: no pop-up again
}

TEST_F(ConsentScenario, TheMessagePopUpClosesWithItsOkControl) {
    GameRun run(dir);
    // Consent is answered first, so its pop-up is closed before the message opens.
    run.tap("ConsentPopUpLandscape/Panel/ConsentAccept");
    run.kiv().ShowMessagePopUp("Oops", "No video right now");
    // Gives the new pop-up a frame to be laid out before the screenshot and the tap that needs its
    // position.
    run.engine.runFrames(1);
    std::string error;
    EXPECT_TRUE(run.platform->saveScreenshot(shots / "message_popup.png", &error)) << error;
    run.tap("KivMessagePanel/Panel/OkayButton");
    EXPECT_FALSE(run.find("KivMessagePanel")->activeInHierarchy());
}

}  // namespace
