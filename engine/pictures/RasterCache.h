#pragma once
// The raster cache: SVG art already drawn at a pixel size, kept in files in the data folder so
// that the next start draws its first frame without parsing and rendering the art again.
//
// An entry is keyed by the picture's resource path, the SVG file's size and modification time,
// and the pixel size. It holds the raster in the form the renderer uploads: ARGB8888 words
// (straight alpha, row 0 at the top) behind a small header with a format version, whether the
// raster is opaque or one colour, and a checksum. Found entries are mapped, not read, so the
// renderer copies their pixels straight from the file's pages into its texture. A stale entry
// (the SVG changed) or one of an older format reads as absent and is written anew; so does a
// damaged one (truncated, its pixels or facts changed, not an entry at all), which is also
// logged ("Raster cache: the entry of ... is damaged; ..."). New entries wait in memory and go to disk in `flush()`
// (after the frame that made them): each through a temporary file renamed into place, so a crash leaves the old entry
// or the new one. The folder is kept under `maxBytes` (the picture library sizes it for the window), the entries
// written longest ago going first. A folder that cannot be written is logged once
// ("Raster cache: ...") and the game goes on drawing its art afresh.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/pictures/Pictures.h"

namespace ui {

class RasterCache {
public:
    // A whole game's art at 1024x768 is about 94 MiB; smaller windows keep this much too.
    static constexpr std::uintmax_t kDefaultMaxBytes = 128u << 20;
    // The art of a whole game, with the sizes its pictures pass through while they animate,
    // holds about 25 screens' worth of pixels at larger window sizes.
    static constexpr std::uintmax_t kScreensKept = 32;
    // The bound for a window of width x height pixels: room for the art of a game at that size
    // (so a returning player's game finds it all), and never under kDefaultMaxBytes; in the
    // browser, whose data folder is held in memory, kDefaultMaxBytes alone.
    static std::uintmax_t boundFor(int width, int height);

    RasterCache(std::filesystem::path folder, engine::Log& log, std::uintmax_t maxBytes = kDefaultMaxBytes);

    // The raster of `resourcePath` (its SVG at `svgFile`) at width x height, when an entry for
    // the file as it is now was kept: as ARGB words mapped from the file for
    // RasterLayout::Upload, else as RGBA bytes. Width and height 0: the entry put with
    // `anySize`, at the size it has (a label's text, whose size only drawing tells).
    std::optional<RasterImage> find(const std::string& resourcePath, const std::filesystem::path& svgFile, int width,
                                    int height, RasterLayout layout = RasterLayout::Rgba);
    // Keeps `image` (of `svgFile` as it is now) for writing at the next flush; with `anySize`
    // it is found by its name alone (width and height 0).
    void put(const std::string& resourcePath, const std::filesystem::path& svgFile, const RasterImage& image,
             bool anySize = false);
    // Writes the entries put since the last flush, then trims the folder to its bound.
    void flush();

    // Writing an entry on another thread (a worker that has just drawn the raster): on the
    // game's thread, readyToWrite() makes the folder and says whether anything can be written
    // (false once writing failed, which is logged); writeNow() may then run on any thread, at
    // once for distinct entries, and returns what kept it from writing (empty when written or
    // there is nothing to keep); its outcome goes to wrote() on the game's thread, and the
    // folder is trimmed at the next flush.
    bool readyToWrite();
    std::string writeNow(const std::string& resourcePath, const std::filesystem::path& svgFile,
                         const RasterImage& image) const;
    void wrote(const std::string& resourcePath, const RasterImage& image, const std::string& failure);
    bool hasPending() const { return !pending_.empty(); }
    // Changes the bound; the folder is trimmed to it at the next flush that writes.
    void setMaxBytes(std::uintmax_t maxBytes);
    std::uintmax_t maxBytes() const { return maxBytes_; }

    // The file an entry lives in (for tests).
    std::filesystem::path entryFile(const std::string& resourcePath, int width, int height) const;

private:
    struct Pending {
        std::string resourcePath;
        std::uint64_t fileSize = 0;
        std::int64_t fileTime = 0;
        RasterImage image;
        bool anySize = false;
    };
    // The entry of `image`, or nullopt when it is no raster to keep or its SVG is gone.
    static std::optional<Pending> entryOf(const std::string& resourcePath, const std::filesystem::path& svgFile,
                                          const RasterImage& image, bool anySize);
    std::string write(const Pending& entry) const;  // the failure, or empty
    void trim();
    void fail(const std::string& what);

    std::filesystem::path folder_;
    engine::Log& log_;
    std::uintmax_t maxBytes_;
    std::vector<Pending> pending_;
    bool failed_ = false;                        // logged once; no more writes
    std::optional<std::uintmax_t> folderBytes_;  // the entries' bytes as last looked over, plus those written since
    bool trimDue_ = false;                       // written since the folder was last looked over
};

}  // namespace ui
