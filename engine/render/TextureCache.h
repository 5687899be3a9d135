#pragma once
// The renderer's state kept from frame to frame for one SDL_Renderer (private to the renderer):
// its textures (SVG rasters per picture and pixel size, label texts, streamed textures) and
// open fonts, the sizes widgets asked for lately, the command player and the frame prepared and
// not drawn yet. A texture not drawn for a few seconds of frames is freed by evict(), rasters
// not drawn in the frame beyond a screen's worth at once (keepUndrawnWithin), and every
// texture freed is listed in `freed` until the renderer has told the player (a new texture may
// take a freed one's address).
#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/media/Texture.h"
#include "engine/pictures/Pictures.h"
#include "engine/render/RenderCommands.h"
#include "engine/render/TextDrawing.h"
#include "engine/render/UiRenderer.h"
#include "engine/ui/Label.h"
#include "engine/ui/Widget.h"

namespace ui {

// A texture of the renderer with what it learnt of its pixels when it made it. On a frame's own
// pixels a raster is kept as its ARGB8888 words instead (`surface`, over the disk cache's mapped
// file when it came from there), copied by SDL's blitter where it is drawn at its own size; its
// texture is made only when SDL must draw it otherwise (scaled, turned, a particle).
struct CachedTexture {
    SDL_Texture* texture = nullptr;
    std::shared_ptr<SDL_Surface> surface;  // the words, while there is no texture
    int width = 0, height = 0;
    long lastUsed = 0;
    bool opaque = false;           // every pixel has alpha 255: drawn without blending when fully shown
    bool uniform = false;          // every pixel is the same: any part of it stretched looks the same
    std::uint32_t firstPixel = 0;  // ARGB8888: a uniform texture's one colour
    // Last drawn as a step a large picture's size passed through: once a frame does not draw
    // it, it is freed (it stays in the disk cache), as a picture grows or shrinks once and rests.
    bool passedThrough = false;

    bool drawable() const { return texture || surface; }
};

// The size a widget asked for in the frames before, to tell a still picture from one whose
// size animates.
struct SizeHistory {
    float width = 0, height = 0;  // in pixels, as drawn: a slow tween keeps its rounded size for frames
    long lastFrame = 0;
};

struct UiRenderer::Cache {
    SDL_Renderer* renderer = nullptr;
    long frame = 0;
    std::map<std::tuple<std::string, int, int>, CachedTexture> rasters;           // (rasterKey, w, h)
    std::map<std::tuple<std::string, int, bool, int, int>, CachedTexture> texts;  // (text, px, bold, wrap, align)
    struct Streamed {
        CachedTexture tex;
        std::weak_ptr<engine::Texture> source;
        std::uint64_t version = 0;
        long uploadedFrame = -1;
        std::uint64_t uploads = 0;         // tells the command player the pixels changed
        std::optional<SDL_Rect> uploaded;  // what the last upload changed (SDL rows); nullopt: all
    };
    std::unordered_map<const engine::Texture*, Streamed> streamed;
    std::map<bool, std::string> fontFiles;  // bold or not -> the font file, read once; open fonts read it
    std::map<std::pair<int, bool>, std::unique_ptr<TextFont>> fonts;  // null: cannot be opened, logged
    bool fontMissingLogged = false;
    std::unordered_map<const Widget*, SizeHistory> sizes;
    render::CommandPlayer player;
    bool onPixels = false;            // this frame is drawn on its surface's own pixels (rasters may stay words)
    std::vector<SDL_Texture*> freed;  // textures evicted: the player must not take a new one at their address for them
    // While a frame lists the art it misses: a raster that would have to be drawn is listed in
    // `deferred` instead (and nothing is kept for it), and each size history the frame changes
    // is kept first in `sizesBefore` as it was (nullopt: it had none), so that the frame can be
    // built again once the list is drawn.
    std::vector<RasterRequest>* deferred = nullptr;
    std::vector<std::pair<const Widget*, std::optional<SizeHistory>>>* sizesBefore = nullptr;
    // The frame prepared and not drawn yet (prepareFrame, playFrame).
    bool prepared = false;
    std::vector<render::Command> preparedCommands;
    std::size_t commandsBefore = 0;  // commands of the frame prepared last
    int preparedWidth = 0, preparedHeight = 0;
    SDL_Color preparedClear{};

    // Frees every texture and font, and forgets the frames drawn.
    void freeAll();

    // Frees what `map` holds that was not drawn for a while, listing it in `freed`.
    template <class Map>
    void evictUnused(Map& map);
    // Frees what was not drawn for a while (and the sizes of widgets no longer drawn).
    void evict();
    // Frees the rasters not drawn in this frame, those drawn longest ago first, until they hold
    // no more than `spareBytes` of pixels: a screen left behind does not keep all its art. The
    // steps large pictures passed through go whatever the room.
    void keepUndrawnWithin(std::size_t spareBytes);
    // The pixel bytes of the rasters kept.
    std::size_t rasterBytes() const;

    // ARGB8888 is the format SDL's software blitters (and most GPUs) take without conversion.
    // A raster from the disk cache is in it already (words mapped from the file, its facts
    // stored with it); one drawn afresh is converted from RGBA in one pass that also learns its
    // facts. On a frame's own pixels the words are kept as they are (the file's pages, shared
    // with the system's file cache); otherwise they go into a texture in one copy.
    CachedTexture* fromRaster(const RasterImage& image);
    CachedTexture scratch;
    // Makes `t`'s texture from its words when it has none (SDL is to draw it); false when it
    // cannot be made.
    bool ensureTexture(CachedTexture& t);

    // The pixels of an ARGB8888 surface as a raster in the renderer's layout.
    static RasterImage wordsOf(const SDL_Surface& s);

    // The raster of picture `name` (or of its `area`) at w x h pixels, rasterised on first use
    // (kept on disk as `keeping` says); nullptr when it cannot be drawn (a missing asset), which
    // is remembered too.
    CachedTexture* raster(Pictures& pictures, const std::string& name, int w, int h, UiRenderer::Stats& stats,
                          const std::optional<PictureArea>& area = std::nullopt,
                          RasterKeeping keeping = RasterKeeping::Kept);
    // The font at `px` pixels, opened from the assets on first use; nullptr (logged once) when
    // it cannot be read.
    TextFont* font(int px, bool bold, const std::filesystem::path& assets, engine::Log& log);
    // The texture of `label`'s text at `px` pixels, wrapped at wrapPx (0: not wrapped).
    CachedTexture* text(const Label& label, int px, int wrapPx, engine::Log& log);

    // The texture of `source`, uploaded when it changed (only the rectangle that changed since
    // the last upload); `uploads` counts its uploads, `changed` is what the last one changed.
    // asBytes: no texture is made (one made before is freed), the source is drawn from its own
    // bytes; its changes are counted and noted as uploads would be.
    CachedTexture* stream(const engine::TexturePtr& source, UiRenderer::Stats& stats, std::uint64_t* uploads = nullptr,
                          std::optional<SDL_Rect>* changed = nullptr, bool asBytes = false);
};

}  // namespace ui
