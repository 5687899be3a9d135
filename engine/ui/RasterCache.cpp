/*
 * Keeps drawn rasters on disk, one file for each picture path and pixel size. put only queues a
 * copy in pending_; flush writes the queue out, and trim then deletes the oldest files if the
 * folder is over its limit. find returns an entry only when its header, path, SVG stamp and
 * checksum agree with what is asked for, and treats anything else as a miss. The first write
 * failure sets failed_, which stops put and flush but leaves find working.
 */
#include "engine/ui/RasterCache.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

namespace ui {

namespace {

constexpr char kMagic[8] = {'C', 'U', 'P', 'R', 'S', 'T', '0', '1'};
// Bounds the pixel buffer too: 8192 x 8192 x 4 bytes is 256 MiB.
constexpr int kMaxSide = 8192;

// Written and read as raw memory, followed by the path's bytes and then the pixels. A change to
// this layout needs a different kMagic, or find would read older entries with the wrong fields.
struct Header {
    char magic[8];
    std::uint32_t pathLength, width, height, reserved;
    std::uint64_t fileSize;
    std::int64_t fileTime;
    std::uint64_t checksum;
};

// Word-wise so that checking a screen-sized raster costs well under a millisecond; any
// truncation or flipped byte still changes it.
std::uint64_t checksum(const std::vector<std::uint8_t>& bytes) {
    // The length is mixed in first, so buffers of zero bytes but different lengths start from
    // different values.
    std::uint64_t h = 0xcbf29ce484222325ull ^ bytes.size();
    const std::size_t words = bytes.size() / 8;
    for (std::size_t i = 0; i < words; ++i) {
        std::uint64_t w;
        // Copying avoids reading a 64-bit word through a pointer to bytes, which the aliasing
        // rules forbid.
        std::memcpy(&w, bytes.data() + 8 * i, 8);
        h = (h ^ w) * 0x100000001b3ull;
        // Multiplication carries changes only towards higher bits; this shift brings them back
        // down before the next word.
        h ^= h >> 29;
    }
    for (std::size_t i = words * 8; i < bytes.size(); ++i) h = (h ^ bytes[i]) * 0x100000001b3ull;
    return h;
}

// Serves only to build a file name. Two paths with the same hash would share a file, and the full
// path stored in the entry lets find tell them apart.
std::uint64_t nameHash(const std::string& text) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : text) h = (h ^ c) * 0x100000001b3ull;
    return h;
}

// The SVG file's size and modification time, or nullopt when it cannot be read.
std::optional<std::pair<std::uint64_t, std::int64_t>> stamp(const std::filesystem::path& file) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) return std::nullopt;
    const auto time = std::filesystem::last_write_time(file, ec);
    if (ec) return std::nullopt;
    return std::make_pair(static_cast<std::uint64_t>(size), static_cast<std::int64_t>(time.time_since_epoch().count()));
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

RasterCache::RasterCache(std::filesystem::path folder, engine::Log& log, std::uintmax_t maxBytes)
    : folder_(std::move(folder)), log_(log), maxBytes_(maxBytes) {}

std::filesystem::path RasterCache::entryFile(const std::string& resourcePath, int width, int height) const {
    // At most 45 characters and the terminator: 16 hex digits, a dash, two numbers of up to ten
    // digits, an "x" and ".raster".
    char name[48];
    std::snprintf(name, sizeof name, "%016llx-%dx%d.raster",
                  static_cast<unsigned long long>(nameHash(resourcePath)), width, height);
    return folder_ / name;
}

std::optional<RasterImage> RasterCache::find(const std::string& resourcePath, const std::filesystem::path& svgFile,
                                             int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return std::nullopt;
    const auto now = stamp(svgFile);
    if (!now) return std::nullopt;
    File f(std::fopen(entryFile(resourcePath, width, height).c_str(), "rb"));
    if (!f) return std::nullopt;
    Header h{};
    // The path length is compared before it sizes the string below, so a damaged header cannot
    // cause a huge allocation.
    if (std::fread(&h, sizeof h, 1, f.get()) != 1 || std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 ||
        h.width != static_cast<std::uint32_t>(width) || h.height != static_cast<std::uint32_t>(height) ||
        h.fileSize != now->first || h.fileTime != now->second || h.pathLength != resourcePath.size())
        return std::nullopt;
    std::string path(h.pathLength, '\0');
    if (std::fread(path.data(), 1, path.size(), f.get()) != path.size() || path != resourcePath) return std::nullopt;
    RasterImage image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    if (std::fread(image.rgba.data(), 1, image.rgba.size(), f.get()) != image.rgba.size()) return std::nullopt;
    // Bytes left over after the pixels also make the entry a miss.
    if (std::fgetc(f.get()) != EOF || checksum(image.rgba) != h.checksum) return std::nullopt;
    return image;
}

void RasterCache::put(const std::string& resourcePath, const std::filesystem::path& svgFile, const RasterImage& image) {
    if (failed_ || image.width <= 0 || image.height <= 0 || image.width > kMaxSide || image.height > kMaxSide) return;
    // The stamp is taken now, not at flush. If the SVG is edited in between, the entry carries the
    // old stamp and find passes over it.
    const auto now = stamp(svgFile);
    if (!now) return;
    pending_.push_back(Pending{resourcePath, now->first, now->second, image});
}

// Logs the first failure only; later ones return early.
void RasterCache::fail(const std::string& what) {
    if (failed_) return;
    failed_ = true;
    log_.warning("Raster cache: " + what + "; art is drawn afresh at each start.");
}

// Writes a temporary file beside the target and renames it into place, so a reader finds the
// previous entry or the complete new one, not a half-written file. The process id keeps two
// running programs from sharing a temporary file.
bool RasterCache::write(const Pending& e) {
    const auto target = entryFile(e.resourcePath, e.image.width, e.image.height);
    auto temp = target;
    temp += ".tmp" + std::to_string(::getpid());
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.pathLength = static_cast<std::uint32_t>(e.resourcePath.size());
    h.width = static_cast<std::uint32_t>(e.image.width);
    h.height = static_cast<std::uint32_t>(e.image.height);
    h.fileSize = e.fileSize;
    h.fileTime = e.fileTime;
    h.checksum = checksum(e.image.rgba);
    bool ok = false;
    {
        File f(std::fopen(temp.c_str(), "wb"));
        if (!f) {
            fail("the folder " + folder_.string() + " cannot be written (" + std::strerror(errno) + ")");
            return false;
        }
        ok = std::fwrite(&h, sizeof h, 1, f.get()) == 1 &&
             std::fwrite(e.resourcePath.data(), 1, e.resourcePath.size(), f.get()) == e.resourcePath.size() &&
             std::fwrite(e.image.rgba.data(), 1, e.image.rgba.size(), f.get()) == e.image.rgba.size();
        // Buffered data may fail to reach the disk only at the close, so its result counts.
        // Closing comes first in the expression so that it happens even after a failed write, and
        // release() keeps FileCloser from closing again.
        ok = std::fclose(f.release()) == 0 && ok;
    }
    std::error_code ec;
    if (ok) std::filesystem::rename(temp, target, ec);
    if (!ok || ec) {
        std::filesystem::remove(temp, ec);
        fail("an entry cannot be written to " + folder_.string() + (ok ? " (" + ec.message() + ")" : std::string()));
        return false;
    }
    return true;
}

void RasterCache::flush() {
    if (pending_.empty()) return;
    // The queue is emptied before anything can fail, so images that cannot be written do not pile
    // up in memory.
    auto pending = std::move(pending_);
    pending_.clear();
    if (failed_) return;
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec) {
        fail("the folder " + folder_.string() + " cannot be made (" + ec.message() + ")");
        return;
    }
    for (const Pending& e : pending) {
        // One failed entry abandons the rest of the batch, since failed_ is now set.
        if (!write(e)) return;
        // Counted as new bytes even when an entry was replaced: at worst the folder is looked
        // over a little early.
        if (folderBytes_) *folderBytes_ += e.image.rgba.size() + e.resourcePath.size() + sizeof(Header);
    }
    // The folder is looked over once, then only when what was written may have filled it.
    if (!folderBytes_ || *folderBytes_ > maxBytes_) trim();
}

// Measures the folder and removes entries, oldest write first, until it fits. With a limit of 100
// and files of 60, 50 and 30 from oldest to newest, the total of 140 drops to 80 after one removal
// and the loop stops. Being read by find does not make an entry newer.
void RasterCache::trim() {
    struct Entry {
        std::filesystem::path file;
        std::uintmax_t size;
        std::filesystem::file_time_type time;
    };
    std::vector<Entry> entries;
    std::uintmax_t total = 0;
    std::error_code ec;
    for (const auto& item : std::filesystem::directory_iterator(folder_, ec)) {
        // Temporary files end in ".tmp" and a process id, so they are neither counted nor removed.
        if (item.path().extension() != ".raster") continue;
        std::error_code e1, e2;
        const auto size = item.file_size(e1);
        const auto time = item.last_write_time(e2);
        if (e1 || e2) continue;
        entries.push_back({item.path(), size, time});
        total += size;
    }
    folderBytes_ = total;
    if (total <= maxBytes_) return;
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.time < b.time; });
    for (const Entry& e : entries) {
        if (total <= maxBytes_) break;
        // Only a file that was really removed lowers the total.
        if (std::filesystem::remove(e.file, ec)) total -= e.size;
    }
    folderBytes_ = total;
}

}  // namespace ui
