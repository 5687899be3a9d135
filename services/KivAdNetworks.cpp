/*
 * Turns named text settings into what ads need at start: the in-game SDK layers and one adapter
 * per table row on the services object.
 */
#include "services/KivAdNetworks.h"

#include "services/KivAdNetworkTable.h"
#include "services/sdk/InGameMediationSdk.h"
#include "services/sdk/InGameVendelAdsSdk.h"

namespace services {

bool KivAdNetworkSettings::set(std::string_view name, std::string_view value, std::string& error) {
    if (name == "ad-banner") {
        if (value == "top") bannerPosition = sdk::BannerPosition::Top;
        else if (value == "bottom") bannerPosition = sdk::BannerPosition::Bottom;
        else {
            // A refused value leaves bannerPosition as it was.
            error = "--ad-banner wants top or bottom";
            return false;
        }
        return true;
    }
    // Other names go to the in-game settings, which also supply the error for them.
    return inGame.set(name, value, error);
}

void installInGameAdLayers(engine::Engine& engine, const KivAdNetworkSettings& settings) {
    sdk::installInGameAds(engine, settings.inGame);
    sdk::installMediationSdk(std::make_unique<sdk::InGameMediationSdk>());
    sdk::installVendelAdsSdk(std::make_unique<sdk::InGameVendelAdsSdk>());
}

void addKivAdNetworks(engine::SceneObject& servicesObject, const KivSettings& settings,
                      const KivAdNetworkSettings& adSettings) {
    // Each row's function picks what it needs from both settings, so a new network needs no change
    // here.
    for (const KivAdNetworkRow& row : kivAdNetworks()) row.add(servicesObject, settings, adSettings);
}

}  // namespace services
