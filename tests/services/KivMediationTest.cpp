// The mediation core against scripted fake adapters: start, waterfall, ready queues, rate
// control, actions, buttons and the banner.
#include <gtest/gtest.h>

#include "KivServicesFixture.h"
#include "engine/media/AudioMixer.h"
#include "engine/ui/Button.h"
#include "services/KivConstants.h"

using kivtest::KivIronSourceImplementation;
using kivtest::KivOtherImplementation;
using kivtest::KivVendelAdsImplementation;
using services::BasicAdNetwork;
using services::KivConstants;
using services::KivUtilities;
using services::sdk::EventParameters;

namespace {

using Calls = std::vector<std::string>;

// The diagnostics lines (Kiv::Log) written so far, unwrapped.
std::vector<std::string> kivLines(const engine::Log& log) {
    // Takes each line apart by length: the wrapped form of "a" gives back just a. The tail is cut
    // without being checked, so a line that begins with the head is taken to end with the tail
    // too. The log's order is kept.
    std::vector<std::string> out;
    const std::string head = "<color=yellow>KivINFO - \"", tail = "\"</color>";
    for (const auto& line : log.lines())
        if (line.text.starts_with(head))
            out.push_back(line.text.substr(head.size(), line.text.size() - head.size() - tail.size()));
    return out;
}

// Services whose start-up has run (consent stored), without configuration hooks.
struct Mediation : ::testing::Test {
    // The engine owns the adapters and the button. The pointers below are only valid after SetUp
    // and as long as s lives.
    kivtest::ServicesEngine s;
    KivUtilities* kiv = nullptr;
    KivIronSourceImplementation* iron = nullptr;
    KivVendelAdsImplementation* vendel = nullptr;
    ui::Button* watchButton = nullptr;

    void SetUp() override {
        // Stored before the services load, so the start-up finds the consent already there.
        s.engine.prefs().set("USERCONSENT", 1);
        // The button list is filled through the configure hook, so the start-up already has a
        // button to set; one test relies on it being disabled from then on.
        kiv = &s.load({.configure = [](KivUtilities& k) {
            k.interstitialAdButtons = {k.object().scene().createObject("WatchAd").addComponent<ui::Button>()};
        }});
        // Moves game time to about 1.1 s and lets the start-up finish before the adapters are
        // looked up. Tests that measure the time between ads have to count this time in.
        s.engine.runSeconds(1.1);
        iron = &s.adapter<KivIronSourceImplementation>();
        vendel = &s.adapter<KivVendelAdsImplementation>();
        watchButton = kiv->interstitialAdButtons[0].get();
    }
    // Starts with the default lists, IronSource before VendelAds, and then empties the journal.
    // Tests that call it begin with IronSource already asked for an interstitial and a video, so
    // IronSource counts as busy until the test makes it load or fail.
    void start() {
        kiv->StartAdNetwork("started by the test");
        s.journal().clear();
    }
    // Plain pointers, front of the queue first, so a comparison checks which adapter object is
    // queued and not merely its class.
    std::vector<BasicAdNetwork*> queue(const KivUtilities::AdNetworkQueue& q) const {
        std::vector<BasicAdNetwork*> out;
        for (const auto& r : q) out.push_back(r.get());
        return out;
    }
    // Sets the clock without running a frame, so a test can stand exactly on a limit while nothing
    // else advances.
    void setGameTime(double t) { s.engine.time().time = t; }
};

// With no lists configured, the start fills both with the default template, initialises every
// network, then asks for a banner, an interstitial and a video. Only the first entry of each list
// is asked; the second waits for a failure.
TEST_F(Mediation, StartInitialisesEachNetworkOnceAndRequestsTheTopOnes) {
    kiv->StartAdNetwork("ADNETWORK INITIALIZED FROM TIME EXPIRATION");
    EXPECT_TRUE(kiv->ADNETWORKSTARTED);
    EXPECT_EQ(kiv->BANNERNETWORK.get(), iron);
    ASSERT_TRUE(kiv->interstitialImplementsPrioritized && kiv->videoAdImplementsPrioritized);
    EXPECT_EQ(kiv->interstitialImplementsPrioritized->size(), 2u);
    EXPECT_EQ((*kiv->interstitialImplementsPrioritized)[0].get(), iron);
    EXPECT_EQ((*kiv->videoAdImplementsPrioritized)[1].get(), vendel);
    EXPECT_EQ(s.journal(),
              (Calls{"IronSource.InitializeAdNetwork", "VendelAds.InitializeAdNetwork", "IronSource.RequestBanner",
                     "IronSource.RequestInterstitial", "IronSource.RequestVideoAd"}));
    const auto defaults = s.analytics->named(KivConstants::KivADNETWORK);
    ASSERT_EQ(defaults.size(), 2u);
    EXPECT_EQ(defaults[0].parameters, (EventParameters{{"DefaultInterstitialTemplateLoaded", ""}}));
    EXPECT_EQ(defaults[1].parameters, (EventParameters{{"DefaultRewardedVideoTemplateLoaded", ""}}));

    auto lines = kivLines(s.engine.log());
    const std::vector<std::string> expected = {"Default Interstitial Template Loaded",
                                               "Default Video Ad Template Loaded",
                                               "Following AdNetworks Are Initializing:",
                                               "KivIronSourceImplementation",
                                               "KivVendelAdsImplementation",
                                               "Top Priority Int Requested in the start",
                                               "Top Priority Video Requested in the start",
                                               "ADNETWORK INITIALIZED FROM TIME EXPIRATION"};
    ASSERT_GE(lines.size(), expected.size());
    // Compares only the last eight lines, because the start-up has logged others before them. The
    // size assertion above keeps the iterator from going back past the beginning.
    EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<long>(expected.size()), lines.end()), expected);

    // A second start does nothing at all: it calls no adapter and does not even log its message.
    s.journal().clear();
    kiv->StartAdNetwork("again");
    EXPECT_TRUE(s.journal().empty());
    EXPECT_FALSE(s.engine.log().contains("again"));
}

// Lists set beforehand are kept, so neither default template is loaded and no event reports one.
// VendelAds stands in three places but is initialised once. Initialisation does not follow the
// lists' order, as IronSource comes first although VendelAds leads, while the requests go to the
// head of each list.
TEST_F(Mediation, StartKeepsConfiguredListsAndInitialisesAClassOnce) {
    auto& other = kiv->object().addComponent<KivOtherImplementation>();
    kiv->interstitialImplementsPrioritized = KivUtilities::AdNetworkList{vendel, vendel, iron};
    kiv->videoAdImplementsPrioritized = KivUtilities::AdNetworkList{&other, vendel};
    kiv->StartAdNetwork("configured");
    EXPECT_EQ(s.journal(),
              (Calls{"IronSource.InitializeAdNetwork", "VendelAds.InitializeAdNetwork", "Other.InitializeAdNetwork",
                     "IronSource.RequestBanner", "VendelAds.RequestInterstitial", "Other.RequestVideoAd"}));
    EXPECT_TRUE(s.analytics->named(KivConstants::KivADNETWORK).empty());
}

// A failure passes the request to the next idle network in the list; a load queues the ad and
// sends the request back to the top. The list's first network is queued at the front, the other at
// the back, so an ad from the top network is shown first even when it arrives last.
TEST_F(Mediation, TheWaterfallFallsToTheNextIdleNetworkAndTheTopOneComesFirst) {
    start();
    iron->interstitialFails();
    EXPECT_EQ(s.journal(), (Calls{"VendelAds.RequestInterstitial"}));
    vendel->interstitialLoads();  // appended, and the top network is asked again at once
    EXPECT_EQ(queue(kiv->interstitialQueue), (std::vector<BasicAdNetwork*>{vendel}));
    EXPECT_EQ(s.journal().back(), "IronSource.RequestInterstitial");
    iron->interstitialLoads();  // the top network goes to the front
    EXPECT_EQ(queue(kiv->interstitialQueue), (std::vector<BasicAdNetwork*>{iron, vendel}));

    s.journal().clear();
    // Showing takes the front entry out and then asks the top network for a replacement, leaving
    // the VendelAds ad in the queue.
    kiv->ShowInterstitialAd(false);
    EXPECT_EQ(s.journal(), (Calls{"IronSource.ShowInterstitialAd", "IronSource.RequestInterstitial"}));
    EXPECT_EQ(queue(kiv->interstitialQueue), (std::vector<BasicAdNetwork*>{vendel}));
}

// The waterfall only runs downwards: a failure of the last network does not go back to the top.
// After such a dead end a later load starts the requests again, as the video half shows when
// VendelAds loads and IronSource is asked anew.
TEST_F(Mediation, WhenEveryNetworkIsBusyOrFailedRequestsStopUntilTheNextSuccess) {
    start();
    iron->interstitialFails();
    vendel->interstitialFails();  // nothing after it in the list
    EXPECT_EQ(s.journal(), (Calls{"VendelAds.RequestInterstitial"}));
    s.engine.runSeconds(10);  // no timer retries
    EXPECT_EQ(s.journal().size(), 1u);
    // Video works the same way, on its own list.
    iron->videoFails();
    EXPECT_EQ(s.journal().back(), "VendelAds.RequestVideoAd");
    vendel->videoLoads();
    EXPECT_EQ(s.journal().back(), "IronSource.RequestVideoAd");
}

// An adapter outside the list has no position to continue from, so its failure leads to the first
// entry. The networks were not started here, which shows that the waterfall needs only the lists.
TEST_F(Mediation, AFailureFromANetworkNotInTheListStartsAtTheTop) {
    auto& other = kiv->object().addComponent<KivOtherImplementation>();
    kiv->interstitialImplementsPrioritized = KivUtilities::AdNetworkList{iron, vendel};
    kiv->videoAdImplementsPrioritized = KivUtilities::AdNetworkList{iron, vendel};
    other.interstitialFails();
    other.videoFails();
    EXPECT_EQ(s.journal(), (Calls{"IronSource.RequestInterstitial", "IronSource.RequestVideoAd"}));
}

// Every reported load adds an entry, so two loads from one network stand for two ads. An adapter
// missing from the list adds nothing: its load is logged with its class name and the queue keeps
// its two entries.
TEST_F(Mediation, TheQueueKeepsDuplicatesAndIgnoresNetworksNotInTheList) {
    start();
    vendel->interstitialLoads();
    vendel->interstitialLoads();
    EXPECT_EQ(queue(kiv->interstitialQueue), (std::vector<BasicAdNetwork*>{vendel, vendel}));

    auto& other = kiv->object().addComponent<KivOtherImplementation>();
    other.interstitialLoads();
    other.videoLoads();
    EXPECT_EQ(kiv->interstitialQueue.size(), 2u);
    EXPECT_TRUE(kiv->videoAdQueue.empty());
    EXPECT_TRUE(s.engine.log().contains(
        "Loaded BasicAdNetwork (KivOtherImplementation) is not found in the interstitialImplementsPrioritized list"));
    EXPECT_TRUE(s.engine.log().contains(
        "Loaded BasicAdNetwork (KivOtherImplementation) is not found in the videoImplementsPrioritized list"));
}

// Networks are matched by class, not by object. The second adapter is not the listed object, yet
// its load counts as the top network's and goes to the front, and the queue holds the very adapter
// that loaded. For the same reason the two together are initialised just once.
TEST_F(Mediation, AdaptersOfOneClassCountAsOneNetwork) {
    auto& second = kiv->object().addComponent<KivIronSourceImplementation>();
    kiv->interstitialImplementsPrioritized = KivUtilities::AdNetworkList{iron, vendel};
    kiv->videoAdImplementsPrioritized = KivUtilities::AdNetworkList{iron, second};
    vendel->interstitialLoads();
    second.interstitialLoads();  // same class as the top entry: to the front
    EXPECT_EQ(queue(kiv->interstitialQueue), (std::vector<BasicAdNetwork*>{&second, vendel}));
    kiv->StartAdNetwork("start");
    EXPECT_EQ(iron->initializeCalls + second.initializeCalls, 1);
}

// The base class answers "not requested" and "not loaded" by default, and its calls report nothing
// back. Standing first, such an adapter blocks the waterfall, because only a reported failure
// moves the request on to IronSource.
TEST_F(Mediation, AnAdapterThatOverridesNothingIsIdleAndSilent) {
    class KivPlainImplementation : public engine::Behaviour<KivPlainImplementation, BasicAdNetwork> {};
    auto& plain = kiv->object().addComponent<KivPlainImplementation>();
    EXPECT_FALSE(plain.IsInterstitialRequested() || plain.IsInterstitialLoaded() || plain.IsVideoAdRequested() ||
                 plain.IsVideoAdLoaded());
    kiv->interstitialImplementsPrioritized = KivUtilities::AdNetworkList{&plain, iron};
    kiv->videoAdImplementsPrioritized = KivUtilities::AdNetworkList{&plain, iron};
    kiv->StartAdNetwork("start");
    kiv->ShowInterstitialAd(false);
    kiv->ShowVideoAd({}, {});
    // Asked every time, since it never becomes busy; it never answers, so nothing falls through.
    EXPECT_TRUE(kiv->interstitialQueue.empty() && kiv->videoAdQueue.empty());
    EXPECT_EQ(iron->interstitialRequests + iron->videoRequests, 0);
}

// The default rate of 5 means a gap of 50 s, counted from time 0 for the first ad and from the
// last controlled show after that. So 49.99 is refused, 50.0 shows, 99.5 is refused and 100 shows.
TEST_F(Mediation, RateControlRefusesBeforeTheGapAndShowsAtExactlyIt) {
    start();
    int completions = 0;
    iron->interstitialLoads();
    setGameTime(49.99);
    s.journal().clear();
    // Refused although an ad is ready: the ad stays queued and is the one shown at 50 s.
    kiv->ShowInterstitialAd(true, [&] { ++completions; });
    EXPECT_TRUE(s.journal().empty());  // nothing shown, nothing requested
    EXPECT_TRUE(s.engine.log().contains("ENOUGH TIME NOT PASSED"));
    EXPECT_TRUE(s.engine.log().contains("MINIMUM DIFFERENCE REQUIRED = 50"));
    EXPECT_TRUE(s.engine.log().contains("YES RATE CONTROLLED"));
    // The refused call still replaced the action.
    iron->interstitialCloses();
    EXPECT_EQ(completions, 1);

    setGameTime(50.0);
    kiv->ShowInterstitialAd(true);
    EXPECT_EQ(s.journal().front(), "IronSource.ShowInterstitialAd");
    EXPECT_TRUE(s.engine.log().contains("SHOWING"));
    EXPECT_FLOAT_EQ(kiv->timeInterstitialShown, 50.f);

    // Uncontrolled shows do not move the clock of the controlled ones.
    iron->interstitialLoads();
    // If this show moved the clock, the next controlled one would be due at 120 s and the one at
    // 100 s below would be refused.
    setGameTime(70);
    kiv->ShowInterstitialAd(false);
    EXPECT_FLOAT_EQ(kiv->timeInterstitialShown, 50.f);
    iron->interstitialLoads();
    s.journal().clear();
    setGameTime(99.5);
    kiv->ShowInterstitialAd(true);
    EXPECT_TRUE(s.journal().empty());
    setGameTime(100);
    kiv->ShowInterstitialAd(true);
    EXPECT_EQ(s.journal().front(), "IronSource.ShowInterstitialAd");
    EXPECT_FLOAT_EQ(kiv->timeInterstitialShown, 100.f);
}

// The same limit reached by adding up frame steps, where rounding can leave the sum a hair away
// from 50. A show that is due must not be refused for that.
TEST_F(Mediation, RateControlCountsFiftySecondsOfSteppedGameTime) {
    // The start-up already ran 1.1 s; step the rest of the 50 s frame by frame.
    start();
    iron->interstitialLoads();
    s.engine.runSeconds(50.0 - s.engine.time().time);
    kiv->ShowInterstitialAd(true);
    EXPECT_EQ(iron->interstitialShows, 1);
    // A changed rate changes the gap.
    kiv->INTERSTITIALRATE = 2;
    iron->interstitialLoads();
    s.engine.runSeconds(19.9);
    kiv->ShowInterstitialAd(true);
    EXPECT_EQ(iron->interstitialShows, 1);
    s.engine.runSeconds(0.1);
    kiv->ShowInterstitialAd(true);
    EXPECT_EQ(iron->interstitialShows, 2);
}

// A rate set past what the gap's product holds still means a long gap, never an ad at once.
TEST_F(Mediation, AHugeRateRefusesRateControlledInterstitials) {
    // Ten seconds for each unit makes 2147483650 here, 3 more than a signed 32-bit integer holds.
    // Wrapped round, the gap would be negative and every controlled ad would be due at once.
    start();
    iron->interstitialLoads();
    kiv->INTERSTITIALRATE = 214748365;
    // Past the default gap of 50 s, so a refusal can only come from the huge rate.
    s.engine.runSeconds(60);
    kiv->ShowInterstitialAd(true);
    EXPECT_EQ(iron->interstitialShows, 0);
    EXPECT_TRUE(s.engine.log().contains("ENOUGH TIME NOT PASSED"));
}

// The action is stored by the show call and run when the ad closes. A call with nothing ready does
// not run it, so callers must not count on it to continue the game.
TEST_F(Mediation, AnInterstitialCompletionRunsTheStoredActionAndResumesAudio) {
    start();
    int completions = 0;
    auto& mixer = s.engine.get<engine::AudioMixer>();
    kiv->ShowInterstitialAd(false, [&] { ++completions; });  // nothing ready
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(iron->interstitialShows, 0);

    iron->interstitialLoads();
    kiv->ShowInterstitialAd(false, [&] { ++completions; });
    EXPECT_EQ(iron->interstitialShows, 1);
    // The pause is checked after a few frames rather than straight after the call, and the resume
    // below likewise.
    s.engine.runSeconds(0.05);
    EXPECT_TRUE(mixer.paused());
    iron->interstitialCloses();
    EXPECT_EQ(completions, 1);
    s.engine.runSeconds(0.05);
    EXPECT_FALSE(mixer.paused());
    iron->interstitialCloses();  // stays stored until the next show replaces it
    EXPECT_EQ(completions, 2);
    // The queue is empty at this point, so even a call that shows nothing replaces the stored
    // action.
    kiv->ShowInterstitialAd(false);  // replaced by none
    iron->interstitialCloses();
    EXPECT_EQ(completions, 2);
}

// The buttons follow the queue: two loads leave two entries, the first show leaves one and the
// buttons stay on, the second empties the queue and turns them off.
TEST_F(Mediation, InterstitialButtonsAreEnabledOnlyWhileOneIsReady) {
    start();
    EXPECT_FALSE(watchButton->isEnabled);  // from the start-up
    vendel->interstitialLoads();
    iron->interstitialLoads();
    EXPECT_TRUE(watchButton->isEnabled);
    kiv->ShowInterstitialAd(false);
    EXPECT_TRUE(watchButton->isEnabled);  // one still queued
    kiv->ShowInterstitialAd(false);
    EXPECT_FALSE(watchButton->isEnabled);
}

// With nothing queued the second action runs at once and the first does not. With an ad queued it
// is the other way round: the second stays unused and the first waits for the completion.
TEST_F(Mediation, RewardedVideosShowFromTheQueueAndTheirActionsRunAsTheySay) {
    start();
    int rewards = 0, unavailable = 0;
    kiv->ShowVideoAd([&] { ++rewards; }, [&] { ++unavailable; });
    EXPECT_EQ(unavailable, 1);
    EXPECT_EQ(rewards, 0);

    vendel->videoLoads();
    iron->videoLoads();
    s.journal().clear();
    kiv->ShowVideoAd([&] { ++rewards; }, [&] { ++unavailable; });
    EXPECT_EQ(s.journal(), (Calls{"IronSource.ShowVideoAd", "IronSource.RequestVideoAd"}));
    EXPECT_EQ(queue(kiv->videoAdQueue), (std::vector<BasicAdNetwork*>{vendel}));
    // One event for two calls: the call that found nothing ready reports no shown video.
    EXPECT_EQ(s.analytics->named("RewardedVideoShown").size(), 1u);
    EXPECT_EQ(unavailable, 1);
    iron->videoRewards();
    // The action is used up by the first completion, so one show cannot pay out twice. The
    // analytics event is tied to the completion itself and is sent both times, which gives the 2
    // below.
    iron->videoRewards();  // at most once
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(s.analytics->named("RewardedVideoCompleted").size(), 2u);

    // A skipped video never completes: no reward, and audio stays paused until a resume.
    auto& mixer = s.engine.get<engine::AudioMixer>();
    kiv->ShowVideoAd([&] { ++rewards; }, {});
    s.engine.runFrames(2);
    EXPECT_TRUE(mixer.paused());
    EXPECT_EQ(rewards, 1);
    s.engine.setApplicationPaused(false);
    s.engine.runSeconds(0.05);
    EXPECT_FALSE(mixer.paused());
}

// Both switches are needed. With ENABLE_EDITOR_TESTING alone the video is shown and the reward
// waits for it; with developmentRun as well the reward comes at once and no adapter is asked to
// show anything.
TEST_F(Mediation, EditorTestingGrantsTheRewardAtOnceOnlyInADevelopmentRun) {
    start();
    int rewards = 0;
    kiv->ENABLE_EDITOR_TESTING = true;
    iron->videoLoads();
    kiv->ShowVideoAd([&] { ++rewards; }, {});  // not a development run: shown as usual
    EXPECT_EQ(iron->videoShows, 1);
    EXPECT_EQ(rewards, 0);
    kiv->developmentRun = true;
    kiv->ShowVideoAd([&] { ++rewards; }, {});
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(iron->videoShows, 1);
}

// Nothing is queued, so the second action runs inside the call. Its exception must end there: it
// appears as an error line, and one that left ShowVideoAd would fail this test.
TEST_F(Mediation, AnActionThatThrowsIsLoggedAndTheGameGoesOn) {
    start();
    kiv->ShowVideoAd({}, [] { throw std::runtime_error("boom"); });
    EXPECT_TRUE(s.engine.log().contains("boom", engine::LogLevel::Error));
}

// Adapters that answer inside the call (completion inside the show, a load inside the request)
// must not cost a queued ad or a granted reward.
TEST_F(Mediation, AdaptersThatAnswerAtOnceKeepTheQueueRight) {
    // With these two flags the adapter calls back while ShowInterstitialAd is still running, so
    // the queue and the buttons change underneath it.
    start();
    iron->interstitialLoads();
    iron->interstitialCompletesOnShow = true;
    iron->interstitialLoadsOnRequest = true;
    int completions = 0;
    kiv->ShowInterstitialAd(false, [&] { ++completions; });
    EXPECT_EQ(completions, 1);
    // Shown, completed, asked again and loaded again, all inside the show: queued once.
    EXPECT_EQ(queue(kiv->interstitialQueue), (std::vector<BasicAdNetwork*>{iron}));
    EXPECT_TRUE(watchButton->isEnabled);

    int rewards = 0;
    std::function<void()> second = [&] { rewards += 10; };
    vendel->videoLoads();
    // The reward action asks for another video while it is running. The single VendelAds ad is
    // already spent, so nothing is shown, but the new action is stored all the same.
    kiv->ShowVideoAd(
        [&] {
            ++rewards;
            kiv->ShowVideoAd(second, {});
        },
        {});
    vendel->videoRewards();
    EXPECT_EQ(rewards, 1);
    // The stored action has to be cleared before it is run. Clearing it afterwards would throw
    // away the one just set from inside it, and the second completion would add nothing instead of
    // the 10 that makes 11.
    EXPECT_TRUE(kiv->rewardedVideoCompleteAction);  // the action set by the first one stays
    vendel->videoRewards();
    EXPECT_EQ(rewards, 11);
}

// VendelAds stands on both sides of IronSource, so each failure leads on to the other network and
// never to the end of the list. As the adapters fail inside the request, the calls would nest
// without end; the waterfall stops itself and logs that. The bound of 100 only demands that it
// stops soon.
TEST_F(Mediation, NetworksThatFailAtOnceInACircleStopTheWaterfall) {
    kiv->interstitialImplementsPrioritized = KivUtilities::AdNetworkList{vendel, iron, vendel};
    iron->interstitialFailsOnRequest = true;
    vendel->interstitialFailsOnRequest = true;
    vendel->interstitialFails();
    EXPECT_TRUE(s.engine.log().contains("Interstitial waterfall stopped"));
    EXPECT_LT(iron->interstitialRequests + vendel->interstitialRequests, 100);
}

// BANNERNETWORK is set by the start, so the call before it reaches no adapter. Afterwards the call
// goes to that one network and not to all of them.
TEST_F(Mediation, DestroyBannerAdGoesToTheBannerNetwork) {
    kiv->DestroyBannerAd();  // none yet
    EXPECT_EQ(iron->bannerDestroys, 0);
    start();
    EXPECT_TRUE(kiv->call("DestroyBannerAd"));
    EXPECT_EQ(iron->bannerDestroys, 1);
    EXPECT_EQ(vendel->bannerDestroys, 0);
}

// Without lists there is no network to ask. Once a list exists, a show call with an empty queue
// asks its top network even though the networks have not been started and, at about 1.1 s, the 50
// s gap has not passed.
TEST_F(Mediation, BeforeTheStartNothingIsShownAndAConfiguredTopIsStillAsked) {
    kiv->ShowInterstitialAd(false);
    kiv->ShowVideoAd({}, {});
    EXPECT_TRUE(s.journal().empty());
    kiv->interstitialImplementsPrioritized = KivUtilities::AdNetworkList{vendel};
    kiv->ShowInterstitialAd(true);
    EXPECT_EQ(s.journal(), (Calls{"VendelAds.RequestInterstitial"}));
}

}  // namespace
