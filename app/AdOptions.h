#pragma once
// The command-line options of the in-game ads (the desktop build's ad SDK layers):
//   --ad-fill RATE        share of ad loads that fill, 0 to 1 (default 1)
//   --ad-latency SECONDS  seconds from an ad load to its answer, 0 to 60 (default 1)
//   --ad-seed N           seed of the fill decisions (default 1)
//   --ad-banner top|bottom  where the banner strip goes (default bottom)
//   --ad-child-directed true|false  (default true)
// adOptionRows() are rows for the option table (app/Options.h): each checks its value and
// keeps it in AppOptions::settings under its name ("ad-fill", ...); adSettingsFrom() reads
// them back into the ad settings.
#include <vector>

#include "app/Options.h"
#include "services/KivAdNetworks.h"

namespace app {

std::vector<OptionSpec> adOptionRows();

services::KivAdNetworkSettings adSettingsFrom(const AppOptions& options);

}  // namespace app
