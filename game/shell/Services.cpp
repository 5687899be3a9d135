#include "game/shell/Services.h"

#if __has_include("services/KivUtilities.h")
#include "services/KivUtilities.h"
#define CUPCAKE_HAS_KIV_UTILITIES 1
#endif

namespace game::services {

#ifdef CUPCAKE_HAS_KIV_UTILITIES
namespace {
::services::KivUtilities* kiv() { return ::services::KivUtilities::Instance(); }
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
void showInterstitialAd(bool rateControlled, std::function<void()> onComplete) {
    if (auto* k = kiv()) k->ShowInterstitialAd(rateControlled, std::move(onComplete));
}
void rateGame(bool rateControlled) {
    if (auto* k = kiv()) k->RateGame(rateControlled);
}
#else
void logScreen(const std::string&) {}
void showCrossPromo() {}
void hideCrossPromo() {}
void showInterstitialAd(bool, std::function<void()>) {}
void rateGame(bool) {}
#endif

}  // namespace game::services
