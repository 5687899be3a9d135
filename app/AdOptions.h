#pragma once
// The command-line options of the in-game ads (the desktop build's ad SDK layers):
//   --ad-fill RATE        share of ad loads that fill, 0 to 1 (default 1)
//   --ad-latency SECONDS  seconds from an ad load to its answer, 0 to 60 (default 1)
//   --ad-seed N           seed of the fill decisions (default 1)
//   --ad-banner top|bottom  where the banner strip goes (default bottom)
//   --ad-child-directed true|false  overrides the publisher setting childDirected (default true)
// adOptionRows() are rows for the option table (app/Options.h): each checks its value and
// keeps it in AppOptions::settings under its name ("ad-fill", ...); adSettingsFrom() reads
// them back into the ad settings; useInGameAds() puts the whole thing in place.
#include <vector>

#include "app/Options.h"
#include "engine/core/Engine.h"
#include "services/KivAdNetworks.h"
#include "services/KivServicesScene.h"

namespace app {

std::vector<OptionRow> adOptionRows();

services::KivAdNetworkSettings adSettingsFrom(const AppOptions& options);

// Installs the in-game ad layers with the options' ad settings as the SDKs of `engine` (the
// current one), and sets parts.addAdNetworks so that services::addKivUtilities adds the two
// adapters (keys from the publisher's settings) to the services object. The layers take the
// child-directed flag from `settings`, as the adapters do (--ad-child-directed is one of its
// overrides: see AppOptions::serviceSettings).
void useInGameAds(engine::Engine& engine, const AppOptions& options, const services::KivSettings& settings,
                  services::KivServicesParts& parts);

}  // namespace app
