// The remote ad configuration through its real routines: the request the server receives, every
// row of the answer applied (answers served on loopback by a scripted server), both orders of the
// answer and the 6 s fallback, a late answer, and the real kiv-server running and stopped.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "KivServerFixture.h"
#include "engine/core/LogText.h"
#include "services/KivConstants.h"
#include "tests/support/HostileServer.h"

using namespace std::chrono_literals;
using kivtest::GameServices;
using kivtest::TempFolder;
using services::CrossPromoAdType;
using services::KivConstants;

namespace {

// An answer in the publisher's format; `replace` swaps one node's line, "" drops it.
std::string answer(std::vector<std::pair<std::string, std::string>> replace = {}) {
    // The nodes stay in this order in the answer. The defaults differ from the game's own
    // settings, such as rate 3 instead of 5 and VendelAds ahead of IronSource, so a test can see
    // whether the answer was applied.
    std::vector<std::pair<std::string, std::string>> nodes = {
        {"submissionMode", "0"},
        {"AdmobTestDevices", "DEV-1,DEV-2"},
        {"bannerPriorityPattern", "KivIronSource"},
        {"interstitialRateGameOver", "3"},
        {"interstitialPriorityPattern", "KivVendelAds,KivIronSource"},
        {"forcedVideoAdTemplate", "0"},
        {"videoPriorityPattern", "KivVendelAds"},
        {"showCrossPromo", "0"},
        {"crossPromoAdType", "BannerTopRight"},
        {"crossPromoGameName", "Bubble Bath"},
        {"crossPromoGameBundle", "com.kiv.bubblebath"},
        {"crossPromoGameIOSID", "kiv-bubblebath"},
        {"isConsistent", "0"},
        {"crossPromoBannerImageName", "bubblebath-banner.png"},
        {"promoVideoName", "bubblebath-promo.mp4"},
    };
    std::string xml = "<?xml version=\"1.0\"?>\n<AdNetwork>\n";
    for (auto& [name, text] : nodes) {
        // The text "<drop>" leaves the whole node out. The control character only marks such a
        // node until the check below, which skips it; an empty replacement would give an empty
        // element instead.
        for (auto& [rName, rText] : replace)
            if (rName == name) text = rText == "<drop>" ? "\x01" : rText;
        if (text == "\x01") continue;
        xml += "  <" + name + ">" + text + "</" + name + ">\n";
    }
    return xml + "</AdNetwork>\n";
}

// A list that was not set and a list without entries both come back empty, so a test that cares
// about the difference must look at the optional itself. A reference whose adapter no longer
// exists shows as "(gone)".
std::vector<std::string> classes(const std::optional<services::KivUtilities::AdNetworkList>& list) {
    std::vector<std::string> names;
    if (list)
        for (const auto& n : *list) names.push_back(n ? n->typeName() : "(gone)");
    return names;
}

// The order used when no priority pattern was applied. The sample answer asks for a different one,
// so the two cannot be confused.
const std::vector<std::string> kDefaultTemplate = {"KivIronSourceImplementation", "KivVendelAdsImplementation"};

// Looks through every KivAdNetwork event for one parameter with exactly this name and value; the
// order and number of events play no part.
bool hasEvent(GameServices& g, const std::string& parameter, const std::string& value) {
    for (const auto& e : g.s.analytics->named(KivConstants::KivADNETWORK))
        for (const auto& [p, v] : e.parameters)
            if (p == parameter && v == value) return true;
    return false;
}

// A scripted configuration server: answers "/ADN/Seladn.php" with `raw` bytes (a whole HTTP
// answer), optionally held back until released.
struct ConfigServer {
    // The route is registered in the constructor, so the server can answer before the game is
    // created with its address.
    nettest::HostileServer server;
    // With `hold`, the answer waits for server.release() (see HostileServer).
    explicit ConfigServer(std::string raw, bool hold = false) {
        if (hold) server.holdAnswers();
        // The handler keeps its own copy of the answer, because it runs long after the
        // constructor's argument is gone. Nothing is sent when hold() returns false.
        server.on("/GSrvrsControl/ADN/Seladn.php", [raw](const nettest::Request&, nettest::Connection& c) {
            if (c.hold()) c.send(raw);
        });
    }
    // Ends in a slash, since the game appends "ADN/Seladn.php" directly to it.
    std::string baseUrl() const { return server.url("/GSrvrsControl/"); }
};

std::string ok(const std::string& body) { return nettest::HostileServer::answer(200, "OK", body); }

// A server's text reaches the log escaped: its newlines and control characters cannot start a
// line of their own in the log file or the on-screen log.
TEST(KivRemoteConfiguration, AServerCannotForgeLogLines) {
    TempFolder data("forged-log");
    // A line break, then text shaped like a genuine log line, then a carriage return and a
    // terminal escape sequence.
    const std::string forged = "\n12.000 error VideoPlayer: forged\r\x1b[2K";
    ConfigServer config(
        ok(answer({{"AdmobTestDevices", "DEV-1" + forged}, {"crossPromoGameName", "Bubble" + forged}})));
    GameServices g(data.path, config.baseUrl());
    ASSERT_TRUE(g.runUntil([&] { return g.kiv->ADNETWORKSTARTED; }));
    EXPECT_TRUE(g.logged("Xml Text = "));
    EXPECT_TRUE(g.kivLogged("DEV-1\\x0a12.000 error VideoPlayer: forged\\x0a\\x1b[2K"));  // XML reads \r as \n
    // Checks the whole log, not just the lines about the answer: none may contain a raw control
    // character of these kinds, and none may begin with the forged text. rfind with position 0
    // tests only the start of the line.
    for (const auto& line : g.s.engine.log().lines()) {
        SCOPED_TRACE(line.text);
        EXPECT_EQ(line.text.find_first_of("\n\r\x1b"), std::string::npos);
        EXPECT_NE(line.text.rfind("12.000 error", 0), 0u);
    }
}

TEST(KivRemoteConfiguration, TheRequestCarriesTheFormAndTheAnswerIsAppliedBeforeTheFallback) {
    TempFolder data("config");
    ConfigServer config(ok(answer()));
    // The target is set before the services run, so it shows up in the form's platform field.
    GameServices g(data.path, config.baseUrl(),
                   [](services::KivSettings& s) { s.androidTarget = services::KivAndroidTarget::Amazon; });
    ASSERT_TRUE(g.runUntil([&] { return g.kiv->ADNETWORKSTARTED; }));
    // From the answer, before the fallback's 7 s (how soon depends on how busy the machine is).
    EXPECT_LT(g.now(), 6.0);

    auto seen = config.server.requests();
    // One request for the whole start, and also the guard for reading seen[0].
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].body, "bundle=com.kiv.cupcakemaker&platform=Amazon&domain=KivKids");
    EXPECT_EQ(g.kiv->platform, "Amazon");
    EXPECT_TRUE(g.kivLogged("URL = " + config.baseUrl() + "ADN/Seladn.php"));
    // The log holds the answer escaped and cut to kLoggedAnswerLength, so the expected line is
    // built with the same function.
    EXPECT_TRUE(
        g.kivLogged("Xml Text = " + engine::escapeForLog(answer(), services::KivUtilities::kLoggedAnswerLength)));

    auto& kiv = *g.kiv;
    EXPECT_EQ(kiv.ADMOBTESTIDS, (std::vector<std::string>{"DEV-1", "DEV-2"}));
    EXPECT_TRUE(g.kivLogged("ADMOB TEST IDs ---") && g.kivLogged("DEV-1") && g.kivLogged("DEV-2"));
    EXPECT_EQ(kiv.INTERSTITIALRATE, 3);
    // A token such as KivVendelAds selects the adapter class of that name with "Implementation"
    // added. The list follows the pattern's order and holds only what it names, so the video list
    // below has one entry and no IronSource.
    EXPECT_EQ(classes(kiv.interstitialImplementsPrioritized),
              (std::vector<std::string>{"KivVendelAdsImplementation", "KivIronSourceImplementation"}));
    EXPECT_EQ(classes(kiv.videoAdImplementsPrioritized), (std::vector<std::string>{"KivVendelAdsImplementation"}));
    // The event carries the pattern exactly as the server sent it, not the list made from it.
    EXPECT_TRUE(hasEvent(g, KivConstants::INTERSTITIALPRIORITYFETCHED, "KivVendelAds,KivIronSource"));
    EXPECT_TRUE(hasEvent(g, KivConstants::REWARDEDVIDEOPRIORITYFETCHED, "KivVendelAds"));
    EXPECT_TRUE(g.kivLogged("LIVE INTERSTITIAL PRIORITIES ARE ---"));
    EXPECT_TRUE(g.kivLogged("LIVE VIDEO PRIORITIES ---"));
    EXPECT_FALSE(kiv.Games);  // showCrossPromo 0: no game, no fetch
    EXPECT_TRUE(g.kivLogged("ADNETWORK INITIALIZED FROM SUCCESSFUL FETCH"));

    // The fallback comes and finds the networks started.
    g.runUntilGameTime(8);
    EXPECT_FALSE(g.kivLogged("ADNETWORK INITIALIZED FROM TIME EXPIRATION"));
    EXPECT_EQ(g.kivLoggedCount("Following AdNetworks Are Initializing:"), 1);
}

// One row per node of the configuration table: the answer, then what it sets and whether the
// networks start from it (true) or only from the fallback at 7 s (1 s start-up + 6 s).
struct Row {
    // Each check runs after the networks have started. A list that the answer left unset has been
    // filled with the default template by then, which is what several rows look for.
    const char* what;
    std::vector<std::pair<std::string, std::string>> replace;
    bool startsFromAnswer;
    std::function<void(GameServices&)> check;
};

TEST(KivRemoteConfiguration, EveryRowOfTheTable) {
    const std::vector<Row> rows = {
        {"banner pattern VendelAds then IronSource: IronSource banner, one log line pair",
         {{"bannerPriorityPattern", "KivVendelAds,KivIronSource"}},
         true,
         [](GameServices& g) {
             // IronSource becomes the banner network although VendelAds is named first, and the
             // header line appears once for the two tokens.
             EXPECT_EQ(g.kiv->BANNERNETWORK->typeName(), "KivIronSourceImplementation");
             EXPECT_EQ(g.kivLoggedCount("BANNER PRIORITY ---"), 1);
         }},
        {"banner pattern VendelAds alone: no banner line; the start makes IronSource the banner",
         {{"bannerPriorityPattern", "KivVendelAds"}},
         true,
         [](GameServices& g) {
             EXPECT_EQ(g.kivLoggedCount("BANNER PRIORITY ---"), 0);
             EXPECT_EQ(g.kiv->BANNERNETWORK->typeName(), "KivIronSourceImplementation");
         }},
        {"a blank after the comma: only the first item is a token",
         {{"interstitialPriorityPattern", "KivVendelAds, KivIronSource"}},
         true,
         [](GameServices& g) {
             // Tokens are compared as they stand between the commas, without trimming, so "
             // KivIronSource" matches no network.
             EXPECT_EQ(classes(g.kiv->interstitialImplementsPrioritized),
                       std::vector<std::string>{"KivVendelAdsImplementation"});
         }},
        {"no token at all: an empty list",
         {{"videoPriorityPattern", "kivironsource,,Other"}},
         true,
         [](GameServices& g) { EXPECT_TRUE(g.kiv->videoAdImplementsPrioritized->empty()); }},
        {"missing priority patterns: the default templates and their events",
         {{"interstitialPriorityPattern", "<drop>"}, {"videoPriorityPattern", "<drop>"}},
         true,
         [](GameServices& g) {
             // A missing node leaves its list unset, and the start then fills in the default
             // template. That differs from the row above, where the node is there without a usable
             // token: that list is set but empty, and an empty list is kept.
             EXPECT_EQ(classes(g.kiv->interstitialImplementsPrioritized), kDefaultTemplate);
             EXPECT_EQ(classes(g.kiv->videoAdImplementsPrioritized), kDefaultTemplate);
             EXPECT_TRUE(hasEvent(g, KivConstants::DEFAULTINTERSTITIALTEMPLATEDLOADED, ""));
             EXPECT_TRUE(hasEvent(g, KivConstants::DEFAULTREWARDEDVIDEOTEMPLATEDLOADED, ""));
             EXPECT_TRUE(g.kivLogged("Default Interstitial Template Loaded"));
             EXPECT_TRUE(g.kivLogged("Default Video Ad Template Loaded"));
         }},
        {"missing test devices and banner pattern are allowed",
         {{"AdmobTestDevices", "<drop>"},
          {"bannerPriorityPattern", "<drop>"},
          {"submissionMode", "<drop>"},
          {"forcedVideoAdTemplate", "<drop>"}},
         true,
         [](GameServices& g) { EXPECT_FALSE(g.kiv->ADMOBTESTIDS); }},
        {"missing interstitialRateGameOver ends before the lists",
         {{"interstitialRateGameOver", "<drop>"}},
         false,
         [](GameServices& g) {
             // The nodes are applied one after another and nothing is rolled back. The test
             // devices come before the rate and stay; the priority lists come after it, so the
             // default templates stand in for them.
             EXPECT_EQ(g.kiv->INTERSTITIALRATE, 5);
             EXPECT_TRUE(g.kiv->ADMOBTESTIDS);  // applied before the end
             EXPECT_EQ(classes(g.kiv->interstitialImplementsPrioritized), kDefaultTemplate);
         }},
        {"a rate that is not a number ends processing",
         {{"interstitialRateGameOver", "3 ads"}},
         false,
         [](GameServices& g) { EXPECT_EQ(g.kiv->INTERSTITIALRATE, 5); }},
        {"missing showCrossPromo ends after the lists",
         {{"showCrossPromo", "<drop>"}},
         false,
         [](GameServices& g) {
             // Everything before the missing node stays in force, but the start belongs to the end
             // of the processing. The networks therefore wait for the fallback and then use the
             // lists from the answer.
             EXPECT_EQ(g.kiv->INTERSTITIALRATE, 3);
             EXPECT_EQ(classes(g.kiv->videoAdImplementsPrioritized),
                       std::vector<std::string>{"KivVendelAdsImplementation"});
         }},
        {"cross-promotion on: placement, game and files",
         {{"showCrossPromo", "1"}, {"isConsistent", "1"}},
         true,
         [](GameServices& g) {
             ASSERT_TRUE(g.kiv->Games);
             ASSERT_EQ(g.kiv->Games->size(), 1u);
             const auto& game = g.kiv->Games->front();
             EXPECT_EQ(game.Name, "Bubble Bath");
             EXPECT_EQ(game.Bundle, "com.kiv.bubblebath");
             EXPECT_EQ(game.appID, "kiv-bubblebath");
             EXPECT_EQ(game.ImageURL, "bubblebath-banner.png");
             EXPECT_EQ(game.videoName, "bubblebath-promo.mp4");
             EXPECT_EQ(g.kiv->fetchedGameCrossPromoAdType, CrossPromoAdType::BannerTopRight);
             EXPECT_TRUE(g.kiv->local_isConsistent);
         }},
        {"a placement in lower case gives BannerBottom",
         {{"showCrossPromo", "1"}, {"crossPromoAdType", "bannertopright"}},
         true,
         [](GameServices& g) { EXPECT_EQ(g.kiv->fetchedGameCrossPromoAdType, CrossPromoAdType::BannerBottom); }},
        {"isConsistent 2 is not consistent",
         {{"showCrossPromo", "1"}, {"isConsistent", "2"}},
         true,
         [](GameServices& g) { EXPECT_FALSE(g.kiv->local_isConsistent); }},
        {"isConsistent not a number ends before the game",
         {{"showCrossPromo", "1"}, {"isConsistent", "yes"}},
         false,
         [](GameServices& g) { EXPECT_FALSE(g.kiv->Games); }},
        {"a missing game node ends processing",
         {{"showCrossPromo", "1"}, {"crossPromoGameIOSID", "<drop>"}},
         false,
         [](GameServices& g) { EXPECT_FALSE(g.kiv->Games); }},
        {"a missing file name ends after the placement was set to BannerBottom",
         {{"showCrossPromo", "1"}, {"promoVideoName", "<drop>"}, {"isConsistent", "1"}},
         false,
         [](GameServices& g) {
             // isConsistent was applied before the missing file name was noticed, so it stays. The
             // placement does not keep the BannerTopRight from the answer.
             EXPECT_FALSE(g.kiv->Games);
             EXPECT_TRUE(g.kiv->local_isConsistent);
             EXPECT_EQ(g.kiv->fetchedGameCrossPromoAdType, CrossPromoAdType::BannerBottom);
         }},
        {"a bundle and names from outside that may not be used arrive blank",
         {{"showCrossPromo", "1"},
          {"crossPromoGameBundle", "com.evil;rm -rf"},
          {"crossPromoBannerImageName", "../../x.png"}},
         true,
         [](GameServices& g) {
             // An unusable bundle or file name does not end the processing: the game is listed
             // with that field blank, and the networks start from the answer.
             ASSERT_TRUE(g.kiv->Games);
             EXPECT_EQ(g.kiv->Games->front().Bundle, "");
             EXPECT_EQ(g.kiv->Games->front().ImageURL, "");
             EXPECT_TRUE(g.logged("crossPromoGameBundle is not a package id"));
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Folder, server and game are new for each row, so nothing saved or set by one reaches the
        // next. The game is declared last and so is destroyed first, while its server still
        // exists.
        TempFolder data("rows");
        ConfigServer config(ok(answer(row.replace)));
        GameServices g(data.path, config.baseUrl());
        // The limit of 7.5 s lies beyond the fallback at 7 s, so the wait ends for both kinds of
        // row, and the assertion fails only if neither way started the networks.
        ASSERT_TRUE(g.runUntil([&] { return g.kiv->ADNETWORKSTARTED || g.now() > 7.5; }));
        // The three checks belong together: either the answer was processed to its end and started
        // the networks, or it ended early and the fallback did.
        EXPECT_EQ(g.kivLogged("ADNETWORK INITIALIZED FROM SUCCESSFUL FETCH"), row.startsFromAnswer);
        EXPECT_EQ(g.kivLogged("ADNETWORK INITIALIZED FROM TIME EXPIRATION"), !row.startsFromAnswer);
        EXPECT_EQ(g.logged("Configuration ends early"), !row.startsFromAnswer);
        row.check(g);
    }
}

// Answers that give nothing to apply: the fallback starts the networks at 7 s with the default
// templates, and nothing of the answer is used.
TEST(KivRemoteConfiguration, BrokenAnswersLeaveItToTheFallback) {
    // Some cases carry usable content that still must not be applied. The truncated one holds a
    // complete document but announces 5000 bytes and closes early. The oversized one is a valid
    // answer followed by 300 KiB of blanks, which XML permits, so its size alone rules it out. The
    // redirect must not be followed.
    const std::pair<const char*, std::string> cases[] = {
        {"empty answer", ok("")},
        {"malformed XML", ok("<AdNetwork><interstitialRateGameOver>3</interstitialRate")},
        {"two roots", ok("<AdNetwork/><AdNetwork/>")},
        {"HTML error page", nettest::HostileServer::answer(500, "Oops", "<html><body><h1>Error</h1></body></html>")},
        {"truncated answer", "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\nConnection: close\r\n\r\n" + answer()},
        {"redirect", nettest::HostileServer::answer(302, "Found", "", "Location: http://example.org/x\r\n")},
        {"oversized", ok(answer() + std::string(300 * 1024, ' '))},
    };
    for (const auto& [what, raw] : cases) {
        SCOPED_TRACE(what);
        TempFolder data("broken");
        ConfigServer config(raw);
        GameServices g(data.path, config.baseUrl());
        // Just before and just after 7 s: the fallback must come neither early nor late, however
        // quickly the answer failed.
        g.runUntilGameTime(6.9);
        EXPECT_FALSE(g.kiv->ADNETWORKSTARTED);
        EXPECT_TRUE(g.kivLogged("URL = " + config.baseUrl() + "ADN/Seladn.php"));
        g.runUntilGameTime(7.1);
        EXPECT_TRUE(g.kiv->ADNETWORKSTARTED);
        EXPECT_TRUE(g.kivLogged("ADNETWORK INITIALIZED FROM TIME EXPIRATION"));
        // The malformed, truncated and oversized answers all contain a rate of 3, so the default 5
        // shows that no part of them was applied.
        EXPECT_EQ(g.kiv->INTERSTITIALRATE, 5);
        EXPECT_EQ(classes(g.kiv->interstitialImplementsPrioritized), kDefaultTemplate);
        EXPECT_EQ(classes(g.kiv->videoAdImplementsPrioritized), kDefaultTemplate);
        EXPECT_EQ(g.kiv->BANNERNETWORK->typeName(), "KivIronSourceImplementation");
    }
}

TEST(KivRemoteConfiguration, AHangingServerNeitherHoldsUpAFrameNorTheFallbackAndALateAnswerChangesOnlyTheRate) {
    TempFolder data("late");
    // Rate 9 and cross-promotion switched on, so the late answer holds both settings that are
    // still taken over and priority lists that no longer are.
    ConfigServer config(ok(answer({{"showCrossPromo", "1"}, {"interstitialRateGameOver", "9"}})), /*hold=*/true);
    GameServices g(data.path, config.baseUrl());
    // The answer is held until these frames have come back: a frame that waited on the
    // request would wait for ever (the server's hold then gives up, which fails below), and
    // one that waited until the request timed out would leave no answer to apply.
    ASSERT_TRUE(g.runUntil([&] { return config.server.holding(); }));
    g.runUntilGameTime(8);
    // Game time is a sum of frame steps, so it may end a rounding error short of 8.
    ASSERT_GE(g.now(), 8 - engine::kTimeEpsilon);
    ASSERT_TRUE(g.kiv->ADNETWORKSTARTED);
    EXPECT_TRUE(g.kivLogged("ADNETWORK INITIALIZED FROM TIME EXPIRATION"));
    EXPECT_FALSE(g.kivLogged("Xml Text = "));  // still waiting

    config.server.release();  // the answer arrives after 8 s
    ASSERT_TRUE(g.runUntil([&] {
        return g.kivLogged("Xml Text = " +
                           engine::escapeForLog(answer({{"showCrossPromo", "1"}, {"interstitialRateGameOver", "9"}}),
                                                services::KivUtilities::kLoggedAnswerLength));
    }));
    // The rate is read at each controlled show and can change at any time. The lists cannot: the
    // networks have been started from the default templates, so the patterns in the answer are
    // passed over.
    EXPECT_EQ(g.kiv->INTERSTITIALRATE, 9);
    EXPECT_EQ(classes(g.kiv->interstitialImplementsPrioritized), kDefaultTemplate);
    EXPECT_EQ(classes(g.kiv->videoAdImplementsPrioritized), kDefaultTemplate);
    EXPECT_TRUE(g.kiv->Games);  // the cross-promotion is still set
    EXPECT_FALSE(g.kivLogged("LIVE INTERSTITIAL PRIORITIES ARE ---"));
    // The late answer must not start the networks a second time, which is also why the message
    // about a successful fetch is absent.
    EXPECT_EQ(g.kivLoggedCount("Following AdNetworks Are Initializing:"), 1);
    EXPECT_FALSE(g.kivLogged("ADNETWORK INITIALIZED FROM SUCCESSFUL FETCH"));
    EXPECT_FALSE(config.server.gaveUpHolding()) << "a frame waited on the network";
}

TEST(KivRemoteConfiguration, TheRealServerAnswersThisGamesConfiguration) {
    kivtest::KivServerProcess server;
    // Stops here if the server did not come up; otherwise the checks below would fail for a reason
    // that has nothing to do with the configuration.
    ASSERT_FALSE(server.baseUrl().empty());
    TempFolder data("real");
    GameServices g(data.path, server.baseUrl());
    ASSERT_TRUE(g.runUntil([&] { return g.kiv->ADNETWORKSTARTED; }));
    EXPECT_TRUE(g.kivLogged("ADNETWORK INITIALIZED FROM SUCCESSFUL FETCH"));
    EXPECT_TRUE(g.kivLogged("URL = " + server.baseUrl() + "ADN/Seladn.php"));
    // These values come from the real server's own data, not from the sample answer above, so a
    // change there has to be made here as well.
    EXPECT_EQ(g.kiv->INTERSTITIALRATE, 50);
    EXPECT_EQ(classes(g.kiv->interstitialImplementsPrioritized),
              (std::vector<std::string>{"KivVendelAdsImplementation", "KivIronSourceImplementation"}));
    EXPECT_EQ(g.kiv->fetchedGameCrossPromoAdType, CrossPromoAdType::BannerTop);
    ASSERT_TRUE(g.kiv->Games);
    EXPECT_EQ(g.kiv->Games->front().Bundle, "com.kiv.bubblebath");
}

TEST(KivRemoteConfiguration, WithTheServerStoppedTheNetworksStartFromTheFallbackAtSixSeconds) {
    kivtest::KivServerProcess server;
    // The address is copied while the server runs. After the stop it leads nowhere, so the request
    // fails by itself instead of hanging.
    const std::string url = server.baseUrl();
    server.stop();
    TempFolder data("stopped");
    GameServices g(data.path, url);
    g.runUntilGameTime(6.95);
    // The answer line is logged for a failed request too, so its presence alone does not mean that
    // a configuration arrived. The request's end is reported separately.
    EXPECT_TRUE(g.kivLogged("Xml Text = "));
    EXPECT_TRUE(g.logged("Configuration request ended Failed"));
    EXPECT_FALSE(g.kiv->ADNETWORKSTARTED);
    // The six seconds count from the end of the 1 s start-up, so the networks start between 6.95 s
    // and 7.05 s of game time. A request that fails early does not bring the fallback forward.
    g.runUntilGameTime(7.05);
    EXPECT_TRUE(g.kiv->ADNETWORKSTARTED);
    EXPECT_TRUE(g.kivLogged("ADNETWORK INITIALIZED FROM TIME EXPIRATION"));
    EXPECT_EQ(classes(g.kiv->interstitialImplementsPrioritized), kDefaultTemplate);
    EXPECT_EQ(classes(g.kiv->videoAdImplementsPrioritized), kDefaultTemplate);
}

}  // namespace
