/*
 * Draws the scene's visible widgets with SDL, one renderFrame call per frame. Widgets are
 * collected in hierarchy order, sorted by depth, clipped where a scroll region applies and handed
 * to the draw function for their kind. Those functions get their textures from Cache, which makes
 * them on first use and stamps them with the frame number, so that textures left unused can be
 * freed later. Positions are worked out with y up and turned into SDL's y down just before
 * drawing.
 */
#include "engine/ui/UiRenderer.h"

// Index: collecting the draw list (collect), the texture caches (Cache), drawing a textured
// rectangle (drawRect), then one function per widget kind (drawPicture, drawLabel,
// drawCanvas, drawParticles) and renderFrame.

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/ui/CanvasQuad.h"
#include "engine/ui/Label.h"
#include "engine/ui/ParticleEmitter.h"
#include "engine/ui/Picture.h"
#include "engine/ui/Pictures.h"
#include "engine/ui/ScreenMapping.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"

namespace ui {

using engine::Vec2;

namespace {

constexpr const char* kFontRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kFontBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr long kUnusedFrames = 300;  // a cached texture not drawn for this long is freed
// Upper limit of bucketed, for raster sides and font sizes alike; anything larger on screen is
// drawn by stretching the raster.
constexpr int kMaxRaster = 4096;

// Rounds a pixel size up to the next step of 2^(1/16) (about 4.4 %), so a size that animates
// reuses a handful of rasters; the small downscale at drawing time is filtered.
int bucketed(float pixels) {
    // Zero and negative sizes end here too, which keeps them away from the logarithm below.
    if (pixels <= 1) return 1;
    // Subtracting 1e-3 stops rounding error from pushing a size that lies exactly on a step up to
    // the next one. For 100 pixels, log2 times 16 is 106.3, so step 107, and 2^(107/16) = 103.07
    // gives 104. Sizes from 99 to 103 all share that raster.
    const float steps = std::ceil(std::log2(pixels) * 16.0f - 1e-3f);
    return std::min(kMaxRaster, static_cast<int>(std::ceil(std::exp2(steps / 16.0f) - 1e-3f)));
}

// Clamped before scaling, so a product above 1 cannot wrap round in the byte; 0.5 gives 127.5,
// rounded to 128.
Uint8 toByte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// A cache entry. In rasters and texts a null `texture` is stored too, to remember that making it
// failed.
struct Texture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    long lastUsed = 0;
};

}  // namespace

// Owns the SDL textures and fonts. The lookups return pointers into the maps, which do not move
// their elements on insertion, so a pointer holds until evict or freeAll runs; renderFrame runs
// those only before or after it draws the widgets.
struct UiRenderer::Cache {
    SDL_Renderer* renderer = nullptr;
    long frame = 0;
    std::map<std::tuple<std::string, int, int>, Texture> rasters;            // (picture, w, h)
    std::map<std::tuple<std::string, int, bool, int, int>, Texture> texts;   // (text, px, bold, wrap, align)
    struct Streamed {
        Texture tex;
        // Weak, so the cache does not keep a source alive; evict drops the entry once the source
        // is gone.
        std::weak_ptr<engine::Texture> source;
        std::uint64_t version = 0;
        // renderFrame raises `frame` to 1 before the first draw, so -1 matches no frame and a
        // fresh entry may upload at once.
        long uploadedFrame = -1;
    };
    std::unordered_map<const engine::Texture*, Streamed> streamed;
    // Fonts stay open until freeAll. A null records a failed open, so the file is not tried again
    // every frame.
    std::map<std::pair<int, bool>, TTF_Font*> fonts;
    bool fontMissingLogged = false;
    // Members rather than locals so that their capacity is reused; drawParticles empties them
    // before filling them.
    std::vector<SDL_Vertex> quadVertices;
    std::vector<int> quadIndices;

    void freeAll() {
        for (auto& [k, t] : rasters) SDL_DestroyTexture(t.texture);
        for (auto& [k, t] : texts) SDL_DestroyTexture(t.texture);
        for (auto& [k, s] : streamed) SDL_DestroyTexture(s.tex.texture);
        for (auto& [k, f] : fonts) TTF_CloseFont(f);
        rasters.clear();
        texts.clear();
        streamed.clear();
        fonts.clear();
    }

    // erase returns the next iterator, so the loop steps forward itself only when the entry stays.
    // With a pass every 60 frames, a texture last used at frame 100 survives the pass at 360 (age
    // 260) and goes at 420 (age 320).
    template <class Map>
    void evictUnused(Map& map) {
        for (auto it = map.begin(); it != map.end();) {
            if (frame - it->second.lastUsed > kUnusedFrames) {
                SDL_DestroyTexture(it->second.texture);
                it = map.erase(it);
            } else {
                ++it;
            }
        }
    }
    void evict() {
        evictUnused(rasters);
        evictUnused(texts);
        // Streamed entries have a second reason to go: without its source no widget can ask for
        // the entry again, whatever its age.
        for (auto it = streamed.begin(); it != streamed.end();) {
            if (it->second.source.expired() || frame - it->second.tex.lastUsed > kUnusedFrames) {
                SDL_DestroyTexture(it->second.tex.texture);
                it = streamed.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Makes a static texture from tightly packed rows of w * 4 bytes. The result lies in the one
    // `scratch` slot, which the next call overwrites, so the caller copies it out at once; the
    // copy stored in the map is the one that gets destroyed.
    Texture* fromPixels(const std::uint8_t* rgba, int w, int h) {
        SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!t) return nullptr;
        SDL_UpdateTexture(t, nullptr, rgba, w * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        scratch = {t, w, h, frame};
        return &scratch;
    }
    Texture scratch;

    // Finds a picture by name and pixel size and rasterises it on a miss. A failure is stored as
    // well, so a missing picture that is asked for every frame costs one attempt, not one per
    // frame.
    Texture* raster(Pictures& pictures, const std::string& name, int w, int h, UiRenderer::Stats& stats) {
        auto key = std::make_tuple(name, w, h);
        if (auto it = rasters.find(key); it != rasters.end()) {
            it->second.lastUsed = frame;
            return it->second.texture ? &it->second : nullptr;
        }
        Texture entry;
        if (auto image = pictures.rasterise(name, w, h)) {
            ++stats.rasterisations;
            if (Texture* t = fromPixels(image->rgba.data(), image->width, image->height)) entry = *t;
        }
        // Needed for failed entries, which got no frame from fromPixels: left at 0 they would look
        // old after frame 300, be evicted at each pass and be tried again.
        entry.lastUsed = frame;
        auto& stored = rasters[key] = entry;
        return stored.texture ? &stored : nullptr;
    }

    TTF_Font* font(int px, bool bold, engine::Log& log) {
        auto key = std::make_pair(px, bold);
        if (auto it = fonts.find(key); it != fonts.end()) return it->second;
        TTF_Font* f = TTF_OpenFont(bold ? kFontBold : kFontRegular, px);
        // One warning for the life of the cache, whatever the size or weight, since a label with
        // an animated size would otherwise log at each new step.
        if (!f && !fontMissingLogged) {
            fontMissingLogged = true;
            log.warning(std::string("Font not found: ") + (bold ? kFontBold : kFontRegular) + " (" + TTF_GetError() + ")");
        }
        fonts[key] = f;
        return f;
    }

    Texture* text(const Label& label, int px, int wrapPx, engine::Log& log) {
        // The colour is not part of the key, so labels that differ only in colour share a raster.
        // A changed text makes a new entry and the old one ages out.
        auto key = std::make_tuple(label.text, px, label.bold, wrapPx, static_cast<int>(label.align));
        if (auto it = texts.find(key); it != texts.end()) {
            it->second.lastUsed = frame;
            return it->second.texture ? &it->second : nullptr;
        }
        Texture entry;
        if (TTF_Font* f = font(px, label.bold, log)) {
            // Alignment is state of the TTF_Font, which labels of the same size and weight share,
            // so it is set before each rendering.
            TTF_SetFontWrappedAlign(f, label.align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                       : label.align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                         : TTF_WRAPPED_ALIGN_CENTER);
            // White text, coloured by the colour modulation when drawn.
            if (SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, label.text.c_str(), SDL_Color{255, 255, 255, 255},
                                                                static_cast<Uint32>(wrapPx))) {
                SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
                if (t) {
                    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
                    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
                    entry = {t, s->w, s->h, frame};
                }
                // The texture holds its own copy of the pixels, so the surface is freed whether or
                // not the texture was made.
                SDL_FreeSurface(s);
            }
        }
        entry.lastUsed = frame;
        auto& stored = texts[key] = entry;
        return stored.texture ? &stored : nullptr;
    }

    Texture* stream(const engine::TexturePtr& source, UiRenderer::Stats& stats) {
        // A pixel buffer that is too short is refused, because SDL_UpdateTexture would read past
        // its end: 64 x 32 needs 64 * 32 * 4 = 8192 bytes.
        if (!source || source->width() <= 0 || source->height() <= 0 ||
            source->pixels().size() < static_cast<std::size_t>(source->width()) * source->height() * 4)
            return nullptr;
        Streamed& s = streamed[source.get()];
        // A fresh entry has an empty weak_ptr, whose lock gives null, so it takes this branch as
        // well and gets its source recorded.
        if (s.source.lock() != source) {
            // A new texture at a recycled address: start afresh.
            if (s.tex.texture) SDL_DestroyTexture(s.tex.texture);
            s = Streamed{};
            s.source = source;
        }
        // An SDL texture cannot change its size, so a resized source needs a new one.
        if (!s.tex.texture || s.tex.width != source->width() || s.tex.height != source->height()) {
            if (s.tex.texture) SDL_DestroyTexture(s.tex.texture);
            s.tex.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                              source->width(), source->height());
            // Unlike in raster and text, a failure is not remembered: the null texture makes the
            // next call try again.
            if (!s.tex.texture) return nullptr;
            SDL_SetTextureBlendMode(s.tex.texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(s.tex.texture, SDL_ScaleModeLinear);
            s.tex.width = source->width();
            s.tex.height = source->height();
            s.version = 0;
        }
        // At most one upload per source and frame, however many widgets show it. If the version
        // moves on after that, the difference remains and a later frame uploads it.
        if (s.version != source->version() && s.uploadedFrame != frame) {
            SDL_UpdateTexture(s.tex.texture, nullptr, source->pixels().data(), source->width() * 4);
            s.version = source->version();
            s.uploadedFrame = frame;
            ++stats.uploads;
        }
        s.tex.lastUsed = frame;
        return &s.tex;
    }
};

namespace {

// What the draw functions share during one renderFrame call; it holds references and must not
// outlive that call.
struct Frame {
    SDL_Renderer* renderer;
    ScreenMapping screen;
    engine::Engine& engine;
    UiRenderer::Stats& stats;
};

// Draws `tex` filling the rectangle of `widget` (local corners lo..hi of its object), with
// the widget's rotation, alpha and tint times `colour`.
void drawRect(Frame& f, SDL_Texture* tex, const engine::SceneObject& o, Vec2 lo, Vec2 hi, engine::Color colour,
              float alpha, bool flipX, bool flipY) {
    const engine::Vec3 scale = o.worldScale();
    const float ppu = f.screen.pixelsPerUnit();
    // Sizes use the absolute scale, because the sign of a mirrored object is turned into a flip
    // below.
    const float w = std::abs((hi.x - lo.x) * scale.x) * ppu, h = std::abs((hi.y - lo.y) * scale.y) * ppu;
    if (w < 0.01f || h < 0.01f) return;
    // SDL turns the copy about the centre of dst, so the centre, not a corner, is taken to world
    // space.
    const Vec2 centre = f.screen.uiToScreen(o.localToWorld({(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, 0}).xy());
    // uiToScreen counts y up from the bottom, while SDL wants the top edge counted down: with a
    // height of 768, a centre at 500 and h of 100, the top is 768 - 500 - 50 = 218.
    const SDL_FRect dst{centre.x - w / 2, static_cast<float>(f.screen.pixelHeight) - centre.y - h / 2, w, h};
    int flip = SDL_FLIP_NONE;
    // A negative scale and the flip flag each mirror once, so together they cancel out.
    if ((scale.x < 0) != flipX) flip |= SDL_FLIP_HORIZONTAL;
    if ((scale.y < 0) != flipY) flip |= SDL_FLIP_VERTICAL;
    SDL_SetTextureColorMod(tex, toByte(colour.r), toByte(colour.g), toByte(colour.b));
    SDL_SetTextureAlphaMod(tex, toByte(alpha * colour.a));
    // Our angles turn anticlockwise with y up; SDL's turn clockwise with y down: the same sense on screen, negated.
    SDL_RenderCopyExF(f.renderer, tex, nullptr, &dst, -static_cast<double>(o.worldRotation()), nullptr,
                      static_cast<SDL_RendererFlip>(flip));
    ++f.stats.drawCalls;
}

engine::Color times(engine::Color a, engine::Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

void drawPicture(Frame& f, UiRenderer::Cache& cache, const Picture& p) {
    const auto& o = p.object();
    const Vec2 lo = p.localMin(), hi = p.localMax();
    // A texture takes precedence over the picture name, even when stream returns nothing and the
    // widget stays undrawn. The vertical flip puts the first pixel row at the bottom.
    if (p.texture) {
        if (auto* t = cache.stream(p.texture, f.stats))
            drawRect(f, t->texture, o, lo, hi, p.tint, p.finalAlpha(), p.flipX, true);
        return;
    }
    if (p.pictureName.empty()) return;
    const engine::Vec3 scale = o.worldScale();
    const float ppu = f.screen.pixelsPerUnit();
    const float w = std::abs(p.size.x * scale.x) * ppu, h = std::abs(p.size.y * scale.y) * ppu;
    // Tested before the cache is asked, so a picture shrunk to almost nothing causes no
    // rasterisation.
    if (w < 0.5f || h < 0.5f) return;
    // The raster has the stepped size but the rectangle keeps the exact one: a width of 100 is
    // drawn from 104 pixels.
    if (auto* t = cache.raster(f.engine.get<Pictures>(), p.pictureName, bucketed(w), bucketed(h), f.stats))
        drawRect(f, t->texture, o, lo, hi, p.tint, p.finalAlpha(), p.flipX, false);
}

void drawLabel(Frame& f, UiRenderer::Cache& cache, const Label& l) {
    if (l.text.empty() || l.fontSize <= 0) return;
    const auto& o = l.object();
    const engine::Vec3 scale = o.worldScale();
    const float ppu = f.screen.pixelsPerUnit();
    // Only the y scale sets the letter size. The x scale affects wrapping and placement, so an
    // uneven scale does not stretch the letters.
    const float wanted = l.fontSize * std::abs(scale.y) * ppu;
    if (wanted < 1) return;
    const int px = bucketed(wanted);
    // For 20 wanted pixels px is 21 and k is 20/21, so a raster 210 wide is drawn 200 wide.
    const float k = wanted / static_cast<float>(px);  // pixel scale of the raster as drawn
    // The wrap width is measured in raster pixels, hence the division by k: with k = 20/21, a box
    // of 200 screen pixels wraps at about 210. It is at least 1 because SDL_ttf takes 0 to mean
    // breaking at newlines only, which is what labels without wrap use.
    const int wrapPx = l.wrap ? std::max(1, static_cast<int>(std::abs(l.size.x * scale.x) * ppu / k)) : 0;
    Texture* t = cache.text(l, px, wrapPx, f.engine.log());
    if (!t) return;
    // The text's box in local units, placed in the widget's rectangle by the alignment.
    const float sx = std::abs(scale.x) > 1e-6f ? std::abs(scale.x) : 1e-6f;
    const float sy = std::abs(scale.y) > 1e-6f ? std::abs(scale.y) : 1e-6f;
    // Dividing by scale and ppu undoes the multiplication in drawRect, so the text comes out at
    // its raster size times k.
    const float tw = static_cast<float>(t->width) * k / ppu / sx, th = static_cast<float>(t->height) * k / ppu / sy;
    const Vec2 lo = l.localMin(), hi = l.localMax();
    float x0 = (lo.x + hi.x - tw) / 2;
    if (l.align == TextAlign::Left) x0 = lo.x;
    if (l.align == TextAlign::Right) x0 = hi.x - tw;
    // Vertically the text is centred for every alignment; text taller than the widget sticks out
    // equally above and below.
    const float y0 = (lo.y + hi.y - th) / 2;
    drawRect(f, t->texture, o, {x0, y0}, {x0 + tw, y0 + th}, times(l.tint, l.color), l.finalAlpha(), false, false);
}

void drawCanvas(Frame& f, UiRenderer::Cache& cache, const CanvasQuad& q) {
    auto* t = cache.stream(q.texture, f.stats);
    if (!t) return;
    if (!q.screenRect) {
        drawRect(f, t->texture, q.object(), q.localMin(), q.localMax(), q.tint, q.finalAlpha(), false, true);
        return;
    }
    // This rectangle is already in screen pixels with y up, so the object's scale and rotation
    // play no part. With a screen height of 768, y of 100 and height of 300, the top is 368.
    const PixelRect& r = *q.screenRect;
    const SDL_FRect dst{r.x, static_cast<float>(f.screen.pixelHeight) - r.y - r.height, r.width, r.height};
    SDL_SetTextureColorMod(t->texture, toByte(q.tint.r), toByte(q.tint.g), toByte(q.tint.b));
    SDL_SetTextureAlphaMod(t->texture, toByte(q.finalAlpha() * q.tint.a));
    SDL_RenderCopyExF(f.renderer, t->texture, nullptr, &dst, 0, nullptr, SDL_FLIP_VERTICAL);
    ++f.stats.drawCalls;
}

void drawParticles(Frame& f, UiRenderer::Cache& cache, const ParticleEmitter& e) {
    const float alpha = e.finalAlpha();
    const float ppu = f.screen.pixelsPerUnit();
    const float height = static_cast<float>(f.screen.pixelHeight);
    auto& verts = cache.quadVertices;
    auto& idx = cache.quadIndices;
    verts.clear();
    idx.clear();
    // Particles with a picture are drawn as they come, while plain ones are gathered and drawn
    // together after the loop, so within one emitter the plain ones lie on top.
    for (const Particle& p : e.particles()) {
        const float a = alpha * p.fade(e.def) * p.colour.a * e.tint.a;
        // 0.002 * 255 is 0.51, so a skipped particle would have had an alpha byte of 1 at most.
        if (a <= 0.002f) continue;
        // c.a goes unused, as `a` already contains both colour alphas.
        const engine::Color c = times(e.tint, p.colour);
        const float w = p.size * e.def.aspect.x * ppu, h = p.size * e.def.aspect.y * ppu;
        const Vec2 centre = f.screen.uiToScreen(p.position);
        if (p.picture >= 0) {
            const std::string& name = e.def.pictures[static_cast<std::size_t>(p.picture)];
            if (auto* t = cache.raster(f.engine.get<Pictures>(), name, bucketed(w), bucketed(h), f.stats)) {
                const SDL_FRect dst{centre.x - w / 2, height - centre.y - h / 2, w, h};
                SDL_SetTextureColorMod(t->texture, toByte(c.r), toByte(c.g), toByte(c.b));
                SDL_SetTextureAlphaMod(t->texture, toByte(a));
                SDL_RenderCopyExF(f.renderer, t->texture, nullptr, &dst, -p.rotation, nullptr, SDL_FLIP_NONE);
                ++f.stats.drawCalls;
            }
            // Reached without a raster too: such a particle is left out, not replaced by a plain
            // quad.
            continue;
        }
        // SDL_RenderGeometry takes no angle, so the corners are turned here, with y up, and
        // flipped to y down when stored.
        const float r = p.rotation * engine::kDegToRad, cs = std::cos(r), sn = std::sin(r);
        const SDL_Color col{toByte(c.r), toByte(c.g), toByte(c.b), toByte(a)};
        const int base = static_cast<int>(verts.size());
        const Vec2 corners[4] = {{-w / 2, -h / 2}, {-w / 2, h / 2}, {w / 2, h / 2}, {w / 2, -h / 2}};
        for (const Vec2& k : corners) {
            const Vec2 s{centre.x + k.x * cs - k.y * sn, centre.y + k.x * sn + k.y * cs};
            verts.push_back(SDL_Vertex{SDL_FPoint{s.x, height - s.y}, col, SDL_FPoint{0, 0}});
        }
        // Two triangles that share the diagonal from corner 0 to corner 2. For the second particle
        // base is 4, giving 4 5 6 and 4 6 7.
        for (int i : {0, 1, 2, 0, 2, 3}) idx.push_back(base + i);
    }
    if (!verts.empty()) {
        SDL_RenderGeometry(f.renderer, nullptr, verts.data(), static_cast<int>(verts.size()), idx.data(),
                           static_cast<int>(idx.size()));
        ++f.stats.drawCalls;
    }
}

struct DrawItem {
    const Widget* widget;
    int depth;
    int order;
};

}  // namespace

UiRenderer::UiRenderer() : cache_(std::make_unique<Cache>()) { TTF_Init(); }

UiRenderer::~UiRenderer() {
    // Fonts have to be closed while SDL_ttf is still running, so this comes before TTF_Quit.
    cache_->freeAll();
    TTF_Quit();
}

// Destroying an SDL_Renderer frees its textures too, so call this while the renderer still exists.
void UiRenderer::clear() { cache_->freeAll(); }

void UiRenderer::renderFrame(engine::Engine& engine, SDL_Renderer* renderer, int pixelWidth, int pixelHeight) {
    if (!renderer || pixelWidth <= 0 || pixelHeight <= 0) return;
    Cache& cache = *cache_;
    if (cache.renderer != renderer) {
        cache.freeAll();  // textures belong to the renderer that made them
        cache.renderer = renderer;
    }
    ++cache.frame;
    // Only the draw calls are counted per frame; rasterisations and uploads are not reset here.
    stats_.drawCalls = 0;
    Frame f{renderer, ScreenMapping{pixelWidth, pixelHeight}, engine, stats_};

    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, toByte(clearColor.r), toByte(clearColor.g), toByte(clearColor.b), toByte(clearColor.a));
    SDL_RenderClear(renderer);
    // Geometry without a texture, the plain particles, takes its blend mode from the renderer, so
    // without this their alpha would have no effect.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);

    std::vector<DrawItem> items;
    int order = 0;
    engine.scene().forEachObject([&](engine::SceneObject& o) {
        if (!o.activeInHierarchy()) return true;
        for (auto& c : o.components())
            if (auto* w = dynamic_cast<const Widget*>(c.get()); w && w->isVisible()) items.push_back({w, w->depth, order++});
        return true;
    });
    // Lower depths come first and are painted over by higher ones. Order numbers are unique, so
    // equal depths keep their hierarchy order.
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.depth != b.depth ? a.depth < b.depth : a.order < b.order;
    });

    bool clipped = false;
    for (const DrawItem& item : items) {
        const Widget& w = *item.widget;
        if (auto clip = clipFor(w.object())) {
            // The region grows outward to whole pixels: x from 10.4 to 20.2 gives x = 10 and w =
            // 21 - 10 = 11. In y the upper edge, hi, becomes SDL's top.
            const Vec2 lo = f.screen.uiToScreen(clip->min), hi = f.screen.uiToScreen(clip->max);
            SDL_Rect r{static_cast<int>(std::floor(lo.x)), static_cast<int>(std::floor(pixelHeight - hi.y)),
                       static_cast<int>(std::ceil(hi.x) - std::floor(lo.x)),
                       static_cast<int>(std::ceil(pixelHeight - lo.y) - std::floor(pixelHeight - hi.y))};
            // The previous clip stays set here and `clipped` still says so; the next item that is
            // drawn replaces or removes it.
            if (r.w <= 0 || r.h <= 0) continue;
            SDL_RenderSetClipRect(renderer, &r);
            clipped = true;
        } else if (clipped) {
            SDL_RenderSetClipRect(renderer, nullptr);
            clipped = false;
        }
        // The first matching type wins, and a widget of none of these four kinds draws nothing.
        if (auto* q = dynamic_cast<const CanvasQuad*>(&w)) drawCanvas(f, cache, *q);
        else if (auto* e = dynamic_cast<const ParticleEmitter*>(&w)) drawParticles(f, cache, *e);
        else if (auto* p = dynamic_cast<const Picture*>(&w)) drawPicture(f, cache, *p);
        else if (auto* l = dynamic_cast<const Label*>(&w)) drawLabel(f, cache, *l);
    }
    if (clipped) SDL_RenderSetClipRect(renderer, nullptr);
    // Runs after the drawing, when no Texture pointer from the cache is in use any more.
    if (cache.frame % 60 == 0) cache.evict();
}

}  // namespace ui
