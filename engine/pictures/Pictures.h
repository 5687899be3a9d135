#pragma once
// The picture library: SVG art by resource path. "Icings/7" is assets/Icings/7.svg under the
// engine's assets folder. Files are parsed once (librsvg) and kept; a missing or broken file
// is logged once ("Picture not found: Icings/7") and then reads as absent.
//
// An engine system: `engine.get<ui::Pictures>()`. Rasterising is here too, so that it can be
// tested without a renderer; the renderer turns the pixels into textures. With a data folder,
// rasters are kept on disk between runs (RasterCache.h, folder "raster-cache"), written at the
// end of the frame that made them; a raster found there needs no SVG parsed.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/FrameHooks.h"
#include "engine/core/Math.h"
#include "engine/core/WorkerPool.h"

namespace ui {

// The pixel layouts a raster can be asked for.
enum class RasterLayout {
    Rgba,  // straight RGBA bytes in `rgba`, always
    // What the renderer uploads: ARGB8888 words in `argb` with `opaque` and `uniform` known,
    // mapped from the disk cache's file or, drawn afresh, turned from RGBA where they lie (one
    // buffer, shared with the disk cache until its write).
    Upload,
};

// The ARGB8888 word (0xAARRGGBB, SDL_PIXELFORMAT_ARGB8888) of the RGBA pixel at `rgba`.
inline std::uint32_t argbWord(const std::uint8_t* rgba) {
    return (std::uint32_t{rgba[3]} << 24) | (std::uint32_t{rgba[0]} << 16) | (std::uint32_t{rgba[1]} << 8) | rgba[2];
}

// Whether a raster goes to the disk cache: a size a picture is shown at does; a size it only
// passes through while its scale animates does not (a run of such sizes would fill the cache
// with rasters that are never drawn again).
enum class RasterKeeping { Kept, Passing };

// A raster, row 0 at the TOP (as SDL wants it), straight (not premultiplied) alpha.
struct RasterImage {
    int width = 0, height = 0;
    // RGBA, 8 bits per channel; empty when `argb` holds the pixels.
    std::vector<std::uint8_t> rgba;
    // Or width x height native-endian words 0xAARRGGBB (SDL_PIXELFORMAT_ARGB8888), read-only
    // (a mapping of a disk cache file, or pixels shared with the disk cache, kept while this is).
    std::shared_ptr<const std::uint32_t> argb;
    bool opaque = false;   // with `argb`: every pixel has alpha 255
    bool uniform = false;  // with `argb`: every pixel is the same
};

// A rectangle of a picture in its own units (x right, y down from its top-left corner, as in
// its SVG): the part of it a widget shows.
struct PictureArea {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PictureArea&) const = default;
};

// The name a raster of `area` of a picture is kept under, in memory and on disk: the resource
// path alone for the whole picture.
std::string rasterKey(const std::string& resourcePath, const std::optional<PictureArea>& area);

// A raster a frame is about to ask rasterise() for (see Pictures::prepare).
struct RasterRequest {
    std::string resourcePath;
    int width = 0, height = 0;
    std::optional<PictureArea> area;
    RasterKeeping keeping = RasterKeeping::Kept;
};

class RasterCache;
class DrawingAhead;
struct DrawnAhead;

class Pictures : public engine::FrameHooks {
public:
    Pictures();  // for the current engine
    explicit Pictures(engine::Engine& engine);
    // Whether `dataDir` holds rasters kept by an earlier start (never without a data folder).
    static bool keepsRasters(const std::filesystem::path& dataDir);
    ~Pictures() override;
    Pictures(const Pictures&) = delete;
    Pictures& operator=(const Pictures&) = delete;

    // The file a resource path names, or nullopt when the path tries to leave the assets
    // folder (absolute, "..", a backslash).
    std::optional<std::filesystem::path> fileFor(const std::string& resourcePath) const;
    bool exists(const std::string& resourcePath);
    // The picture's own size in UI units (its SVG size), or nullopt when it is missing. Read
    // from the root element's plain width and height when it has them, without parsing the
    // whole picture.
    std::optional<engine::Vec2> nativeSize(const std::string& resourcePath);
    // The picture (or `area` of it) drawn to fill width x height pixels, or nullopt when it is
    // missing. A Passing raster is neither looked for in the disk cache nor kept there.
    std::optional<RasterImage> rasterise(const std::string& resourcePath, int width, int height,
                                         RasterLayout layout = RasterLayout::Rgba,
                                         const std::optional<PictureArea>& area = std::nullopt,
                                         RasterKeeping keeping = RasterKeeping::Kept);
    // Whether rasterise() would draw the SVG for this raster: false when prepare() drew it (or
    // failed to) this frame, the picture is known to be missing, or the disk cache keeps it (then
    // found once here and handed to the rasterise() call that follows).
    bool needsDrawing(const std::string& resourcePath, int width, int height,
                      const std::optional<PictureArea>& area = std::nullopt,
                      RasterKeeping keeping = RasterKeeping::Kept);
    // Draws the rasters asked for that need drawing on a few worker threads (a build without
    // threads draws them in turn), so that the rasterise() calls for them later in this frame
    // find them at once in the renderer's layout (RasterLayout::Upload): the same pixels as drawn
    // one at a time, kept on disk alike, with the same log lines. What is not asked for by the
    // end of the frame is dropped.
    void prepare(const std::vector<RasterRequest>& requests);
    // Draws rasters that later frames are expected to ask for (the still art of screens not
    // shown yet) on a thread of their own while the game plays, one at a time (a large one's
    // bands at once, as prepare() draws them), and keeps them in the disk cache, where those
    // frames find them. Only with a data folder and threads (else it does
    // nothing); a raster the disk cache keeps, a missing picture or one asked for before is
    // left out. A frame that asks for a raster still queued draws it itself; one being drawn is
    // waited for. In memory a raster drawn ahead lives only until the end of the frame after
    // it is finished, when it is written.
    void drawAhead(const std::vector<RasterRequest>& requests);
    // Waits until everything asked of drawAhead() is drawn, then writes it to the disk cache
    // as the end of a frame does.
    void finishDrawingAhead();
    // Rasters of another kind kept in the same disk cache (a label's text, drawn at a size only
    // drawing tells): `key` names one, `source` is the file it is drawn from (its size and time
    // make the entry stale). Found in the renderer's layout; nothing is kept without a data folder.
    std::optional<RasterImage> findKept(const std::string& key, const std::filesystem::path& source);
    void keep(const std::string& key, const std::filesystem::path& source, const RasterImage& image);
    // Writes the rasters made since the last call to the disk cache (also at the end of every
    // frame and on destruction).
    void flushCache();
    void endOfFrame() override;

private:
    struct Svg;
    struct Drawn;
    using ReadyKey = std::tuple<std::string, int, int>;  // (rasterKey, width, height)
    Svg* load(const std::string& resourcePath);
    void install(const std::string& resourcePath, std::unique_ptr<Svg> svg, const std::string& warning);
    bool missing(const std::string& resourcePath) const;
    // The raster the disk cache keeps for the picture as it is now (not for Passing ones).
    std::optional<RasterImage> findOnDisk(const std::string& resourcePath, const std::string& key, int width,
                                          int height, RasterLayout layout, RasterKeeping keeping);
    // Logs what drawing said and keeps a Kept raster for the disk cache.
    void finish(const std::string& resourcePath, const std::string& key, RasterKeeping keeping, const Drawn& drawn);
    // The raster drawn ahead for this request, logged and kept for the disk cache; nullopt
    // when none was (then it is not drawn ahead any more). Its image is nullopt when the
    // drawing failed.
    std::optional<std::optional<RasterImage>> claimDrawnAhead(const std::string& key, int width, int height);
    void keepDrawnAhead();  // the finished ones, logged and kept for the disk cache
    std::optional<RasterImage> adoptDrawnAhead(DrawnAhead& drawn);  // logged and kept for the disk cache
    engine::Engine& engine_;
    std::unordered_map<std::string, std::unique_ptr<Svg>> svgs_;  // nullptr: missing, logged
    // Drawn by prepare() (nullopt: drawing failed, logged) or found on disk by needsDrawing(),
    // for the rasterise() call of this frame.
    std::map<ReadyKey, std::optional<RasterImage>> ready_;
    std::unique_ptr<engine::WorkerPool> workers_;                // started by the first prepare() with work
    std::unordered_map<std::string, engine::Vec2> headerSizes_;  // read from the root element only
    std::unique_ptr<RasterCache> diskCache_;                     // null without a data folder
    std::unique_ptr<DrawingAhead> ahead_;                        // started by the first drawAhead()
    std::set<ReadyKey> askedAhead_;                              // each raster is asked once
};

}  // namespace ui
