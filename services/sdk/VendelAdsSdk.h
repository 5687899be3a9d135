#pragma once
// The engine vendor's ads SDK layer (interstitials and rewarded videos by placement), as the
// adapter KivVendelAdsImplementation reaches it: these operations, nothing more. It loads its
// placements by itself once initialised; the only way to learn of a load is isReady().
//
// Main thread only; a show's result callback is delivered there, later than the show call.
// The game id is a secret: a layer keeps it in memory and never logs or shows it.
//
// The layer of the current engine: installVendelAdsSdk() puts one in place; otherwise
// vendelAdsSdk() makes the in-game layer (InGameVendelAdsSdk) on first use.
#include <functional>
#include <memory>
#include <string>

namespace services::sdk {

enum class ShowResult { Failed, Skipped, Finished };

class VendelAdsSdk {
public:
    using ResultCallback = std::function<void(ShowResult)>;
    virtual ~VendelAdsSdk() = default;

    virtual void setMetaData(const std::string& category, const std::string& key, const std::string& value) = 0;
    virtual void initialize(const std::string& gameId, bool testMode) = 0;
    virtual bool isReady(const std::string& placementId) = 0;
    // Shows the placement; `onResult` hears how it ended (Failed at once when it is not ready).
    virtual void show(const std::string& placementId, ResultCallback onResult) = 0;
    virtual void show(const std::string& placementId) = 0;
};

const char* toString(ShowResult result);

VendelAdsSdk& vendelAdsSdk();
VendelAdsSdk& installVendelAdsSdk(std::unique_ptr<VendelAdsSdk> layer);

}  // namespace services::sdk
