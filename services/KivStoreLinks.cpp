/*
 * Builds a store link by appending a checked package id to the fixed prefix of the target store.
 */
#include "services/KivStoreLinks.h"

#include "services/KivAdConfiguration.h"

namespace services {

std::optional<std::string> storePageUrl(KivAndroidTarget target, std::string_view packageId) {
    if (!isPackageId(packageId)) return std::nullopt;
    switch (target) {
        case KivAndroidTarget::GooglePlay: return std::string(kGooglePlayDetails) + std::string(packageId);
        case KivAndroidTarget::Amazon: return std::string(kAmazonDetails) + std::string(packageId);
    }
    // Reached only with a target outside the enumeration.
    return std::nullopt;
}

}  // namespace services
