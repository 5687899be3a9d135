/*
 * Decodes PNG and JPEG bytes into a bottom-up RGBA texture in two stages. checkPicture takes type
 * and size from the header, and decodePicture continues only when that passes, so a decoder is
 * never asked for a picture over the bounds. A PNG first tries the direct row reader and falls
 * back to an SDL surface; a JPEG goes to the surface at once. Either way the decoded size must
 * match the header's. PictureDecoding runs the same path through std::async and hands the result
 * over once.
 */
#include "engine/media/PictureDecode.h"

#include <SDL.h>

#include <chrono>
#include <cstring>
#include <optional>

#include "engine/media/PictureFiles.h"

namespace engine {

namespace {

struct Size {
    std::uint32_t width = 0, height = 0;
};

// Reads n bytes, most significant first: 00 00 08 00 gives 2048. The caller must have checked that
// they exist, and n may be at most 4, as v holds 32 bits.
std::uint32_t bigEndian(const std::uint8_t* p, int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
    return v;
}

// PNG: the signature, then the IHDR chunk with width and height.
std::optional<Size> pngSize(std::span<const std::uint8_t> b) {
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 24 bytes cover the signature (8), the chunk's length (4) and name (4), then width and height
    // (4 each). The size test stands first because the comparisons after it read up to byte 15.
    if (b.size() < 24 || std::memcmp(b.data(), kSignature, 8) != 0 || std::memcmp(b.data() + 12, "IHDR", 4) != 0)
        return std::nullopt;
    return Size{bigEndian(b.data() + 16, 4), bigEndian(b.data() + 20, 4)};
}

// Whether every PNG chunk lies inside the file, up to the closing IEND. The decoder's reader
// hands back nothing past the end of the bytes without saying so, so a chunk claiming 2 GB
// would have libpng checksum 2 GB of nothing.
bool pngChunksFit(std::span<const std::uint8_t> b) {
    std::size_t i = 8;
    while (i + 12 <= b.size()) {
        const std::uint32_t length = bigEndian(b.data() + i, 4);
        // Compared by subtraction, which the loop condition keeps from going below zero. In a
        // 100-byte file a chunk at 33 may hold at most 55 data bytes.
        if (length > b.size() - i - 12) return false;
        const bool last = std::memcmp(b.data() + i + 4, "IEND", 4) == 0;
        // The stored length counts the data alone; 12 more bytes hold the length, name and
        // checksum. A 13-byte IHDR at 8 thus puts the next chunk at 33.
        i += 12 + length;
        if (last) return true;
    }
    // The bytes ran out before an IEND chunk. Bytes after an IEND are not looked at.
    return false;
}

// JPEG: the segments up to the first start-of-frame marker, which holds height and width.
std::optional<Size> jpegSize(std::span<const std::uint8_t> b) {
    if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return std::nullopt;
    std::size_t i = 2;
    while (i + 4 <= b.size()) {
        if (b[i] != 0xFF) return std::nullopt;
        const std::uint8_t marker = b[i + 1];
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        const std::uint32_t length = bigEndian(b.data() + i + 2, 2);
        // A segment's length includes its own two bytes, so a smaller value is malformed.
        if (length < 2) return std::nullopt;
        // C4, C8 and CC lie in the same range but do not start a frame, so their bytes must not be
        // read as a size.
        const bool startOfFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            // The loop condition promises only 4 bytes, while the size fields reach byte 8 of the
            // segment. Height is stored before width, hence offset 7 for the width and 5 for the
            // height.
            if (i + 9 > b.size()) return std::nullopt;
            return Size{bigEndian(b.data() + i + 7, 2), bigEndian(b.data() + i + 5, 2)};
        }
        // The two marker bytes are not part of the length: a segment at 2 with length 16 is
        // followed by one at 20.
        i += 2 + length;
    }
    return std::nullopt;
}

// The default PictureCheck it returns has type None, so ok() is false.
PictureCheck refuseCheck(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return {};
}

TexturePtr refuse(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return nullptr;
}

}  // namespace

// The cheap size tests run before the walk over the PNG's chunks. Sizes are compared unsigned, so
// a header value with its top bit set counts as huge, not negative, and is refused before the
// casts to int. On success `error` is left untouched.
PictureCheck checkPicture(std::span<const std::uint8_t> bytes, std::string* error, const PictureBounds& bounds) {
    PictureType type = PictureType::Png;
    auto size = pngSize(bytes);
    if (!size) {
        type = PictureType::Jpeg;
        size = jpegSize(bytes);
    }
    if (!size) return refuseCheck(error, "not a PNG or JPEG picture");
    const std::string dimensions = std::to_string(size->width) + "x" + std::to_string(size->height);
    if (size->width == 0 || size->height == 0) return refuseCheck(error, "picture of unusable size " + dimensions);
    if (size->width > static_cast<std::uint32_t>(bounds.width) ||
        size->height > static_cast<std::uint32_t>(bounds.height))
        return refuseCheck(error, "picture of " + dimensions + " is larger than " + bounds.purpose +
                                      " needs (at most " + std::to_string(bounds.width) + "x" +
                                      std::to_string(bounds.height) + ")");
    if (type == PictureType::Png && !pngChunksFit(bytes))
        return refuseCheck(error, "broken PNG picture: its chunks do not end with IEND inside the file");
    return {type, static_cast<int>(size->width), static_cast<int>(size->height)};
}

TexturePtr decodePicture(std::span<const std::uint8_t> bytes, std::string* error, const PictureBounds& bounds) {
    const PictureCheck check = checkPicture(bytes, error, bounds);
    if (!check.ok()) return nullptr;
    if (check.type == PictureType::Png) {
        // A saved cupcake's kind of PNG is read straight into the texture's rows.
        std::vector<std::uint8_t> rgba;
        int w = 0, h = 0;
        std::string why;
        // Three outcomes: below zero ends the decode, above zero means `rgba` holds finished rows,
        // and zero falls through to the surface path below.
        const int read = readRgbaPng(bytes.data(), bytes.size(), rgba, w, h, why);
        if (read < 0) return refuse(error, "cannot decode: " + why);
        if (read > 0) {
            if (w != check.width || h != check.height) return refuse(error, "picture size differs from its header");
            auto texture = std::make_shared<Texture>();
            texture->adoptPixels(std::move(rgba), w, h);
            return texture;
        }
    }

    // SDL reads these bytes in place, so they must stay alive until the load returns.
    // loadPictureFile closes `rw` even on failure, so it is not closed here.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return refuse(error, std::string("cannot read the bytes: ") + SDL_GetError());
    std::string why;
    SDL_Surface* loaded =
        loadPictureFile(rw, check.type == PictureType::Png ? PictureFileType::Png : PictureFileType::Jpeg, why);
    if (!loaded) return refuse(error, "cannot decode: " + why);
    // A PNG with alpha arrives as RGBA already; only other layouts pay for a conversion.
    SDL_Surface* rgba = loaded;
    // The source surface is freed whether or not the conversion worked, which leaves one surface
    // to free on the paths below.
    if (loaded->format->format != SDL_PIXELFORMAT_RGBA32) {
        rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        if (!rgba) return refuse(error, std::string("cannot convert to RGBA: ") + SDL_GetError());
    }
    if (rgba->w != check.width || rgba->h != check.height) {
        SDL_FreeSurface(rgba);
        return refuse(error, "picture size differs from its header");
    }

    auto texture = std::make_shared<Texture>(rgba->w, rgba->h);
    // A surface's pitch can exceed width * 4 because of padding, so rows are copied one by one.
    // With height 3, surface row 0 goes to texture row 2.
    const std::size_t row = static_cast<std::size_t>(rgba->w) * 4;
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y)  // SDL keeps the top row first; the texture the bottom one
        std::memcpy(texture->pixels().data() + static_cast<std::size_t>(rgba->h - 1 - y) * row,
                    static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch, row);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    texture->markChanged();
    return texture;
}

namespace {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
// A build without threads (the browser's) decodes when the picture is asked for.
constexpr std::launch kDecodeLaunch = std::launch::deferred;
#else
constexpr std::launch kDecodeLaunch = std::launch::async;
#endif
}  // namespace

// The bytes move into the task, so the caller's buffer need not outlive this call. The decode uses
// the default banner bounds.
PictureDecoding::PictureDecoding(std::vector<std::uint8_t> bytes)
    : result_(std::async(kDecodeLaunch, [bytes = std::move(bytes)] {
          Result r;
          r.picture = decodePicture(bytes, &r.error);
          return r;
      })) {}

// Polls without blocking. A deferred task counts as done, since it runs only when picture() asks
// for it and a waiter would otherwise wait forever. A result already taken counts as done too.
bool PictureDecoding::isDone() const {
    if (!result_.valid()) return true;
    const std::future_status status = result_.wait_for(std::chrono::seconds(0));
    return status == std::future_status::ready || status == std::future_status::deferred;
}

// get() blocks while the decode runs, or performs a deferred one here, and empties the future. A
// second call therefore returns null and keeps the first call's error, which is filled in only
// here.
TexturePtr PictureDecoding::picture() {
    if (!result_.valid()) return nullptr;
    Result r = result_.get();
    error_ = std::move(r.error);
    return std::move(r.picture);
}

}  // namespace engine
