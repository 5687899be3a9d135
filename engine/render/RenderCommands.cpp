#include "engine/render/RenderCommands.h"

#include "engine/render/DamageTiles.h"
#include "engine/render/FillBlend.h"
#include "engine/render/TurnedCopies.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ui::render {

namespace {
bool sameRect(const SDL_FRect& a, const SDL_FRect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
bool sameColour(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// The screen area a command may touch, a pixel wider all round for filtering and rounding.
SDL_FRect bounds(const Command& c) {
    float x0, y0, x1, y1;
    if (c.kind == Command::Kind::Geometry) {
        if (c.vertices.empty()) return {0, 0, 0, 0};
        x0 = x1 = c.vertices[0].position.x;
        y0 = y1 = c.vertices[0].position.y;
        for (const SDL_Vertex& v : c.vertices) {
            x0 = std::min(x0, v.position.x);
            x1 = std::max(x1, v.position.x);
            y0 = std::min(y0, v.position.y);
            y1 = std::max(y1, v.position.y);
        }
    } else if (c.angle == 0) {
        x0 = c.dst.x;
        y0 = c.dst.y;
        x1 = c.dst.x + c.dst.w;
        y1 = c.dst.y + c.dst.h;
    } else {
        // Turned about its centre: the box round the turned rectangle.
        const double r = c.angle * 3.14159265358979 / 180.0;
        const float cs = static_cast<float>(std::abs(std::cos(r))), sn = static_cast<float>(std::abs(std::sin(r)));
        const float hw = (c.dst.w * cs + c.dst.h * sn) / 2, hh = (c.dst.w * sn + c.dst.h * cs) / 2;
        const float cx = c.dst.x + c.dst.w / 2, cy = c.dst.y + c.dst.h / 2;
        x0 = cx - hw;
        x1 = cx + hw;
        y0 = cy - hh;
        y1 = cy + hh;
    }
    if (c.clipped) {
        x0 = std::max(x0, static_cast<float>(c.clip.x));
        y0 = std::max(y0, static_cast<float>(c.clip.y));
        x1 = std::min(x1, static_cast<float>(c.clip.x + c.clip.w));
        y1 = std::min(y1, static_cast<float>(c.clip.y + c.clip.h));
    }
    // SDL turns (or flips) a copy into a surface of its own, placed by whole pixels: a little
    // more room for that.
    const float m = c.kind == Command::Kind::Copy && (c.angle != 0 || c.flip != SDL_FLIP_NONE) ? 3.0f : 1.0f;
    return {x0 - m, y0 - m, std::max(0.0f, x1 - x0) + 2 * m, std::max(0.0f, y1 - y0) + 2 * m};
}

bool overlaps(const SDL_FRect& a, const SDL_FRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool sameButContent(const Command& a, const Command& b) {
    Command c = a;
    c.contentVersion = b.contentVersion;
    return c.sameAs(b);
}

// A change that redraws little is worth redrawing in the composite: up to a quarter of the screen.
constexpr float kSmallChange = 0.25f;

// The screen area that `now`'s new pixels cover when it is `before` with its texture uploaded
// once more and nothing else changed, a few pixels wider all round for filtering and rounding;
// nullopt when that is not the case or the area is not known.
std::optional<SDL_Rect> changedArea(const Command& now, const Command& before, int width, int height) {
    if (now.kind != Command::Kind::Copy || !now.changed || now.textureWidth <= 0 || now.textureHeight <= 0 ||
        now.angle != 0 || now.flip != SDL_FLIP_NONE || now.contentVersion != before.contentVersion + 1 ||
        !sameButContent(now, before))
        return std::nullopt;
    const SDL_Rect& r = *now.changed;
    const float sx = now.dst.w / static_cast<float>(now.textureWidth),
                sy = now.dst.h / static_cast<float>(now.textureHeight);
    int x0 = static_cast<int>(std::floor(now.dst.x + static_cast<float>(r.x) * sx)) - 2;
    int y0 = static_cast<int>(std::floor(now.dst.y + static_cast<float>(r.y) * sy)) - 2;
    int x1 = static_cast<int>(std::ceil(now.dst.x + static_cast<float>(r.x + r.w) * sx)) + 2;
    int y1 = static_cast<int>(std::ceil(now.dst.y + static_cast<float>(r.y + r.h) * sy)) + 2;
    if (now.clipped) {
        x0 = std::max(x0, now.clip.x);
        y0 = std::max(y0, now.clip.y);
        x1 = std::min(x1, now.clip.x + now.clip.w);
        y1 = std::min(y1, now.clip.y + now.clip.h);
    }
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, width);
    y1 = std::min(y1, height);
    if (x1 <= x0 || y1 <= y0) return SDL_Rect{0, 0, 0, 0};
    if (static_cast<float>(x1 - x0) * static_cast<float>(y1 - y0) >
        kSmallChange * static_cast<float>(width) * static_cast<float>(height))
        return std::nullopt;
    return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}

SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b) {
    if (a.w <= 0 || a.h <= 0) return b;
    if (b.w <= 0 || b.h <= 0) return a;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
}

// Whether SDL draws `c` cut to a clip rectangle with the same pixels as whole: a copy at its
// own size (or of one colour, or turned or flipped, which SDL draws whole and then cuts); a
// stretched copy samples its texture from where the cut begins.
bool exactWhenCut(const Command& c) {
    if (c.kind != Command::Kind::Copy) return false;
    if (c.uniform || c.angle != 0 || c.flip != SDL_FLIP_NONE) return true;
    return c.textureWidth > 0 && static_cast<int>(c.dst.w) == c.textureWidth &&
           static_cast<int>(c.dst.h) == c.textureHeight;
}

bool isEmpty(const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }
bool meets(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
bool contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// The target pixels of a command's bounds: rounded out, cut to the target.
SDL_Rect pixelBox(const SDL_FRect& b, int width, int height) {
    const int x0 = std::max(0, static_cast<int>(std::floor(b.x))), y0 = std::max(0, static_cast<int>(std::floor(b.y)));
    const int x1 = std::min(width, static_cast<int>(std::ceil(b.x + b.w)));
    const int y1 = std::min(height, static_cast<int>(std::ceil(b.y + b.h)));
    if (x1 <= x0 || y1 <= y0) return {0, 0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

// Adds `r` to the damage, joined with every rectangle it meets (so the rectangles stay apart
// and each added rectangle lies wholly in one of them).
void addDamage(std::vector<SDL_Rect>& damage, SDL_Rect r) {
    if (isEmpty(r)) return;
    for (bool joined = true; joined;) {
        joined = false;
        for (auto it = damage.begin(); it != damage.end(); ++it)
            if (meets(*it, r)) {
                r = unite(*it, r);
                damage.erase(it);
                joined = true;
                break;
            }
    }
    damage.push_back(r);
}

bool sameVertex(const SDL_Vertex& a, const SDL_Vertex& b) {
    return a.position.x == b.position.x && a.position.y == b.position.y && sameColour(a.color, b.color) &&
           a.tex_coord.x == b.tex_coord.x && a.tex_coord.y == b.tex_coord.y;
}

// Whether `a` draws the same pixels as `b` (the same copy, or the same triangles).
bool drawsTheSame(const Command& a, const Command& b) {
    if (a.kind == Command::Kind::Copy || b.kind == Command::Kind::Copy) return a.sameAs(b);
    if (a.clipped != b.clipped ||
        (a.clipped && !(a.clip.x == b.clip.x && a.clip.y == b.clip.y && a.clip.w == b.clip.w && a.clip.h == b.clip.h)))
        return false;
    return a.indices == b.indices &&
           std::equal(a.vertices.begin(), a.vertices.end(), b.vertices.begin(), b.vertices.end(), sameVertex);
}

// Whether the player blends `c` itself: a sprite with its pixels, copied at its own size onto
// whole pixels, blended.
bool blendsItself(const Command& c) {
    return c.pixels && c.kind == Command::Kind::Copy && c.angle == 0 && c.flip == SDL_FLIP_NONE && !c.fill &&
           c.blend == SDL_BLENDMODE_BLEND && c.dst.w == static_cast<float>(c.pixels->width) &&
           c.dst.h == static_cast<float>(c.pixels->height) && c.dst.x == std::floor(c.dst.x) &&
           c.dst.y == std::floor(c.dst.y);
}

// Whether the player stretches `c` itself: a copy with its pixels, unturned, not at their own
// size, blended.
bool stretchesItself(const Command& c) {
    return c.pixels && c.kind == Command::Kind::Copy && c.angle == 0 && c.flip == SDL_FLIP_NONE && !c.fill &&
           c.blend == SDL_BLENDMODE_BLEND && !blendsItself(c);
}

// Whether the player copies `c` itself from its words (SDL's blitter) onto a frame's pixels.
bool copiesWords(const Command& c) { return c.kind == Command::Kind::Copy && (c.surface || c.bytes) && !c.fill; }

// Whether the player blends `c` itself on a frame's pixels: a copy of one colour (a dim
// backdrop), unturned and blended; SDL blends such a fill a pixel at a time.
bool blendsFill(const Command& c) {
    return c.kind == Command::Kind::Copy && c.fill && c.angle == 0 && c.blend == SDL_BLENDMODE_BLEND;
}

// Sprites whose pixels are asked of the cache before they are blended.
constexpr int kSpritesAhead = 2;
// Damage that covers more than this share of the target is drawn whole.
constexpr float kMostOfTheTarget = 0.7f;
// Rows of a band of damage drawn at once when the sprites are blended by our own loop: its pixels
// stay in the cache while they are restored and blended over.
constexpr int kBandRows = 64;
// The same on the frame's own pixels, where a band costs no call into SDL: a band across the
// whole screen stays in the nearest caches. Damage is gathered there on tiles of this side.
constexpr int kPixelBandRows = 16;
// How far the frames' command lists are searched for a command that stayed when others
// appeared or went before it.
constexpr std::size_t kLookAhead = 8;
}  // namespace

bool Command::sameAs(const Command& o) const {
    if (kind != Kind::Copy || o.kind != Kind::Copy) return false;
    if (texture != o.texture || surface != o.surface || bytes != o.bytes || contentVersion != o.contentVersion ||
        !sameRect(dst, o.dst) || angle != o.angle || flip != o.flip || !sameColour(colour, o.colour) ||
        blend != o.blend || clipped != o.clipped)
        return false;
    return !clipped || (clip.x == o.clip.x && clip.y == o.clip.y && clip.w == o.clip.w && clip.h == o.clip.h);
}

CommandPlayer::CommandPlayer() : turns_(std::make_unique<TurnedCopies>()) {}

CommandPlayer::~CommandPlayer() { reset(); }

bool CommandPlayer::forgetTextures(const std::vector<SDL_Texture*>& textures) {
    const auto gone = [&](const Command& c) {
        return c.texture && std::find(textures.begin(), textures.end(), c.texture) != textures.end();
    };
    if (std::any_of(kept_.begin(), kept_.end(), gone) || turns_->forgetPlain(textures)) return false;
    // An address no texture has: the command matches none of a later frame.
    static char forgotten;
    for (Command& c : last_)
        if (gone(c)) c.texture = reinterpret_cast<SDL_Texture*>(&forgotten);
    return true;
}

void CommandPlayer::reset() {
    if (composite_) SDL_DestroyTexture(composite_);
    composite_ = nullptr;
    keptPixels_.clear();
    keptPixels_.shrink_to_fit();
    pixelsKept_ = false;
    kept_.clear();
    last_.clear();
    ages_.clear();
    keptFlags_.clear();
    drawnValid_ = false;
    turns_->clear();
    stretched_ = {};
}

void CommandPlayer::draw(SDL_Renderer* renderer, const Command& c, const SDL_Rect*& currentClip) {
    if (copiesWords(c) && pixels_) {
        drawOnPixels(renderer, c, c.clipped ? c.clip : SDL_Rect{0, 0, pixels_->w, pixels_->h});
        return;
    }
    const SDL_Rect* wanted = c.clipped ? &c.clip : nullptr;
    if (wanted != currentClip) {
        SDL_RenderSetClipRect(renderer, wanted);
        currentClip = wanted;
    }
    drawUnclipped(renderer, c);
}

void CommandPlayer::drawUnclipped(SDL_Renderer* renderer, const Command& c) {
    if (c.kind == Command::Kind::Geometry) {
        SDL_RenderGeometry(renderer, nullptr, c.vertices.data(), static_cast<int>(c.vertices.size()), c.indices.data(),
                           static_cast<int>(c.indices.size()));
        return;
    }
    if (c.fill && c.angle == 0) {
        SDL_SetRenderDrawBlendMode(renderer, c.blend);
        SDL_SetRenderDrawColor(renderer, c.fill->r, c.fill->g, c.fill->b, c.fill->a);
        SDL_RenderFillRectF(renderer, &c.dst);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);  // what the triangles are drawn with
        return;
    }
    SDL_SetTextureColorMod(c.texture, c.colour.r, c.colour.g, c.colour.b);
    SDL_SetTextureAlphaMod(c.texture, c.colour.a);
    SDL_SetTextureBlendMode(c.texture, c.blend);
    if (c.flip == SDL_FLIP_NONE && c.angle == 0) SDL_RenderCopyF(renderer, c.texture, nullptr, &c.dst);
    else
        SDL_RenderCopyExF(renderer, c.texture, nullptr, &c.dst, c.angle, nullptr,
                          static_cast<SDL_RendererFlip>(c.flip));
}

bool CommandPlayer::drawOnPixels(SDL_Renderer* renderer, const Command& c, SDL_Rect clip) {
    const bool sprite = blendsItself(c), fill = blendsFill(c), words = copiesWords(c), stretched = stretchesItself(c);
    if (!pixels_ || (!sprite && !fill && !words && !stretched)) return false;
    const SDL_Rect frame{0, 0, pixels_->w, pixels_->h};
    if (!SDL_IntersectRect(&clip, &frame, &clip)) return true;
    const bool white = c.colour.r == 255 && c.colour.g == 255 && c.colour.b == 255 && c.colour.a == 255;
    // SDL's software renderer places a copy on its rectangle's floats cut towards zero, and
    // stretches one cut by the clip or the frame's edges from another part of the texture.
    const SDL_Rect placed{static_cast<int>(c.dst.x), static_cast<int>(c.dst.y), static_cast<int>(c.dst.w),
                          static_cast<int>(c.dst.h)};
    if (stretched && (!contains(clip, placed) || (white && !plainBlendIsSdls()))) return false;
    // What SDL was asked to draw before lies under it (a clear or a fill SDL was asked for
    // while building the composite, too).
    if (sdlPending_ || words) {
        SDL_RenderFlush(renderer);
        sdlPending_ = false;
    }
    auto* target = static_cast<std::uint32_t*>(pixels_->pixels);
    if (words) {
        // As SDL's software renderer copies a texture at its own size: the mods and blend mode
        // set on the source, the destination cut to the clip, its rectangle to whole pixels.
        // Blended, by our own loops where they give the same pixels.
        const int x = static_cast<int>(c.dst.x), y = static_cast<int>(c.dst.y);
        if (c.bytes) {
            copyBytes(c, x, y, clip);
            return true;
        }
        SDL_Surface* source = c.surface.get();
        const auto* words = static_cast<const std::uint32_t*>(source->pixels);
        if (c.blend == SDL_BLENDMODE_BLEND && (!white || plainBlendIsSdls())) {
            blendPixels(words, source->w, source->h, x, y, c.colour, target, pixels_->pitch, clip);
            return true;
        }
        SDL_SetSurfaceColorMod(source, c.colour.r, c.colour.g, c.colour.b);
        SDL_SetSurfaceAlphaMod(source, c.colour.a);
        SDL_SetSurfaceBlendMode(source, c.blend);
        SDL_SetClipRect(pixels_, &clip);
        SDL_Rect dst{static_cast<int>(c.dst.x), static_cast<int>(c.dst.y), static_cast<int>(c.dst.w),
                     static_cast<int>(c.dst.h)};
        SDL_BlitSurface(source, nullptr, pixels_, &dst);
        SDL_SetClipRect(pixels_, nullptr);
        return true;
    }
    if (stretched) {
        if (blendStretched(c.pixels, placed, c.colour, target, pixels_->pitch, clip, stretched_)) return true;
        stretched_ = {};
        return false;
    }
    if (sprite) {
        blendSprite(*c.pixels, static_cast<int>(c.dst.x), static_cast<int>(c.dst.y), c.colour, target, pixels_->pitch,
                    clip);
        return true;
    }
    // The rectangle SDL's software renderer fills for these floats: cut towards zero, at least
    // a pixel each way.
    const SDL_Rect box{static_cast<int>(c.dst.x), static_cast<int>(c.dst.y), std::max(static_cast<int>(c.dst.w), 1),
                       std::max(static_cast<int>(c.dst.h), 1)};
    SDL_Rect area;
    if (SDL_IntersectRect(&box, &clip, &area)) blendFill(*c.fill, target, pixels_->pitch, area);
    return true;
}

void CommandPlayer::copyBytes(const Command& c, int x, int y, const SDL_Rect& clip) {
    const engine::Texture& picture = *c.bytes;
    const int w = picture.width(), h = picture.height();
    const std::uint8_t* bytes = picture.pixels().data();
    if (w <= 0 || h <= 0 || picture.pixels().size() < static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4)
        return;
    const int x0 = std::max(x, clip.x), x1 = std::min(x + w, clip.x + clip.w);
    const int y0 = std::max(y, clip.y), y1 = std::min(y + h, clip.y + clip.h);
    if (x1 <= x0 || y1 <= y0) return;
    const int n = x1 - x0;
    bytesRow_.resize(static_cast<std::size_t>(n));
    const bool white = c.colour.r == 255 && c.colour.g == 255 && c.colour.b == 255 && c.colour.a == 255;
    const bool ours = c.blend == SDL_BLENDMODE_BLEND && (!white || plainBlendIsSdls());
    // Otherwise SDL's blitter copies each row from a surface over it.
    SDL_Surface* row =
        ours ? nullptr
             : SDL_CreateRGBSurfaceWithFormatFrom(bytesRow_.data(), n, 1, 32, n * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!ours && !row) return;
    if (row) {
        SDL_SetSurfaceColorMod(row, c.colour.r, c.colour.g, c.colour.b);
        SDL_SetSurfaceAlphaMod(row, c.colour.a);
        SDL_SetSurfaceBlendMode(row, c.blend);
    }
    auto* target = static_cast<std::uint32_t*>(pixels_->pixels);
    for (int ty = y0; ty < y1; ++ty) {
        // Row 0 of the bytes is the picture's bottom row.
        const std::uint8_t* from = bytes + (static_cast<std::size_t>(h - 1 - (ty - y)) * static_cast<std::size_t>(w) +
                                            static_cast<std::size_t>(x0 - x)) *
                                               4;
        for (int i = 0; i < n; ++i, from += 4)
            bytesRow_[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(from[3]) << 24 |
                                                     static_cast<std::uint32_t>(from[0]) << 16 |
                                                     static_cast<std::uint32_t>(from[1]) << 8 | from[2];
        if (ours) {
            blendPixels(bytesRow_.data(), n, 1, x0, ty, c.colour, target, pixels_->pitch, clip);
        } else {
            SDL_Rect dst{x0, ty, n, 1};
            SDL_BlitSurface(row, nullptr, pixels_, &dst);
        }
    }
    if (row) SDL_FreeSurface(row);
}

void CommandPlayer::clearAndDraw(SDL_Renderer* renderer, SDL_Color clear, const std::vector<const Command*>& kept) {
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, clear.r, clear.g, clear.b, 255);
    SDL_RenderClear(renderer);
    const SDL_Rect* clip = nullptr;
    for (const Command* c : kept) draw(renderer, *c, clip);
    SDL_RenderSetClipRect(renderer, nullptr);
}

bool CommandPlayer::buildComposite(SDL_Renderer* renderer, int width, int height, SDL_Color clear,
                                   const std::vector<const Command*>& kept) {
    if (pixels_) {
        // Drawn on the frame's pixels (the frame is then drawn whole) and copied off them.
        if (composite_) SDL_DestroyTexture(composite_);
        composite_ = nullptr;
        width_ = width;
        height_ = height;
        clearAndDraw(renderer, clear, kept);
        SDL_RenderFlush(renderer);
        keptPixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        keepPixels({0, 0, width, height});
        redrawnOnFrame_ = {0, 0, width, height};
        pixelsKept_ = true;
        kept_.clear();
        for (const Command* c : kept) kept_.push_back(*c);
        cachedClear_ = clear;
        return true;
    }
    keptPixels_.clear();
    keptPixels_.shrink_to_fit();
    pixelsKept_ = false;
    if (!composite_ || width_ != width || height_ != height) {
        if (composite_) SDL_DestroyTexture(composite_);
        composite_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
        width_ = width;
        height_ = height;
        if (!composite_) {
            targetsWork_ = false;
            return false;
        }
    }
    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    if (SDL_SetRenderTarget(renderer, composite_) != 0) {
        targetsWork_ = false;
        SDL_SetRenderTarget(renderer, previous);
        return false;
    }
    clearAndDraw(renderer, clear, kept);
    SDL_SetRenderTarget(renderer, previous);
    kept_.clear();
    for (const Command* c : kept) kept_.push_back(*c);
    cachedClear_ = clear;
    return true;
}

bool CommandPlayer::redrawComposite(SDL_Renderer* renderer, SDL_Color clear, const std::vector<const Command*>& kept,
                                    const SDL_Rect& area) {
    const SDL_FRect box{static_cast<float>(area.x), static_cast<float>(area.y), static_cast<float>(area.w),
                        static_cast<float>(area.h)};
    for (const Command* c : kept)
        if (overlaps(bounds(*c), box) && !exactWhenCut(*c)) return false;  // only a whole rebuild is exact
    // Kept as pixels, the composite is drawn again on the frame there and copied off it.
    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    if (!pixelsKept_ && SDL_SetRenderTarget(renderer, composite_) != 0) {
        SDL_SetRenderTarget(renderer, previous);
        return false;
    }
    // The area as buildComposite leaves it: the clear colour, then every kept command over it.
    SDL_RenderSetClipRect(renderer, &area);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, clear.r, clear.g, clear.b, 255);
    SDL_RenderFillRect(renderer, &area);
    for (const Command* c : kept) {
        if (!overlaps(bounds(*c), box)) continue;
        Command cut = *c;
        SDL_Rect clip = area;
        if (c->clipped && !SDL_IntersectRect(&c->clip, &area, &clip)) continue;
        cut.clipped = true;
        cut.clip = clip;
        const SDL_Rect* current = nullptr;
        draw(renderer, cut, current);
    }
    SDL_RenderSetClipRect(renderer, nullptr);
    if (pixelsKept_) {
        SDL_RenderFlush(renderer);
        keepPixels(area);
        redrawnOnFrame_ = unite(redrawnOnFrame_, area);
    } else {
        SDL_SetRenderTarget(renderer, previous);
    }
    kept_.clear();
    for (const Command* c : kept) kept_.push_back(*c);
    return true;
}

bool CommandPlayer::findDamage(const std::vector<Command>& commands, const std::vector<char>& keep, int width,
                               int height) {
    damage_.clear();
    // On the frame's own pixels a rectangle costs no call into SDL: finer tiles redraw less.
    tiles_.reset(width, height, pixels_ ? kPixelBandRows : DamageTiles::kTile);
    const auto hurt = [&](const Command& c) { tiles_.add(pixelBox(bounds(c), width, height)); };
    // Walk both frames' commands in order; a command that draws the same pixels as before, in
    // the same order relative to the others, leaves its pixels as they are.
    std::size_t i = 0, j = 0;  // last_[i], commands[j]
    while (i < last_.size() && j < commands.size()) {
        const Command& before = last_[i];
        const Command& now = commands[j];
        if (drawsTheSame(now, before)) {
            ++i;
            ++j;
            continue;
        }
        bool skipped = false;
        for (std::size_t k = 1; k <= kLookAhead && !skipped; ++k) {
            if (i + k < last_.size() && drawsTheSame(now, last_[i + k])) {  // last_[i .. i+k) went
                for (; k > 0; --k) hurt(last_[i++]);
                skipped = true;
            } else if (j + k < commands.size() && drawsTheSame(commands[j + k], before)) {  // new ones appeared
                for (; k > 0; --k) hurt(commands[j++]);
                skipped = true;
            }
        }
        if (skipped) continue;
        // A shower's pieces all move, and their number changes as they go: a piece facing a
        // command that is none is taken to have gone or appeared, so the commands after the
        // shower still meet their own.
        if (before.sprite != now.sprite) {
            if (before.sprite) hurt(last_[i++]);
            else hurt(commands[j++]);
            continue;
        }
        // Changed in place: only new pixels in a small area of a texture drawn at its own size
        // touch just that area; anything else may have left its old place and taken a new one.
        if (const auto area = changedArea(now, before, width, height); area && exactWhenCut(now)) {
            tiles_.add(*area);
        } else {
            hurt(before);
            hurt(now);
        }
        ++i;
        ++j;
    }
    for (; i < last_.size(); ++i) hurt(last_[i]);
    for (; j < commands.size(); ++j) hurt(commands[j]);
    tiles_.add(redrawnOnFrame_);
    if (tiles_.empty()) return true;
    damage_ = tiles_.rectangles();

    // A live command that SDL draws differently when cut is drawn whole: its whole place joins
    // any damage it reaches, until no more does.
    for (bool grown = true; grown;) {
        grown = false;
        for (std::size_t k = 0; k < commands.size(); ++k) {
            if (keep[k] || exactWhenCut(commands[k])) continue;
            const SDL_Rect box = pixelBox(bounds(commands[k]), width, height);
            if (isEmpty(box)) continue;
            const bool reached =
                std::any_of(damage_.begin(), damage_.end(), [&](const SDL_Rect& r) { return meets(r, box); });
            if (reached &&
                std::none_of(damage_.begin(), damage_.end(), [&](const SDL_Rect& r) { return contains(r, box); })) {
                addDamage(damage_, box);
                grown = true;
            }
        }
    }
    float area = 0;
    for (const SDL_Rect& r : damage_) area += static_cast<float>(r.w) * static_cast<float>(r.h);
    return area <= kMostOfTheTarget * static_cast<float>(width) * static_cast<float>(height);
}

int CommandPlayer::play(SDL_Renderer* renderer, int width, int height, SDL_Color clear, std::vector<Command>&& commands,
                        bool targetKeepsLastFrame, SDL_Surface* surface) {
    if (renderer != renderer_) {
        reset();
        renderer_ = renderer;
        targetsWork_ = true;
    }
    turns_->substitute(renderer, commands);
    pixels_ = framePixels(renderer, surface, width, height);
    sdlPending_ = true;
    redrawnOnFrame_ = {0, 0, 0, 0};
    FrameSplit split = ageAndKeep(commands, width, height);
    const CompositeChoice composite = chooseComposite(renderer, width, height, clear, split);

    // Drawn again where it changed only when the target shows the frame drawn last, as it
    // was drawn; a new composite is shown whole.
    SDL_Texture* target = SDL_GetRenderTarget(renderer);
    const bool partial = targetKeepsLastFrame && drawnValid_ && !composite.rebuilt && target == drawnTarget_ &&
                         width == drawnWidth_ && height == drawnHeight_ && sameColour(clear, drawnClear_) &&
                         findDamage(commands, split.keep, width, height);
    // What moves is blended on the frame's pixels by our own loop too, with SDL's pixels: its
    // blitter blends a copy a pixel at a time.
    if (partial && pixels_)
        for (std::size_t i = 0; i < commands.size(); ++i)
            if (!split.keep[i]) turns_->givePixels(renderer, commands[i]);
    SDL_RenderSetClipRect(renderer, nullptr);
    const int drawn = !partial  ? drawWhole(renderer, width, height, clear, commands, split, composite.use)
                      : pixels_ ? drawDamageOnPixels(renderer, width, height, clear, commands, split, composite.use)
                                : drawDamage(renderer, width, height, clear, commands, split, composite.use);
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_RenderFlush(renderer);  // the frame is whole when play returns
    pixels_ = nullptr;
    drawnValid_ = true;
    drawnTarget_ = target;
    drawnWidth_ = width;
    drawnHeight_ = height;
    drawnClear_ = clear;

    last_ = std::move(commands);
    ages_ = std::move(split.ages);
    keptFlags_ = std::move(split.keep);
    return drawn;
}

SDL_Surface* CommandPlayer::framePixels(SDL_Renderer* renderer, SDL_Surface* surface, int width, int height) {
    // The surface's pixels are the frame's only while no texture is the renderer's target.
    return surface && !SDL_GetRenderTarget(renderer) && surface->format->format == SDL_PIXELFORMAT_ARGB8888 &&
                   !SDL_MUSTLOCK(surface) && surface->w >= width && surface->h >= height
               ? surface
               : nullptr;
}

CommandPlayer::FrameSplit CommandPlayer::ageAndKeep(const std::vector<Command>& commands, int width, int height) const {
    const std::size_t n = commands.size();
    FrameSplit split;
    split.ages.assign(n, 0);
    split.boxes.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        // A small change of a texture's pixels (a bite) does not count as moving: the composite
        // redraws that area.
        if (i < last_.size() && (commands[i].sameAs(last_[i]) || changedArea(commands[i], last_[i], width, height)))
            split.ages[i] = ages_[i] + 1;
        split.boxes[i] = bounds(commands[i]);
    }

    // A command is kept in the composite when it stood still long enough (or is kept already)
    // and it does not overlap anything drawn live before it: then drawing it earlier, into the
    // composite, gives the same pixels. Standing still first means that something moving in
    // small steps (a pulse held for a frame) does not rebuild the composite every frame.
    split.keep.assign(n, 0);
    std::vector<std::size_t> live;
    for (std::size_t i = 0; i < n; ++i) {
        const bool wasKept = i < keptFlags_.size() && keptFlags_[i];
        bool k =
            commands[i].kind == Command::Kind::Copy && split.ages[i] > 0 && (split.ages[i] >= kFramesToJoin || wasKept);
        for (std::size_t j = 0; k && j < live.size(); ++j) k = !overlaps(split.boxes[i], split.boxes[live[j]]);
        if (k) {
            split.keep[i] = 1;
            split.kept.push_back(&commands[i]);
        } else {
            live.push_back(i);
        }
    }
    return split;
}

CommandPlayer::CompositeChoice CommandPlayer::chooseComposite(SDL_Renderer* renderer, int width, int height,
                                                              SDL_Color clear, FrameSplit& split) {
    const std::vector<const Command*>& kept = split.kept;
    const bool sizeKept = width == width_ && height == height_ && sameColour(clear, cachedClear_);
    // A composite kept as pixels serves only a frame drawn on pixels, and one in a texture only
    // a frame drawn by SDL.
    const bool compositeFits = pixelsKept_ ? pixels_ != nullptr : composite_ && !pixels_;
    bool useComposite = compositeFits && sizeKept && kept.size() == kept_.size() && !kept.empty();
    SDL_Rect redraw{0, 0, 0, 0};  // the area of the composite to draw again
    bool contentChanged = false;
    for (std::size_t k = 0; useComposite && k < kept.size(); ++k) {
        if (kept[k]->sameAs(kept_[k])) continue;
        const auto area = changedArea(*kept[k], kept_[k], width, height);
        useComposite = area.has_value();
        contentChanged = true;
        if (area) redraw = unite(redraw, *area);
    }
    // Commands that joined the kept ones (a topping put on, standing still since) are drawn into
    // the composite where they lie, when that is a small area.
    if (compositeFits && sizeKept && !kept_.empty() && kept.size() > kept_.size()) {
        std::size_t j = 0;  // kept_[j], the next of the kept before to find
        SDL_Rect joined{0, 0, 0, 0};
        for (const Command* c : kept) {
            if (j < kept_.size() && c->sameAs(kept_[j])) ++j;
            else joined = unite(joined, pixelBox(bounds(*c), width, height));
        }
        useComposite = j == kept_.size() && static_cast<float>(joined.w) * static_cast<float>(joined.h) <=
                                                kSmallChange * static_cast<float>(width) * static_cast<float>(height);
        contentChanged = true;
        redraw = joined;
    }
    if (useComposite && contentChanged) {
        if (redraw.w > 0 && redraw.h > 0) {
            useComposite = redrawComposite(renderer, clear, kept, redraw);
        } else {  // changed off the screen only
            kept_.clear();
            for (const Command* c : kept) kept_.push_back(*c);
        }
    }
    bool rebuilt = false;
    if (!useComposite) {
        // Worth keeping: at least two commands that stand still.
        useComposite =
            (targetsWork_ || pixels_) && kept.size() >= 2 && buildComposite(renderer, width, height, clear, kept);
        rebuilt = useComposite;
        if (!useComposite) {
            kept_.clear();
            std::fill(split.keep.begin(), split.keep.end(), 0);
        }
    }
    return {useComposite, rebuilt};
}

int CommandPlayer::drawDamage(SDL_Renderer* renderer, int width, int height, SDL_Color clear,
                              const std::vector<Command>& commands, const FrameSplit& split, bool useComposite) {
    int drawn = 0;
    redrawnPixels_ = 0;
    const std::size_t n = commands.size();
    std::vector<SDL_Rect> pixelBoxes(n);
    for (std::size_t i = 0; i < n; ++i) pixelBoxes[i] = pixelBox(split.boxes[i], width, height);
    // Blended by our own loop, the sprites over a band of rows find its pixels in the cache, just
    // restored; SDL draws each rectangle whole (a call costs it more), and a rectangle holding a
    // copy that SDL draws differently when cut is not cut.
    std::vector<SDL_Rect> bands;
    for (const SDL_Rect& d : damage_) {
        bool cut = pixels_ != nullptr;
        for (std::size_t i = 0; cut && i < n; ++i)
            cut = split.keep[i] || exactWhenCut(commands[i]) || !meets(pixelBoxes[i], d);
        const int rows = cut ? kBandRows : d.h;
        for (int top = d.y; top < d.y + d.h; top += rows)
            bands.push_back({d.x, top, d.w, std::min(d.y + d.h - top, rows)});
    }
    for (const SDL_Rect& r : bands) {
        // The rectangle as the composite (or the clear colour) has it, then every live
        // command that reaches it, cut to it.
        SDL_RenderSetClipRect(renderer, &r);
        if (useComposite) {
            SDL_SetTextureBlendMode(composite_, SDL_BLENDMODE_NONE);
            SDL_RenderCopy(renderer, composite_, &r, &r);
        } else {
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer, clear.r, clear.g, clear.b, 255);
            SDL_RenderFillRect(renderer, &r);
        }
        sdlPending_ = true;
        ++drawn;
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        for (std::size_t i = 0; i < n; ++i) {
            if (split.keep[i] || !meets(pixelBoxes[i], r)) continue;
            SDL_Rect clip = r;
            if (commands[i].clipped && !SDL_IntersectRect(&commands[i].clip, &r, &clip)) continue;
            ++drawn;
            if (drawOnPixels(renderer, commands[i], clip)) continue;
            SDL_RenderSetClipRect(renderer, &clip);
            drawUnclipped(renderer, commands[i]);
            sdlPending_ = true;
        }
        redrawnPixels_ += static_cast<long>(r.w) * r.h;
    }
    return drawn;
}

int CommandPlayer::drawDamageOnPixels(SDL_Renderer* renderer, int width, int height, SDL_Color clear,
                                      const std::vector<Command>& commands, const FrameSplit& split,
                                      bool useComposite) {
    int drawn = 0;
    redrawnPixels_ = 0;
    const std::size_t n = commands.size();
    std::vector<SDL_Rect> pixelBoxes(n);
    for (std::size_t i = 0; i < n; ++i) pixelBoxes[i] = pixelBox(split.boxes[i], width, height);
    // The live commands by the bands of rows they reach, so that a band looks at its own only.
    const std::size_t bandCount = static_cast<std::size_t>((height + kPixelBandRows - 1) / kPixelBandRows);
    if (bandCommands_.size() < bandCount) bandCommands_.resize(bandCount);
    if (bandRuns_.size() < bandCount) bandRuns_.resize(bandCount);
    for (auto& band : bandCommands_) band.clear();
    for (auto& band : bandRuns_) band.clear();
    for (std::size_t i = 0; i < n; ++i) {
        const SDL_Rect& b = pixelBoxes[i];
        if (split.keep[i] || isEmpty(b)) continue;
        for (int band = b.y / kPixelBandRows; band <= (b.y + b.h - 1) / kPixelBandRows; ++band)
            bandCommands_[static_cast<std::size_t>(band)].push_back(static_cast<std::uint32_t>(i));
    }
    std::vector<char> exact(n);
    for (std::size_t i = 0; i < n; ++i) exact[i] = split.keep[i] || exactWhenCut(commands[i]);

    const auto flushSdl = [&] {  // SDL's drawing lands before the rows under it are restored
        if (!sdlPending_) return;
        SDL_RenderFlush(renderer);
        sdlPending_ = false;
    };
    const auto drawCut = [&](const Command& c, SDL_Rect clip) {
        if (c.clipped && !SDL_IntersectRect(&c.clip, &clip, &clip)) return;
        ++drawn;
        if (drawOnPixels(renderer, c, clip)) return;
        SDL_RenderSetClipRect(renderer, &clip);
        drawUnclipped(renderer, c);
        sdlPending_ = true;
    };
    // The sprites' pixels are asked for a few sprites ahead of their blending.
    const auto prefetchAt = [&](const std::vector<std::uint32_t>& candidates, std::size_t k, const SDL_Rect& area) {
        for (; k < candidates.size(); ++k) {
            const std::uint32_t i = candidates[k];
            if (!meets(pixelBoxes[i], area)) continue;
            const Command& c = commands[i];
            if (c.pixels) prefetchSprite(*c.pixels, static_cast<int>(c.dst.x), static_cast<int>(c.dst.y), area);
            return k + 1;
        }
        return k;
    };

    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    std::vector<std::uint32_t> reaching;
    for (const SDL_Rect& d : damage_) {
        const int firstBand = d.y / kPixelBandRows, lastBand = (d.y + d.h - 1) / kPixelBandRows;
        // A rectangle holding a copy that SDL draws differently when cut is drawn in one piece;
        // the others are drawn band by band below.
        bool cut = true;
        for (int band = firstBand; cut && band <= lastBand; ++band)
            for (const std::uint32_t i : bandCommands_[static_cast<std::size_t>(band)])
                if (!exact[i] && meets(pixelBoxes[i], d)) cut = false;
        if (cut) {
            for (int band = firstBand; band <= lastBand; ++band) {
                const int top = std::max(d.y, band * kPixelBandRows);
                const int bottom = std::min(d.y + d.h, (band + 1) * kPixelBandRows);
                bandRuns_[static_cast<std::size_t>(band)].push_back({d.x, top, d.w, bottom - top});
            }
            continue;
        }
        reaching.clear();
        for (std::size_t i = 0; i < n; ++i)
            if (!split.keep[i] && meets(pixelBoxes[i], d)) reaching.push_back(static_cast<std::uint32_t>(i));
        flushSdl();
        restore(d, clear, useComposite);
        ++drawn;
        std::size_t ahead = prefetchAt(reaching, 0, d);
        for (const std::uint32_t i : reaching) {
            ahead = prefetchAt(reaching, ahead, d);
            drawCut(commands[i], d);
        }
        redrawnPixels_ += static_cast<long>(d.w) * d.h;
    }

    // A band's damaged runs are restored first, while SDL is not drawing, then each live command
    // that reaches the band is drawn cut to the runs it meets, in the commands' order: each
    // pixel sees the same draws in the same order as when its run is drawn alone.
    for (std::size_t band = 0; band < bandCount; ++band) {
        std::vector<SDL_Rect>& runs = bandRuns_[band];
        if (runs.empty()) continue;
        std::sort(runs.begin(), runs.end(), [](const SDL_Rect& a, const SDL_Rect& b) { return a.x < b.x; });
        // Runs that share no column are found by a search; others (never made by the tiles)
        // are all looked at.
        bool apart = true;
        SDL_Rect extent = runs[0];
        for (std::size_t k = 1; k < runs.size(); ++k) {
            apart = apart && runs[k].x >= runs[k - 1].x + runs[k - 1].w;
            extent = unite(extent, runs[k]);
        }
        flushSdl();
        for (const SDL_Rect& r : runs) {
            restore(r, clear, useComposite);
            ++drawn;
            redrawnPixels_ += static_cast<long>(r.w) * r.h;
        }
        // The next band's rows are asked of the cache while this one's sprites are blended.
        if (band + 1 < bandCount)
            for (const SDL_Rect& r : bandRuns_[band + 1]) askForRows(r, useComposite);
        const std::vector<std::uint32_t>& candidates = bandCommands_[band];
        std::size_t ahead = 0;
        for (int k = 0; k < kSpritesAhead; ++k) ahead = prefetchAt(candidates, ahead, extent);
        for (const std::uint32_t i : candidates) {
            const SDL_Rect& box = pixelBoxes[i];
            if (!meets(box, extent)) continue;
            ahead = prefetchAt(candidates, ahead, extent);
            auto run = runs.begin();
            if (apart)
                run = std::lower_bound(runs.begin(), runs.end(), box.x,
                                       [](const SDL_Rect& r, int x) { return r.x + r.w <= x; });
            for (; run != runs.end() && (!apart || run->x < box.x + box.w); ++run)
                if (meets(box, *run)) drawCut(commands[i], *run);
        }
    }
    return drawn;
}

void CommandPlayer::restore(const SDL_Rect& area, SDL_Color clear, bool useComposite) {
    const std::uint32_t fill = 0xFF000000u | (static_cast<std::uint32_t>(clear.r) << 16) |
                               (static_cast<std::uint32_t>(clear.g) << 8) | clear.b;
    for (int y = area.y; y < area.y + area.h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels_->pixels) +
                                                     static_cast<std::ptrdiff_t>(y) * pixels_->pitch) +
                    area.x;
        if (useComposite)
            std::memcpy(row,
                        keptPixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                            static_cast<std::size_t>(area.x),
                        static_cast<std::size_t>(area.w) * sizeof(std::uint32_t));
        else std::fill(row, row + area.w, fill);
    }
}

void CommandPlayer::askForRows(const SDL_Rect& area, bool useComposite) const {
    constexpr int kLine = 64 / sizeof(std::uint32_t);  // pixels of a cache line
    for (int y = area.y; y < area.y + area.h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(pixels_->pixels) +
                                                                 static_cast<std::ptrdiff_t>(y) * pixels_->pitch);
        const std::uint32_t* kept =
            useComposite ? keptPixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_)
                         : nullptr;
        for (int x = area.x; x < area.x + area.w; x += kLine) {
            __builtin_prefetch(row + x, 1);
            if (kept) __builtin_prefetch(kept + x);
        }
    }
}

void CommandPlayer::keepPixels(const SDL_Rect& area) {
    for (int y = area.y; y < area.y + area.h; ++y)
        std::memcpy(keptPixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                        static_cast<std::size_t>(area.x),
                    reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(pixels_->pixels) +
                                                           static_cast<std::ptrdiff_t>(y) * pixels_->pitch) +
                        area.x,
                    static_cast<std::size_t>(area.w) * sizeof(std::uint32_t));
}

int CommandPlayer::drawWhole(SDL_Renderer* renderer, int width, int height, SDL_Color clear,
                             const std::vector<Command>& commands, const FrameSplit& split, bool useComposite) {
    int drawn = 0;
    if (useComposite && pixelsKept_) {
        // Unless the composite was drawn on the frame whole just now.
        const SDL_Rect whole{0, 0, width, height};
        if (!contains(redrawnOnFrame_, whole)) {
            SDL_RenderFlush(renderer);
            restore(whole, clear, true);
        }
        ++drawn;
    } else if (useComposite) {
        SDL_SetTextureBlendMode(composite_, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer, composite_, nullptr, nullptr);
        ++drawn;
    } else {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, clear.r, clear.g, clear.b, 255);
        SDL_RenderClear(renderer);
    }
    damage_.clear();
    redrawnPixels_ = static_cast<long>(width) * height;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    const SDL_Rect* clip = nullptr;
    const SDL_Rect whole{0, 0, width, height};
    for (std::size_t i = 0; i < commands.size(); ++i)
        if (!split.keep[i]) {
            ++drawn;
            if (drawOnPixels(renderer, commands[i], commands[i].clipped ? commands[i].clip : whole)) continue;
            draw(renderer, commands[i], clip);
            sdlPending_ = true;
        }
    return drawn;
}

}  // namespace ui::render
