/*
 * Turns the in-game ad options into ad settings in two passes. While the command line is parsed, a
 * row tests its value on a throwaway settings object and keeps the text in AppOptions. At scene
 * building, adSettingsFrom() replays the kept texts into a fresh object, and useInGameAds() hands
 * the result to the ad layers and the adapters.
 */
#include "app/AdOptions.h"

#include <string>

namespace app {

namespace {

// The name must outlive the row, since the lambda holds only a view of it, and must start with two
// dashes: "--ad-fill" is kept under "ad-fill". A repeated option replaces the earlier text.
OptionRow row(std::string_view name, std::string_view valueName, std::string_view help) {
    return {name, valueName, help, [name](AppOptions& o, std::string_view value, std::string& error) {
                const std::string key(name.substr(2));
                services::KivAdNetworkSettings check;
                if (!check.set(key, value, error)) return false;
                o.settings[key] = std::string(value);
                return true;
            }};
}

// The flag is the publisher's setting childDirected: the option overrides it where it stands
// among the --set lines, so the adapters and the ad layers hear the same answer.
OptionRow childDirectedRow() {
    OptionRow r = row("--ad-child-directed", "true|false", "the game is directed at children (default: the settings')");
    // The capture copies the plain check before r.apply is replaced, so the new function calls the
    // old one and not itself.
    r.apply = [check = r.apply](AppOptions& o, std::string_view value, std::string& error) {
        if (!check(o, value, error)) return false;
        o.serviceSettings.push_back("childDirected=" + std::string(value));
        return true;
    };
    return r;
}

}  // namespace

std::vector<OptionRow> adOptionRows() {
    return {row("--ad-fill", "RATE", "share of in-game ad loads that fill, 0 to 1 (default 1)"),
            row("--ad-latency", "SECONDS", "seconds from an ad load to its answer, 0 to 60 (default 1)"),
            row("--ad-seed", "N", "seed of the in-game ads' fill decisions (default 1)"),
            row("--ad-banner", "top|bottom", "where the banner strip goes (default bottom)"), childDirectedRow()};
}

services::KivAdNetworkSettings adSettingsFrom(const AppOptions& options) {
    services::KivAdNetworkSettings settings;
    for (const auto& option : adOptionRows()) {
        const std::string key(option.name.substr(2));
        auto it = options.settings.find(key);
        std::string error;
        // The rows checked the values already; a bad one here keeps the default.
        if (it != options.settings.end()) settings.set(key, it->second, error);
    }
    return settings;
}

void useInGameAds(engine::Engine& engine, const AppOptions& options, const services::KivSettings& settings,
                  services::KivServicesParts& parts) {
    auto ads = adSettingsFrom(options);
    // Must come before the install and the capture below, so that both get the publisher's final
    // answer.
    ads.inGame.childDirected = settings.childDirected;
    services::installInGameAdLayers(engine, ads);
    // Captured by value because the function runs after this one has returned.
    parts.addAdNetworks = [ads](engine::SceneObject& servicesObject, const services::KivSettings& settings) {
        services::addKivAdNetworks(servicesObject, settings, ads);
    };
}

}  // namespace app
