// Feeds any bytes to the promotion picture check and decode as a downloaded banner. Beyond the
// sanitizers' findings, a picture handed back that breaks the decoder's promises stops the run.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/media/PictureDecode.h"
#include "fuzz/FuzzChecks.h"

using fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    std::string why;
    const engine::PictureCheck check = engine::checkPicture(bytes, &why);
    const engine::TexturePtr picture = engine::decodePicture(bytes, &why);
    if (!check.ok()) {
        require(!picture && !why.empty());
        return 0;
    }
    if (!picture) return 0;  // passed the header check, broken further in
    require(check.type != engine::PictureType::None);
    require(picture->width() == check.width && picture->height() == check.height);
    require(picture->width() <= engine::kMaxBannerPictureWidth && picture->height() <= engine::kMaxBannerPictureHeight);
    require(picture->pixels().size() == static_cast<std::size_t>(picture->width()) * picture->height() * 4);
    return 0;
}
