#pragma once
// A scriptable mediation SDK layer for tests: it records every operation it is asked for and
// fires nothing by itself; the test fires any event of `events`, in any order, at any time.
#include <string>
#include <vector>

#include "services/sdk/MediationSdk.h"

namespace services::sdk {

class FakeMediationSdk : public MediationSdk {
public:
    void setConsent(bool consent) override;
    void init(const std::string& appKey) override;
    void validateIntegration() override;
    void onApplicationPause(bool paused) override;
    void loadBanner(BannerSize size, BannerPosition position) override;
    void destroyBanner() override;
    void loadInterstitial() override;
    void showInterstitial() override;
    void showRewardedVideo() override;

    // The operations received, in order: "setConsent(true)", "init", "validateIntegration",
    // "onApplicationPause(false)", "loadBanner(Smart, Bottom)", "destroyBanner",
    // "loadInterstitial", "showInterstitial", "showRewardedVideo". The key is kept apart.
    std::vector<std::string> calls;
    std::vector<std::string> initKeys;  // the key of each init
    int count(const std::string& call) const;
};

}  // namespace services::sdk
