#include "engine/pictures/RasterCache.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

namespace ui {

namespace {

// The format version is the magic's last two characters: entries of another version read as
// absent (stale) and are written anew.
constexpr char kMagic[8] = {'C', 'U', 'P', 'R', 'S', 'T', '0', '3'};
constexpr std::size_t kVersionAt = 6;  // the magic before it names the cache's files of any version
constexpr int kMaxSide = 8192;
constexpr std::uint32_t kOpaque = 1, kUniform = 2;

// An entry file: this header, the resource path padded with zeros to a multiple of 16 bytes
// (so the pixel words are aligned in a mapping), then width x height ARGB8888 words.
struct Header {
    char magic[8];
    std::uint32_t pathLength, width, height, facts;  // facts: kOpaque | kUniform
    std::uint64_t fileSize;
    std::int64_t fileTime;
    std::uint64_t checksum;  // of the pixels and the facts
};
static_assert(sizeof(Header) % 16 == 0);

std::size_t paddedPath(std::size_t length) { return (length + 15) / 16 * 16; }
std::size_t pixelOffset(std::size_t pathLength) { return sizeof(Header) + paddedPath(pathLength); }

// Eight lanes of 64-bit words, each word keyed by its place and the product of its keyed halves
// added with the word itself: 32-bit multiplies the compiler runs several to an instruction,
// so checking a screen-sized raster costs about what copying it does (a lane of one-to-one
// 64-bit multiplies costs three times that). A changed word, or one moved to another place,
// changes the sum but for a chance of about 2^-64; the byte count and the facts are mixed in,
// so a truncation or a changed fact does too.
[[gnu::always_inline]] inline std::uint64_t checksumOf(const std::uint8_t* bytes, std::size_t size,
                                                       std::uint64_t extra) {
    constexpr int kLanes = 8;
    constexpr std::uint64_t kPrime = 0x100000001b3ull, kGolden = 0x9e3779b97f4a7c15ull;
    std::uint64_t lanes[kLanes];
    for (int l = 0; l < kLanes; ++l) lanes[l] = kGolden * static_cast<std::uint64_t>(l + 1) ^ size ^ extra;
    const std::size_t blocks = size / (8 * kLanes);
    for (std::size_t i = 0; i < blocks; ++i) {
        const std::uint64_t blockKey = kGolden * (i + 1);
        for (int l = 0; l < kLanes; ++l) {
            std::uint64_t w;
            std::memcpy(&w, bytes + 8 * (kLanes * i + static_cast<std::size_t>(l)), 8);
            const std::uint64_t keyed = w ^ (blockKey + static_cast<std::uint64_t>(l));
            lanes[l] += (keyed & 0xffffffffu) * (keyed >> 32) + w;
        }
    }
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (std::size_t i = blocks * 8 * kLanes; i < size; ++i) h = (h ^ bytes[i]) * kPrime;
    for (int l = 0; l < kLanes; ++l) {
        h = (h ^ lanes[l]) * kPrime;
        h ^= h >> 29;
    }
    return h;
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same sum in AVX2's wider registers, where the processor has them (checked at run time):
// checking a returning player's art takes a quarter of the time.
[[gnu::target("avx2")]] std::uint64_t checksumWide(const std::uint8_t* bytes, std::size_t size, std::uint64_t extra) {
    return checksumOf(bytes, size, extra);
}
#endif

std::uint64_t checksum(const std::uint8_t* bytes, std::size_t size, std::uint64_t extra) {
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide) return checksumWide(bytes, size, extra);
#endif
    return checksumOf(bytes, size, extra);
}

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

// A read-only mapping of a whole file.
struct Mapping {
    void* data = MAP_FAILED;
    std::size_t size = 0;
    Mapping(int fd, std::size_t bytes) : size(bytes) {
        // Populated at once: one call maps every page instead of a fault for each few.
        data = ::mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    }
    ~Mapping() {
        if (data != MAP_FAILED) ::munmap(data, size);
    }
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;
    const std::uint8_t* bytes() const { return static_cast<const std::uint8_t*>(data); }
};

struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

RasterCache::RasterCache(std::filesystem::path folder, engine::Log& log, std::uintmax_t maxBytes)
    : folder_(std::move(folder)), log_(log), maxBytes_(maxBytes) {}

std::uintmax_t RasterCache::boundFor(int width, int height) {
#ifdef __EMSCRIPTEN__
    // In the browser the data folder lives in the page's memory (and is copied to its storage):
    // keeping a whole game's art at a large window would cost the tab hundreds of MiB.
    (void)width;
    (void)height;
    return kDefaultMaxBytes;
#else
    const std::uintmax_t screen =
        static_cast<std::uintmax_t>(std::max(width, 0)) * static_cast<std::uintmax_t>(std::max(height, 0)) * 4;
    return std::max(kDefaultMaxBytes, kScreensKept * screen);
#endif
}

void RasterCache::setMaxBytes(std::uintmax_t maxBytes) {
    if (maxBytes == maxBytes_) return;
    // A smaller bound may leave the folder over it: the next flush looks it over again.
    if (maxBytes < maxBytes_) folderBytes_.reset();
    maxBytes_ = maxBytes;
}

std::filesystem::path RasterCache::entryFile(const std::string& resourcePath, int width, int height) const {
    char name[48];
    std::snprintf(name, sizeof name, "%016llx-%dx%d.raster", static_cast<unsigned long long>(nameHash(resourcePath)),
                  width, height);
    return folder_ / name;
}

std::optional<RasterImage> RasterCache::find(const std::string& resourcePath, const std::filesystem::path& svgFile,
                                             int width, int height, RasterLayout layout) {
    const bool anySize = width == 0 && height == 0;
    if (!anySize && (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)) return std::nullopt;
    const auto now = stamp(svgFile);
    if (!now) return std::nullopt;
    const Descriptor file{::open(entryFile(resourcePath, width, height).c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) return std::nullopt;
    // A file of ours that cannot be one (cut short, changed or someone else's bytes) is
    // said in the log; the picture is then drawn again and its entry written anew.
    const auto damaged = [&]() -> std::optional<RasterImage> {
        log_.warning("Raster cache: the entry of " + resourcePath + " at " + std::to_string(width) + "x" +
                     std::to_string(height) + " is damaged; the picture is drawn again.");
        return std::nullopt;
    };
    const std::size_t offset = pixelOffset(resourcePath.size());
    struct stat info {};
    if (::fstat(file.fd, &info) != 0) return std::nullopt;
    if (static_cast<std::uint64_t>(info.st_size) < offset) return damaged();
    auto mapping = std::make_shared<Mapping>(file.fd, static_cast<std::size_t>(info.st_size));
    if (mapping->data == MAP_FAILED) return std::nullopt;
    const std::uint8_t* bytes = mapping->bytes();
    Header h;
    std::memcpy(&h, bytes, sizeof h);
    // An entry of another version, or of the SVG as it was before, is stale, not damaged.
    if (std::memcmp(h.magic, kMagic, kVersionAt) == 0 && std::memcmp(h.magic, kMagic, sizeof kMagic) != 0)
        return std::nullopt;
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) == 0 && (h.fileSize != now->first || h.fileTime != now->second))
        return std::nullopt;
    if (anySize && h.width > 0 && h.height > 0 && h.width <= kMaxSide && h.height <= kMaxSide) {
        width = static_cast<int>(h.width);
        height = static_cast<int>(h.height);
    }
    const std::size_t pixels = static_cast<std::size_t>(width) * height;
    // A file of any other length is truncated, longer or another entry's.
    if (static_cast<std::uint64_t>(info.st_size) != offset + pixels * 4 || pixels == 0) return damaged();
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.width != static_cast<std::uint32_t>(width) ||
        h.height != static_cast<std::uint32_t>(height) || h.pathLength != resourcePath.size() ||
        (h.facts & ~(kOpaque | kUniform)) != 0 ||
        std::memcmp(bytes + sizeof h, resourcePath.data(), resourcePath.size()) != 0)
        return damaged();
    const std::uint8_t* words = bytes + offset;
    if (checksum(words, pixels * 4, h.facts) != h.checksum) return damaged();

    RasterImage image;
    image.width = width;
    image.height = height;
    image.opaque = (h.facts & kOpaque) != 0;
    image.uniform = (h.facts & kUniform) != 0;
    if (layout == RasterLayout::Upload) {
        // The mapping lives as long as the pixels are held (an aliasing pointer).
        image.argb = std::shared_ptr<const std::uint32_t>(mapping, reinterpret_cast<const std::uint32_t*>(words));
        return image;
    }
    image.rgba.resize(pixels * 4);
    const auto* argb = reinterpret_cast<const std::uint32_t*>(words);
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint32_t p = argb[i];
        std::uint8_t* out = image.rgba.data() + 4 * i;
        out[0] = static_cast<std::uint8_t>(p >> 16);
        out[1] = static_cast<std::uint8_t>(p >> 8);
        out[2] = static_cast<std::uint8_t>(p);
        out[3] = static_cast<std::uint8_t>(p >> 24);
    }
    return image;
}

void RasterCache::put(const std::string& resourcePath, const std::filesystem::path& svgFile, const RasterImage& image,
                      bool anySize) {
    if (failed_) return;
    if (auto entry = entryOf(resourcePath, svgFile, image, anySize)) pending_.push_back(std::move(*entry));
}

std::optional<RasterCache::Pending> RasterCache::entryOf(const std::string& resourcePath,
                                                         const std::filesystem::path& svgFile, const RasterImage& image,
                                                         bool anySize) {
    if (image.width <= 0 || image.height <= 0 || image.width > kMaxSide || image.height > kMaxSide) return std::nullopt;
    const auto now = stamp(svgFile);
    if (!now) return std::nullopt;
    return Pending{resourcePath, now->first, now->second, image, anySize};
}

void RasterCache::fail(const std::string& what) {
    if (failed_) return;
    failed_ = true;
    log_.warning("Raster cache: " + what + "; art is drawn afresh at each start.");
}

bool RasterCache::readyToWrite() {
    if (failed_) return false;
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec) fail("the folder " + folder_.string() + " cannot be made (" + ec.message() + ")");
    return !failed_;
}

std::string RasterCache::writeNow(const std::string& resourcePath, const std::filesystem::path& svgFile,
                                  const RasterImage& image) const {
    const auto entry = entryOf(resourcePath, svgFile, image, false);
    return entry ? write(*entry) : std::string();
}

void RasterCache::wrote(const std::string& resourcePath, const RasterImage& image, const std::string& failure) {
    if (!failure.empty()) {
        fail(failure);
        return;
    }
    // Counted as new bytes even when an entry was replaced: at worst the folder is looked
    // over a little early.
    if (folderBytes_)
        *folderBytes_ += static_cast<std::uintmax_t>(image.width) * image.height * 4 + pixelOffset(resourcePath.size());
    trimDue_ = true;
}

std::string RasterCache::write(const Pending& e) const {
    const RasterImage& image = e.image;
    const std::size_t pixels = static_cast<std::size_t>(image.width) * image.height;
    // The words as the renderer uploads them, and what is true of all of them.
    std::vector<std::uint32_t> converted;
    const std::uint32_t* argb = image.argb.get();
    if (!argb) {
        if (image.rgba.size() != pixels * 4) return {};  // not a raster: nothing to keep
        converted.resize(pixels);
        for (std::size_t i = 0; i < pixels; ++i) converted[i] = argbWord(image.rgba.data() + 4 * i);
        argb = converted.data();
    }
    bool opaque = true, uniform = true;
    for (std::size_t i = 0; i < pixels; ++i) {
        opaque = opaque && (argb[i] >> 24) == 0xFF;
        uniform = uniform && argb[i] == argb[0];
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(argb);

    const auto target =
        e.anySize ? entryFile(e.resourcePath, 0, 0) : entryFile(e.resourcePath, image.width, image.height);
    auto temp = target;
    temp += ".tmp" + std::to_string(::getpid());
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.pathLength = static_cast<std::uint32_t>(e.resourcePath.size());
    h.width = static_cast<std::uint32_t>(image.width);
    h.height = static_cast<std::uint32_t>(image.height);
    h.facts = (opaque ? kOpaque : 0) | (uniform ? kUniform : 0);
    h.fileSize = e.fileSize;
    h.fileTime = e.fileTime;
    h.checksum = checksum(bytes, pixels * 4, h.facts);
    std::string path = e.resourcePath;
    path.resize(paddedPath(path.size()), '\0');
    bool ok = false;
    {
        File f(std::fopen(temp.c_str(), "wb"));
        if (!f) return "the folder " + folder_.string() + " cannot be written (" + std::strerror(errno) + ")";
        ok = std::fwrite(&h, sizeof h, 1, f.get()) == 1 &&
             std::fwrite(path.data(), 1, path.size(), f.get()) == path.size() &&
             std::fwrite(bytes, 1, pixels * 4, f.get()) == pixels * 4;
        ok = std::fclose(f.release()) == 0 && ok;
    }
    std::error_code ec;
    if (ok) std::filesystem::rename(temp, target, ec);
    if (!ok || ec) {
        const std::string why = ok ? " (" + ec.message() + ")" : std::string();
        std::filesystem::remove(temp, ec);
        return "an entry cannot be written to " + folder_.string() + why;
    }
    return {};
}

void RasterCache::flush() {
    auto pending = std::move(pending_);
    pending_.clear();
    if (!pending.empty() && readyToWrite())
        for (const Pending& e : pending) {
            wrote(e.resourcePath, e.image, write(e));
            if (failed_) return;
        }
    // The folder is looked over once, then only when what was written may have filled it.
    if (!trimDue_) return;
    trimDue_ = false;
    if (!folderBytes_ || *folderBytes_ > maxBytes_) trim();
}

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
        if (std::filesystem::remove(e.file, ec)) total -= e.size;
    }
    folderBytes_ = total;
}

}  // namespace ui
