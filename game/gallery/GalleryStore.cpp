/*
 * Keeps saved pictures as numbered PNG files, with the folder itself as the only index: list()
 * parses the file names each time, and newest(), save() and clear() work from its result. save()
 * lists first, takes the next number, builds a thumbnail in memory and passes thumbnail and
 * picture in turn to writeInPlace(), then prunes from the listing taken before the write. Reading
 * goes through readBytes() and the decoder, with the whole picture as the fallback for a
 * thumbnail. pictureName() and parseName() must change together, or existing pictures vanish from
 * the listing.
 */
#include "game/gallery/GalleryStore.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <optional>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/media/PictureDecode.h"
#include "engine/media/PictureFiles.h"

namespace game {

namespace {

constexpr std::string_view kPrefix = "cupcake-";
constexpr std::string_view kPictureEnd = ".png";
constexpr std::string_view kThumbnailEnd = "-thumb.png";
// writeInPlace() makes a temporary name from a dot, the final name and kTempEnd, so this must
// remain a dot followed by kPrefix for list() to recognise leftovers.
constexpr std::string_view kTempStart = ".cupcake-";
constexpr std::string_view kTempEnd = ".part";
constexpr int kNumberDigits = 9;

std::string pictureName(std::uint64_t number, bool thumbnail) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%0*llu", kNumberDigits, static_cast<unsigned long long>(number));
    return std::string(kPrefix) + digits + std::string(thumbnail ? kThumbnailEnd : kPictureEnd);
}

// The number of a name made by pictureName, and whether it is a thumbnail's.
std::optional<std::pair<std::uint64_t, bool>> parseName(std::string_view name) {
    if (!name.starts_with(kPrefix)) return std::nullopt;
    name.remove_prefix(kPrefix.size());
    bool thumbnail = false;
    // The thumbnail ending is tested first because it also ends in ".png"; the other way round,
    // "000000042-thumb" would be left over and rejected as a number.
    if (name.ends_with(kThumbnailEnd)) {
        thumbnail = true;
        name.remove_suffix(kThumbnailEnd.size());
    } else if (name.ends_with(kPictureEnd)) {
        name.remove_suffix(kPictureEnd.size());
    } else {
        return std::nullopt;
    }
    std::uint64_t number = 0;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), number);
    // The digits must fill the whole remainder, so "cupcake-42b.png" and a number too large for 64
    // bits are both refused, and list() passes over such a file.
    if (ec != std::errc() || end != name.data() + name.size() || name.empty()) return std::nullopt;
    return std::pair{number, thumbnail};
}

std::optional<std::vector<std::uint8_t>> readBytes(const std::filesystem::path& file) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[64 * 1024];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    // fread() returns 0 both at the end and on an error, so the error flag is read before the file
    // is closed; a half-read file counts as unreadable.
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return std::nullopt;
    return bytes;
}

}  // namespace

std::filesystem::path galleryFolderIn(const std::filesystem::path& dataFolder) { return dataFolder / "gallery"; }

// The result points into the texture's own bytes and owns nothing, so the texture must outlive it
// and its pixels must not be reallocated meanwhile.
GalleryPicture GalleryPicture::of(const engine::Texture& t) {
    const auto& bytes = t.pixels();
    if (t.width() <= 0 || t.height() <= 0 ||
        bytes.size() != static_cast<std::size_t>(t.width()) * static_cast<std::size_t>(t.height()) * 4)
        return {};
    return {bytes.data(), t.width(), t.height()};
}

GalleryStore::GalleryStore(std::filesystem::path folder, engine::Log* log) : folder_(std::move(folder)), log_(log) {}

void GalleryStore::step(std::string_view name) const {
    if (onSaveStep) onSaveStep(name);
}

void GalleryStore::logLine(const std::string& text) const {
    if (log_) log_->warning(text);
}

// A folder that does not exist or cannot be opened gives an empty listing with highest 0, so the
// first save gets number 1.
GalleryStore::Listing GalleryStore::list() const {
    Listing out;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder_, ec);
    if (ec) return out;
    // Directory order is unspecified. The maps sort by number, which brings the entries out oldest
    // first, and the pairing waits until the names have been read because a thumbnail may be met
    // before its picture.
    std::map<std::uint64_t, GalleryEntry> byNumber;
    std::map<std::uint64_t, std::filesystem::path> thumbnails;
    for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        const std::string name = it->path().filename().string();
        if (name.starts_with(kTempStart) && name.ends_with(kTempEnd)) {
            out.leftovers.push_back(it->path());
            continue;
        }
        const auto parsed = parseName(name);
        if (!parsed) continue;
        out.highest = std::max(out.highest, parsed->first);
        if (parsed->second) thumbnails[parsed->first] = it->path();
        else byNumber[parsed->first] = {parsed->first, it->path(), {}};
    }
    for (auto& [number, thumbnail] : thumbnails) {
        auto entry = byNumber.find(number);
        if (entry == byNumber.end()) out.leftovers.push_back(thumbnail);
        else entry->second.thumbnail = thumbnail;
    }
    out.entries.reserve(byNumber.size());
    for (auto& [number, entry] : byNumber) out.entries.push_back(std::move(entry));
    return out;
}

std::vector<GalleryEntry> GalleryStore::newest(std::size_t count) const {
    std::vector<GalleryEntry> entries = list().entries;
    std::reverse(entries.begin(), entries.end());
    if (entries.size() > count) entries.resize(count);
    return entries;
}

bool GalleryStore::writeInPlace(const GalleryPicture& picture, const std::filesystem::path& target,
                                std::string& error) {
    // In the same folder as the target, which keeps the rename within one file system. For number
    // 42 the name is ".cupcake-000000042.png.part", which list() reports as a leftover if the
    // process ends before the rename.
    const std::filesystem::path temp =
        folder_ / (std::string(".") + target.filename().string() + std::string(kTempEnd));
    std::error_code ec;
    if (!engine::savePngPixels(picture.rgba, picture.width, picture.height, temp, error)) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    step(target.filename().string().ends_with(kThumbnailEnd) ? "thumbnail written" : "picture written");
    // Renamed only when whole, so the name never stands for a part of a picture. No sync to
    // the disk: a picture is saved inside a frame, and a process ended at any moment still
    // leaves the old gallery or the new one.
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        error = "cannot put " + target.filename().string() + " in place: " + ec.message();
        std::filesystem::remove(temp, ec);
        return false;
    }
    step(target.filename().string().ends_with(kThumbnailEnd) ? "thumbnail in place" : "picture in place");
    return true;
}

bool GalleryStore::save(const GalleryPicture& picture, std::string* error) {
    std::string why;
    auto fail = [&](std::string text) {
        logLine("Gallery: the picture was not saved: " + text);
        if (error) *error = std::move(text);
        return false;
    };
    if (picture.empty()) return fail("there is no picture");
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec || !std::filesystem::is_directory(folder_, ec))
        return fail("the folder " + folder_.string() + " cannot be made" + (ec ? " (" + ec.message() + ")" : ""));

    // Taken before anything is written: the new files are in neither of its lists, so the clean-up
    // below works on older files alone.
    Listing before = list();
    // Past every number in the folder, a lone thumbnail's too: it is removed below.
    const std::uint64_t number = before.highest + 1;
    const std::filesystem::path picturePath = folder_ / pictureName(number, false);
    const std::filesystem::path thumbnailPath = folder_ / pictureName(number, true);
    // Must live until the call below returns, as GalleryPicture::of() only points into it.
    const engine::Texture thumbnail = thumbnailOf(picture, kThumbnailWidth);
    if (!writeInPlace(GalleryPicture::of(thumbnail), thumbnailPath, why)) return fail(why);
    if (!writeInPlace(picture, picturePath, why)) {
        std::filesystem::remove(thumbnailPath, ec);
        return fail(why);
    }

    // The new picture is in; now the oldest beyond the limit and what earlier saves left.
    std::size_t total = before.entries.size() + 1;
    // Entries run oldest first. With 60 already kept, total starts at 61, one entry goes and the
    // loop stops at 60. A removal that fails does not fail the save, since the new picture is
    // already in place; the next save lists that file again and retries.
    for (const GalleryEntry& old : before.entries) {
        if (total <= kMaxKept) break;
        // The picture goes first, so a save cut short here leaves a thumbnail that the next
        // save removes, never a listed picture without its file.
        std::filesystem::remove(old.picture, ec);
        if (!old.thumbnail.empty()) std::filesystem::remove(old.thumbnail, ec);
        --total;
    }
    for (const auto& leftover : before.leftovers) std::filesystem::remove(leftover, ec);
    step("old entries removed");
    return true;
}

namespace {
constexpr engine::PictureBounds kSavedPicture{GalleryStore::kMaxPictureSide, GalleryStore::kMaxPictureSide,
                                              "a saved cupcake"};
}  // namespace

engine::TexturePtr GalleryStore::loadPicture(const GalleryEntry& entry) const {
    const auto bytes = readBytes(entry.picture);
    std::string why = "cannot be read";
    engine::TexturePtr picture = bytes ? engine::decodePicture(*bytes, &why, kSavedPicture) : nullptr;
    if (!picture) logLine("Gallery: skipped " + entry.picture.filename().string() + ": " + why);
    return picture;
}

// A thumbnail that is missing, unreadable or undecodable is computed from the whole picture, and
// only when that fails too is the result null. The computed one is not written back, so it is made
// again at the next load.
engine::TexturePtr GalleryStore::loadThumbnail(const GalleryEntry& entry) const {
    if (!entry.thumbnail.empty()) {
        if (const auto bytes = readBytes(entry.thumbnail)) {
            std::string why;
            if (engine::TexturePtr thumbnail = engine::decodePicture(*bytes, &why, kSavedPicture)) return thumbnail;
            logLine("Gallery: the thumbnail " + entry.thumbnail.filename().string() + " does not decode (" + why +
                    "); made again from its picture");
        }
    }
    engine::TexturePtr picture = loadPicture(entry);
    if (!picture) return nullptr;
    return std::make_shared<engine::Texture>(thumbnailOf(*picture, kThumbnailWidth));
}

bool GalleryStore::clear(std::string* error) {
    const Listing all = list();
    std::error_code ec;
    bool ok = true;
    // A failure does not stop the loops: the other files are still tried, and `error` ends up
    // naming the last one that stayed. A file already gone is no error to
    // std::filesystem::remove().
    auto remove = [&](const std::filesystem::path& file) {
        std::filesystem::remove(file, ec);
        if (ec) {
            ok = false;
            if (error) *error = "cannot remove " + file.filename().string() + ": " + ec.message();
        }
    };
    for (const GalleryEntry& entry : all.entries) {
        remove(entry.picture);
        if (!entry.thumbnail.empty()) remove(entry.thumbnail);
    }
    for (const auto& leftover : all.leftovers) remove(leftover);
    if (!ok && log_) log_->warning("Gallery: not every picture could be removed");
    return ok;
}

engine::Texture GalleryStore::thumbnailOf(const engine::Texture& picture, int maxWidth) {
    if (picture.width() <= maxWidth || maxWidth <= 0 || picture.height() <= 0) return picture;
    return thumbnailOf(GalleryPicture::of(picture), maxWidth);
}

engine::Texture GalleryStore::thumbnailOf(const GalleryPicture& picture, int maxWidth) {
    const int w = picture.width, h = picture.height;
    if (picture.empty()) return {};
    if (w <= maxWidth || maxWidth <= 0) {
        engine::Texture copy;
        copy.setPixels(picture.rgba, w, h);
        return copy;
    }
    const int tw = maxWidth;
    // Keeps the shape, rounded to the nearest row and never below one: 1024 x 768 at width 240
    // gives (768 * 240 + 512) / 1024 = 180. The product is 64-bit because it is formed before the
    // division.
    const int th = std::max(1, static_cast<int>((static_cast<long long>(h) * tw + w / 2) / w));
    engine::Texture out(tw, th);
    const std::uint8_t* src = picture.rgba;
    std::uint8_t* dst = out.pixels().data();
    for (int ty = 0; ty < th; ++ty) {
        const int y0 = static_cast<int>(static_cast<long long>(ty) * h / th);
        const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<long long>(ty + 1) * h / th));
        for (int tx = 0; tx < tw; ++tx) {
            // A block ends where its neighbour begins, so no source pixel is skipped or counted
            // twice. From 1024 to 240 the first columns cover pixels 0-3, 4-7, 8-11 and 12-16. The
            // lower bound of x0 + 1 keeps a block from being empty, which would make `count` zero.
            const int x0 = static_cast<int>(static_cast<long long>(tx) * w / tw);
            const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<long long>(tx + 1) * w / tw));
            // Colours weighted by their alpha, so a bitten (clear) pixel does not darken its
            // neighbours.
            unsigned long long sum[4] = {0, 0, 0, 0};
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const std::uint8_t* p = src + (static_cast<std::size_t>(y) * w + x) * 4;
                    for (int c = 0; c < 3; ++c) sum[c] += static_cast<unsigned long long>(p[c]) * p[3];
                    sum[3] += p[3];
                }
            const unsigned long long count =
                static_cast<unsigned long long>(y1 - y0) * static_cast<unsigned long long>(x1 - x0);
            std::uint8_t* q = dst + (static_cast<std::size_t>(ty) * tw + tx) * 4;
            // Adding half the divisor rounds to nearest. An opaque pixel of red 200 beside a clear
            // one gives (200 * 255 + 127) / 255 = 200, not a darkened 100, and alpha (255 + 1) / 2
            // = 128. A wholly clear block has sum[3] = 0 and gets zeros instead of a division by
            // zero.
            for (int c = 0; c < 3; ++c) q[c] = sum[3] ? static_cast<std::uint8_t>((sum[c] + sum[3] / 2) / sum[3]) : 0;
            q[3] = static_cast<std::uint8_t>((sum[3] + count / 2) / count);
        }
    }
    out.markChanged();
    return out;
}

}  // namespace game
