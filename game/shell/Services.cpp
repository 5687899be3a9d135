/*
 * Forwards the game's calls to the KivUtilities instance, looked up anew for each call so that no
 * pointer is kept here. Without an instance, queries return false or an empty string.
 */
#include "game/shell/Services.h"

#include "services/KivUtilities.h"

namespace game::publisher {

namespace {
services::KivUtilities* kiv() { return services::KivUtilities::Instance(); }
}  // namespace

void logScreen(const std::string& screenName) {
    if (auto* k = kiv()) k->LogScreen(screenName);
}
void showCrossPromo() {
    if (auto* k = kiv()) k->ShowCrossPromo();
}
void hideCrossPromo() {
    if (auto* k = kiv()) k->HideCrossPromo();
}
// Without the services object onComplete is dropped uncalled, so a caller must not depend on it to
// go on.
void showInterstitialAd(bool rateControlled, std::function<void()> onComplete) {
    if (auto* k = kiv()) k->ShowInterstitialAd(rateControlled, std::move(onComplete));
}
void rateGame(bool rateControlled) {
    if (auto* k = kiv()) k->RateGame(rateControlled);
}

bool consentGiven() {
    auto* k = kiv();
    return k && k->USERCONSENT();
}
void withdrawConsent() {
    if (auto* k = kiv()) k->ConsentWithdrawn();
}
void grantConsent() {
    if (auto* k = kiv()) k->ConsentGranted();
}
std::string gameVersion() {
    auto* k = kiv();
    return k ? k->gameVersion : std::string();
}
std::string privacyPolicyPage() {
    auto* k = kiv();
    return k ? k->privacyPolicyPage() : std::string();
}
// Goes through a static member instead of kiv(), so a view can register before the services object
// exists.
void showPrivacyPolicyWith(std::function<bool()> show) {
    services::KivUtilities::SetInGamePrivacyPolicy(std::move(show));
}

}  // namespace game::publisher
