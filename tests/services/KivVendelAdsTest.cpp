// KivVendelAdsImplementation over the scriptable fake vendor SDK: initialisation, the 0.1 s poll
// with its single-precision 4 s time-out, forced videos, show results; and the waterfall across
// both real adapters.
#include <gtest/gtest.h>

#include "AdAdaptersFixture.h"
#include "services/KivConstants.h"

using services::KivConstants;
using services::sdk::ShowResult;
using Calls = std::vector<std::string>;
using Networks = std::vector<services::BasicAdNetwork*>;

namespace {

// The vendor adapter initialised alone (no start of the whole mediation, so the mediation SDK's
// requests stay out of the way); both priority lists hold only it.
void initialised(adtest::AdServices& a) {
    a.kiv->interstitialImplementsPrioritized = services::KivUtilities::AdNetworkList{a.vendel};
    a.kiv->videoAdImplementsPrioritized = services::KivUtilities::AdNetworkList{a.vendel};
    a.vendel->InitializeAdNetwork();
}

int checks(adtest::AdServices& a, const std::string& placement) { return a.vendelSdk->readyQueries[placement]; }

// Frames until the poll has asked about `placement` `n` more times.
void runChecks(adtest::AdServices& a, const std::string& placement, int n) {
    const int target = checks(a, placement) + n;
    for (int frame = 0; frame < 60 * n + 60 && checks(a, placement) < target; ++frame) a.s.engine.runFrames(1);
    ASSERT_EQ(checks(a, placement), target);
}

struct VendelAds : ::testing::Test {
    adtest::AdServices a;
    void initialised() { ::initialised(a); }
    int checks(const std::string& placement) { return ::checks(a, placement); }
    void runChecks(const std::string& placement, int n) { ::runChecks(a, placement, n); }
};

TEST(VendelAdsInit, GivesConsentAsMetadataAndTheIdAndTestMode) {
    for (int consent : {1, 0}) {
        adtest::AdServices a({.consent = consent, .vendelTestMode = consent == 1});
        a.vendel->InitializeAdNetwork();
        ASSERT_EQ(a.vendelSdk->metaData.size(), 1u);
        EXPECT_EQ(a.vendelSdk->metaData[0],
                  (services::sdk::FakeVendelAdsSdk::MetaData{"gdpr", "consent", consent ? "true" : "false"}));
        ASSERT_EQ(a.vendelSdk->initializeCalls.size(), 1u);
        EXPECT_EQ(a.vendelSdk->initializeCalls[0].gameId, adtest::kVendelId);
        EXPECT_EQ(a.vendelSdk->initializeCalls[0].testMode, consent == 1);
        EXPECT_TRUE(a.keysNeverLogged());
    }
}

TEST_F(VendelAds, PollAsksOnlyForRequestedKindsEveryTenthOfASecondOfGameTime) {
    initialised();
    a.s.engine.runSeconds(1);
    EXPECT_EQ(a.vendelSdk->checks(), 0);
    a.vendel->RequestVideoAd();
    a.s.engine.runSeconds(1.0);
    EXPECT_NEAR(checks("rewardedVideo"), 10, 1);
    EXPECT_EQ(checks("video"), 0);
    // At time scale 0 the poll stands still: no check, no time-out.
    const int before = checks("rewardedVideo");
    a.s.engine.setTimeScale(0);
    a.s.engine.runSeconds(10);
    EXPECT_EQ(checks("rewardedVideo"), before);
    EXPECT_TRUE(a.s.analytics->named(KivConstants::VENDEL).size() == 1);  // only the request
}

TEST_F(VendelAds, ReadyAtTheFirstCheckLoadsAfterOneCheck) {
    initialised();
    a.vendelSdk->ready["rewardedVideo"] = true;
    a.vendelSdk->ready["video"] = true;
    a.vendel->RequestVideoAd();
    a.vendel->RequestInterstitial();
    runChecks("rewardedVideo", 1);
    EXPECT_EQ(checks("video"), 1);
    EXPECT_FALSE(a.vendel->videoRequested);
    EXPECT_TRUE(a.vendel->videoLoaded);
    EXPECT_EQ(a.vendel->timeOut, 0.0f);
    EXPECT_FALSE(a.vendel->interstitialRequested);
    EXPECT_TRUE(a.vendel->interstitialLoaded);
    EXPECT_EQ(a.queue(a.kiv->videoAdQueue), (Networks{a.vendel}));
    EXPECT_EQ(a.queue(a.kiv->interstitialQueue), (Networks{a.vendel}));
    EXPECT_TRUE(a.logged("Vendel Video Loaded"));
    EXPECT_TRUE(a.logged("Vendel Interstitial Loaded"));
    EXPECT_EQ(a.events(KivConstants::VENDEL), (Calls{"RewardedVideo/Requested", "Interstitial/Requested",
                                                     "RewardedVideo/Loaded", "Interstitial/Loaded"}));
}

// 0.1f summed in single precision first reaches 4.0 at the 41st check. The request stands, so
// the adapter reads as requested, the waterfall passes it by and the poll keeps watching.
TEST(VendelAdsPoll, TimesOutOnTheFortyFirstCheckAndKeepsTheRequest) {
    struct Case {
        const char* placement;
        const char* failedLine;
        const char* kind;
    };
    for (const Case& c : {Case{"rewardedVideo", "Vendel Video Failed Timed Out", "RewardedVideo"},
                          Case{"video", "Vendel Interstitial Failed Timed Out", "Interstitial"}}) {
        SCOPED_TRACE(c.placement);
        adtest::AdServices a;
        initialised(a);
        const bool video = std::string(c.placement) == "rewardedVideo";
        if (video) {
            a.vendel->ShowForcedVideoAd();  // a forced video is given up at a time-out
            EXPECT_TRUE(a.vendel->videoForced);
        } else {
            a.vendel->RequestInterstitial();
        }
        runChecks(a, c.placement, 40);
        EXPECT_FALSE(a.logged(c.failedLine));
        EXPECT_NEAR(video ? a.vendel->timeOut : a.vendel->timeOutInterstitial, 4.0f, 1e-5f);
        runChecks(a, c.placement, 1);
        EXPECT_TRUE(a.logged(c.failedLine));
        EXPECT_EQ(video ? a.vendel->timeOut : a.vendel->timeOutInterstitial, 0.0f);
        EXPECT_TRUE(video ? a.vendel->IsVideoAdRequested() : a.vendel->IsInterstitialRequested());
        EXPECT_FALSE(video ? a.vendel->videoLoaded : a.vendel->interstitialLoaded);
        EXPECT_FALSE(a.vendel->videoForced);
        EXPECT_EQ(a.events(KivConstants::VENDEL).back(), std::string(c.kind) + "/Failed");
        // The top-priority request passes it by: no second request.
        const auto events = a.events(KivConstants::VENDEL).size();
        if (video) a.kiv->RequestTopPriorityVideoAd();
        else a.kiv->RequestTopPriorityInterstitial();
        EXPECT_EQ(a.events(KivConstants::VENDEL).size(), events);
        // The poll keeps watching: ready later, then loaded.
        a.vendelSdk->ready[c.placement] = true;
        runChecks(a, c.placement, 1);
        EXPECT_EQ(a.queue(video ? a.kiv->videoAdQueue : a.kiv->interstitialQueue), (Networks{a.vendel}));
    }
}

TEST_F(VendelAds, ASecondRequestWhileLoadingIsIgnored) {
    initialised();
    a.vendel->RequestInterstitial();
    a.vendel->RequestInterstitial();
    a.vendel->RequestVideoAd();
    a.vendel->RequestVideoAd();
    EXPECT_EQ(a.events(KivConstants::VENDEL), (Calls{"Interstitial/Requested", "RewardedVideo/Requested"}));
    // A forced video while requested is ignored too.
    a.vendel->ShowForcedVideoAd();
    EXPECT_FALSE(a.vendel->videoForced);
}

TEST_F(VendelAds, AForcedVideoIsShownTheMomentItIsReady) {
    initialised();
    a.vendel->ShowForcedVideoAd();
    EXPECT_TRUE(a.vendel->videoRequested);
    EXPECT_TRUE(a.logged("VendelAds Video Forced"));
    runChecks("rewardedVideo", 3);
    EXPECT_TRUE(a.vendelSdk->shows.empty());
    a.vendelSdk->ready["rewardedVideo"] = true;
    runChecks("rewardedVideo", 1);
    ASSERT_EQ(a.vendelSdk->shows.size(), 1u);
    EXPECT_EQ(a.vendelSdk->shows[0].placementId, "rewardedVideo");
    EXPECT_TRUE(a.vendelSdk->shows[0].withCallback);
    EXPECT_TRUE(a.kiv->videoAdQueue.empty());  // no load-success notification
    EXPECT_TRUE(a.logged("Vendel Video Forced Show"));
    EXPECT_EQ(a.events(KivConstants::VENDEL), (Calls{"ForcedRewardedVideo/Requested", "ForcedRewardedVideo/Shown"}));

    int rewards = 0;
    a.kiv->rewardedVideoCompleteAction = [&] { ++rewards; };
    ASSERT_TRUE(a.vendelSdk->deliverResult(ShowResult::Finished));
    EXPECT_FALSE(a.vendel->videoForced);
    EXPECT_FALSE(a.vendel->videoLoaded);
    EXPECT_TRUE(a.vendel->videoRequested);  // cleared, then asked again by the completion
    EXPECT_EQ(rewards, 1);
    EXPECT_TRUE(a.logged("Vendel Ads Video Completed"));
    EXPECT_EQ(a.events(KivConstants::VENDEL).back(), "RewardedVideo/Completed");
}

TEST(VendelAdsResult, OnlyAFinishedResultGrantsTheReward) {
    for (ShowResult result : {ShowResult::Skipped, ShowResult::Failed, ShowResult::Finished}) {
        SCOPED_TRACE(services::sdk::toString(result));
        adtest::AdServices a;
        initialised(a);
        a.vendelSdk->ready["rewardedVideo"] = true;
        a.vendel->RequestVideoAd();
        runChecks(a, "rewardedVideo", 1);
        ASSERT_EQ(a.queue(a.kiv->videoAdQueue), (Networks{a.vendel}));
        a.vendelSdk->ready["rewardedVideo"] = false;
        int rewards = 0;
        a.kiv->ShowVideoAd([&] { ++rewards; }, {});
        a.s.engine.runFrames(2);
        ASSERT_TRUE(a.audioPaused());
        a.vendelSdk->deliverResult(result);
        const bool finished = result == ShowResult::Finished;
        EXPECT_EQ(rewards, finished ? 1 : 0);
        EXPECT_EQ(a.s.analytics->named(KivConstants::REWARDEDVIDEOCOMPLETED).size(), finished ? 1u : 0u);
        EXPECT_EQ(a.events(KivConstants::VENDEL).back(),
                  finished ? "RewardedVideo/Completed" : "RewardedVideo/Requested");
        // The flags stay as the show left them; the show asked this (top) network again.
        EXPECT_FALSE(a.vendel->videoLoaded);
        // The show paused the audio; every result brings it back.
        a.s.engine.runFrames(2);
        EXPECT_FALSE(a.audioPaused());
    }
}

TEST_F(VendelAds, AnInterstitialCompletesBeforeTheSdkShowsAnything) {
    initialised();
    a.vendelSdk->ready["video"] = true;
    a.vendel->RequestInterstitial();
    runChecks("video", 1);
    bool completed = false;
    a.kiv->ShowInterstitialAd(false, [&] { completed = true; });
    EXPECT_TRUE(completed);  // within the show call itself
    ASSERT_EQ(a.vendelSdk->shows.size(), 1u);
    EXPECT_EQ(a.vendelSdk->shows[0].placementId, "video");
    EXPECT_TRUE(a.logged("VendelAds Interstitial Show"));
    const Calls events = a.events(KivConstants::VENDEL);
    // Shown and completed, with the next request (the completion asks the top network) between.
    EXPECT_EQ(Calls(events.end() - 3, events.end()),
              (Calls{"Interstitial/Shown", "Interstitial/Requested", "Interstitial/Completed"}));
}

// Completed at once, but the ad is up until the SDK's result: the game's music does not play
// over it, whatever the result.
TEST(VendelAdsInterstitialAudio, PausedUntilTheShowsResultComes) {
    for (ShowResult result : {ShowResult::Finished, ShowResult::Skipped, ShowResult::Failed}) {
        SCOPED_TRACE(services::sdk::toString(result));
        adtest::AdServices a;
        initialised(a);
        a.vendelSdk->ready["video"] = true;
        a.vendel->RequestInterstitial();
        runChecks(a, "video", 1);
        a.kiv->ShowInterstitialAd(false);
        ASSERT_EQ(a.vendelSdk->pendingResults(), 1u);
        a.s.engine.runSeconds(2);
        EXPECT_TRUE(a.audioPaused());
        a.s.engine.setApplicationPaused(true);
        a.s.engine.setApplicationPaused(false);  // a resume of the application while it is up
        a.s.engine.runFrames(3);
        EXPECT_TRUE(a.audioPaused());
        a.vendelSdk->deliverResult(result);
        a.s.engine.runFrames(2);
        EXPECT_FALSE(a.audioPaused());
        EXPECT_TRUE(a.logged(std::string("Vendel Ads Interstitial ") + services::sdk::toString(result)));
    }
}

// The default template: IronSource first, VendelAds second.
TEST(AdWaterfall, AcrossBothRealAdapters) {
    adtest::AdServices a;
    a.vendelSdk->ready["video"] = true;
    a.start();
    EXPECT_TRUE(a.iron->interstitialRequested);
    EXPECT_FALSE(a.vendel->interstitialRequested);

    // The first fails: the second is asked, loads, and is appended.
    a.mediation->events.interstitialLoadFailed.fire({509, "No fill"});
    EXPECT_TRUE(a.vendel->interstitialRequested);
    a.mediation->calls.clear();
    for (int frame = 0; frame < 12 && !a.vendel->interstitialLoaded; ++frame) a.s.engine.runFrames(1);
    EXPECT_EQ(a.queue(a.kiv->interstitialQueue), (Networks{a.vendel}));
    // ... and the first is asked again at once.
    EXPECT_EQ(a.mediation->count("loadInterstitial"), 1);
    EXPECT_TRUE(a.iron->interstitialRequested);

    // It loads now: to the front, and shown first.
    a.mediation->events.interstitialReady.fire();
    EXPECT_EQ(a.queue(a.kiv->interstitialQueue), (Networks{a.iron, a.vendel}));
    a.kiv->ShowInterstitialAd(false);
    EXPECT_EQ(a.mediation->count("showInterstitial"), 1);
    EXPECT_TRUE(a.vendelSdk->shows.empty());
    EXPECT_EQ(a.queue(a.kiv->interstitialQueue), (Networks{a.vendel}));
    EXPECT_TRUE(a.keysNeverLogged());
}

}  // namespace

namespace {

// A timed-out request stands: when the first network fails again, the waterfall walks past the
// second (still requested) and asks nobody.
TEST(AdWaterfall, PassesByANetworkWhoseRequestTimedOut) {
    adtest::AdServices a;
    a.start();
    a.mediation->events.interstitialLoadFailed.fire({509, "No fill"});
    ASSERT_TRUE(a.vendel->interstitialRequested);
    a.s.engine.runSeconds(4.2);  // 41 checks without readiness
    ASSERT_TRUE(a.logged("Vendel Interstitial Failed Timed Out"));
    ASSERT_TRUE(a.vendel->IsInterstitialRequested());

    a.mediation->calls.clear();
    const auto requests = a.events(KivConstants::VENDEL).size();
    a.iron->RequestInterstitial();
    a.mediation->events.interstitialLoadFailed.fire({509, "No fill"});
    EXPECT_EQ(a.events(KivConstants::VENDEL).size(), requests);  // not asked again
    EXPECT_EQ(a.mediation->calls, (Calls{"loadInterstitial"}));  // only the explicit request
    EXPECT_FALSE(a.iron->interstitialRequested);
}

}  // namespace
