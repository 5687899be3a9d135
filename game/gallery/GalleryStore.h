#pragma once
// The gallery of saved cupcake pictures: PNG files in one folder of the data folder, each with
// a small thumbnail beside it, numbered in the order they were saved.
//
//   gallery/cupcake-000000042.png         the picture as it was on the canvas
//   gallery/cupcake-000000042-thumb.png   the same, at most kThumbnailWidth pixels wide
//
// A picture is written to a hidden temporary file and renamed into place only when it is
// whole, its thumbnail first: a process ended at any moment leaves the gallery as it was or
// with the new picture, never a part of one under a picture's name. The picture's file is what
// makes an entry; a thumbnail without its picture (a save cut short) is not listed and goes at
// the next save, as do temporary files left behind. At most kMaxKept pictures are kept: a save
// that makes one more removes the oldest. Only files named as above are ever read or removed;
// anything else in the folder is left alone.
//
// Plain files and no thread: every call runs on the caller's thread and returns when done.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/media/Texture.h"

namespace engine {
class Log;
}

namespace game {

// Pixels to save, read where they lie: RGBA, row 0 at the bottom, width * height * 4 bytes.
struct GalleryPicture {
    const std::uint8_t* rgba = nullptr;
    int width = 0, height = 0;

    static GalleryPicture of(const engine::Texture& t);  // empty when its bytes do not agree with its size
    bool empty() const { return !rgba || width <= 0 || height <= 0; }
};

struct GalleryEntry {
    std::uint64_t number = 0;         // saving order: higher is newer
    std::filesystem::path picture;    // the whole picture
    std::filesystem::path thumbnail;  // may be missing
};

class GalleryStore {
public:
    static constexpr std::size_t kMaxKept = 60;
    static constexpr int kThumbnailWidth = 240;
    // A saved picture is as large as the window it was eaten in: read back up to an 8K screen.
    static constexpr int kMaxPictureSide = 8192;

    // The folder need not exist yet; `log` (may be null) gets a line for every picture that
    // cannot be read and every save that fails.
    GalleryStore(std::filesystem::path folder, engine::Log* log);

    const std::filesystem::path& folder() const { return folder_; }

    // Saves `picture` (RGBA, row 0 at the bottom) as the newest entry, with its thumbnail, and
    // removes the oldest entries beyond kMaxKept. False, with `error` saying why, when nothing
    // was saved (no folder can be made, the disk is full, an empty picture); the gallery is
    // then as it was.
    bool save(const GalleryPicture& picture, std::string* error = nullptr);
    bool save(const engine::Texture& picture, std::string* error = nullptr) {
        return save(GalleryPicture::of(picture), error);
    }

    // At most `count` entries, newest first, from the file names alone: no picture is opened,
    // however many files the folder holds.
    std::vector<GalleryEntry> newest(std::size_t count = kMaxKept) const;

    // The entry's thumbnail (made from its picture when the thumbnail is missing) or whole
    // picture, row 0 at the bottom; null, with a log line, when the file does not decode.
    engine::TexturePtr loadThumbnail(const GalleryEntry& entry) const;
    engine::TexturePtr loadPicture(const GalleryEntry& entry) const;

    // Removes every entry and leftover of the gallery; false (and `error`) when a file stays.
    bool clear(std::string* error = nullptr);

    // Called with the name of each step of a save as it completes ("thumbnail written",
    // "thumbnail in place", "picture written", "picture in place", "old entries removed"): a
    // way for tests to stop a save between two steps.
    std::function<void(std::string_view step)> onSaveStep;

    // A picture scaled down to at most `maxWidth` pixels wide (an average of the pixels each
    // thumbnail pixel covers); a copy when it is that small already.
    static engine::Texture thumbnailOf(const engine::Texture& picture, int maxWidth);
    static engine::Texture thumbnailOf(const GalleryPicture& picture, int maxWidth);

private:
    struct Listing {
        std::vector<GalleryEntry> entries;             // every picture, oldest first
        std::vector<std::filesystem::path> leftovers;  // temporary files and thumbnails without a picture
        std::uint64_t highest = 0;                     // the highest number any of our names has
    };
    Listing list() const;
    bool writeInPlace(const GalleryPicture& picture, const std::filesystem::path& target, std::string& error);
    void step(std::string_view name) const;
    void logLine(const std::string& text) const;

    std::filesystem::path folder_;
    engine::Log* log_;
};

// The gallery folder of a data folder ("gallery" in it).
std::filesystem::path galleryFolderIn(const std::filesystem::path& dataFolder);

}  // namespace game
