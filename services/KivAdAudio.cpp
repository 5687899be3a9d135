// The game's audio under full-screen ads: paused from the show of any network's ad until the
// last ad up has ended, however it ended.
//
// The completions of the mediation core resume the audio too, but a completion is not the end
// of an ad: the vendor network reports its interstitial complete the moment it is handed over,
// and a rewarded video earns its reward before it closes. So the audio follows the ads that
// are up, and a completion or the application's resume that comes while one is up waits.
#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/media/AudioMixer.h"
#include "services/KivUtilities.h"

namespace services {

void KivUtilities::FullScreenAdShown(BasicAdNetwork& p_adNetworkImplement) {
    // Only an adapter that reports its ads' ends can hold the audio; another's completion
    // is all there is to go by.
    if (p_adNetworkImplement.ReportsFullScreenAdEnds()) adsShowing_.emplace_back(&p_adNetworkImplement);
    startRoutine(SetSoundOffWithDelay());
}

void KivUtilities::FullScreenAdEnded(BasicAdNetwork& p_adNetworkImplement) {
    auto it = std::find_if(adsShowing_.begin(), adsShowing_.end(),
                           [&](const engine::Ref<BasicAdNetwork>& r) { return r.get() == &p_adNetworkImplement; });
    if (it == adsShowing_.end()) return;  // an end reported twice, or of an ad not shown by the core
    adsShowing_.erase(it);
    startRoutine(SetSoundOnWithDelay());
}

void KivUtilities::update() {
    // An adapter that went away with its ad up never reports the end.
    const auto before = adsShowing_.size();
    std::erase_if(adsShowing_, [](const engine::Ref<BasicAdNetwork>& r) { return !r; });
    if (adsShowing_.size() != before) startRoutine(SetSoundOnWithDelay());
    if (!watchedPromoVideo_.empty()) checkPromoVideoPlay();
}

engine::Routine KivUtilities::SetSoundOffWithDelay() {
    co_await engine::waitSeconds(0.01f);
    engine().get<engine::AudioMixer>().setPaused(true);
}

engine::Routine KivUtilities::SetSoundOnWithDelay() {
    co_await engine::waitSeconds(0.01f);
    if (!fullScreenAdShowing() && !applicationPaused_) engine().get<engine::AudioMixer>().setPaused(false);
}

}  // namespace services
