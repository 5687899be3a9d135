/*
 * Each operation is turned into a text line appended to one list, so a test can check both what
 * was asked and in what order. Nothing calls back from here.
 */
#include "services/sdk/FakeMediationSdk.h"

#include <algorithm>

namespace services::sdk {

void FakeMediationSdk::setConsent(bool consent) { calls.push_back(consent ? "setConsent(true)" : "setConsent(false)"); }

void FakeMediationSdk::init(const std::string& appKey) {
    calls.push_back("init");
    // Kept in a list of its own so that the call text stays plain "init" whatever the key.
    initKeys.push_back(appKey);
}

void FakeMediationSdk::validateIntegration() { calls.push_back("validateIntegration"); }

void FakeMediationSdk::onApplicationPause(bool paused) {
    calls.push_back(paused ? "onApplicationPause(true)" : "onApplicationPause(false)");
}

void FakeMediationSdk::loadBanner(BannerSize, BannerPosition position) {
    // The size argument is ignored; the text says Smart for any size.
    calls.push_back(position == BannerPosition::Top ? "loadBanner(Smart, Top)" : "loadBanner(Smart, Bottom)");
}

void FakeMediationSdk::destroyBanner() { calls.push_back("destroyBanner"); }
void FakeMediationSdk::loadInterstitial() { calls.push_back("loadInterstitial"); }
void FakeMediationSdk::showInterstitial() { calls.push_back("showInterstitial"); }
void FakeMediationSdk::showRewardedVideo() { calls.push_back("showRewardedVideo"); }

int FakeMediationSdk::count(const std::string& call) const {
    // Matches the whole text: "setConsent" counts 0 where "setConsent(true)" counts 1.
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

}  // namespace services::sdk
