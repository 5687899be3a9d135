#pragma once
// Pictures from outside (a downloaded promotion banner, a saved cupcake read back) decoded into
// an engine::Texture with SDL2_image (PictureFiles.h), from memory. Only PNG and JPEG are taken,
// each decoded as the type its header names (never by what the rest of the bytes look like),
// and only up to the bounds the caller names (by default what a banner needs on the largest
// screen the game supports): the type and size are read from the file's own header before
// anything is decoded, so a small file that claims a huge picture is refused without the memory
// it would need.
#include <cstdint>
#include <future>
#include <span>
#include <string>
#include <vector>

#include "engine/media/Texture.h"

namespace engine {

// A banner place is 330 x 110 UI units, and a UI unit is at most 1/768 of the screen's short
// side: on an 8K screen (4320 pixels) that is 1856 x 619 pixels. These bounds leave room for
// that and keep a decoded banner under 8 MB.
inline constexpr int kMaxBannerPictureWidth = 2048, kMaxBannerPictureHeight = 1024;

// The largest picture a caller takes, and what for (said when one is refused).
struct PictureBounds {
    int width = kMaxBannerPictureWidth, height = kMaxBannerPictureHeight;
    const char* purpose = "a banner";
};

enum class PictureType { None, Png, Jpeg };

// What a picture's header says, checked against the bounds.
struct PictureCheck {
    PictureType type = PictureType::None;  // None: refused
    int width = 0, height = 0;
    bool ok() const { return type != PictureType::None; }
};

// The type and size of the picture in `bytes` from its header alone; type None (and `error`,
// when given, says why) for anything that is not a PNG or JPEG header of a usable size, and for
// a PNG whose chunks do not all lie inside `bytes`.
PictureCheck checkPicture(std::span<const std::uint8_t> bytes, std::string* error = nullptr,
                          const PictureBounds& bounds = {});

// The picture in `bytes` as RGBA, row 0 at the bottom, decoded as the type checkPicture finds;
// nullptr (and `error`, when given, says why) when the check refuses it or the decoder cannot
// read it as that type. Safe on any thread.
TexturePtr decodePicture(std::span<const std::uint8_t> bytes, std::string* error = nullptr,
                         const PictureBounds& bounds = {});

// decodePicture on a thread of its own, so no frame waits for it. A step routine waits with
// `co_await decoding;`. Destroying it waits for a decode still running.
class PictureDecoding {
public:
    explicit PictureDecoding(std::vector<std::uint8_t> bytes);
    bool isDone() const;
    // Once done: the picture (null when refused) and why not.
    TexturePtr picture();
    const std::string& error() const { return error_; }

private:
    struct Result {
        TexturePtr picture;
        std::string error;
    };
    std::future<Result> result_;
    std::string error_;
};

}  // namespace engine
