// The in-game ads' command-line rows: values checked at parse time and read back as settings.
#include <gtest/gtest.h>

#include "app/AdOptions.h"
#include "services/KivIronSourceImplementation.h"
#include "services/KivVendelAdsImplementation.h"
#include "services/sdk/InGameMediationSdk.h"
#include "services/sdk/InGameVendelAdsSdk.h"

namespace {

// The ad rows are appended to the base table because parseOptions() knows an option by its row:
// without them each --ad- option here would be unknown.
std::vector<app::OptionRow> table() {
    auto t = app::optionTable();
    for (auto& row : app::adOptionRows()) t.push_back(row);
    return t;
}

app::ParsedOptions parse(std::vector<std::string> args) { return app::parseOptions(args, table()); }

TEST(AdOptions, ValuesReachTheAdSettings) {
    // --ad-latency uses the --name=value form while the others take their value from the next
    // argument, so both spellings are covered for these rows.
    auto parsed = parse({"--ad-fill", "0.25", "--ad-latency=2.5", "--ad-seed", "77", "--ad-banner", "top",
                         "--ad-child-directed", "false"});
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    const auto s = app::adSettingsFrom(parsed.options);
    EXPECT_DOUBLE_EQ(s.inGame.fillRate, 0.25);
    EXPECT_DOUBLE_EQ(s.inGame.loadLatency, 2.5);
    EXPECT_EQ(s.inGame.seed, 77u);
    EXPECT_EQ(s.bannerPosition, services::sdk::BannerPosition::Top);
    EXPECT_FALSE(s.inGame.childDirected);
    // It is also the publisher setting's override, among the --set lines where it stands.
    EXPECT_EQ(parsed.options.serviceSettings, std::vector<std::string>{"childDirected=false"});

    // An empty command line must still give usable settings: ads always filled, child-directed,
    // banner at the bottom.
    const auto defaults = app::adSettingsFrom(parse({}).options);
    EXPECT_DOUBLE_EQ(defaults.inGame.fillRate, 1.0);
    EXPECT_TRUE(defaults.inGame.childDirected);
    EXPECT_EQ(defaults.bannerPosition, services::sdk::BannerPosition::Bottom);
}

TEST(AdOptions, BadValuesAreCommandLineErrors) {
    // 1.2 is a number but past the top of the fill rate, and -1 must be read as a bad latency, not
    // as another option. The last case ends before its value.
    for (auto args : std::vector<std::vector<std::string>>{{"--ad-fill", "1.2"},
                                                           {"--ad-fill", "lots"},
                                                           {"--ad-latency", "-1"},
                                                           {"--ad-seed", "x"},
                                                           {"--ad-banner", "left"},
                                                           {"--ad-fill"}}) {
        auto parsed = parse(args);
        EXPECT_FALSE(parsed.ok()) << args[0];
        // The message has to name the option, so that a user with several on the line knows which
        // to correct.
        EXPECT_NE(parsed.error.find(args[0]), std::string::npos) << parsed.error;
    }
}

TEST(AdOptions, UseInGameAdsInstallsTheLayersAndAddsBothAdapters) {
    engine::Engine engine;
    auto parsed = parse({"--ad-fill", "0", "--ad-banner", "top"});
    ASSERT_TRUE(parsed.ok());
    services::KivServicesParts parts;
    services::KivSettings settings;
    // The two keys differ, so an adapter given the other network's key would fail the checks at
    // the end.
    settings.ironSourceAppKey = "k1";
    settings.vendelGameId = "k2";
    settings.vendelTestMode = true;
    // The options parsed above leave this flag at its default of true, so reading false back from
    // the in-game ads shows that the value came from the settings.
    settings.childDirected = false;
    app::useInGameAds(engine, parsed.options, settings, parts);
    EXPECT_DOUBLE_EQ(engine.get<services::sdk::InGameAds>().settings().fillRate, 0.0);
    EXPECT_FALSE(engine.get<services::sdk::InGameAds>().settings().childDirected);  // the settings' flag
    EXPECT_NE(dynamic_cast<services::sdk::InGameMediationSdk*>(&services::sdk::mediationSdk()), nullptr);
    EXPECT_NE(dynamic_cast<services::sdk::InGameVendelAdsSdk*>(&services::sdk::vendelAdsSdk()), nullptr);

    // useInGameAds() leaves the adapters to this callable, which adds them to whatever object it
    // is given. It must be set before it is called below.
    ASSERT_TRUE(parts.addAdNetworks);
    auto& object = engine.scene().createObject("KivServices");
    object.setActive(false);
    parts.addAdNetworks(object, settings);
    auto* iron = object.getComponent<services::KivIronSourceImplementation>();
    auto* vendel = object.getComponent<services::KivVendelAdsImplementation>();
    // Both adapters must be there before their fields are read; a missing one ends the test here
    // instead of dereferencing null.
    ASSERT_TRUE(iron && vendel);
    EXPECT_EQ(iron->appKeyAndroid, "k1");
    EXPECT_EQ(iron->bannerPosition, services::sdk::BannerPosition::Top);
    EXPECT_EQ(vendel->ANDROIDID, "k2");
    EXPECT_TRUE(vendel->TEST_MODE);
}

}  // namespace
