/*
 * Gives the renderer the pictures, texts and streamed textures a frame draws, making each on first
 * use and finding it again by key afterwards. Rasters and texts kept on disk go through
 * fromRaster, which leaves its result in the one shared `scratch` entry; raster and text copy that
 * into their maps at once. Failures are stored as entries that are not drawable, so they are not
 * retried while they are still asked for. Lookups stamp entries with `frame`, and evict and
 * keepUndrawnWithin compare those stamps to choose what goes. A texture destroyed here is either
 * listed in `freed` or followed by a reset of the player, because SDL may reuse its address.
 */
#include "engine/render/TextureCache.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/LoadableModule.h"

namespace ui {

namespace {

// Shipped in the assets, so every platform draws the same letters.
constexpr const char* kFontRegular = "fonts/DejaVuSans.ttf";
constexpr const char* kFontBold = "fonts/DejaVuSans-Bold.ttf";
// At 60 frames a second this is five seconds: an entry last used in frame 100 is still there in
// frame 400 and goes in frame 401.
constexpr long kUnusedFrames = 300;  // a cached texture not drawn for this long is freed

// Compares whole words, so the byte order does not matter and the RGBA bytes of a streamed texture
// can be tested before they are converted. An empty range counts as all the same.
bool allPixelsSame(const std::uint32_t* pixels, std::size_t count) {
    return std::all_of(pixels, pixels + count, [&](std::uint32_t p) { return p == pixels[0]; });
}

}  // namespace

// Needs the renderer still alive, since SDL_DestroyRenderer destroys its textures itself and they
// would be destroyed twice. Nothing is listed in `freed`: the player is reset as a whole and the
// prepared commands are dropped first.
void UiRenderer::Cache::freeAll() {
    prepared = false;
    preparedCommands.clear();
    player.reset();
    for (auto& [k, t] : rasters) SDL_DestroyTexture(t.texture);
    for (auto& [k, t] : texts) SDL_DestroyTexture(t.texture);
    for (auto& [k, s] : streamed) SDL_DestroyTexture(s.tex.texture);
    rasters.clear();
    texts.clear();
    streamed.clear();
    // The fonts go but the bytes in `fontFiles` stay, so a font opened later does not read its
    // file again.
    fonts.clear();
    sizes.clear();
}

template <class Map>
void UiRenderer::Cache::evictUnused(Map& map) {
    for (auto it = map.begin(); it != map.end();) {
        // Undrawable entries age here too, so a failed text or raster nobody asked for lately is
        // forgotten, and is tried again when it is next wanted.
        if (frame - it->second.lastUsed > kUnusedFrames) {
            if (it->second.texture) freed.push_back(it->second.texture);
            SDL_DestroyTexture(it->second.texture);
            it = map.erase(it);
        } else {
            ++it;
        }
    }
}

void UiRenderer::Cache::evict() {
    // A size history survives two frames without its widget: last seen in frame 10, it is kept in
    // frame 12 and dropped in frame 13.
    std::erase_if(sizes, [&](const auto& entry) { return frame - entry.second.lastFrame > 2; });
    evictUnused(rasters);
    evictUnused(texts);
    for (auto it = streamed.begin(); it != streamed.end();) {
        // The weak pointer is tested first, so the copy of a source that no longer exists goes at
        // once, however recently it was drawn.
        if (it->second.source.expired() || frame - it->second.tex.lastUsed > kUnusedFrames) {
            if (it->second.tex.texture) freed.push_back(it->second.tex.texture);
            SDL_DestroyTexture(it->second.tex.texture);
            it = streamed.erase(it);
        } else {
            ++it;
        }
    }
}

namespace {

// Counts four bytes a pixel whether the raster is a texture or still words, so 100 x 50 gives
// 20000. A remembered failure counts as nothing.
std::size_t bytesOf(const CachedTexture& t) {
    return t.drawable() ? static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height) * 4 : 0;
}

}  // namespace

void UiRenderer::Cache::keepUndrawnWithin(std::size_t spareBytes) {
    // Iterators can be collected and used later because erasing from a std::map leaves those of
    // its other entries valid.
    std::vector<decltype(rasters)::iterator> undrawn;
    std::size_t undrawnBytes = 0;
    const auto drop = [&](decltype(rasters)::iterator it) {
        if (it->second.texture) freed.push_back(it->second.texture);
        SDL_DestroyTexture(it->second.texture);
        return rasters.erase(it);
    };
    for (auto it = rasters.begin(); it != rasters.end();) {
        // Entries drawn in this frame are not counted against the room, and failures stay so that
        // a missing asset is not looked for again.
        if (it->second.lastUsed == frame || !it->second.drawable()) {
            ++it;
        } else if (it->second.passedThrough) {
            it = drop(it);
        } else {
            undrawn.push_back(it);
            undrawnBytes += bytesOf(it->second);
            ++it;
        }
    }
    if (undrawnBytes <= spareBytes) return;
    // Longest unused first. With 10, 6 and 4 MB undrawn in that order and 8 MB to spare, the total
    // goes from 20 to 10 to 4, so the first two are freed and the last stays.
    std::sort(undrawn.begin(), undrawn.end(),
              [](const auto& a, const auto& b) { return a->second.lastUsed < b->second.lastUsed; });
    for (const auto& it : undrawn) {
        if (undrawnBytes <= spareBytes) break;
        // Subtracted before the drop, since the iterator is no longer valid once its entry is
        // erased.
        undrawnBytes -= bytesOf(it->second);
        drop(it);
    }
}

std::size_t UiRenderer::Cache::rasterBytes() const {
    std::size_t total = 0;
    for (const auto& [k, t] : rasters) total += bytesOf(t);
    return total;
}

namespace {

// The texture SDL draws a raster's words from.
SDL_Texture* textureOf(SDL_Renderer* renderer, const void* words, int w, int h) {
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, words, w * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    // Linear filtering matters when the raster is drawn at another size than its own or turned.
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

// A surface over `words` (never written through it) that holds them while it lives.
std::shared_ptr<SDL_Surface> surfaceOver(std::shared_ptr<const std::uint32_t> words, int w, int h) {
    // SDL takes a pointer it could write through, hence the cast. The surface uses the words in
    // place, with rows packed at w * 4 bytes.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(words.get()), w, h, 32, w * 4,
                                                        SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    // SDL does not free pixels it was handed this way, so the deleter holds a reference to them:
    // the surface is freed first and the words are released with the deleter.
    return {s, [held = std::move(words)](SDL_Surface* gone) { SDL_FreeSurface(gone); }};
}

}  // namespace

// The result points at `scratch`, which the next call overwrites, so it must be copied before
// then. Copies share the same texture pointer; the copy stored in a map is the one that gets
// destroyed.
CachedTexture* UiRenderer::Cache::fromRaster(const RasterImage& image) {
    const int w = image.width, h = image.height;
    const std::size_t count = static_cast<std::size_t>(w) * h;
    // Ready ARGB words are taken at their stated size; RGBA bytes must cover every pixel. Past
    // this check there is at least one pixel, so reading the first word is valid.
    if (w <= 0 || h <= 0 || (!image.argb && image.rgba.size() < count * 4)) return nullptr;
    // These facts are believed only for words that came ready made; the conversion below works
    // them out afresh.
    bool opaque = image.opaque, uniform = image.uniform;
    const std::uint32_t first = image.argb ? image.argb.get()[0] : argbWord(image.rgba.data());
    std::shared_ptr<const std::uint32_t> words = image.argb;
    if (!words) {
        // Every word is written: no zero-filled buffer first.
        std::shared_ptr<std::uint32_t[]> argb(new std::uint32_t[count]);
        const std::uint8_t* rgba = image.rgba.data();
        // `alphaAnd` keeps its top byte at FF only while every alpha is 255: a single alpha of FE
        // leaves FE000000, which is not opaque. `differs` collects every bit in which some word
        // departs from the first, so zero means one colour throughout.
        std::uint32_t alphaAnd = 0xFF000000u, differs = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t word = argbWord(rgba + 4 * i);
            argb[i] = word;
            alphaAnd &= word;
            differs |= word ^ first;
        }
        opaque = alphaAnd == 0xFF000000u;
        uniform = differs == 0;
        // Shares ownership with the array while pointing at its first word, giving the same
        // pointer type as ready-made words.
        words = std::shared_ptr<const std::uint32_t>(argb, argb.get());
    }
    scratch = {nullptr, nullptr, w, h, frame, opaque, uniform, first};
    // A texture would be fresh memory to clear and copy into: at a start that is most of what
    // taking the first frame's art from the disk cache costs.
    if (onPixels) scratch.surface = surfaceOver(words, w, h);
    // Also the way out when the surface could not be made: surfaceOver was given its own
    // reference, so `words` is still held here.
    if (!scratch.surface) scratch.texture = textureOf(renderer, words.get(), w, h);
    return scratch.drawable() ? &scratch : nullptr;
}

bool UiRenderer::Cache::ensureTexture(CachedTexture& t) {
    if (t.texture) return true;
    if (!t.surface) return false;
    t.texture = textureOf(renderer, t.surface->pixels, t.width, t.height);
    // Dropped only once the texture exists, so after a failure the entry can still be drawn from
    // its words and a later call can try again.
    if (t.texture) t.surface.reset();  // the words live on only in the commands that use them
    return t.texture != nullptr;
}

RasterImage UiRenderer::Cache::wordsOf(const SDL_Surface& s) {
    // The surface's pitch may be wider than its pixels, so rows are copied one by one into packed
    // ones: 5 pixels at a pitch of 32 copy 20 bytes and skip 12. The caller must pass ARGB8888, as
    // nothing is converted.
    auto words = std::make_shared<std::vector<std::uint32_t>>(static_cast<std::size_t>(s.w) * s.h);
    for (int y = 0; y < s.h; ++y)
        std::memcpy(words->data() + static_cast<std::size_t>(y) * s.w,
                    static_cast<const std::uint8_t*>(s.pixels) + static_cast<std::ptrdiff_t>(y) * s.pitch,
                    static_cast<std::size_t>(s.w) * 4);
    RasterImage image;
    image.width = s.w;
    image.height = s.h;
    // The pointer to the words keeps the whole vector alive, so the result does not depend on the
    // surface, which the caller may free.
    image.argb = std::shared_ptr<const std::uint32_t>(words, words->data());
    return image;
}

CachedTexture* UiRenderer::Cache::raster(Pictures& pictures, const std::string& name, int w, int h,
                                         UiRenderer::Stats& stats, const std::optional<PictureArea>& area,
                                         RasterKeeping keeping) {
    // An area has its own key, so a part of a picture and the whole picture at the same pixel size
    // are separate entries.
    auto key = std::make_tuple(area ? rasterKey(name, area) : name, w, h);
    if (auto it = rasters.find(key); it != rasters.end()) {
        it->second.lastUsed = frame;
        return it->second.drawable() ? &it->second : nullptr;
    }
    // Still art is what a screen's first frame misses all at once; a size passed through while
    // a picture's size animates is one raster a frame, drawn here.
    if (deferred && keeping == RasterKeeping::Kept && pictures.needsDrawing(name, w, h, area, keeping)) {
        // No entry is stored in `rasters`: one would read as a remembered failure when the frame
        // is built again, and the picture would stay undrawn.
        deferred->push_back({name, w, h, area, keeping});
        return nullptr;
    }
    CachedTexture entry;
    if (auto image = pictures.rasterise(name, w, h, RasterLayout::Upload, area, keeping)) {
        ++stats.rasterisations;
        if (CachedTexture* t = fromRaster(*image)) entry = *t;
    }
    entry.lastUsed = frame;
    // Stored even when nothing could be drawn. The returned pointer stays good while other entries
    // come and go, because map nodes do not move, but not past this entry's own eviction.
    auto& stored = rasters[key] = entry;
    return stored.drawable() ? &stored : nullptr;
}

TextFont* UiRenderer::Cache::font(int px, bool bold, const std::filesystem::path& assets, engine::Log& log) {
    auto key = std::make_pair(px, bold);
    if (auto it = fonts.find(key); it != fonts.end()) return it->second.get();
    const char* name = bold ? kFontBold : kFontRegular;
    std::string error;
    // Open fonts go on reading these bytes, so they live in a map whose strings stay where they
    // are. Each weight is read once and shared by all its pixel sizes.
    auto file = fontFiles.find(bold);
    if (file == fontFiles.end())
        if (auto bytes = engine::readAsset(assets, name, engine::kWholeAsset, &error))
            file = fontFiles.emplace(bold, std::move(*bytes)).first;
    std::unique_ptr<TextFont> f;
    if (file != fontFiles.end()) {
        if (auto open = engine::LoadableModule::function<OpenFontFn>(kTextModule, kOpenFontSymbol, &error))
            f.reset(open(file->second.data(), file->second.size(), px, &error));
    }
    // One warning covers every size and both weights, whichever fails first.
    if (!f && !fontMissingLogged) {
        fontMissingLogged = true;
        log.warning(std::string("Font not found: ") + name + " (" + error + ")");
    }
    // A null font is stored as well, so later requests for this size and weight return null
    // without opening anything.
    return (fonts[key] = std::move(f)).get();
}

CachedTexture* UiRenderer::Cache::text(const Label& label, int px, int wrapPx, engine::Log& log) {
    auto key = std::make_tuple(label.text, px, label.bold, wrapPx, static_cast<int>(label.align));
    if (auto it = texts.find(key); it != texts.end()) {
        it->second.lastUsed = frame;
        return it->second.drawable() ? &it->second : nullptr;
    }
    CachedTexture entry;
    // Texts drawn at an earlier start are kept in the pictures' disk cache (drawing a
    // paragraph costs milliseconds), stale when the font file changes.
    engine::Engine* engine = engine::Engine::currentOrNull();
    const std::filesystem::path assets = engine ? engine->settings().assetsDir : std::filesystem::path();
    const std::filesystem::path fontFile = engine::assetFile(assets, label.bold ? kFontBold : kFontRegular).value();
    // The numbers come first and the label's text last, after a line break, so no text can be
    // mistaken for another setting. "Play" at 24 pixels, bold, wrapped at 300 with alignment 1
    // gives "text 24 bold 300 1", a line break and "Play".
    const std::string keptKey = "text " + std::to_string(px) + (label.bold ? " bold " : " ") + std::to_string(wrapPx) +
                                " " + std::to_string(static_cast<int>(label.align)) + "\n" + label.text;
    // Without an engine or a data directory there is no disk cache to ask, and the text is simply
    // drawn.
    Pictures* pictures = engine && !engine->settings().dataDir.empty() ? &engine->get<Pictures>() : nullptr;
    if (pictures)
        if (auto kept = pictures->findKept(keptKey, fontFile))
            if (CachedTexture* t = fromRaster(*kept)) entry = *t;
    // The font is asked for only after the disk cache had nothing usable, which is what keeps the
    // text module unloaded when every text is found there.
    if (!entry.drawable())
        if (TextFont* f = font(px, label.bold, assets, log)) {
            // White text, coloured by the colour modulation when drawn.
            std::string error;
            if (SDL_Surface* s = f->draw(label.text, wrapPx, label.align, error)) {
                SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
                if (t) {
                    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
                    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
                    // The facts about its pixels keep their defaults, so a text drawn here counts
                    // as neither opaque nor uniform.
                    entry = {t, nullptr, s->w, s->h, frame};
                    // wordsOf copies rows as they are, so a surface in another format is drawn but
                    // not kept. The copy has to be taken before the surface is freed below.
                    if (pictures && s->format->format == SDL_PIXELFORMAT_ARGB8888)
                        pictures->keep(keptKey, fontFile, wordsOf(*s));
                }
                SDL_FreeSurface(s);
            } else {
                log.warning("A text could not be drawn (" + error + ")");
            }
        }
    entry.lastUsed = frame;
    auto& stored = texts[key] = entry;
    return stored.drawable() ? &stored : nullptr;
}

CachedTexture* UiRenderer::Cache::stream(const engine::TexturePtr& source, UiRenderer::Stats& stats,
                                         std::uint64_t* uploads, std::optional<SDL_Rect>* changed, bool asBytes) {
    if (!source || source->width() <= 0 || source->height() <= 0 ||
        std::as_const(*source).pixels().size() < static_cast<std::size_t>(source->width()) * source->height() * 4)
        return nullptr;
    // Keyed by address alone, which a later texture can take over; the weak pointer compared next
    // tells the two apart. A newly made entry holds no source, so it passes through the same
    // reset.
    Streamed& s = streamed[source.get()];
    if (s.source.lock() != source) {
        // A new texture at a recycled address: start afresh.
        if (s.tex.texture) {
            SDL_DestroyTexture(s.tex.texture);
            player.reset();
        }
        s = Streamed{};
        s.source = source;
    }
    const int w = source->width(), h = source->height();
    if (asBytes && s.tex.texture) {
        // Read from its bytes from now on: SDL's copy goes.
        freed.push_back(s.tex.texture);
        SDL_DestroyTexture(s.tex.texture);
        player.reset();
        s.tex.texture = nullptr;
        // Version 0 stands for nothing taken yet, so the block below notes the whole picture as
        // changed.
        s.version = 0;
    }
    // SDL textures cannot be resized, so a source whose size changed gets a new one.
    if (!asBytes && (!s.tex.texture || s.tex.width != w || s.tex.height != h)) {
        if (s.tex.texture) {
            SDL_DestroyTexture(s.tex.texture);
            player.reset();
        }
        s.tex.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
        if (!s.tex.texture) return nullptr;
        SDL_SetTextureBlendMode(s.tex.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(s.tex.texture, SDL_ScaleModeLinear);
        // The new texture's pixels are undefined until written, so a partial upload would leave
        // the rest as garbage.
        s.version = 0;
    }
    // Covers a source read from its bytes, which has no texture to remake but whose earlier
    // changed rectangle means nothing at the new size.
    if (s.tex.width != w || s.tex.height != h) s.version = 0;
    s.tex.width = w;
    s.tex.height = h;
    // At most one upload a frame for each source. A change made after it leaves `s.version`
    // behind, so it is picked up in the next frame.
    if (s.version != source->version() && s.uploadedFrame != frame) {
        // Rows turned over (the texture keeps row 0 at the bottom, SDL at the top) and
        // converted to the renderer's own format once here, so drawing is a plain blit. A
        // texture this renderer has shown before sends only what changed since (a bite).
        // Read from its bytes, only what changed is noted.
        const std::uint8_t* src = std::as_const(*source).pixels().data();  // read: a shared picture stays shared
        const engine::Texture::Region changedNow = source->changedSince(s.version);
        // An empty region despite a new version is taken as a change of everything.
        const bool whole = s.version == 0 || changedNow.empty() || (changedNow.width == w && changedNow.height == h);
        // Rows y0 .. y1 - 1 and columns x0 .. x1 - 1 of SDL's (top-down) rows.
        const int x0 = whole ? 0 : changedNow.x, x1 = whole ? w : changedNow.x + changedNow.width;
        // The region counts rows from the bottom. With h = 100, y = 10 and a height of 20, y0 is
        // 70 and y1 is 90.
        const int y0 = whole ? 0 : h - changedNow.y - changedNow.height, y1 = whole ? h : h - changedNow.y;
        // A change can make a texture uniform only when all of it changed; a partial change
        // can end uniformity, so then the whole is looked at again.
        if (whole || s.tex.uniform)
            s.tex.uniform = allPixelsSame(reinterpret_cast<const std::uint32_t*>(src), static_cast<std::size_t>(w) * h);
        s.tex.firstPixel = argbWord(src);
        const SDL_Rect rect{x0, y0, x1 - x0, y1 - y0};
        void* locked = nullptr;
        int pitch = 0;
        // The locked memory starts at the rectangle's own corner, hence y - y0 when writing.
        // Without a texture the upload is skipped and only the notes below are made.
        if (s.tex.texture && SDL_LockTexture(s.tex.texture, &rect, &locked, &pitch) == 0) {
            // Rows go one at a time because their order is reversed: for h = 100, SDL's row 70 is
            // read from source row 29.
            for (int y = y0; y < y1; ++y)
                SDL_ConvertPixels(rect.w, 1, SDL_PIXELFORMAT_RGBA32,
                                  src + (static_cast<std::size_t>(h - 1 - y) * w + static_cast<std::size_t>(x0)) * 4,
                                  w * 4, SDL_PIXELFORMAT_ARGB8888,
                                  static_cast<std::uint8_t*>(locked) + static_cast<std::ptrdiff_t>(y - y0) * pitch,
                                  pitch);
            SDL_UnlockTexture(s.tex.texture);
        }
        s.uploaded = whole ? std::nullopt : std::optional<SDL_Rect>(rect);
        s.version = source->version();
        s.uploadedFrame = frame;
        ++s.uploads;
        ++stats.uploads;
    }
    s.tex.lastUsed = frame;
    if (uploads) *uploads = s.uploads;
    // Describes the latest upload even if this call made none; the upload count tells a caller
    // whether it is new.
    if (changed) *changed = s.uploaded;
    // With asBytes the entry holds neither texture nor surface, so drawable() is false although
    // the pointer is not null: the caller draws from the source's bytes and uses only the facts
    // noted here.
    return &s.tex;
}

}  // namespace ui
