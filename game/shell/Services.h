#pragma once
// The game's calls into the publisher-services library, all through KivUtilities. Each does
// nothing when the services object is not in the scene (a test of one screen, say), so a
// screen never depends on ads or analytics being there.
#include <functional>
#include <string>

namespace game::publisher {

// Reports a screen view ("Screen_MainMenu").
void logScreen(const std::string& screenName);
void showCrossPromo();
void hideCrossPromo();
// Asks for an interstitial; with rate control it is refused until the minimum gap has passed.
void showInterstitialAd(bool rateControlled, std::function<void()> onComplete = {});
// The rating prompt of the services library; with rate control it opens the store page on
// every tenth request only.
void rateGame(bool rateControlled);

// The parent's stored consent to analytics (false without the services object).
bool consentGiven();
// Withdrawing stops analytics and deletes the events waiting on the device; granting stores
// consent and starts analytics. Neither asks the gate: the parents' corner is behind it.
void withdrawConsent();
void grantConsent();
// This build's version ("1.0.0"); empty without the services object.
std::string gameVersion();
// The publisher's privacy-policy page for this game's domain, or empty when none is set.
std::string privacyPolicyPage();
// The game's own privacy policy, which the services show when the publisher's page is not set:
// `show` puts it up and says whether it could. Kept by the engine, so it holds whether or not the
// services object is there yet.
void showPrivacyPolicyWith(std::function<bool()> show);

}  // namespace game::publisher
