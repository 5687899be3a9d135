/*
 * Keeps a load state for each placement name and shows ready placements as cards of the engine's
 * shared InGameAds. The first isReady for a name after initialize starts its load; answers,
 * retries and shows then move it between Loading, Waiting and Ready. Load callbacks check a weak
 * copy of alive_ before touching the layer, because InGameAds may still hold them after it has
 * gone.
 */
#include "services/sdk/InGameVendelAdsSdk.h"

#include <algorithm>

#include "services/sdk/InGameAds.h"

namespace services::sdk {

namespace {
const char* yesNo(bool b) { return b ? "yes" : "no"; }
}  // namespace

InGameAds& InGameVendelAdsSdk::ads() const { return engine::Engine::current().get<InGameAds>(); }

void InGameVendelAdsSdk::setMetaData(const std::string& category, const std::string& key, const std::string& value) {
    metaData_[category + "." + key] = value;
}

void InGameVendelAdsSdk::initialize(const std::string& gameId, bool testMode) {
    gameId_ = gameId;
    initialised_ = true;
    auto& a = ads();
    auto consent = metaData_.find("gdpr.consent");
    a.log(std::string("vendor ads SDK initialised; gdpr.consent: ") +
          (consent == metaData_.end()  ? "unset"
           : consent->second == "true" ? "true"
                                       : "false") +
          "; child-directed: " + yesNo(a.settings().childDirected) + "; test mode: " + yesNo(testMode) +
          "; game id set: " + yesNo(!gameId_.empty()));
}

void InGameVendelAdsSdk::load(const std::string& placementId) {
    placements_[placementId] = State::Loading;
    std::weak_ptr<char> alive = alive_;
    ads().load([this, alive, placementId](bool filled) {
        if (alive.expired()) return;
        if (filled) {
            placements_[placementId] = State::Ready;
            return;
        }
        placements_[placementId] = State::Waiting;
        ads().later(std::max(1.0, ads().settings().loadLatency), [this, alive, placementId] {
            if (!alive.expired()) load(placementId);
        });
    });
}

bool InGameVendelAdsSdk::isReady(const std::string& placementId) {
    if (!initialised_) return false;
    auto it = placements_.find(placementId);
    if (it == placements_.end()) {
        // Asking is what starts an unknown placement; show does not, and fails for a name that has
        // no state yet.
        load(placementId);
        return false;
    }
    return it->second == State::Ready;
}

void InGameVendelAdsSdk::show(const std::string& placementId, ResultCallback onResult) {
    auto& a = ads();
    std::weak_ptr<char> alive = alive_;
    auto it = placements_.find(placementId);
    if (!initialised_ || it == placements_.end() || it->second != State::Ready || a.cardShowing()) {
        // Captures only the callback, not the layer, so it needs no alive check.
        if (onResult) a.later(0, [onResult] { onResult(ShowResult::Failed); });
        return;
    }
    const bool rewarded = rewardedPlacements.contains(placementId);
    a.showCard(rewarded ? AdCardKind::Rewarded : AdCardKind::Interstitial,
               {.clicked = {}, .ended = [onResult](AdCardEnd end) {
                    // Closed counts as Finished too, which is how a house-ad card ends.
                    if (onResult) onResult(end == AdCardEnd::Skipped ? ShowResult::Skipped : ShowResult::Finished);
                }});
    // Marks the placement Loading at once, so the ad just used cannot be shown again; the next one
    // loads while the card is still up.
    load(placementId);
}

}  // namespace services::sdk
