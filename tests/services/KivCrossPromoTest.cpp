// Cross-promotion through the real routines: the banner and the video from the real kiv-server
// on loopback (placed, shown, hidden, tapped; the video stored once and played), hostile
// download answers (nothing partial, broken or outside the data folder is kept), the banner
// canvas search, and the two small components.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <map>

#include "KivServerFixture.h"
#include "engine/ui/Label.h"
#include "engine/ui/Picture.h"
#include "engine/ui/UiSystem.h"
#include "services/KivConstants.h"
#include "services/KivCrossPromoPlacement.h"
#include "tests/support/HostileServer.h"

using namespace std::chrono_literals;
using kivtest::GameServices;
using kivtest::TempFolder;
using services::CrossPromoAdType;
using services::KivConstants;

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string configuration(const std::string& adType, int consistent,
                          const std::string& videoName = "bubblebath-promo.mp4",
                          const std::string& imageName = "bubblebath-banner.png") {
    return "<AdNetwork><interstitialRateGameOver>2</interstitialRateGameOver><showCrossPromo>1</showCrossPromo>"
           "<crossPromoAdType>" +
           adType +
           "</crossPromoAdType><crossPromoGameName>Bubble Bath</crossPromoGameName>"
           "<crossPromoGameBundle>com.kiv.bubblebath</crossPromoGameBundle>"
           "<crossPromoGameIOSID>kiv-bubblebath</crossPromoGameIOSID><isConsistent>" +
           std::to_string(consistent) + "</isConsistent><crossPromoBannerImageName>" + imageName +
           "</crossPromoBannerImageName><promoVideoName>" + videoName + "</promoVideoName></AdNetwork>";
}

// The publisher's endpoints scripted: the configuration, and any promotion path.
struct ScriptedPublisher {
    nettest::HostileServer server;
    explicit ScriptedPublisher(const std::string& xml) {
        server.on("/GSrvrsControl/ADN/Seladn.php", [xml](const nettest::Request&, nettest::Connection& c) {
            c.send(nettest::HostileServer::answer(200, "OK", xml));
        });
    }
    void file(const std::string& path, std::string raw) {
        server.on(path, [raw = std::move(raw)](const nettest::Request&, nettest::Connection& c) { c.send(raw); });
    }
    std::string baseUrl() const { return server.url("/GSrvrsControl/"); }
    int requestsTo(const std::string& prefix) const {
        int n = 0;
        for (const auto& r : server.requests()) n += r.path.rfind(prefix, 0) == 0;
        return n;
    }
};

bool hasEvent(GameServices& g, const std::string& parameter, const std::string& value) {
    for (const auto& e : g.s.analytics->named(KivConstants::CROSSPROMO))
        for (const auto& [p, v] : e.parameters)
            if (p == parameter && v == value) return true;
    return false;
}
std::size_t crossPromoEvents(GameServices& g) { return g.s.analytics->named(KivConstants::CROSSPROMO).size(); }

engine::SceneObject& place(GameServices& g, const char* name) {
    return *g.kiv->object().find(std::string("KivCrossPromoBannerCanvas/") + name);
}

// Files the downloads folder holds, and anything else the data folder holds beside the
// preference database and the downloads folder.
std::vector<std::string> downloads(const TempFolder& data) {
    std::vector<std::string> names;
    for (const auto& name : data.entries())
        if (name.rfind("cupcake.db", 0) != 0 && name != services::KivUtilities::kDownloadsFolder) names.push_back(name);
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(data.path / services::KivUtilities::kDownloadsFolder, ec))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(KivCrossPromo, BannerFromTheRealServerIsPlacedShownHiddenAndItsTapOpensTheStore) {
    kivtest::KivServerProcess server;  // BannerTop, isConsistent 0
    ASSERT_FALSE(server.baseUrl().empty());
    TempFolder data("banner");
    GameServices g(data.path, server.baseUrl());
    auto& kiv = *g.kiv;
    auto& corner = place(g, "BannerTop");
    ASSERT_TRUE(g.runUntil([&] { return corner.activeSelf(); }));
    const double placedAt = g.now();
    EXPECT_GE(placedAt, 1 + services::KivUtilities::kBannerPlaceDelay);  // start-up, then the 4 s wait

    ASSERT_TRUE(kiv.crossPromoImage);
    EXPECT_EQ(kiv.crossPromoImage->width(), 480);
    EXPECT_EQ(kiv.crossPromoImage->height(), 160);
    EXPECT_EQ(corner.getComponent<ui::Picture>()->texture, kiv.crossPromoImage);
    ASSERT_TRUE(kiv.Games && kiv.Games->front().Image);
    EXPECT_EQ(kiv.Games->front().Image, kiv.crossPromoImage);  // one copy of the picture
    EXPECT_FALSE(kiv.bannerCanvas->activeSelf());              // not consistent: hidden until a screen asks
    for (const char* other : {"BannerBottomRight", "BannerTopLeft", "BannerTopRight", "BannerLeft", "BannerCenter",
                              "BannerRight", "BannerBottomLeft", "BannerBottom"})
        EXPECT_FALSE(place(g, other).activeSelf()) << other;

    kiv.ShowCrossPromo();
    EXPECT_TRUE(kiv.bannerCanvas->activeSelf());
    EXPECT_TRUE(g.logged("setting banner canvas on"));
    EXPECT_TRUE(hasEvent(g, KivConstants::BANNER, KivConstants::SHOWN));

    // A player's tap on the banner, where it is drawn (laid out before the frame is drawn).
    g.engine().runFrames(1);
    auto& ui = g.engine().get<ui::UiSystem>();
    g.s.platform->tap(ui.uiToScreen(ui.screenCentreOf(corner)));
    g.engine().runFrames(3);
    EXPECT_EQ(g.s.platform->openedURLs(), std::vector<std::string>{"market://details?id=com.kiv.bubblebath"});
    EXPECT_TRUE(hasEvent(g, KivConstants::BANNERCLICKED, "kiv-bubblebath"));

    kiv.HideCrossPromo();
    EXPECT_FALSE(kiv.bannerCanvas->activeSelf());
    EXPECT_TRUE(hasEvent(g, KivConstants::BANNER, KivConstants::HIDDEN));
    EXPECT_TRUE(downloads(data).empty());  // a picture is never stored
}

TEST(KivCrossPromo, AConsistentBannerIgnoresHideAndAnAmazonBuildOpensTheAmazonStore) {
    ScriptedPublisher publisher(configuration("BannerTop", 1));
    publisher.file("/GSrvrsControl/ADN/PromoImages/bubblebath-banner.png",
                   nettest::HostileServer::answer(
                       200, "OK", readFile(kivtest::kServerData / "PromoImages" / "bubblebath-banner.png")));
    TempFolder data("consistent");
    GameServices g(data.path, publisher.baseUrl(),
                   [](services::KivSettings& s) { s.androidTarget = services::KivAndroidTarget::Amazon; });
    auto& kiv = *g.kiv;
    ASSERT_TRUE(g.runUntil([&] { return place(g, "BannerTop").activeSelf(); }));
    kiv.ShowCrossPromo();
    const auto events = crossPromoEvents(g);
    kiv.HideCrossPromo();
    EXPECT_TRUE(kiv.bannerCanvas->activeSelf());
    EXPECT_EQ(crossPromoEvents(g), events);  // no report either
    kiv.ItemClicked();
    EXPECT_EQ(g.s.platform->openedURLs(), std::vector<std::string>{"amzn://apps/android?p=com.kiv.bubblebath"});
}

TEST(KivCrossPromo, VideoFromTheRealServerIsStoredOncePlaysAndIsNotFetchedAgain) {
    TempFolder data("video");
    {
        kivtest::KivServerProcess server("video");  // Video, isConsistent 1
        ASSERT_FALSE(server.baseUrl().empty());
        GameServices g(data.path, server.baseUrl());
        auto& kiv = *g.kiv;
        ASSERT_TRUE(g.runUntil([&] { return kiv.crossPromoVideoHolder && kiv.crossPromoVideoHolder->activeSelf(); }));
        const fs::path stored = data.path / "downloads" / "bubblebath-promo.mp4";
        EXPECT_EQ(kiv.crossPromoVideoPlayer->source(), stored);
        EXPECT_EQ(readFile(stored), readFile(kivtest::kServerData / "PromoVideos" / "bubblebath-promo.mp4"));
        EXPECT_EQ(downloads(data), std::vector<std::string>{"bubblebath-promo.mp4"});  // no temporary file left
        EXPECT_TRUE(hasEvent(g, KivConstants::VIDEO, KivConstants::SHOWN));
        auto* name = kiv.crossPromoVideoHolder->find("Text_Label_Name")->getComponent<ui::Label>();
        EXPECT_EQ(name->text, "Bubble Bath");

        // It plays into the picture of the holder.
        auto& player = *kiv.crossPromoVideoPlayer;
        EXPECT_TRUE(player.isPlaying());
        const long before = player.framesShown();
        g.engine().runSeconds(1);
        EXPECT_GE(player.framesShown() - before, 25);
        EXPECT_EQ(player.texture->width(), 640);
        EXPECT_EQ(kiv.crossPromoVideoHolder->find("VideoScreen")->getComponent<ui::Picture>()->texture, player.texture);

        kiv.HideCrossPromo();  // consistent: stays
        EXPECT_TRUE(kiv.crossPromoVideoHolder->activeSelf());
    }
    // The next start: the stored file is used; the server is asked for the configuration only.
    ScriptedPublisher publisher(configuration("Video", 0));
    GameServices g(data.path, publisher.baseUrl());
    ASSERT_TRUE(
        g.runUntil([&] { return g.kiv->crossPromoVideoPlayer && !g.kiv->crossPromoVideoPlayer->source().empty(); }));
    EXPECT_EQ(publisher.requestsTo("/GSrvrsControl/ADN/PromoVideos/"), 0);
    EXPECT_FALSE(g.kiv->crossPromoVideoHolder->activeSelf());  // not consistent: until a screen asks
    g.kiv->ShowCrossPromo();
    EXPECT_TRUE(g.kiv->crossPromoVideoHolder->activeSelf());
    EXPECT_TRUE(g.kiv->crossPromoVideoPlayer->isPlaying());
    g.kiv->HideCrossPromo();
    EXPECT_FALSE(g.kiv->crossPromoVideoHolder->activeSelf());
    EXPECT_TRUE(hasEvent(g, KivConstants::VIDEO, KivConstants::HIDDEN));

    // Its close hides it for the rest of the screen; the next screen may show it again.
    auto& holder = *g.kiv->crossPromoVideoHolder;
    g.kiv->ShowCrossPromo();
    g.engine().runFrames(1);
    EXPECT_TRUE(holder.find("AdMark")->activeInHierarchy());
    auto& ui = g.engine().get<ui::UiSystem>();
    g.s.platform->tap(ui.uiToScreen(ui.screenCentreOf(*holder.find("PromoVideoCloseBtn"))));
    g.engine().runFrames(3);
    EXPECT_FALSE(holder.activeSelf());
    EXPECT_TRUE(g.s.platform->openedURLs().empty());
    g.kiv->ShowCrossPromo();
    EXPECT_FALSE(holder.activeSelf());
    g.kiv->LogScreen("Screen_Flavors");
    g.kiv->ShowCrossPromo();
    EXPECT_TRUE(holder.activeSelf());

    // A video that cannot be played hides itself, with a line in the log.
    std::ofstream(data.path / "broken.mp4") << "not a video";
    g.kiv->crossPromoVideoPlayer->setSource(data.path / "broken.mp4");
    g.kiv->ShowCrossPromo();
    EXPECT_FALSE(holder.activeSelf());
    EXPECT_TRUE(g.logged("Promotion video could not be played; hidden"));
}

// Hostile answers to the promotion downloads: the game plays on, nothing is kept, nothing lands
// outside the data folder, and the video is asked for again at the next start.
TEST(KivCrossPromo, HostileDownloadsKeepNothing) {
    const std::string video = readFile(kivtest::kServerData / "PromoVideos" / "bubblebath-promo.mp4");
    const std::string html = "<html><body>Not here</body></html>";
    struct Case {
        const char* what;
        std::string adType;
        std::string name;  // the file name the configuration gives
        std::string raw;   // the answer to the download
        const char* logLine;
    };
    std::string chunkedBomb = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
    const std::string block(1 << 20, 'x');
    for (int i = 0; i < 66; ++i) chunkedBomb += nettest::HostileServer::chunk(block);
    chunkedBomb += "0\r\n\r\n";
    const std::vector<Case> cases = {
        {"video: truncated", "Video", "bubblebath-promo.mp4",
         "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(video.size()) + "\r\nConnection: close\r\n\r\n" +
             video.substr(0, video.size() / 2),
         "not stored (Failed"},
        {"video: HTML error page", "Video", "bubblebath-promo.mp4",
         nettest::HostileServer::answer(404, "Not Found", html), "not stored (Completed, status 404"},
        {"video: HTML page with 200", "Video", "bubblebath-promo.mp4", nettest::HostileServer::answer(200, "OK", html),
         "is not playable"},
        {"video: redirect", "Video", "bubblebath-promo.mp4",
         nettest::HostileServer::answer(302, "Found", "",
                                        "Location: /GSrvrsControl/ADN/PromoVideos/../../../x.mp4\r\n"),
         "status 302"},
        {"video: chunked past the 64 MiB cap", "Video", "bubblebath-promo.mp4", chunkedBomb, "not stored (TooLarge"},
        {"video: a name that climbs out", "Video", "../../escape.mp4", "", "no usable file name"},
        {"video: a hidden name", "Video", ".cupcake.db", "", "no usable file name"},
        {"picture: HTML with 200", "BannerBottom", "", nettest::HostileServer::answer(200, "OK", html),
         "not a PNG or JPEG picture"},
        {"picture: a header claiming a huge picture", "BannerBottom", "",
         nettest::HostileServer::answer(200, "OK",
                                        std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\1\x86\xa0\0\1\x86\xa0", 24)),
         "100000x100000 is larger than a banner needs"},
        {"picture: a name that climbs out", "BannerBottom", "", "", "no usable file name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The data folder inside a folder of the test's own, so anything written beside it shows.
        TempFolder outer("hostile");
        TempFolder data("hostile-data");
        fs::rename(data.path, outer.path / "data");
        data.path = outer.path / "data";
        const bool isVideo = c.adType == "Video";
        const std::string image =
            isVideo ? "bubblebath-banner.png" : (c.raw.empty() ? "../x.png" : "bubblebath-banner.png");
        ScriptedPublisher publisher(configuration(c.adType, 1, isVideo ? c.name : "bubblebath-promo.mp4", image));
        publisher.file(std::string("/GSrvrsControl/ADN/") + (isVideo ? "PromoVideos/" : "PromoImages/") +
                           (isVideo ? c.name : image),
                       c.raw);
        {
            GameServices g(data.path, publisher.baseUrl());
            ASSERT_TRUE(g.runUntil([&] { return g.logged(c.logLine); }, 20s));
            g.engine().runSeconds(5);  // a banner would be placed by now
            EXPECT_FALSE(g.kiv->crossPromoVideoHolder->activeSelf());
            EXPECT_TRUE(g.kiv->crossPromoVideoPlayer->source().empty());
            EXPECT_FALSE(place(g, "BannerBottom").activeSelf());
            EXPECT_TRUE(g.kiv->ADNETWORKSTARTED);  // the game plays on
        }
        EXPECT_TRUE(downloads(data).empty());
        EXPECT_EQ(outer.entries(), std::vector<std::string>{"data"});
        EXPECT_FALSE(fs::exists(outer.path.parent_path() / "escape.mp4"));
        EXPECT_FALSE(fs::exists(outer.path.parent_path() / "x.mp4"));
        if (c.raw.empty()) {
            EXPECT_EQ(publisher.requestsTo("/GSrvrsControl/ADN/Promo"), 0);
        }
        if (isVideo && !c.raw.empty()) {
            // Nothing was kept, so the next start asks again.
            GameServices again(data.path, publisher.baseUrl());
            ASSERT_TRUE(again.runUntil([&] { return publisher.requestsTo("/GSrvrsControl/ADN/PromoVideos/") == 2; }));
        }
    }
}

// Every file below `root` but those in its downloads folder, by path, with its bytes.
using Files = std::map<std::string, std::string>;
Files filesOutsideDownloads(const fs::path& root) {
    Files files;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const std::string relative = fs::relative(e.path(), root).string();
        if (relative.find(services::KivUtilities::kDownloadsFolder) != std::string::npos) continue;
        files[relative] = e.is_regular_file() ? readFile(e.path()) : "(folder)";
    }
    return files;
}
// The paths that were added, removed or changed from `before` to `after`.
std::vector<std::string> changed(const Files& before, const Files& after) {
    std::vector<std::string> paths;
    for (const auto& [path, bytes] : before)
        if (auto it = after.find(path); it == after.end() || it->second != bytes) paths.push_back(path);
    for (const auto& [path, bytes] : after)
        if (!before.contains(path)) paths.push_back(path);
    return paths;
}

// A server that names its promotion video after a file of the player's, or gives a path: the
// player's files survive byte for byte. A plain name is stored, checked and played inside the
// downloads folder only; any other name is refused before the disk or the network is touched.
TEST(KivCrossPromo, AVideoNamedAfterAPlayersFileOrAPathLeavesThePlayersFilesAsTheyWere) {
    const std::string video = readFile(kivtest::kServerData / "PromoVideos" / "bubblebath-promo.mp4");
    struct Case {
        const char* what;
        std::string name;
        bool plain;  // a plain download name: fetched into the downloads folder
    };
    TempFolder outer("player-files");
    const std::vector<Case> cases = {
        {"the preference database", "cupcake.db", true},
        {"the publisher settings", "services.settings", true},
        {"a climb out of the downloads", "../services.settings", false},
        {"an absolute path", (outer.path / "data" / "cupcake.db").string(), false},
        {"a name with a slash", "downloads/../cupcake.db", false},
        {"a control byte", "promo\x01.mp4", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(outer.path / "data");
        const fs::path data = outer.path / "data";
        fs::create_directories(data);
        {  // a player's data folder: the preferences written by a start, the publisher settings
            GameServices first(data, "http://127.0.0.1:" + std::to_string(nettest::HostileServer::closedPort()) + "/");
            first.engine().runSeconds(1.5);
        }
        std::ofstream(data / "services.settings") << "domain = KivKids\n";
        ASSERT_TRUE(fs::exists(data / "cupcake.db"));
        const auto before = filesOutsideDownloads(outer.path);

        ScriptedPublisher publisher(configuration("Video", 1, c.name));
        publisher.file("/GSrvrsControl/ADN/PromoVideos/" + c.name, nettest::HostileServer::answer(200, "OK", video));
        {
            GameServices g(data, publisher.baseUrl());
            auto player = [&]() -> engine::VideoPlayer& { return *g.kiv->crossPromoVideoPlayer; };
            if (c.plain) {
                ASSERT_TRUE(g.runUntil([&] { return g.kiv->crossPromoVideoPlayer && player().isPlaying(); }));
                EXPECT_EQ(player().source(), data / "downloads" / c.name);
                EXPECT_TRUE(readFile(data / "downloads" / c.name) == video);
            } else {
                ASSERT_TRUE(
                    g.runUntil([&] { return g.kivLogged("Promotion video not fetched: no usable file name"); }));
                g.engine().runSeconds(1);
                EXPECT_TRUE(player().source().empty());
                EXPECT_FALSE(g.kiv->crossPromoVideoHolder->activeSelf());
                EXPECT_FALSE(fs::exists(data / "downloads"));  // refused before the disk
                EXPECT_EQ(publisher.requestsTo("/GSrvrsControl/ADN/PromoVideos/"), 0);
            }
        }
        EXPECT_EQ(changed(before, filesOutsideDownloads(outer.path)), std::vector<std::string>{});
    }
}

// A stored video whose first second plays and whose rest is broken: the play that breaks marks
// it, the next start fetches it afresh once, and a second broken copy is neither played nor
// fetched again.
TEST(KivCrossPromo, AVideoThatBreaksWhilePlayingIsFetchedAfreshOnceThenGivenUp) {
    std::string video = readFile(kivtest::kServerData / "PromoVideos" / "bubblebath-promo.mp4");
    // The index stays at the front; the frames from about two seconds on become noise.
    const std::size_t cut = video.size() * 45 / 100;
    std::fill(video.begin() + static_cast<std::ptrdiff_t>(cut), video.end(), '\xff');

    TempFolder data("breaks-later");
    ScriptedPublisher publisher(configuration("Video", 1));
    publisher.file("/GSrvrsControl/ADN/PromoVideos/bubblebath-promo.mp4",
                   nettest::HostileServer::answer(200, "OK", video));
    const fs::path stored = data.path / "downloads" / "bubblebath-promo.mp4";
    auto videoRequests = [&] { return publisher.requestsTo("/GSrvrsControl/ADN/PromoVideos/"); };
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        GameServices g(data.path, publisher.baseUrl());
        auto player = [&]() -> engine::VideoPlayer& { return *g.kiv->crossPromoVideoPlayer; };
        ASSERT_TRUE(g.runUntil(
            [&] { return g.kiv->crossPromoVideoPlayer && player().isPlaying(); }));  // its first frames pass the check
        EXPECT_EQ(videoRequests(), start);
        EXPECT_TRUE(readFile(stored) == video);
        ASSERT_TRUE(g.runUntil([&] { return player().failed(); }, 20s));
        g.engine().runFrames(2);
        EXPECT_TRUE(g.kivLogged(
            start == 1 ? "Promotion video bubblebath-promo.mp4 broke while playing; fetched afresh at the next start"
                       : "Promotion video bubblebath-promo.mp4 broke while playing; not played again"));
    }
    GameServices third(data.path, publisher.baseUrl());
    ASSERT_TRUE(third.runUntil([&] {
        return third.kivLogged(
            "Stored promotion video bubblebath-promo.mp4 broke while playing again after it was fetched afresh; not "
            "played");
    }));
    third.engine().runSeconds(2);
    EXPECT_TRUE(third.kiv->crossPromoVideoPlayer->source().empty());
    EXPECT_FALSE(third.kiv->crossPromoVideoHolder->activeSelf());
    EXPECT_EQ(videoRequests(), 2);
}

// "Cannot check here" is not "bad video": without video decoding a stored video is kept, not
// played, and not fetched again; a start that can check it plays it.
TEST(KivCrossPromo, AVideoThatCannotBeCheckedIsKeptAndNotPlayed) {
    TempFolder data("cannot-check");
    ScriptedPublisher publisher(configuration("Video", 1));
    publisher.file("/GSrvrsControl/ADN/PromoVideos/bubblebath-promo.mp4",
                   nettest::HostileServer::answer(
                       200, "OK", readFile(kivtest::kServerData / "PromoVideos" / "bubblebath-promo.mp4")));
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        GameServices g(data.path, publisher.baseUrl());
        g.kiv->checkStoredVideo = [](const fs::path&, std::string* why) {
            if (why) *why = "video decoding is not available (test)";
            return engine::VideoCheck::CannotCheck;
        };
        ASSERT_TRUE(g.runUntil([&] { return g.logged("cannot be checked here"); }));
        g.engine().runSeconds(1);
        EXPECT_TRUE(g.kiv->crossPromoVideoPlayer->source().empty());
        EXPECT_FALSE(g.kiv->crossPromoVideoHolder->activeSelf());
        EXPECT_EQ(downloads(data), std::vector<std::string>{"bubblebath-promo.mp4"});
        EXPECT_EQ(publisher.requestsTo("/GSrvrsControl/ADN/PromoVideos/"), 1);
    }
    // Kept for a start that can check it: that one plays it without fetching it again.
    GameServices g(data.path, publisher.baseUrl());
    ASSERT_TRUE(g.runUntil([&] { return g.kiv->crossPromoVideoPlayer && g.kiv->crossPromoVideoPlayer->isPlaying(); }));
    EXPECT_EQ(publisher.requestsTo("/GSrvrsControl/ADN/PromoVideos/"), 1);
}

TEST(KivCrossPromo, WithoutABannerCanvasItIsLookedForEveryTwoSeconds) {
    TempFolder data("search");
    GameServices g(data.path, "http://127.0.0.1:" + std::to_string(nettest::HostileServer::closedPort()) + "/");
    auto& kiv = *g.kiv;
    g.engine().runSeconds(1.5);
    auto& canvas = *kiv.bannerCanvas;
    canvas.setActive(false);  // an inactive canvas is not found
    kiv.bannerCanvas = {};
    kiv.crossPromoImage = std::make_shared<engine::Texture>(3, 1);
    kiv.startRoutine(kiv.SetBannerOnCanvas({}, CrossPromoAdType::BannerLeft, true));
    g.engine().runSeconds(7);
    EXPECT_FALSE(kiv.bannerCanvas);
    canvas.setActive(true);
    g.engine().runSeconds(2.05);
    ASSERT_TRUE(kiv.bannerCanvas);
    EXPECT_TRUE(place(g, "BannerLeft").activeSelf());
    EXPECT_EQ(place(g, "BannerLeft").getComponent<ui::Picture>()->texture, kiv.crossPromoImage);
    EXPECT_TRUE(canvas.activeSelf());  // consistent: left as it was
}

TEST(KivCrossPromo, PlacementComponentBannerScriptAndATapBeforeAnyGame) {
    TempFolder data("parts");
    GameServices g(data.path, "http://127.0.0.1:" + std::to_string(nettest::HostileServer::closedPort()) + "/");
    g.engine().runSeconds(1.5);
    auto& kiv = *g.kiv;

    kiv.ItemClicked();  // no game configured yet
    EXPECT_TRUE(g.s.platform->openedURLs().empty());
    EXPECT_TRUE(g.kivLogged("Cross-promotion tapped before a game was configured; nothing opened"));

    auto& holder = g.engine().scene().createObject("Promo");
    holder.setActive(false);
    holder.addComponent<services::KivCrossPromoPlacement>();
    holder.setActive(true);
    EXPECT_TRUE(kiv.bannerCanvas->activeSelf());
    EXPECT_TRUE(hasEvent(g, KivConstants::BANNER, KivConstants::SHOWN));
    holder.setActive(false);
    EXPECT_FALSE(kiv.bannerCanvas->activeSelf());
    EXPECT_TRUE(hasEvent(g, KivConstants::BANNER, KivConstants::HIDDEN));

    // A reloaded scene brings a second services object and banner canvas; the first stay.
    auto* first = kiv.bannerCanvas.get();
    g.engine().reloadScene();
    g.engine().runFrames(3);
    auto scripts = g.engine().scene().findObjectsOfType<services::KivCrossPromoBannerCanvasScript>(true);
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_EQ(&scripts[0]->object(), first);
}

}  // namespace
