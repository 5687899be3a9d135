// A whole game headless, built from a command line as the game builds itself (its services
// object, the in-game ads at no fill, the 6 s fallback start), played by a script from the menu
// to a bite of the cupcakes, Home and the gallery. What the screens ask of the services is recorded where the
// services already report it: every analytics event through the analytics layer, every
// interstitial ask through the services' log line. The sequence is checked whole against a
// table, so a screen that stops reporting its view, showing or hiding the cross-promotion, or
// asking for its interstitial fails it.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "app/GameScene.h"
#include "app/Options.h"
#include "services/sdk/FakeAnalytics.h"
#include "tests/scenarios/GameSceneFixture.h"
#include "tests/support/HostileServer.h"

namespace {

// After the bake: an icing, Next, a bite of the cupcakes, Home, the gallery and the menu again.
constexpr const char* kDecorateEatAndLook = R"(
tap Icings/1
wait 1
tap NextBtn
wait 4
tap 0 60
wait 1
tap HomeBtn
wait 2
expect-screen MainMenu
tap GalleryBtn
wait 2
expect-screen Gallery
tap BackBtn
wait 2
expect-screen MainMenu
)";

// The analytics layer of the run: each event handed over is also written to `calls` as
// "event NAME PARAMETER=VALUE ...".
class RecordedCalls : public services::sdk::FakeAnalytics {
public:
    explicit RecordedCalls(std::vector<std::string>& calls) : calls_(calls) {}
    void logEvent(const std::string& name, const services::sdk::EventParameters& parameters) override {
        std::string call = "event " + name;
        for (const auto& [p, v] : parameters) call += " " + p + "=" + v;
        calls_.push_back(call);
        FakeAnalytics::logEvent(name, parameters);
    }

private:
    std::vector<std::string>& calls_;
};

struct GameFromTheCommandLine : ::testing::Test, scenario::HeadlessGame {
    std::vector<std::string> calls;

    void SetUp() override {
        startEngine();
        recordAudio();
        services::sdk::installAnalytics(std::make_unique<RecordedCalls>(calls));
        engine->log().addSink([this](const engine::LogLine& line) {
            if (line.text == "IN SHOW INTERSTITIAL") calls.push_back("interstitial asked");
        });
        engine->prefs().set("USERCONSENT", 1);
        const std::string nowhere = "http://127.0.0.1:" + std::to_string(nettest::HostileServer::closedPort()) + "/";
        const std::vector<std::string> args = {"--headless", "--ad-fill",      "0",    "--gate-seed",
                                               "1",          "--services-url", nowhere};
        app::ParsedOptions parsed = app::parseOptions(args);
        ASSERT_TRUE(parsed.error.empty()) << parsed.error;
        engine->get<app::LaunchOptions>().options = parsed.options;
        engine->loadScene(app::buildGameScene);
        engine->runFrames(1);
    }
    // The engine goes first: its analytics layer and log write into `calls`.
    void TearDown() override { engine.reset(); }
};

}  // namespace

// With no fill, the second network of the waterfall asks again for both of its ad kinds every
// few seconds; `times` such rounds.
std::vector<std::string> retries(int times) {
    std::vector<std::string> rows;
    for (int i = 0; i < times; ++i) {
        rows.push_back("event Vendel RewardedVideo=Failed");
        rows.push_back("event Vendel Interstitial=Failed");
    }
    return rows;
}

std::vector<std::string> concat(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST_F(GameFromTheCommandLine, EveryScreenReportsItselfAndAsksForItsAdsInOrder) {
    // The menu while the ad networks start, then the five baking screens.
    ASSERT_NO_FATAL_FAILURE(scenario::playScript(*this, "wait 8"));
    ASSERT_NO_FATAL_FAILURE(scenario::playScript(*this, scenario::kBakeScript));
    ASSERT_NO_FATAL_FAILURE(scenario::playScript(*this, kDecorateEatAndLook));
    const std::vector<std::string> expected = concat({
        {"event Screen_MainMenu",  // before the services found their banner canvas: no hide yet
                                   // The networks start from the fallback (the server cannot be reached).
         "event KivAdNetwork DefaultInterstitialTemplateLoaded=",
         "event KivAdNetwork DefaultRewardedVideoTemplateLoaded=", "event IronSource Banner=Requested",
         "event IronSource Interstitial=Requested", "event IronSource RewardedVideo=Requested",
         "event Vendel RewardedVideo=Requested", "event IronSource RewardedVideo=Failed",
         "event Vendel Interstitial=Requested", "event IronSource Interstitial=Failed", "event Screen_Mixing",
         "event CrossPromo Banner=HIDDEN"},
        retries(5),
        {"event CrossPromo Banner=Shown"},  // the batter is mixed
        retries(1),
        {"event Screen_Flavors", "event CrossPromo Banner=HIDDEN", "interstitial asked",
         "event IronSource Interstitial=Requested", "event IronSource Interstitial=Failed", "event Screen_Pouring",
         "event CrossPromo Banner=HIDDEN"},
        retries(11),
        {"event CrossPromo Banner=Shown",  // every cup is filled
         "event Screen_Oven", "event CrossPromo Banner=HIDDEN", "interstitial asked",
         "event IronSource Interstitial=Requested"},
        retries(1),
        {"event IronSource Interstitial=Failed"},
        retries(2),
        {"event Screen_Decoration", "event CrossPromo Banner=HIDDEN"},
        retries(1),
        {"event CrossPromo Banner=Shown",  // Next: the cupcakes to eat
         "interstitial asked", "event IronSource Interstitial=Requested", "event IronSource Interstitial=Failed"},
        retries(1),
        {"event Screen_MainMenu", "event CrossPromo Banner=HIDDEN", "event Screen_Gallery",
         "event CrossPromo Banner=HIDDEN"},
        retries(1),
        {"event Screen_MainMenu", "event CrossPromo Banner=HIDDEN"},
    });
    EXPECT_EQ(calls, expected);
}
