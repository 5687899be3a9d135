// The in-game ad layers of the desktop build, driven through KivUtilities and the real
// adapters: seeded fill and latency, the interstitial and rewarded cards taking every touch and
// stopping the game, the banner strip, the log, and the audio after many cycles.
#include <gtest/gtest.h>

#include <functional>

#include "AdAdaptersFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Picture.h"
#include "engine/ui/UiSystem.h"
#include "services/KivConstants.h"
#include "services/sdk/InGameAdCard.h"

using services::sdk::AdCardKind;
using services::sdk::InGameAds;
using services::sdk::InGameAdsSettings;

namespace {

// A piece of the game under the cards: counts what reaches it.
class GameUnderTheCard : public engine::Behaviour<GameUnderTheCard> {
public:
    // Each counter covers a different way for the game to notice the player: the button's press
    // event, the raw mouse state, the raw key state, and time moving. A card that only covered the
    // button would still let the polled input through, so the tests check them separately.
    int presses = 0, mouseDowns = 0, backKeys = 0, updatesWithTime = 0;
    void onPress(bool pressed) override { presses += pressed ? 1 : 0; }
    void update() override {
        const auto& in = engine().input();
        mouseDowns += in.mouseButtonDown(0) ? 1 : 0;
        backKeys += in.keyDown(engine::Key::Back) ? 1 : 0;
        // Counts only frames in which scaled time advanced. With a time scale of 0 the count
        // stands still whether or not update() keeps being called, which makes it the measure of a
        // stopped game.
        updatesWithTime += engine().time().deltaTime > 0 ? 1 : 0;
    }
};

// Builds a 600 x 600 button whose counter sits on the same object, so the button's presses reach
// onPress. The scene object owns the returned component, and the reference is good only as long as
// that object lives.
GameUnderTheCard& gameUnderTheCard(engine::Scene& scene) {
    auto& o = scene.createObject("GameButton");
    o.addComponent<ui::Picture>("menu/play").size = {600, 600};
    o.addComponent<ui::Button>();
    return o.addComponent<GameUnderTheCard>();
}

// Visits a parent before its children, and the children in their stored order. The tests that
// collect control names compare whole lists, so they depend on this order as well as on the names.
void eachInTree(engine::SceneObject& o, const std::function<void(engine::SceneObject&)>& visit) {
    visit(o);
    for (const auto& child : o.children()) eachInTree(*child, visit);
}

// World coordinates have their origin in the middle of the screen, platform taps in a corner: an
// object at (0, 0) is tapped at (512, 384), and one at y = -384 lies on pixel row 0. Only an
// offset is applied, so another screen size would need other numbers here.
engine::Vec2 pixelOf(const engine::SceneObject& o) {
    const auto p = o.worldPosition();
    return {p.x + 512, p.y + 384};  // 1024 x 768 pixels, one unit a pixel
}

// Runs the real adapters (`fakes` is off) over in-game ads with fixed timings. Nothing is started
// by the constructor: a test first puts its own objects in the scene or changes the priorities,
// then calls startAndLoad() or initialises a network itself.
struct InGame : ::testing::Test {
    // The waits in the tests follow from these values: a fill rate of 1 makes loads succeed, 1 s
    // is enough for a load of 0.5 s, 3.1 s is past the close delay but short of the end of a 4 s
    // video. Changing one of them means going through the waits below.
    adtest::AdServices a{
        {.fakes = false, .inGame = {.fillRate = 1, .loadLatency = 0.5, .closeDelay = 3, .rewardedLength = 4}}};
    InGameAds& ads() { return a.s.engine.get<InGameAds>(); }
    // The path starts below the card's root. The result is null when no card is up, so a test that
    // dereferences it directly must have a card showing at that point; the pointer must not be
    // kept past the card's end.
    engine::SceneObject* part(const std::string& path) { return ads().card() ? ads().card()->find(path) : nullptr; }
    void startAndLoad() {
        a.start();
        a.s.engine.runSeconds(1);
    }
};

TEST(InGameAdsSettings, ReadsTheCommandLineValuesAndRefusesBadOnes) {
    struct Case {
        const char* name;
        const char* value;
        bool ok;
    };
    // The fill rate takes both ends of 0 to 1 but neither 1.5, -0.1 nor NaN, which a plain pair of
    // "less than" and "greater than" checks would let through. The seed must be a whole number
    // that is not negative. The last two names are refused whatever their value, although the
    // close delay is a setting in code.
    for (const Case& c : {Case{"ad-fill", "0", true}, Case{"ad-fill", "1", true}, Case{"ad-fill", "0.35", true},
                          Case{"ad-fill", "1.5", false}, Case{"ad-fill", "-0.1", false}, Case{"ad-fill", "half", false},
                          Case{"ad-fill", "nan", false}, Case{"ad-latency", "2.5", true},
                          Case{"ad-latency", "-1", false}, Case{"ad-latency", "61", false}, Case{"ad-seed", "42", true},
                          Case{"ad-seed", "4.5", false}, Case{"ad-seed", "-3", false},
                          Case{"ad-child-directed", "false", true}, Case{"ad-child-directed", "maybe", false},
                          Case{"ad-close-delay", "6", false}, Case{"ad-volume", "1", false}}) {
        InGameAdsSettings s;
        // A copy from before the call, to show that a refused value leaves the fill rate untouched
        // instead of half applied.
        const InGameAdsSettings before = s;
        std::string error;
        EXPECT_EQ(s.set(c.name, c.value, error), c.ok) << c.name << " " << c.value;
        // The error text is part of the contract: it is filled exactly when set() returns false.
        EXPECT_EQ(error.empty(), c.ok) << c.name << " " << c.value;
        if (!c.ok) {
            EXPECT_EQ(s.fillRate, before.fillRate);
        }
    }
    InGameAdsSettings s;
    std::string error;
    // All three go into the same object, so this also shows that setting one value does not reset
    // those set before it.
    ASSERT_TRUE(s.set("ad-fill", "0.35", error) && s.set("ad-latency", "2.5", error) && s.set("ad-seed", "42", error));
    EXPECT_DOUBLE_EQ(s.fillRate, 0.35);
    EXPECT_DOUBLE_EQ(s.loadLatency, 2.5);
    EXPECT_EQ(s.seed, 42u);
}

TEST(InGameAdsFill, FollowsTheRateAndRepeatsWithTheSeed) {
    engine::Engine e;
    // Makes a new ad layer for each run, so a sequence can depend only on the rate and the seed
    // and not on draws made earlier. The layer is used directly, without being installed on the
    // engine.
    auto draws = [&](double rate, std::uint32_t seed) {
        InGameAds ads(e, {.fillRate = rate, .seed = seed});
        std::vector<bool> out;
        for (int i = 0; i < 2000; ++i) out.push_back(ads.drawFill());
        return out;
    };
    const auto a = draws(0.3, 7), b = draws(0.3, 7), c = draws(0.3, 8);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // With 2000 draws at 0.3 about 600 fills are expected, and the tolerance admits 520 to 680.
    // The standard deviation is near 20 fills, so the margin is about four of them; as the seed is
    // fixed, the outcome does not vary between runs.
    EXPECT_NEAR(std::count(a.begin(), a.end(), true) / 2000.0, 0.3, 0.04);
    // The two ends must be exact, not merely close: one stray fill at rate 0, or one miss at rate
    // 1, would make the tests that rely on these rates fail now and then.
    for (double rate : {0.0, 1.0}) {
        const auto d = draws(rate, 1);
        EXPECT_EQ(std::count(d.begin(), d.end(), true), rate == 0 ? 0 : 2000);
    }
}

TEST(InGameAdsFill, LoadsAnswerAfterTheLatencyWhateverTheTimeScale) {
    engine::Engine e;
    auto& ads = services::sdk::installInGameAds(e, {.fillRate = 1, .loadLatency = 2});
    // Scaled time stands still here, as it does while a card is up. A latency measured in scaled
    // time would never run out, and no ad could load behind a card.
    e.setTimeScale(0);
    int answers = 0;
    // The weights tell the outcomes apart in one number: 1 means exactly one filled answer, 2
    // would be a repeated one, and 100 an answer without a fill.
    ads.load([&](bool filled) { answers += filled ? 1 : 100; });
    // Stops 0.1 s short of the 2 s latency; the next step ends at 2.1 s, just past it.
    e.runSeconds(1.9);
    EXPECT_EQ(answers, 0);
    e.runSeconds(0.2);
    EXPECT_EQ(answers, 1);
}

TEST_F(InGame, InterstitialCardTakesEveryTouchStopsTheGameAndClosesBackIntoIt) {
    // The button is made before any ad exists and lies in the middle of the screen, so the card
    // later comes up over it.
    auto& game = gameUnderTheCard(a.s.engine.scene());
    startAndLoad();
    ASSERT_EQ(a.queue(a.kiv->interstitialQueue), (std::vector<services::BasicAdNetwork*>{a.iron}));

    int completed = 0;
    a.kiv->ShowInterstitialAd(false, [&] { ++completed; });
    ASSERT_TRUE(ads().cardShowing());
    EXPECT_EQ(ads().card()->name, "AdCard");
    ASSERT_TRUE(part("CardHolder/Card"));
    EXPECT_EQ(part("CardHolder/Card")->getComponent<ui::Picture>()->pictureName, "services/house_ad_bubble_bath");
    a.s.engine.runFrames(3);
    EXPECT_TRUE(a.audioPaused());
    EXPECT_TRUE(ads().gameFrozen());
    EXPECT_EQ(a.s.engine.time().timeScale, 0.0f);

    // Taps and the back key go to the card, not to the game under it.
    const int updatesBefore = game.updatesWithTime;
    a.s.platform->tap(pixelOf(game.object()));
    a.s.platform->pressKey(engine::Key::Back);
    a.s.engine.runFrames(4);
    EXPECT_EQ(game.presses, 0);
    EXPECT_EQ(game.mouseDowns, 0);
    EXPECT_EQ(game.backKeys, 0);
    // The earlier count was taken once the game had been frozen, so not even one of these four
    // frames may have given the game time.
    EXPECT_EQ(game.updatesWithTime, updatesBefore);

    // The time scale is still 0 here, so the close delay has to run in unscaled time; otherwise
    // the card could never be closed.
    a.s.engine.runSeconds(3);
    a.s.platform->tap(pixelOf(*part("CardHolder/AdCloseBtn")));
    a.s.engine.runFrames(3);
    EXPECT_FALSE(ads().cardShowing());
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(a.s.engine.time().timeScale, 1.0f);
    EXPECT_FALSE(a.audioPaused());
    EXPECT_EQ(game.presses, 0);

    // The game hears touches again.
    a.s.platform->tap(pixelOf(game.object()));
    // This tap uses the same spot as the one the card swallowed. It proves that the earlier zero
    // came from the card and not from a tap that missed the button.
    a.s.engine.runFrames(3);
    EXPECT_EQ(game.presses, 1);
    EXPECT_GT(game.updatesWithTime, updatesBefore);
}

// The close control is there from the first frame, counting down in its ring; until the delay
// has passed neither a tap on it nor the back key closes the card, then both do. The rewarded
// card's skip works the same way.
TEST_F(InGame, CloseCountsDownInItsRingThenTheTapAndTheBackKeyWork) {
    startAndLoad();
    // Four passes on the same services: both kinds of card, each ended by tap and by back key.
    // Every pass must leave the next ads loaded, or the following one finds nothing to show.
    for (AdCardKind kind : {AdCardKind::Interstitial, AdCardKind::Rewarded}) {
        for (bool byBackKey : {false, true}) {
            SCOPED_TRACE(std::string(kind == AdCardKind::Interstitial ? "interstitial" : "rewarded") +
                         (byBackKey ? ", back key" : ", tap"));
            int completed = 0, rewards = 0;
            if (kind == AdCardKind::Interstitial) {
                a.kiv->ShowInterstitialAd(false, [&] { ++completed; });
            } else {
                a.kiv->ShowVideoAd([&] { ++rewards; }, {});
            }
            ASSERT_TRUE(ads().cardShowing());
            a.s.engine.runFrames(1);
            auto* close = part("CardHolder/AdCloseBtn");
            auto* ring = part("CardHolder/CountdownRing");
            ASSERT_TRUE(close && ring);
            EXPECT_TRUE(close->activeInHierarchy());
            EXPECT_TRUE(ring->activeInHierarchy());
            EXPECT_FALSE(close->getComponent<ui::Button>()->isEnabled);

            a.s.engine.runSeconds(1.5);  // half of the 3 s
            // After 1.5 s and one frame the ring stands at about 0.49. The tolerance of 0.03 is
            // 0.09 s of the 3 s delay, roughly five frames.
            EXPECT_NEAR(ring->getComponent<services::sdk::AdCountdownRing>()->remaining(), 0.5f, 0.03f);
            if (byBackKey) a.s.platform->pressKey(engine::Key::Back);
            else a.s.platform->tap(pixelOf(*close));
            a.s.engine.runFrames(3);
            EXPECT_TRUE(ads().cardShowing()) << "closed before the countdown ended";

            // The two halves and the few frames between them come to about 3.07 s: past the 3 s
            // delay, yet before the rewarded video would end by itself at 4 s. That is why the
            // close below still counts as a skip.
            a.s.engine.runSeconds(1.5);
            EXPECT_FALSE(ring->activeInHierarchy());
            EXPECT_TRUE(close->getComponent<ui::Button>()->isEnabled);
            if (byBackKey) a.s.platform->pressKey(engine::Key::Back);
            else a.s.platform->tap(pixelOf(*close));
            a.s.engine.runFrames(3);
            EXPECT_FALSE(ads().cardShowing());
            // Closing completes an interstitial, while skipping a rewarded card must not grant the
            // reward, even though the skip was allowed.
            EXPECT_EQ(completed, kind == AdCardKind::Interstitial ? 1 : 0);
            EXPECT_EQ(rewards, 0);
            a.s.engine.runSeconds(1);  // the next ads load
        }
    }
}

// A close tapped twice, or skipping in the frame the video ends, ends the card once.
TEST_F(InGame, ACardEndsOnceHoweverManyWaysEndItInOneFrame) {
    startAndLoad();
    int completed = 0;
    a.kiv->ShowInterstitialAd(false, [&] { ++completed; });
    a.s.engine.runSeconds(3.1);
    // The handlers are called directly, with no frame between them, so the later calls arrive on a
    // card that has already ended. The component must therefore stay alive until the frame is
    // over, and the first call alone may report.
    auto* card = ads().card()->getComponent<services::sdk::InGameAdCard>();
    card->CloseClicked();
    card->CloseClicked();
    card->BackPressed();
    a.s.engine.runFrames(3);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(a.events(services::KivConstants::IRONSOURCE).back(), "Interstitial/Completed");

    a.s.engine.runSeconds(1);
    int rewards = 0;
    a.kiv->ShowVideoAd([&] { ++rewards; }, {});
    a.s.engine.runSeconds(4 - 1.0 / 60);  // the video's last frame is next
    auto* video = ads().card()->getComponent<services::sdk::InGameAdCard>();
    // The skip comes before the update that would finish the video, so it decides the result: no
    // reward, although only one frame was left to watch.
    video->SkipClicked();  // in the same frame as its end, before it
    a.s.engine.runFrames(3);
    EXPECT_FALSE(ads().cardShowing());
    EXPECT_EQ(rewards, 0);
    EXPECT_FALSE(a.audioPaused());
}

// Every element of the cards that takes a touch does something: the install control opens
// the promoted game's store page, the close closes; nothing else is a control but the blocker
// that keeps touches from the game. The mark and the frame are on both cards.
TEST_F(InGame, EveryControlOfTheCardsDoesWhatItShowsAndBothAreMarkedAsAds) {
    startAndLoad();
    auto& ui = a.s.engine.get<ui::UiSystem>();
    for (AdCardKind kind : {AdCardKind::Interstitial, AdCardKind::Rewarded}) {
        SCOPED_TRACE(kind == AdCardKind::Interstitial ? "interstitial" : "rewarded");
        if (kind == AdCardKind::Interstitial) {
            a.kiv->ShowInterstitialAd(false);
        } else {
            a.kiv->ShowVideoAd({}, {});
        }
        // Waits until the close control works. For the rewarded pass this must also stay below 4
        // s, or the card would be gone before its controls are listed.
        a.s.engine.runSeconds(3.1);
        std::vector<std::string> controls;
        eachInTree(*ads().card(), [&](engine::SceneObject& o) {
            if (ui.takesTouches(o)) controls.push_back(o.name);
        });
        const std::vector<std::string> expected =
            kind == AdCardKind::Interstitial ? std::vector<std::string>{"Blocker", "AdInstallBtn", "AdCloseBtn"}
                                             : std::vector<std::string>{"Blocker", "AdCloseBtn"};
        // Compares the full list, so a new element that takes touches fails the test until it is
        // added here. The rewarded card has no install control.
        EXPECT_EQ(controls, expected);
        EXPECT_TRUE(part("CardHolder/AdMark")->activeInHierarchy());
        EXPECT_EQ(part("CardHolder/AdMark/Text")->getComponent<ui::Label>()->text, "Ad");
        EXPECT_TRUE(part("CardHolder/AdFrame")->activeInHierarchy());
        // The mark is drawn on the card but a touch on its centre falls through to the blocker,
        // which keeps it from the game as well.
        EXPECT_EQ(ui.hitTest(ui.screenCentreOf(*part("CardHolder/AdMark")))->name,
                  "Blocker");  // the mark is no control

        if (kind == AdCardKind::Interstitial) {
            a.s.platform->tap(pixelOf(*part("CardHolder/AdInstallBtn")));
            a.s.engine.runFrames(3);
            EXPECT_EQ(a.s.platform->openedURLs(), (std::vector<std::string>{"market://details?id=com.kiv.bubblebath"}));
            // Opening the store page must not end the ad; the card waits for its close.
            EXPECT_TRUE(ads().cardShowing());
        }
        if (kind == AdCardKind::Rewarded) {
            // Its "video" is the next of the publisher's games, moving; no play symbol on it.
            ASSERT_TRUE(part("CardHolder/Screen"));
            // The promoted games take turns from card to card. The interstitial of the first pass
            // used the bubble bath art, so this second card shows the next one; swapping the
            // passes would change the expected picture.
            EXPECT_EQ(part("CardHolder/Screen")->getComponent<ui::Picture>()->pictureName, "services/house_ad_pizza");
        }
        a.s.platform->tap(pixelOf(*part("CardHolder/AdCloseBtn")));
        a.s.engine.runFrames(3);
        EXPECT_FALSE(ads().cardShowing());
        a.s.engine.runSeconds(1);
    }
}

// A card whose art is missing is still a framed, marked ad with a close that works.
TEST(InGameAdCardArt, MissingArtStillShowsTheFrameTheMarkAndAWorkingClose) {
    // The only promoted game has a picture that does not exist, so there is no other art the card
    // could turn to. The close delay is 2 s here, which is why 2.1 s is enough below.
    adtest::AdServices a{{.fakes = false,
                          .inGame = {.fillRate = 1,
                                     .loadLatency = 0.5,
                                     .closeDelay = 2,
                                     .houseAds = {{"services/no_such_card", "com.kiv.bubblebath"}}}}};
    a.start();
    a.s.engine.runSeconds(1);
    a.kiv->ShowInterstitialAd(false);
    auto& ads = a.s.engine.get<InGameAds>();
    ASSERT_TRUE(ads.cardShowing());
    a.s.engine.runSeconds(2.1);
    auto* card = ads.card();
    for (const char* part : {"CardHolder/AdFrame", "CardHolder/AdMark", "CardHolder/AdCloseBtn"})
        EXPECT_TRUE(card->find(part) && card->find(part)->activeInHierarchy()) << part;
    a.s.platform->tap(pixelOf(*card->find("CardHolder/AdCloseBtn")));
    a.s.engine.runFrames(3);
    EXPECT_FALSE(ads.cardShowing());
    EXPECT_FALSE(a.audioPaused());
}

TEST_F(InGame, RewardedCardReportsItsRewardAtTheEndAndASkipGrantsNothing) {
    startAndLoad();
    ASSERT_EQ(a.queue(a.kiv->videoAdQueue), (std::vector<services::BasicAdNetwork*>{a.iron}));
    int rewards = 0, unavailable = 0;
    a.kiv->ShowVideoAd([&] { ++rewards; }, [&] { ++unavailable; });
    ASSERT_TRUE(ads().cardShowing());
    a.s.engine.runSeconds(2);
    auto* fill = part("CardHolder/Progress/Fill");
    ASSERT_TRUE(fill);
    // The bar is filled by scaling it along x: 2 s of the 4 s video give 0.5, and the tolerance of
    // 0.02 is 0.08 s, about five frames.
    EXPECT_NEAR(fill->transform.localScale.x, 0.5f, 0.02f);
    EXPECT_EQ(rewards, 0);
    // Takes the video to 4.1 s in all. The card goes away and grants the reward by itself; no tap
    // is involved.
    a.s.engine.runSeconds(2.1);
    EXPECT_FALSE(ads().cardShowing());
    EXPECT_EQ(rewards, 1);
    a.s.engine.runFrames(2);
    EXPECT_FALSE(a.audioPaused());

    // The next video loads by itself; this one is skipped.
    a.s.engine.runSeconds(1);
    ASSERT_FALSE(a.kiv->videoAdQueue.empty());
    a.kiv->ShowVideoAd([&] { ++rewards; }, [&] { ++unavailable; });
    a.s.engine.runFrames(3);
    ASSERT_TRUE(a.audioPaused());
    a.s.engine.runSeconds(3);
    a.s.platform->tap(pixelOf(*part("CardHolder/AdCloseBtn")));
    a.s.engine.runFrames(3);
    EXPECT_FALSE(ads().cardShowing());
    // Still the one reward from the first video. The skip does not count as "unavailable" either,
    // since an ad was in fact shown.
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(unavailable, 0);
    EXPECT_FALSE(a.audioPaused());
    EXPECT_EQ(a.s.engine.time().timeScale, 1.0f);
}

TEST_F(InGame, ACardDestroyedByOthersLetsTheGameGoOn) {
    startAndLoad();
    int rewards = 0;
    a.kiv->ShowVideoAd([&] { ++rewards; }, {});
    a.s.engine.runFrames(3);
    ASSERT_EQ(a.s.engine.time().timeScale, 0.0f);
    // Removes the card without going through its close or skip, as a scene change could. The time
    // scale and the audio must come back all the same, or the game would stay frozen with nothing
    // on screen to tap.
    a.s.engine.scene().destroy(*ads().card());
    a.s.engine.runFrames(3);
    EXPECT_FALSE(ads().cardShowing());
    EXPECT_EQ(a.s.engine.time().timeScale, 1.0f);
    EXPECT_FALSE(a.audioPaused());
    EXPECT_EQ(rewards, 0);
}

TEST_F(InGame, VendorInterstitialCompletesWhileItsCardIsStillUp) {
    // The vendor network is made the only choice and is initialised by hand, without a.start(), so
    // the queue can hold no other network's interstitial.
    a.kiv->interstitialImplementsPrioritized = services::KivUtilities::AdNetworkList{a.vendel};
    a.vendel->InitializeAdNetwork();
    a.vendel->RequestInterstitial();
    a.s.engine.runSeconds(1);  // asked at the first check, ready half a second later
    ASSERT_EQ(a.queue(a.kiv->interstitialQueue), (std::vector<services::BasicAdNetwork*>{a.vendel}));
    bool cardUpAtCompletion = false;
    // The flag is read inside the callback. It becomes true only if completion is reported during
    // the show call itself with the card already up, as no frame runs before the check. A caller
    // must not take this completion as a sign that the player is back in the game.
    a.kiv->ShowInterstitialAd(false, [&] { cardUpAtCompletion = ads().cardShowing(); });
    EXPECT_TRUE(cardUpAtCompletion);
    a.s.engine.runSeconds(3.1);
    a.s.platform->tap(pixelOf(*part("CardHolder/AdCloseBtn")));
    a.s.engine.runFrames(3);
    EXPECT_FALSE(ads().cardShowing());
    EXPECT_FALSE(a.audioPaused());
}

// Every way a full-screen ad of either network ends gives the game its audio back, and not
// before: the music never plays under an ad, the vendor network's interstitial included (which
// reports itself complete the moment it is shown).
TEST(InGameAdAudio, PausedUnderEveryFullScreenAdAndBackHoweverItEnds) {
    enum class Network { IronSource, VendelAds };
    enum class End { Closed, WatchedToTheEnd, Skipped, FailedToShow, CardDestroyed, AdapterDestroyed };
    struct Case {
        Network network;
        AdCardKind kind;
        End end;
    };
    // Nine endings for each of the two networks, 18 cases in all. Interstitials have no watched or
    // skipped ending, and a rewarded card is not closed but skipped.
    std::vector<Case> cases;
    for (Network n : {Network::IronSource, Network::VendelAds}) {
        for (End e : {End::Closed, End::FailedToShow, End::CardDestroyed, End::AdapterDestroyed})
            cases.push_back({n, AdCardKind::Interstitial, e});
        for (End e : {End::WatchedToTheEnd, End::Skipped, End::FailedToShow, End::CardDestroyed, End::AdapterDestroyed})
            cases.push_back({n, AdCardKind::Rewarded, e});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.network == Network::IronSource ? "IronSource " : "VendelAds ") +
                     (c.kind == AdCardKind::Interstitial ? "interstitial, " : "rewarded, ") +
                     std::to_string(static_cast<int>(c.end)));
        // Fresh services for each case, because some endings destroy the adapter or the card and
        // must not affect the next case.
        adtest::AdServices a{
            {.fakes = false, .inGame = {.fillRate = 1, .loadLatency = 0.5, .closeDelay = 3, .rewardedLength = 4}}};
        auto& ads = a.s.engine.get<InGameAds>();
        services::BasicAdNetwork* network = c.network == Network::IronSource
                                                ? static_cast<services::BasicAdNetwork*>(a.iron)
                                                : static_cast<services::BasicAdNetwork*>(a.vendel);
        // With a single network in both lists the ad can come only from the one under test; the
        // lists are set before start() so that the first requests already follow them.
        a.kiv->interstitialImplementsPrioritized = services::KivUtilities::AdNetworkList{network};
        a.kiv->videoAdImplementsPrioritized = services::KivUtilities::AdNetworkList{network};
        a.start();
        a.s.engine.runSeconds(1.5);
        const bool interstitial = c.kind == AdCardKind::Interstitial;
        ASSERT_FALSE((interstitial ? a.kiv->interstitialQueue : a.kiv->videoAdQueue).empty());

        // A card of someone else's already up makes the show fail.
        if (c.end == End::FailedToShow) {
            // The callback is empty, so this card belongs to no adapter. It occupies the screen,
            // and the show that follows has to fail.
            ASSERT_TRUE(ads.showCard(AdCardKind::Interstitial, {}));
        }
        if (interstitial) {
            a.kiv->ShowInterstitialAd(false);
        } else {
            a.kiv->ShowVideoAd({}, {});
        }
        // (A show that failed has ended already: the other card is not this game's ad.)
        const bool up = c.end != End::FailedToShow;
        a.s.engine.runSeconds(0.5);
        EXPECT_EQ(a.audioPaused(), up);
        // Leaving the application and coming back must not switch the music on under an ad, nor
        // leave it off when no ad of the game is up.
        a.s.engine.setApplicationPaused(true);
        a.s.engine.setApplicationPaused(false);
        a.s.engine.runSeconds(0.5);
        EXPECT_EQ(a.audioPaused(), up) << "a resume of the application while the ad is up";

        // One second of the ad has passed by now. Closing therefore happens at 4 s, past the 3 s
        // delay; watching runs to 5 s, past the video's 4 s; skipping happens at 3.1 s, between
        // the two.
        switch (c.end) {
            case End::Closed:
                a.s.engine.runSeconds(3);
                ads.card()->getComponent<services::sdk::InGameAdCard>()->CloseClicked();
                break;
            case End::WatchedToTheEnd: a.s.engine.runSeconds(4); break;
            case End::Skipped:
                a.s.engine.runSeconds(2.1);
                ads.card()->getComponent<services::sdk::InGameAdCard>()->SkipClicked();
                break;
            case End::FailedToShow: ads.endCard(services::sdk::AdCardEnd::Closed); break;
            case End::CardDestroyed: a.s.engine.scene().destroy(*ads.card()); break;
            case End::AdapterDestroyed:
                // The adapter goes first and its card stays up for two frames. When the card then
                // ends, its report has no adapter left to receive it, and the game must get its
                // audio and time back regardless.
                a.s.engine.scene().destroy(*network);
                a.s.engine.runFrames(2);
                ads.endCard(services::sdk::AdCardEnd::Closed);
                break;
        }
        a.s.engine.runFrames(4);
        EXPECT_FALSE(ads.cardShowing());
        EXPECT_FALSE(a.audioPaused());
        EXPECT_FALSE(a.kiv->fullScreenAdShowing());
        EXPECT_EQ(a.s.engine.time().timeScale, 1.0f);
    }
}

TEST_F(InGame, BannerStripAtTheBottomItsButtonOpensTheStoreUntilDestroyed) {
    startAndLoad();
    auto* banner = ads().banner();
    ASSERT_TRUE(banner);
    a.s.engine.runFrames(1);
    // A 96-unit framed strip at the bottom edge, the mark standing out over its corner.
    const auto corners = banner->find("AdFrame")->getComponent<ui::Picture>()->worldCorners();
    // The bottom edge of the screen is at y = -384, so the frame starts 4 units above it. Corners
    // 0 and 1 are the lower and upper end of one side, and their distance is the strip's height.
    EXPECT_NEAR(corners[0].y, -384 + 4, 0.5);
    EXPECT_NEAR(corners[1].y - corners[0].y, 96, 0.5);
    EXPECT_EQ(banner->find("AdMark/Text")->getComponent<ui::Label>()->text, "Ad");
    // Its one control is its install button: the promoted game's store page.
    auto& ui = a.s.engine.get<ui::UiSystem>();
    std::vector<std::string> controls;
    eachInTree(*banner, [&](engine::SceneObject& o) {
        if (ui.takesTouches(o)) controls.push_back(o.name);
    });
    EXPECT_EQ(controls, std::vector<std::string>{"AdBannerBtn"});
    a.s.platform->tap(pixelOf(*banner->find("AdBannerBtn")));
    a.s.engine.runFrames(3);
    // The list holds every address opened so far, so this also shows that one tap opens the page
    // once.
    EXPECT_EQ(a.s.platform->openedURLs(), (std::vector<std::string>{"market://details?id=com.kiv.bubblebath"}));
    a.kiv->DestroyBannerAd();
    a.s.engine.runFrames(1);
    EXPECT_FALSE(ads().banner());
}

// The log may say whether a key is set, never what it is. The expected lines also fix how consent
// and the child setting are written for each of the two networks.
TEST_F(InGame, LogShowsConsentAndChildDirectedButNeverTheKeys) {
    startAndLoad();
    EXPECT_TRUE(a.s.engine.log().contains(
        "In-game ads: mediation SDK initialised; consent: yes; child-directed: yes; app key set: yes"));
    EXPECT_TRUE(
        a.s.engine.log().contains("In-game ads: vendor ads SDK initialised; gdpr.consent: true; child-directed: yes; "
                                  "test mode: no; game id set: yes"));
    EXPECT_TRUE(a.keysNeverLogged());
}

TEST(InGameNoFill, TheWaterfallMovesOnAndNothingIsShown) {
    adtest::AdServices a(
        {.fakes = false, .consent = 0, .inGame = {.fillRate = 0, .loadLatency = 0.5, .childDirected = false}});
    a.start();
    // Long enough for the first network's failure, the request to the second and that one's
    // time-out. The loop below checks only that each line was logged, not their order.
    a.s.engine.runSeconds(10);
    for (const char* line :
         {"IronSource Interstitial Failed", "VendelAds Interstitial Requested", "Vendel Interstitial Failed Timed Out",
          "IronSource Video Failed", "VendelAds Video Requested", "Vendel Video Failed Timed Out"})
        EXPECT_TRUE(a.logged(line)) << line;
    EXPECT_TRUE(a.s.engine.log().contains(
        "In-game ads: mediation SDK initialised; consent: no; child-directed: no; app key set: yes"));
    bool unavailable = false;
    a.kiv->ShowInterstitialAd(false);
    a.kiv->ShowVideoAd({}, [&] { unavailable = true; });
    a.s.engine.runFrames(3);
    // A rewarded request with no ad must tell the caller, who may be waiting to give something to
    // the player. No card may have flashed up in between, hence the count of cards shown as well.
    EXPECT_TRUE(unavailable);
    EXPECT_EQ(a.s.engine.get<InGameAds>().cardsShown(), 0);
    EXPECT_FALSE(a.s.engine.get<InGameAds>().banner());
    EXPECT_FALSE(a.audioPaused());
}

// One process, many cycles: the audio ends as it was before the ads, the game runs, and the
// cards leave nothing behind.
TEST_F(InGame, HundredInterstitialAndRewardedCyclesLeaveTheAudioAndSceneAsBefore) {
    startAndLoad();
    std::size_t objectsBefore = 0;
    // The visitor returns true to keep the walk going. The count is taken with the banner and the
    // first ads already loaded, so it is the steady state to compare with.
    a.s.engine.scene().forEachObject([&](engine::SceneObject&) { return ++objectsBefore, true; });
    int completed = 0, rewards = 0;
    for (int cycle = 0; cycle < 100; ++cycle) {
        a.kiv->ShowInterstitialAd(false, [&] { ++completed; });
        a.s.engine.runSeconds(3.1);
        a.s.platform->tap(pixelOf(*part("CardHolder/AdCloseBtn")));
        a.s.engine.runFrames(3);
        a.kiv->ShowVideoAd([&] { ++rewards; }, {});
        // The video is left to run past its 4 s, so the card ends and grants the reward without a
        // tap. The interstitial's replacement loads during this time too.
        a.s.engine.runSeconds(4.2);
        a.s.engine.runSeconds(1);  // the next ads load
    }
    EXPECT_EQ(completed, 100);
    EXPECT_EQ(rewards, 100);
    EXPECT_FALSE(a.audioPaused());
    EXPECT_EQ(a.s.engine.time().timeScale, 1.0f);
    std::size_t objectsAfter = 0;
    a.s.engine.scene().forEachObject([&](engine::SceneObject&) { return ++objectsAfter, true; });
    // One object left behind per cycle would show here as a surplus of 100 or more.
    EXPECT_EQ(objectsAfter, objectsBefore);
    // The interstitial queue grows by one stale entry a cycle: the closed event clears the
    // flags of the interstitial loaded meanwhile, so it is requested and queued again. Every
    // show still found an ad.
    EXPECT_LE(a.kiv->videoAdQueue.size(), 1u);
}

}  // namespace
