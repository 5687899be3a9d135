// KivIronSourceImplementation over the scriptable fake mediation SDK: initialisation, the
// requests, the fourteen handlers' flags, notifications, events and log lines, shows, banner.
#include <gtest/gtest.h>

#include "AdAdaptersFixture.h"
#include "services/KivConstants.h"

using services::KivConstants;
using services::sdk::AdError;
using Calls = std::vector<std::string>;

namespace {

struct IronSource : ::testing::Test {
    adtest::AdServices a;
    services::sdk::MediationSdkEvents& sdk() { return a.mediation->events; }
    struct Flags {
        bool interstitialRequested, interstitialLoaded, videoRequested, videoLoaded;
        friend bool operator==(const Flags&, const Flags&) = default;
    };
    Flags flags() const {
        return {a.iron->interstitialRequested, a.iron->interstitialLoaded, a.iron->videoRequested, a.iron->videoLoaded};
    }
    // Started, both kinds requested from the top network; journals cleared.
    void started() {
        a.start();
        a.mediation->calls.clear();
    }
};

TEST(IronSourceInit, AChildDirectedGameNeverAllowsPersonalisedAdsWhateverTheAnswer) {
    for (int consent : {1, 0}) {
        adtest::AdServices a({.consent = consent, .childDirected = true});
        a.start();
        ASSERT_FALSE(a.mediation->calls.empty());
        EXPECT_EQ(a.mediation->calls.front(), "setConsent(false)");
        a.vendel->InitializeAdNetwork();
        ASSERT_FALSE(a.vendelSdk->metaData.empty());
        EXPECT_EQ(a.vendelSdk->metaData.back(),
                  (services::sdk::FakeVendelAdsSdk::MetaData{"gdpr", "consent", "false"}));
    }
}

TEST(IronSourceInit, CopiesTheKeyGivesConsentThenInitialisesAndChecks) {
    for (int consent : {1, 0}) {
        adtest::AdServices a({.consent = consent});
        a.start();
        EXPECT_EQ(a.iron->appKey, adtest::kIronKey);
        ASSERT_GE(a.mediation->calls.size(), 3u);
        EXPECT_EQ(Calls(a.mediation->calls.begin(), a.mediation->calls.begin() + 3),
                  (Calls{consent ? "setConsent(true)" : "setConsent(false)", "init", "validateIntegration"}));
        EXPECT_EQ(a.mediation->initKeys, (Calls{adtest::kIronKey}));
        EXPECT_TRUE(a.keysNeverLogged());
    }
}

TEST_F(IronSource, SubscribesTheFourteenHandlersOnEachEnable) {
    auto counts = [&] {
        auto& e = sdk();
        return std::vector<std::size_t>{
            e.interstitialReady.subscriberCount(),         e.interstitialLoadFailed.subscriberCount(),
            e.interstitialShowSucceeded.subscriberCount(), e.interstitialShowFailed.subscriberCount(),
            e.interstitialClicked.subscriberCount(),       e.interstitialOpened.subscriberCount(),
            e.interstitialClosed.subscriberCount(),        e.rewardedVideoOpened.subscriberCount(),
            e.rewardedVideoClosed.subscriberCount(),       e.rewardedVideoAvailabilityChanged.subscriberCount(),
            e.rewardedVideoStarted.subscriberCount(),      e.rewardedVideoEnded.subscriberCount(),
            e.rewardedVideoRewarded.subscriberCount(),     e.rewardedVideoShowFailed.subscriberCount()};
    };
    EXPECT_EQ(counts(), std::vector<std::size_t>(14, 1));
    // Never unsubscribed: a second enable subscribes again, and each event is handled twice.
    a.iron->setEnabled(false);
    a.iron->setEnabled(true);
    EXPECT_EQ(counts(), std::vector<std::size_t>(14, 2));
    a.start();
    sdk().interstitialReady.fire();
    EXPECT_EQ(a.queue(a.kiv->interstitialQueue).size(), 2u);
    // A destroyed adapter is no longer called.
    a.s.engine.scene().destroy(*a.iron);
    a.s.engine.runFrames(1);
    EXPECT_EQ(counts(), std::vector<std::size_t>(14, 0));
    sdk().interstitialReady.fire();  // nothing to call, nothing crashes
}

TEST_F(IronSource, RequestsMarkTheAdapterAndOnlyInterstitialsCallTheSdk) {
    started();
    EXPECT_EQ(flags(), (Flags{true, false, true, false}));
    EXPECT_EQ(a.events(KivConstants::IRONSOURCE),
              (Calls{"Banner/Requested", "Interstitial/Requested", "RewardedVideo/Requested"}));
    EXPECT_TRUE(a.logged("IronSource Interstitial Requested"));
    EXPECT_TRUE(a.logged("IronSource Video Requested"));
    // A second request while loading neither calls the SDK nor reports.
    a.iron->RequestInterstitial();
    a.iron->RequestVideoAd();
    EXPECT_TRUE(a.mediation->calls.empty());
    EXPECT_EQ(a.events(KivConstants::IRONSOURCE).size(), 3u);
}

TEST_F(IronSource, InterstitialHandlers) {
    started();
    sdk().interstitialReady.fire();
    EXPECT_EQ(flags(), (Flags{false, true, true, false}));
    EXPECT_EQ(a.queue(a.kiv->interstitialQueue), (std::vector<services::BasicAdNetwork*>{a.iron}));
    EXPECT_TRUE(a.logged("IronSource Interstitial Loaded"));

    // Show: both flags clear, the top network is asked again at once.
    bool completed = false;
    a.kiv->ShowInterstitialAd(false, [&] { completed = true; });
    EXPECT_EQ(a.mediation->calls, (Calls{"showInterstitial", "loadInterstitial"}));
    EXPECT_EQ(flags(), (Flags{true, false, true, false}));
    EXPECT_TRUE(a.logged("IronSource Interstitial Show"));
    a.s.engine.runFrames(2);
    EXPECT_TRUE(a.audioPaused());

    // The handlers that do nothing.
    const auto before = a.events(KivConstants::IRONSOURCE).size();
    const auto linesBefore = a.kivLines().size();
    sdk().interstitialOpened.fire();
    sdk().interstitialShowSucceeded.fire();
    sdk().interstitialClicked.fire();
    EXPECT_EQ(flags(), (Flags{true, false, true, false}));
    EXPECT_EQ(a.events(KivConstants::IRONSOURCE).size(), before);
    EXPECT_EQ(a.kivLines().size(), linesBefore);

    // Closed: flags clear, the completion runs the action and asks the top network again.
    sdk().interstitialClosed.fire();
    EXPECT_EQ(flags(), (Flags{true, false, true, false}));
    EXPECT_TRUE(completed);
    a.s.engine.runFrames(2);
    EXPECT_FALSE(a.audioPaused());

    // Load failure: flags clear, the waterfall asks the next network.
    sdk().interstitialLoadFailed.fire(AdError{509, "No fill"});
    EXPECT_EQ(flags(), (Flags{false, false, true, false}));
    EXPECT_TRUE(a.vendel->interstitialRequested);
    EXPECT_TRUE(a.logged("IronSource Interstitial Failed"));
    EXPECT_EQ(a.events(KivConstants::IRONSOURCE),
              (Calls{"Banner/Requested", "Interstitial/Requested", "RewardedVideo/Requested", "Interstitial/Loaded",
                     "Interstitial/Shown", "Interstitial/Requested", "Interstitial/Requested", "Interstitial/Completed",
                     "Interstitial/Failed"}));
}

TEST_F(IronSource, RewardedVideoHandlers) {
    started();
    // Two availability events without a show between them: the adapter stands twice in the queue.
    sdk().rewardedVideoAvailabilityChanged.fire(true);
    sdk().rewardedVideoAvailabilityChanged.fire(true);
    EXPECT_EQ(flags(), (Flags{true, false, false, true}));
    EXPECT_EQ(a.queue(a.kiv->videoAdQueue), (std::vector<services::BasicAdNetwork*>{a.iron, a.iron}));
    EXPECT_TRUE(a.logged("IronSource Video Loaded"));

    int rewards = 0, unavailable = 0;
    a.kiv->ShowVideoAd([&] { ++rewards; }, [&] { ++unavailable; });
    EXPECT_EQ(a.mediation->calls, (Calls{"showRewardedVideo"}));
    EXPECT_EQ(flags(), (Flags{true, false, true, false}));  // cleared, then asked again as the top network
    EXPECT_TRUE(a.logged("IronSource Video Show"));

    const auto before = a.events(KivConstants::IRONSOURCE).size();
    sdk().rewardedVideoOpened.fire();
    sdk().rewardedVideoStarted.fire();
    sdk().rewardedVideoEnded.fire();
    EXPECT_EQ(a.events(KivConstants::IRONSOURCE).size(), before);
    sdk().rewardedVideoRewarded.fire("DefaultRewardedVideo");
    sdk().rewardedVideoClosed.fire();
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(unavailable, 0);
    EXPECT_EQ(a.events(KivConstants::IRONSOURCE).back(), "RewardedVideo/Completed");
    EXPECT_EQ(a.s.analytics->named(KivConstants::REWARDEDVIDEOCOMPLETED).size(), 1u);
    a.s.engine.runFrames(2);
    EXPECT_FALSE(a.audioPaused());

    // Availability false, whatever the state: flags clear and the waterfall starts.
    sdk().rewardedVideoAvailabilityChanged.fire(false);
    EXPECT_EQ(flags(), (Flags{true, false, false, false}));
    EXPECT_TRUE(a.vendel->videoRequested);
    EXPECT_TRUE(a.logged("IronSource Video Failed"));
    EXPECT_EQ(a.events(KivConstants::IRONSOURCE).back(), "RewardedVideo/Failed");
}

TEST_F(IronSource, AvailabilityFalseWithoutARequestStartsTheVideoWaterfall) {
    a.kiv->videoAdImplementsPrioritized = services::KivUtilities::AdNetworkList{a.iron, a.vendel};
    ASSERT_FALSE(a.iron->videoRequested);
    sdk().rewardedVideoAvailabilityChanged.fire(false);
    EXPECT_TRUE(a.vendel->videoRequested);
}

// A show that ends without a completion leaves nothing completed and nothing granted, but the
// audio that the show paused comes back (the game is not left silent).
TEST_F(IronSource, ShowsEndingWithoutCompletionResumeTheAudioOnly) {
    started();
    sdk().interstitialReady.fire();
    int completed = 0;
    a.kiv->ShowInterstitialAd(false, [&] { ++completed; });
    a.s.engine.runFrames(2);
    ASSERT_TRUE(a.audioPaused());
    sdk().interstitialShowFailed.fire(AdError{520, "No ad loaded"});
    a.s.engine.runFrames(2);
    EXPECT_FALSE(a.audioPaused());
    EXPECT_EQ(completed, 0);

    for (bool failed : {true, false}) {
        sdk().rewardedVideoAvailabilityChanged.fire(true);
        int rewards = 0;
        a.kiv->ShowVideoAd([&] { ++rewards; }, {});
        a.s.engine.runFrames(2);
        ASSERT_TRUE(a.audioPaused());
        if (failed) sdk().rewardedVideoShowFailed.fire(AdError{520, "No ad loaded"});
        else sdk().rewardedVideoClosed.fire();  // skipped: closed without a reward
        a.s.engine.runFrames(2);
        EXPECT_FALSE(a.audioPaused()) << (failed ? "show failed" : "skipped");
        EXPECT_EQ(rewards, 0);
    }
    EXPECT_TRUE(a.s.analytics->named(KivConstants::REWARDEDVIDEOCOMPLETED).empty());
}

// Events out of order, twice, or for an ad never requested: each handler does what it always
// does, and nothing more.
TEST_F(IronSource, EventsOutOfOrderOrTwiceDoOnlyWhatTheirHandlersSay) {
    // Before the networks start (no priority lists): a ready interstitial is logged and not queued.
    sdk().interstitialReady.fire();
    EXPECT_EQ(flags(), (Flags{false, true, false, false}));
    EXPECT_TRUE(a.kiv->interstitialQueue.empty());
    EXPECT_TRUE(
        a.logged("Loaded BasicAdNetwork (KivIronSourceImplementation) is not found in the "
                 "interstitialImplementsPrioritized list"));
    sdk().rewardedVideoRewarded.fire("DefaultRewardedVideo");  // no show, no action: only the events
    EXPECT_EQ(a.s.analytics->named(KivConstants::REWARDEDVIDEOCOMPLETED).size(), 1u);

    started();
    // Closed twice without a show: idle after each, the stored action runs each time.
    int completed = 0;
    a.kiv->interstitialAdCompleteAction = [&] { ++completed; };
    sdk().interstitialClosed.fire();
    sdk().interstitialClosed.fire();
    EXPECT_EQ(completed, 2);
    EXPECT_FALSE(a.iron->interstitialLoaded);
    // Rewarded twice for one show: the reward is granted once.
    sdk().rewardedVideoAvailabilityChanged.fire(true);
    int rewards = 0;
    a.kiv->ShowVideoAd([&] { ++rewards; }, {});
    sdk().rewardedVideoRewarded.fire("DefaultRewardedVideo");
    sdk().rewardedVideoRewarded.fire("DefaultRewardedVideo");
    EXPECT_EQ(rewards, 1);
    // A load failure while loaded: both flags clear, whatever came before.
    sdk().interstitialReady.fire();
    sdk().interstitialLoadFailed.fire(AdError{});
    EXPECT_FALSE(a.iron->interstitialRequested || a.iron->interstitialLoaded);
    // The rewarded video is still up: its reward is no end of it.
    a.s.engine.runFrames(3);
    EXPECT_TRUE(a.audioPaused());
    sdk().rewardedVideoClosed.fire();
    sdk().rewardedVideoClosed.fire();
    a.s.engine.runFrames(3);
    EXPECT_FALSE(a.audioPaused());
}

TEST(IronSourceBanner, RequestAtTheScenePositionAndDestroy) {
    for (auto position : {services::sdk::BannerPosition::Top, services::sdk::BannerPosition::Bottom}) {
        adtest::AdServices a({.bannerPosition = position});
        a.start();
        EXPECT_EQ(a.mediation->count(position == services::sdk::BannerPosition::Top ? "loadBanner(Smart, Top)"
                                                                                    : "loadBanner(Smart, Bottom)"),
                  1);
        a.kiv->DestroyBannerAd();
        EXPECT_EQ(a.mediation->count("destroyBanner"), 1);
    }
}

TEST_F(IronSource, PassesTheApplicationPauseToTheSdk) {
    a.s.engine.setApplicationPaused(true);
    a.s.engine.setApplicationPaused(false);
    EXPECT_EQ(a.mediation->count("onApplicationPause(true)"), 1);
    EXPECT_EQ(a.mediation->count("onApplicationPause(false)"), 1);
}

}  // namespace
