/*
 * Turns the readiness answers of the ads SDK into load, failure and completion calls on
 * KivUtilities. The request methods do not contact the SDK; they raise flags that the check loop
 * reads, so InitializeAdNetwork must have started that loop before a request can be answered. A
 * ready placement lowers its flag and is announced, or shown at once when it was forced. Each show
 * passes the SDK a callback that ends in adEnded, which lets the game's audio go.
 */
#include "services/KivVendelAdsImplementation.h"

#include "engine/core/Engine.h"
#include "services/Kiv.h"
#include "services/KivConstants.h"
#include "services/KivUtilities.h"

namespace services {

using K = KivConstants;

void KivVendelAdsImplementation::InitializeAdNetwork() {
    auto& sdk = sdk::vendelAdsSdk();
    auto* k = kiv();
    // Set before initialize so that the SDK starts with the consent answer. Without a KivUtilities
    // the value is "false".
    sdk.setMetaData("gdpr", "consent", k && k->personalisedAdsAllowed() ? "true" : "false");
    sdk.initialize(ANDROIDID, TEST_MODE);
    startRoutine(VendelAdsCheckLoop());
}

// Starting a fresh copy of a step routine only makes it, after the wait: clang 14 takes that
// for endless recursion.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Winfinite-recursion"
#endif
// The flags are read after the wait, so a request made between two checks is picked up by the next
// one. Both placements can be handled in the same check.
engine::Routine KivVendelAdsImplementation::VendelAdsCheckLoop() {
    co_await engine::waitSeconds(kCheckInterval);
    auto& sdk = sdk::vendelAdsSdk();
    if (videoRequested) checkVideo(sdk);
    if (interstitialRequested) checkInterstitial(sdk);
    // A fresh check each time, so no routine grows for the life of the component.
    startRoutine(VendelAdsCheckLoop());
}
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

void KivVendelAdsImplementation::checkVideo(sdk::VendelAdsSdk& sdk) {
    videoLoaded = sdk.isReady(rewardedVideoPlacementString);
    if (videoLoaded) {
        timeOut = 0;
        videoRequested = false;
        videoLoaded = true;
        if (videoForced) {
            Kiv::Log("Vendel Video Forced Show");
            // A forced show does not pass through ShowVideoAd, so the ad is reported up here,
            // before the SDK can deliver a result that reports it gone.
            if (auto* k = kiv()) k->FullScreenAdShown(*this);
            showRewardedPlacement();
            logEvent(K::VENDEL, K::FORCEDREWARDEDVIDEO, K::SHOWN);
        } else {
            Kiv::Log("Vendel Video Loaded");
            // The request flag is already down, so a new RequestVideoAd made from inside this call
            // would be accepted.
            if (auto* k = kiv()) k->VideoAdLoadSuccess(*this);
            logEvent(K::VENDEL, K::REWARDEDVIDEO, K::LOADED);
        }
        return;
    }
    // Adds the nominal interval, not measured time: checks that come late stretch the real wait
    // beyond 4 s.
    timeOut += kCheckInterval;
    if (timeOut >= kTimeOut) {
        Kiv::Log("Vendel Video Failed Timed Out");
        videoLoaded = false;  // videoRequested stays set: the poll keeps watching
        // A video that becomes ready after the time-out is announced as an ordinary load instead
        // of opening unexpectedly.
        videoForced = false;
        timeOut = 0;
        if (auto* k = kiv()) k->VideoAdLoadFailed(*this);
        logEvent(K::VENDEL, K::REWARDEDVIDEO, K::FAILED);
    }
}

// Has its own counter, so an interstitial requested 2 s after a video still gets its full wait.
void KivVendelAdsImplementation::checkInterstitial(sdk::VendelAdsSdk& sdk) {
    interstitialLoaded = sdk.isReady(videoPlacementString);
    if (interstitialLoaded) {
        timeOutInterstitial = 0;
        interstitialRequested = false;
        interstitialLoaded = true;
        Kiv::Log("Vendel Interstitial Loaded");
        if (auto* k = kiv()) k->InterstitialLoadSuccess(*this);
        logEvent(K::VENDEL, K::INTERSTITIAL, K::LOADED);
        return;
    }
    timeOutInterstitial += kCheckInterval;
    if (timeOutInterstitial >= kTimeOut) {
        Kiv::Log("Vendel Interstitial Failed Timed Out");
        timeOutInterstitial = 0;
        interstitialLoaded = false;  // interstitialRequested stays set
        if (auto* k = kiv()) k->InterstitialLoadFailed(*this);
        logEvent(K::VENDEL, K::INTERSTITIAL, K::FAILED);
    }
}

void KivVendelAdsImplementation::RequestVideoAd() {
    // A repeated request neither restarts the wait nor logs a second event. This also holds after
    // a time-out, when the standing request is still being polled.
    if (videoRequested) return;
    Kiv::Log("VendelAds Video Requested");
    videoRequested = true;
    logEvent(K::VENDEL, K::REWARDEDVIDEO, K::REQUESTED);
}

void KivVendelAdsImplementation::RequestInterstitial() {
    if (interstitialRequested) return;
    Kiv::Log("VendelAds Interstitial Requested");
    interstitialRequested = true;
    logEvent(K::VENDEL, K::INTERSTITIAL, K::REQUESTED);
}

void KivVendelAdsImplementation::showRewardedPlacement() {
    // The result may come after the adapter has gone; it then changes nothing.
    engine::Ref<KivVendelAdsImplementation> self(this);
    sdk::vendelAdsSdk().show(rewardedVideoPlacementString, [self](sdk::ShowResult result) {
        if (auto* adapter = self.get()) adapter->HandleShowResult(result);
    });
}

// KivUtilities keeps one entry per ad that is up, so this must run once for each show.
void KivVendelAdsImplementation::adEnded() {
    if (auto* k = kiv()) k->FullScreenAdEnded(*this);
}

void KivVendelAdsImplementation::ShowVideoAd() {
    Kiv::Log("VendelAds Video Show");
    showRewardedPlacement();
    videoRequested = false;
    videoLoaded = false;
    logEvent(K::VENDEL, K::REWARDEDVIDEO, K::SHOWN);
}

void KivVendelAdsImplementation::ShowForcedVideoAd() {
    // An ordinary request or a loaded video is left as it is, so it does not turn into a forced
    // show.
    if (videoRequested || videoLoaded) return;
    Kiv::Log("VendelAds Video Forced");
    videoRequested = true;
    videoLoaded = false;
    videoForced = true;
    logEvent(K::VENDEL, K::FORCEDREWARDEDVIDEO, K::REQUESTED);
}

void KivVendelAdsImplementation::ShowInterstitialAd() {
    Kiv::Log("VendelAds Interstitial Show");
    // Reported complete below, before the ad has even shown; only its result tells when it
    // has gone, and the game's audio waits for that.
    engine::Ref<KivVendelAdsImplementation> self(this);
    sdk::vendelAdsSdk().show(videoPlacementString, [self](sdk::ShowResult result) {
        if (auto* adapter = self.get()) {
            Kiv::Log(std::string("Vendel Ads Interstitial ") + sdk::toString(result));
            adapter->adEnded();
        }
    });
    logEvent(K::VENDEL, K::INTERSTITIAL, K::SHOWN);
    // Both flags drop before InterstitialCompleted: a request made from inside that call would
    // otherwise be ignored, or be erased afterwards.
    interstitialRequested = false;
    interstitialLoaded = false;
    if (auto* k = kiv()) k->InterstitialCompleted();
    logEvent(K::VENDEL, K::INTERSTITIAL, K::COMPLETED);
}

void KivVendelAdsImplementation::HandleShowResult(sdk::ShowResult result) {
    if (result == sdk::ShowResult::Finished) {
        Kiv::Log("Vendel Ads Video Completed");
        videoRequested = false;
        videoLoaded = false;
        videoForced = false;
        if (auto* k = kiv()) k->VideoAdCompleted(*this);
        logEvent(K::VENDEL, K::REWARDEDVIDEO, K::COMPLETED);
        // Comes after VideoAdCompleted, so this ad still holds the audio while the completion
        // runs.
        adEnded();
        return;
    }
    // No reward and no completion; only the audio the show paused comes back.
    Kiv::Log(std::string("Vendel Ads Video ") + sdk::toString(result) + " - Audio Resumed");
    adEnded();
}

}  // namespace services
