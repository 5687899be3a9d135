#pragma once
// The game's calls into the publisher-services library, all through KivUtilities. Each does
// nothing when the services object is not in the scene (a test of one screen, say), so a
// screen never depends on ads or analytics being there.
#include <functional>
#include <string>

namespace game::services {

// Reports a screen view ("Screen_MainMenu").
void logScreen(const std::string& screenName);
void showCrossPromo();
void hideCrossPromo();
// Asks for an interstitial; with rate control it is refused until the minimum gap has passed.
void showInterstitialAd(bool rateControlled, std::function<void()> onComplete = {});
// The rating prompt of the services library; with rate control it opens the store page on
// every tenth request only.
void rateGame(bool rateControlled);

}  // namespace game::services
