#pragma once
// The ad networks of a game's services object (the rows of KivAdNetworkTable.h) and the SDK
// layers they run on.
//
//   auto ads = services::KivAdNetworkSettings{};           // or read from the command line
//   services::installInGameAdLayers(engine, ads);          // the desktop build's SDKs
//   services::KivServicesParts parts;
//   parts.addAdNetworks = [ads](engine::SceneObject& o, const services::KivSettings& s) {
//       services::addKivAdNetworks(o, s, ads);
//   };
//   services::addKivUtilities(scene, settings, parts);
//
// The adapters get their keys from the publisher's settings (ironSourceAppKey, vendelGameId,
// vendelTestMode); the keys are secrets and are not logged.
#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "services/KivSettings.h"
#include "services/sdk/InGameAds.h"
#include "services/sdk/MediationSdk.h"

namespace services {

struct KivAdNetworkSettings {
    sdk::BannerPosition bannerPosition = sdk::BannerPosition::Bottom;
    sdk::InGameAdsSettings inGame;  // fill, latency, seed, child-directed, card timings

    // One setting from text: "ad-banner" (top or bottom) or one of InGameAdsSettings::set.
    // False with `error` set when the name is unknown or the value refused.
    bool set(std::string_view name, std::string_view value, std::string& error);
};

// Puts the in-game layers in place as the current engine's mediation and vendor ads SDKs,
// with `settings.inGame`.
void installInGameAdLayers(engine::Engine& engine, const KivAdNetworkSettings& settings);

// Adds the adapter of every network of the table (KivIronSourceImplementation, then
// KivVendelAdsImplementation), in table order, to the services object, before it wakes.
void addKivAdNetworks(engine::SceneObject& servicesObject, const KivSettings& settings,
                      const KivAdNetworkSettings& adSettings = {});

}  // namespace services
