#pragma once
// The one interface through which the mediation core of KivUtilities reaches every ad network.
//
// An adapter is a component on the same scene object as KivUtilities, derived as
//   class KivIronSourceImplementation : public engine::Behaviour<KivIronSourceImplementation, BasicAdNetwork>
// and names the network of the table (KivAdNetworkTable.h) it stands for with networkId().
// Two adapters count as the same network when they are of the same class.
//
// Contract the mediation core relies on:
//   - InitializeAdNetwork() is called once, by KivUtilities::StartAdNetwork, before any request.
//   - A request starts loading, marks the adapter requested and returns at once; a request
//     while requested does nothing.
//   - When the outcome is known the adapter sets its own flags (success: loaded and not
//     requested; failure: neither) and then calls, on the KivUtilities of its own object,
//     InterstitialLoadSuccess(*this) / InterstitialLoadFailed(*this), respectively
//     VideoAdLoadSuccess(*this) / VideoAdLoadFailed(*this).
//   - A show shows the loaded ad and clears both flags of that kind; the adapter then calls
//     InterstitialCompleted() when the interstitial has closed and VideoAdCompleted(*this) when
//     the player has earned the reward.
//   - The queries report the adapter's own flags.
//   - An adapter whose ReportsFullScreenAdEnds() is true calls FullScreenAdEnded(*this) once
//     for each ad shown, when it has gone however it ended; the game's audio stays paused
//     until then. For any other adapter a completion or the application's resume brings the
//     audio back.
//   - Every step goes to analytics as LogEvent(network constant, ad kind, step) and to Kiv::Log.
//   - An adapter's SDK key is a secret: never logged, shown or stored.
// The base does nothing and answers false to every query: an adapter that overrides nothing is
// idle for both kinds and never reports.
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "services/KivAdNetworkTable.h"

namespace services {

class KivUtilities;

class BasicAdNetwork : public engine::Component {
public:
    virtual void InitializeAdNetwork() {}
    virtual void RequestBanner() {}
    virtual void DestroyBanner() {}
    virtual void RequestInterstitial() {}
    virtual void RequestVideoAd() {}
    virtual void ShowInterstitialAd() {}
    virtual void ShowVideoAd() {}
    virtual void ShowForcedInterstitial() {}
    virtual void ShowForcedVideoAd() {}
    virtual bool IsInterstitialRequested() const { return false; }
    virtual bool IsInterstitialLoaded() const { return false; }
    virtual bool IsVideoAdRequested() const { return false; }
    virtual bool IsVideoAdLoaded() const { return false; }
    virtual bool ReportsFullScreenAdEnds() const { return false; }
    // The network of the table this adapter stands for; none for an adapter outside it.
    virtual std::optional<KivAdNetworkId> networkId() const { return std::nullopt; }

protected:
    // The KivUtilities of this adapter's object, else the current one; nullptr when there is none.
    KivUtilities* kiv() const;
    // One step to analytics: LogEvent(source, kind, step) on kiv(), when there is one.
    void logEvent(const std::string& source, const std::string& kind, const std::string& step) const;
};

// Whether two adapters are of the same class (the same network).
bool sameAdNetwork(const BasicAdNetwork& a, const BasicAdNetwork& b);

}  // namespace services
