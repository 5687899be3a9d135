#pragma once
// The vendor ads SDK layer of the desktop build: its ads are the cards of InGameAds.
//   - initialize: from then on every placement it is asked about loads by itself: after the
//     load latency it is ready when the seeded fill says so, else it tries again after
//     max(latency, 1 s). Before initialize nothing is ever ready.
//   - show(placement, callback): a ready rewarded placement ("rewardedVideo") shows the
//     rewarded card: Finished at its end, Skipped on skip; any other placement shows the
//     house-ad card: Finished on close. Not ready, or another card up: Failed on the next
//     frame. The placement then loads its next ad.
//   - show(placement): the same without a result.
// The metadata entry gdpr.consent and the child-directed flag appear in its log line at
// initialisation, with the test mode and whether a game id is set, never the id.
#include <map>
#include <memory>
#include <set>
#include <string>

#include "services/sdk/VendelAdsSdk.h"

namespace services::sdk {

class InGameAds;

class InGameVendelAdsSdk : public VendelAdsSdk {
public:
    std::set<std::string> rewardedPlacements = {"rewardedVideo"};

    void setMetaData(const std::string& category, const std::string& key, const std::string& value) override;
    void initialize(const std::string& gameId, bool testMode) override;
    bool isReady(const std::string& placementId) override;
    void show(const std::string& placementId, ResultCallback onResult) override;
    void show(const std::string& placementId) override { show(placementId, ResultCallback{}); }

private:
    enum class State { Loading, Ready, Waiting };
    InGameAds& ads() const;
    void load(const std::string& placementId);
    std::map<std::string, std::string> metaData_;  // "category.key" -> value
    std::map<std::string, State> placements_;
    bool initialised_ = false;
    std::string gameId_;  // SECRET: never logged
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace services::sdk
