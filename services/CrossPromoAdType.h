#pragma once
// The ten placements of the cross-promotion. The name of a banner value is also the name of the
// banner canvas's child that shows the banner at that place.
#include <cstdint>
#include <string_view>

namespace services {

enum class CrossPromoAdType : std::int32_t {
    BannerTopLeft = 0,
    BannerTop = 1,
    BannerTopRight = 2,
    BannerLeft = 3,
    BannerCenter = 4,
    BannerRight = 5,
    BannerBottomLeft = 6,
    BannerBottom = 7,
    BannerBottomRight = 8,
    Video = 9,
};

// "BannerTopLeft" ... "BannerBottomRight", "Video".
const char* toString(CrossPromoAdType type);

// The placement named exactly `name` (letter case counts); any other text gives BannerBottom.
CrossPromoAdType crossPromoAdTypeFromName(std::string_view name);

}  // namespace services
