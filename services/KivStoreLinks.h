#pragma once
// Store-page URLs. A URL is only ever built from one of the fixed forms below and a package id
// that passes isPackageId ([A-Za-z0-9_]+ ("." [A-Za-z0-9_]+)+); for anything else there is no
// URL, and the caller logs that and opens nothing.
#include <optional>
#include <string>
#include <string_view>

#include "services/KivSettings.h"

namespace services {

inline constexpr std::string_view kGooglePlayDetails = "market://details?id=";
inline constexpr std::string_view kAmazonDetails = "amzn://apps/android?p=";

// The page of the game `packageId` in the store of `target`, or nullopt when `packageId` is not
// a package id.
std::optional<std::string> storePageUrl(KivAndroidTarget target, std::string_view packageId);

}  // namespace services
