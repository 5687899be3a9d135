/*
 * Converts placements to and from their names by scanning one table, so both directions share the
 * same spelling.
 */
#include "services/CrossPromoAdType.h"

#include <array>
#include <utility>

namespace services {

namespace {
// Raise the size together with a new entry: a slot left unfilled would hold a null name, which the
// comparison in crossPromoAdTypeFromName cannot take.
constexpr std::array<std::pair<const char*, CrossPromoAdType>, 10> kNames = {{
    {"BannerTopLeft", CrossPromoAdType::BannerTopLeft},
    {"BannerTop", CrossPromoAdType::BannerTop},
    {"BannerTopRight", CrossPromoAdType::BannerTopRight},
    {"BannerLeft", CrossPromoAdType::BannerLeft},
    {"BannerCenter", CrossPromoAdType::BannerCenter},
    {"BannerRight", CrossPromoAdType::BannerRight},
    {"BannerBottomLeft", CrossPromoAdType::BannerBottomLeft},
    {"BannerBottom", CrossPromoAdType::BannerBottom},
    {"BannerBottomRight", CrossPromoAdType::BannerBottomRight},
    {"Video", CrossPromoAdType::Video},
}};
}  // namespace

const char* toString(CrossPromoAdType type) {
    for (const auto& [name, value] : kNames)
        if (value == type) return name;
    return "?";
}

CrossPromoAdType crossPromoAdTypeFromName(std::string_view name) {
    for (const auto& [text, value] : kNames)
        if (name == text) return value;
    // Also reached by "video" in lower case, which therefore becomes a banner.
    return CrossPromoAdType::BannerBottom;
}

}  // namespace services
