#pragma once
// Pictures from outside (a downloaded promotion banner) decoded into an engine::Texture with
// SDL2_image (PictureFiles.h), from memory. Only PNG and JPEG are taken, and only up to kMaxPictureSide pixels a
// side: the size is read from the file's own header before anything is decoded, so a small
// file that claims a huge picture is refused without the memory it would need.
#include <cstdint>
#include <span>
#include <string>

#include "engine/media/Texture.h"

namespace engine {

inline constexpr int kMaxPictureSide = 4096;

// The picture in `bytes` as RGBA, row 0 at the bottom; nullptr (and `error`, when given, says
// why) for anything that is not a PNG or JPEG picture of a usable size.
TexturePtr decodePicture(std::span<const std::uint8_t> bytes, std::string* error = nullptr);

}  // namespace engine
