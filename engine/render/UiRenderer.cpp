#include "engine/render/UiRenderer.h"

// Index: a textured rectangle as a draw command (drawRect), one function per widget kind
// (drawPicture, drawLabel, drawCanvas, drawParticles), and renderFrame, which lists the widgets
// in drawing order and hands the commands to the player (RenderCommands.h). The textures they
// draw are kept in TextureCache.h.

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/WorkerPool.h"
#include "engine/pictures/Pictures.h"
#include "engine/render/RenderCommands.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/CanvasQuad.h"
#include "engine/ui/Label.h"
#include "engine/ui/ParticleEmitter.h"
#include "engine/ui/Picture.h"
#include "engine/ui/ScreenMapping.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"

namespace ui {

using engine::Vec2;

namespace {

constexpr int kMaxRaster = 4096;

// A pixel size rounded up to the next step of 2^(1/stepsPerDoubling).
int steppedUp(float pixels, float stepsPerDoubling) {
    if (pixels <= 1) return 1;
    const float steps = std::ceil(std::log2(pixels) * stepsPerDoubling - 1e-3f);
    return std::min(kMaxRaster, static_cast<int>(std::ceil(std::exp2(steps / stepsPerDoubling) - 1e-3f)));
}

// A text's pixel size in steps of 2^(1/64) (about 1.1 %), so a text whose size animates reuses
// a few rasters, each drawn at its own size: a scaled software blit costs several times a plain
// one, and a size off by a pixel or two in mid-animation does not show.
int bucketed(float pixels) { return steppedUp(pixels, 64.0f); }
constexpr float kSnapTolerance = 0.012f;  // a raster this close to the drawn size is drawn at its own

// While a picture's size animates, it is drawn scaled from a raster at the next size up on a
// fixed grid of steps, so a grow, a shrink or a pulse reuses a few rasters instead of drawing
// the SVG again every frame or two. The grid depends on the size alone, so the rasters of one
// game's animations are the next game's too: they are kept on disk like resting sizes. A
// raster at most 2^(1/8) (about 9 %) larger than drawn cannot be told from one at the drawn
// size while it moves; a large picture, costly to draw, takes steps of 2^(1/4) (about 19 %).
constexpr float kSmallAnimationPixels = 256 * 256;
int animationStep(float pixels, bool small) { return steppedUp(pixels, small ? 8.0f : 4.0f); }

Uint8 toByte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

struct Frame {
    ScreenMapping screen;
    engine::Engine& engine;
    UiRenderer::Stats& stats;
    std::vector<render::Command>& commands;
    UiRenderer::Cache& cache;
    std::optional<SDL_Rect> clip;  // of the widget being drawn
};

render::Command command(Frame& f) {
    render::Command c;
    if (f.clip) {
        c.clipped = true;
        c.clip = *f.clip;
    }
    return c;
}

// The angle a picture w x h pixels turned by `degrees` is drawn at: whole steps that move its
// farthest pixel (a corner) by about a pixel, as its place snaps to whole pixels. A turn by
// less than a pixel cannot be seen; drawn in steps, a slow turn gives a new frame only when
// its pixels move, and a turning sparkle is not turned again every frame. Quarter turns stay
// exact (they are turned without resampling).
double drawnAngle(double degrees, float w, float h) {
    const double radius = std::hypot(static_cast<double>(w), static_cast<double>(h)) / 2;  // to a corner
    if (radius < 1) return std::fmod(degrees, 360.0);
    // Steps per turn: about a pixel each along the corners' path, a multiple of four.
    const double steps = 4 * std::ceil(2 * 3.14159265358979 * radius / 4);
    const double k = std::round(std::fmod(degrees, 360.0) / 360.0 * steps);
    const double a = std::fmod(k * 360.0 / steps, 360.0);
    return a == 0 ? 0 : a;  // not -0
}

// A uniform texture's one colour times `colour`: what a copy of it draws.
SDL_Color uniformFill(const CachedTexture& tex, SDL_Color colour) {
    const std::uint32_t p = tex.firstPixel;
    const auto mod = [](std::uint32_t channel, Uint8 by) { return static_cast<Uint8>((channel * by + 127) / 255); };
    return SDL_Color{mod((p >> 16) & 0xFF, colour.r), mod((p >> 8) & 0xFF, colour.g), mod(p & 0xFF, colour.b),
                     mod(p >> 24, colour.a)};
}

// Draws `tex` filling the rectangle lo..hi (local units of `o`) with the object's world
// position, rotation and scale, times `colour` and `alpha`. A texture whose size matches the
// rectangle's pixels (to a pixel, or to the raster steps) is drawn at its own size on whole
// pixels, so it is copied one to one.
void drawRect(Frame& f, CachedTexture& tex, const engine::SceneObject& o, Vec2 lo, Vec2 hi, engine::Color colour,
              float alpha, bool flipX, std::uint64_t contentVersion = 0,
              std::optional<SDL_Rect> changed = std::nullopt) {
    const engine::Vec3 scale = o.worldScale();
    const float ppu = f.screen.pixelsPerUnit();
    float w = std::abs((hi.x - lo.x) * scale.x) * ppu, h = std::abs((hi.y - lo.y) * scale.y) * ppu;
    if (w < 0.01f || h < 0.01f) return;
    const Vec2 centre = f.screen.uiToScreen(o.localToWorld({(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, 0}).xy());
    float x = centre.x - w / 2, y = static_cast<float>(f.screen.pixelHeight) - centre.y - h / 2;
    const float tw = static_cast<float>(tex.width), th = static_cast<float>(tex.height);
    if (std::abs(w - tw) <= std::max(0.51f, kSnapTolerance * w) &&
        std::abs(h - th) <= std::max(0.51f, kSnapTolerance * h)) {
        w = static_cast<float>(tex.width);
        h = static_cast<float>(tex.height);
        x = std::round(centre.x - w / 2);
        y = std::round(static_cast<float>(f.screen.pixelHeight) - centre.y - h / 2);
    }
    SDL_FRect dst{x, y, w, h};
    const double angle = drawnAngle(-static_cast<double>(o.worldRotation()), w, h);
    if (tex.uniform && angle == 0) {
        // A stretched single colour (a dim backdrop) looks the same cut to the screen, and
        // software drawing stretches only what is left (a backdrop larger than the screen
        // would otherwise be stretched whole first).
        const float x0 = std::max(dst.x, 0.0f), y0 = std::max(dst.y, 0.0f);
        const float x1 = std::min(dst.x + dst.w, static_cast<float>(f.screen.pixelWidth));
        const float y1 = std::min(dst.y + dst.h, static_cast<float>(f.screen.pixelHeight));
        if (x1 - x0 < 0.01f || y1 - y0 < 0.01f) return;
        dst = {x0, y0, x1 - x0, y1 - y0};
    }
    int flip = SDL_FLIP_NONE;
    if ((scale.x < 0) != flipX) flip |= SDL_FLIP_HORIZONTAL;
    if (scale.y < 0) flip |= SDL_FLIP_VERTICAL;
    // Words are copied as they are where SDL's software renderer would copy a texture one to
    // one (its rectangle cut to whole pixels); one colour is filled. All else SDL draws.
    const bool asWords = f.cache.onPixels && angle == 0 &&
                         (tex.uniform || (flip == SDL_FLIP_NONE && static_cast<int>(dst.w) == tex.width &&
                                          static_cast<int>(dst.h) == tex.height));
    if (!asWords && !f.cache.ensureTexture(tex)) return;
    render::Command c = command(f);
    c.texture = tex.texture;
    c.surface = tex.texture ? nullptr : tex.surface;
    c.contentVersion = contentVersion;
    c.changed = changed;
    c.textureWidth = tex.width;
    c.textureHeight = tex.height;
    c.uniform = tex.uniform;
    c.dst = dst;
    c.flip = flip;
    c.colour = {toByte(colour.r), toByte(colour.g), toByte(colour.b), toByte(alpha * colour.a)};
    c.blend = tex.opaque && c.colour.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    if (tex.uniform && angle == 0) c.fill = uniformFill(tex, c.colour);
    // Our angles turn anticlockwise with y up, SDL's clockwise with y down: the same on screen.
    c.angle = angle == 0 ? 0 : angle;
    f.commands.push_back(std::move(c));
}

// The raster for a widget drawn w x h pixels: exact while its size holds still, in animation
// steps while it changes (a pulsing button would otherwise rasterise every frame).
struct RasterPick {
    int width = 0, height = 0;
    bool largeStep = false;  // a step a large picture's size passes through as it animates
};
RasterPick rasterSize(UiRenderer::Cache& cache, const Widget& widget, float w, float h);

engine::Color times(engine::Color a, engine::Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

void drawPicture(Frame& f, UiRenderer::Cache& cache, const Picture& p) {
    const auto& o = p.object();
    const Vec2 lo = p.localMin(), hi = p.localMax();
    if (p.texture) {
        std::uint64_t uploads = 0;
        std::optional<SDL_Rect> changed;
        if (auto* t = cache.stream(p.texture, f.stats, &uploads, &changed))
            drawRect(f, *t, o, lo, hi, p.tint, p.finalAlpha(), p.flipX, uploads, changed);
        return;
    }
    if (p.pictureName.empty()) return;
    const engine::Vec3 scale = o.worldScale();
    const float ppu = f.screen.pixelsPerUnit();
    const float w = std::abs(p.size.x * scale.x) * ppu, h = std::abs(p.size.y * scale.y) * ppu;
    if (w < 0.5f || h < 0.5f) return;
    const RasterPick pick = rasterSize(cache, p, w, h);
    Pictures& pictures = f.engine.get<Pictures>();
    if (!p.area && static_cast<long long>(pick.width) * pick.height >
                       static_cast<long long>(f.screen.pixelWidth) * f.screen.pixelHeight) {
        // Art larger than the screen is mostly a plain colour (a flash, a dim backdrop): drawn at
        // its own size first, a picture of one colour is filled as it is, without a raster of
        // millions of pixels that all say the same.
        if (const auto native = pictures.nativeSize(p.pictureName);
            native && std::fmod(o.worldRotation(), 360.0f) == 0) {
            const int nw = std::clamp(static_cast<int>(std::lround(native->x)), 1, kMaxRaster);
            const int nh = std::clamp(static_cast<int>(std::lround(native->y)), 1, kMaxRaster);
            const std::size_t listed = cache.deferred ? cache.deferred->size() : 0;
            auto* t = cache.raster(pictures, p.pictureName, nw, nh, f.stats);
            if (t && t->uniform) {
                drawRect(f, *t, o, lo, hi, p.tint, p.finalAlpha(), p.flipX);
                return;
            }
            // Whether the large raster is needed at all is known once this one is drawn.
            if (cache.deferred && cache.deferred->size() > listed) return;
        }
    }
    if (auto* t = cache.raster(pictures, p.pictureName, pick.width, pick.height, f.stats, p.area)) {
        t->passedThrough = pick.largeStep;
        drawRect(f, *t, o, lo, hi, p.tint, p.finalAlpha(), p.flipX);
    }
}

void drawLabel(Frame& f, UiRenderer::Cache& cache, const Label& l) {
    if (l.text.empty() || l.fontSize <= 0) return;
    const auto& o = l.object();
    const engine::Vec3 scale = o.worldScale();
    const float ppu = f.screen.pixelsPerUnit();
    const float wanted = l.fontSize * std::abs(scale.y) * ppu;
    if (wanted < 1) return;
    // A whole size (any text at the design height) is drawn at it: copied one to one, not
    // stretched from the next step up.
    const int px =
        std::abs(wanted - std::round(wanted)) < 1e-3f ? static_cast<int>(std::round(wanted)) : bucketed(wanted);
    const float k = wanted / static_cast<float>(px);  // pixel scale of the raster as drawn
    const int wrapPx = l.wrap ? std::max(1, static_cast<int>(std::abs(l.size.x * scale.x) * ppu / k)) : 0;
    CachedTexture* t = cache.text(l, px, wrapPx, f.engine.log());
    if (!t) return;
    // The text's box in local units, placed in the widget's rectangle by the alignment.
    const float sx = std::abs(scale.x) > 1e-6f ? std::abs(scale.x) : 1e-6f;
    const float sy = std::abs(scale.y) > 1e-6f ? std::abs(scale.y) : 1e-6f;
    const float tw = static_cast<float>(t->width) * k / ppu / sx, th = static_cast<float>(t->height) * k / ppu / sy;
    const Vec2 lo = l.localMin(), hi = l.localMax();
    float x0 = (lo.x + hi.x - tw) / 2;
    if (l.align == TextAlign::Left) x0 = lo.x;
    if (l.align == TextAlign::Right) x0 = hi.x - tw;
    const float y0 = (lo.y + hi.y - th) / 2;
    drawRect(f, *t, o, {x0, y0}, {x0 + tw, y0 + th}, times(l.tint, l.color), l.finalAlpha(), false);
}

// Whether a screen rectangle of the canvas quad covers exactly `texture`'s pixels on whole
// pixels: then the frame's pixels take its bytes as they are.
bool drawnAtOwnSize(const PixelRect& r, const engine::Texture& texture) {
    return r.width == static_cast<float>(texture.width()) && r.height == static_cast<float>(texture.height()) &&
           r.x == std::floor(r.x) && r.y == std::floor(r.y);
}

void drawCanvas(Frame& f, UiRenderer::Cache& cache, const CanvasQuad& q) {
    std::uint64_t uploads = 0;
    std::optional<SDL_Rect> changed;
    // On the frame's own pixels a canvas drawn one to one is copied from its own bytes: a
    // screen-sized picture that changes every frame keeps no copy in SDL's format.
    const bool asBytes = cache.onPixels && q.screenRect && q.texture && drawnAtOwnSize(*q.screenRect, *q.texture);
    auto* t = cache.stream(q.texture, f.stats, &uploads, &changed, asBytes);
    if (!t) return;
    const SDL_ScaleMode filter = q.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
    if (SDL_ScaleMode now{}; t->texture && (SDL_GetTextureScaleMode(t->texture, &now) != 0 || now != filter)) {
        SDL_SetTextureScaleMode(t->texture, filter);
        cache.player.reset();  // the kept composite was drawn with the other filter
    }
    if (!q.screenRect) {
        drawRect(f, *t, q.object(), q.localMin(), q.localMax(), q.tint, q.finalAlpha(), false, uploads, changed);
        return;
    }
    const PixelRect& r = *q.screenRect;
    render::Command c = command(f);
    c.texture = t->texture;
    if (asBytes) c.bytes = q.texture;
    c.contentVersion = uploads;
    c.changed = changed;
    c.textureWidth = t->width;
    c.textureHeight = t->height;
    c.dst = {r.x, static_cast<float>(f.screen.pixelHeight) - r.y - r.height, r.width, r.height};
    c.colour = {toByte(q.tint.r), toByte(q.tint.g), toByte(q.tint.b), toByte(q.finalAlpha() * q.tint.a)};
    c.uniform = t->uniform;
    if (t->uniform) {
        c.fill = uniformFill(*t, c.colour);
        // A clear canvas (the eating canvas before its picture) blends to nothing: drawn live
        // over the whole screen it would only make every changed pixel a change of all of it.
        if (c.fill->a == 0 && c.blend == SDL_BLENDMODE_BLEND) return;
    }
    f.commands.push_back(std::move(c));
}

// A particle's side in pixels: steps of 2^(1/6) (about 12 %).
int particleSide(float pixels) {
    if (pixels <= 1) return 1;
    return std::min(kMaxRaster, static_cast<int>(std::lround(std::exp2(std::round(std::log2(pixels) * 6) / 6))));
}

// A particle's angle in whole steps, 0 .. 360.
double particleAngle(float degrees) {
    constexpr double kStep = render::Command::kSpriteAngleStep;
    double a = std::fmod(std::round(static_cast<double>(degrees) / kStep) * kStep, 360.0);
    if (a < 0) a += 360;    // one turned copy for -90 and 270
    return a == 0 ? 0 : a;  // not -0
}

// Picture particles are one copy each; plain ones go together in one batch of triangles,
// drawn after the emitter's pictures.
void drawParticles(Frame& f, UiRenderer::Cache& cache, const ParticleEmitter& e) {
    const float alpha = e.finalAlpha();
    const float ppu = f.screen.pixelsPerUnit();
    const float height = static_cast<float>(f.screen.pixelHeight);
    render::Command quads = command(f);
    quads.kind = render::Command::Kind::Geometry;
    // Hundreds of pieces share a few rasters: each is looked up once.
    struct Looked {
        int picture, w, h;
        CachedTexture* texture;
    };
    std::vector<Looked> looked;
    const auto rasterOf = [&](int picture, int rw, int rh) {
        for (const Looked& l : looked)
            if (l.picture == picture && l.w == rw && l.h == rh) return l.texture;
        const std::string& name = e.def.pictures[static_cast<std::size_t>(picture)];
        CachedTexture* t = cache.raster(f.engine.get<Pictures>(), name, rw, rh, f.stats);
        if (t && !cache.ensureTexture(*t)) t = nullptr;  // turned and blended from the texture's pixels
        looked.push_back({picture, rw, rh, t});
        return t;
    };
    for (const Particle& p : e.particles()) {
        const float a = alpha * p.fade(e.def) * p.colour.a * e.tint.a;
        if (a <= 0.002f) continue;
        const engine::Color c = times(e.tint, p.colour);
        const float w = p.size * e.def.aspect.x * ppu, h = p.size * e.def.aspect.y * ppu;
        const Vec2 centre = f.screen.uiToScreen(p.position);
        const SDL_Color col{toByte(c.r), toByte(c.g), toByte(c.b), toByte(a)};
        if (p.picture >= 0) {
            // Drawn at a few sizes and angles, on whole pixels: a shower of hundreds is then
            // copies of a few hundred rasters and turned pictures made once, not a turn each
            // a frame (a step of a size or an angle does not show on a tumbling speck).
            const int rw = particleSide(w),
                      rh = std::max(1, static_cast<int>(std::lround(static_cast<float>(rw) * h / w)));
            if (auto* t = rasterOf(p.picture, rw, rh)) {
                render::Command pc = command(f);
                pc.texture = t->texture;
                pc.textureWidth = t->width;
                pc.textureHeight = t->height;
                pc.dst = {std::round(centre.x - static_cast<float>(rw) / 2),
                          std::round(height - centre.y - static_cast<float>(rh) / 2), static_cast<float>(rw),
                          static_cast<float>(rh)};
                pc.angle = particleAngle(-p.rotation);
                pc.colour = col;
                pc.sprite = true;
                f.commands.push_back(std::move(pc));
            }
            continue;
        }
        const float r = p.rotation * engine::kDegToRad, cs = std::cos(r), sn = std::sin(r);
        const int base = static_cast<int>(quads.vertices.size());
        const Vec2 corners[4] = {{-w / 2, -h / 2}, {-w / 2, h / 2}, {w / 2, h / 2}, {w / 2, -h / 2}};
        for (const Vec2& k : corners) {
            const Vec2 s{centre.x + k.x * cs - k.y * sn, centre.y + k.x * sn + k.y * cs};
            quads.vertices.push_back(SDL_Vertex{SDL_FPoint{s.x, height - s.y}, col, SDL_FPoint{0, 0}});
        }
        for (int i : {0, 1, 2, 0, 2, 3}) quads.indices.push_back(base + i);
    }
    if (!quads.vertices.empty()) f.commands.push_back(std::move(quads));
}

RasterPick rasterSize(UiRenderer::Cache& cache, const Widget& widget, float w, float h) {
    if (cache.sizesBefore) {
        const auto known = cache.sizes.find(&widget);
        cache.sizesBefore->emplace_back(
            &widget, known == cache.sizes.end() ? std::nullopt : std::optional<SizeHistory>(known->second));
    }
    SizeHistory& seen = cache.sizes[&widget];
    // A new widget draws exactly at once; one that kept its size since the frame before rests.
    const bool resting =
        seen.lastFrame == 0 || (seen.lastFrame >= cache.frame - 1 && seen.width == w && seen.height == h);
    seen.width = w;
    seen.height = h;
    seen.lastFrame = cache.frame;
    if (resting)
        return {std::clamp(static_cast<int>(std::lround(w)), 1, kMaxRaster),
                std::clamp(static_cast<int>(std::lround(h)), 1, kMaxRaster)};
    const bool small = w * h <= kSmallAnimationPixels;
    return {animationStep(w, small), animationStep(h, small), !small};
}

struct DrawItem {
    const Widget* widget;
    int depth;
    int order;
};

constexpr int kListingPasses = 2;

// Whether rasters can be drawn on worker threads here (not in a build without threads).
bool drawsInParallel() {
    static const bool parallel = engine::WorkerPool::defaultThreads() > 0;
    return parallel;
}

// The commands of `items`, in their order, into f.commands.
void drawItems(Frame& f, UiRenderer::Cache& cache, const std::vector<DrawItem>& items, int pixelHeight) {
    for (const DrawItem& item : items) {
        const Widget& w = *item.widget;
        f.clip.reset();
        if (auto clip = clipFor(w.object())) {
            const Vec2 lo = f.screen.uiToScreen(clip->min), hi = f.screen.uiToScreen(clip->max);
            const int top = static_cast<int>(std::floor(static_cast<float>(pixelHeight) - hi.y));
            const int left = static_cast<int>(std::floor(lo.x));
            SDL_Rect r{left, top, static_cast<int>(std::ceil(hi.x)) - left,
                       static_cast<int>(std::ceil(static_cast<float>(pixelHeight) - lo.y)) - top};
            if (r.w <= 0 || r.h <= 0) continue;
            f.clip = r;
        }
        if (auto* q = dynamic_cast<const CanvasQuad*>(&w)) drawCanvas(f, cache, *q);
        else if (auto* e = dynamic_cast<const ParticleEmitter*>(&w)) drawParticles(f, cache, *e);
        else if (auto* p = dynamic_cast<const Picture*>(&w)) drawPicture(f, cache, *p);
        else if (auto* l = dynamic_cast<const Label*>(&w)) drawLabel(f, cache, *l);
    }
}

}  // namespace

UiRenderer::UiRenderer() : cache_(std::make_unique<Cache>()) {}

UiRenderer::~UiRenderer() { cache_->freeAll(); }

void UiRenderer::clear() { cache_->freeAll(); }

void UiRenderer::renderFrame(engine::Engine& engine, SDL_Renderer* renderer, int pixelWidth, int pixelHeight,
                             bool targetKeepsLastFrame) {
    prepareFrame(engine, renderer, pixelWidth, pixelHeight);
    playFrame(targetKeepsLastFrame);
}

void UiRenderer::playFrame(bool targetKeepsLastFrame) {
    Cache& cache = *cache_;
    if (!cache.prepared) return;
    cache.prepared = false;
    stats_.drawCalls = cache.player.play(cache.renderer, cache.preparedWidth, cache.preparedHeight, cache.preparedClear,
                                         std::move(cache.preparedCommands), targetKeepsLastFrame, surface_);
    stats_.redrawnPixels = cache.player.redrawnPixels();
    cache.preparedCommands.clear();
}

void UiRenderer::prepareFrame(engine::Engine& engine, SDL_Renderer* renderer, int pixelWidth, int pixelHeight) {
    if (!renderer || pixelWidth <= 0 || pixelHeight <= 0) return;
    Cache& cache = *cache_;
    if (cache.renderer != renderer) {
        cache.freeAll();  // textures belong to the renderer that made them
        cache.renderer = renderer;
    }
    ++cache.frame;
    std::vector<render::Command> commands;
    commands.reserve(cache.commandsBefore + cache.commandsBefore / 8);  // a frame is much like the one before
    cache.onPixels = render::CommandPlayer::framePixels(renderer, surface_, pixelWidth, pixelHeight) != nullptr;
    Frame f{ScreenMapping{pixelWidth, pixelHeight}, engine, stats_, commands, cache, std::nullopt};

    std::vector<DrawItem> items;
    int order = 0;
    engine.scene().forEachObject([&](engine::SceneObject& o) {
        if (!o.activeInHierarchy()) return true;
        for (auto& c : o.components())
            if (auto* w = dynamic_cast<const Widget*>(c.get()); w && w->isVisible())
                items.push_back({w, w->depth, order++});
        return true;
    });
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.depth != b.depth ? a.depth < b.depth : a.order < b.order;
    });

    // Art the frame misses is drawn all at once on a few threads: a pass lists the rasters that
    // need drawing, Pictures draws the list, and the frame is built again, finding them ready. A
    // second list follows when the first held only what decides the rest (art larger than the
    // screen, drawn small first to see whether it is one colour); the last pass draws whatever
    // is still missing itself.
    std::vector<RasterRequest> missing;
    std::vector<std::pair<const Widget*, std::optional<SizeHistory>>> sizesBefore;
    for (int pass = 0;; ++pass) {
        const bool listing = pass < kListingPasses && drawsInParallel();
        cache.deferred = listing ? &missing : nullptr;
        cache.sizesBefore = listing ? &sizesBefore : nullptr;
        drawItems(f, cache, items, pixelHeight);
        cache.deferred = nullptr;
        cache.sizesBefore = nullptr;
        if (!listing || missing.empty()) break;
        for (auto it = sizesBefore.rbegin(); it != sizesBefore.rend(); ++it) {
            if (it->second) cache.sizes[it->first] = *it->second;
            else cache.sizes.erase(it->first);
        }
        sizesBefore.clear();
        commands.clear();
        engine.get<Pictures>().prepare(missing);
        missing.clear();
    }

    if (cache.frame % 60 == 0) cache.evict();
    cache.keepUndrawnWithin(kSpareScreensOfArt * static_cast<std::size_t>(pixelWidth) * pixelHeight * 4);
    stats_.rasterBytes = cache.rasterBytes();
    if (!cache.freed.empty()) {
        // The composite or the last frame drawn may show textures that are gone (a new texture
        // could take the address of one); the commands of this frame are all live.
        if (!cache.player.forgetTextures(cache.freed)) cache.player.reset();
        cache.freed.clear();
    }
    cache.preparedClear = {toByte(clearColor.r), toByte(clearColor.g), toByte(clearColor.b), 255};
    cache.commandsBefore = commands.size();
    cache.preparedCommands = std::move(commands);
    cache.preparedWidth = pixelWidth;
    cache.preparedHeight = pixelHeight;
    cache.prepared = true;
}

}  // namespace ui
