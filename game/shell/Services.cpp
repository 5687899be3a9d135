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
// Cross-promotion arrives with the remote configuration; until then there is nothing to show.
template <class K>
void callShowCrossPromo(K* k) {
    if constexpr (requires { k->ShowCrossPromo(); }) k->ShowCrossPromo();
}
template <class K>
void callHideCrossPromo(K* k) {
    if constexpr (requires { k->HideCrossPromo(); }) k->HideCrossPromo();
}
void showCrossPromo() {
    if (auto* k = kiv()) callShowCrossPromo(k);
}
void hideCrossPromo() {
    if (auto* k = kiv()) callHideCrossPromo(k);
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
