#include "engine/ui/RenderCommands.h"

#include <algorithm>
#include <cmath>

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
    return {x0 - 1, y0 - 1, std::max(0.0f, x1 - x0) + 2, std::max(0.0f, y1 - y0) + 2};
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
    const float sx = now.dst.w / static_cast<float>(now.textureWidth), sy = now.dst.h / static_cast<float>(now.textureHeight);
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
    if (static_cast<float>(x1 - x0) * static_cast<float>(y1 - y0) > kSmallChange * static_cast<float>(width) * static_cast<float>(height))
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
    return c.textureWidth > 0 && static_cast<int>(c.dst.w) == c.textureWidth && static_cast<int>(c.dst.h) == c.textureHeight;
}
}  // namespace

bool Command::sameAs(const Command& o) const {
    if (kind != Kind::Copy || o.kind != Kind::Copy) return false;
    if (texture != o.texture || contentVersion != o.contentVersion || !sameRect(dst, o.dst) || angle != o.angle ||
        flip != o.flip || !sameColour(colour, o.colour) || blend != o.blend || clipped != o.clipped)
        return false;
    return !clipped || (clip.x == o.clip.x && clip.y == o.clip.y && clip.w == o.clip.w && clip.h == o.clip.h);
}

CommandPlayer::~CommandPlayer() { reset(); }

bool CommandPlayer::refersToAny(const std::vector<SDL_Texture*>& textures) const {
    const auto uses = [&](const std::vector<Command>& commands) {
        return std::any_of(commands.begin(), commands.end(), [&](const Command& c) {
            return c.texture && std::find(textures.begin(), textures.end(), c.texture) != textures.end();
        });
    };
    return uses(kept_) || uses(last_);
}

void CommandPlayer::reset() {
    if (composite_) SDL_DestroyTexture(composite_);
    composite_ = nullptr;
    kept_.clear();
    last_.clear();
    ages_.clear();
    keptFlags_.clear();
}

void CommandPlayer::draw(SDL_Renderer* renderer, const Command& c, const SDL_Rect*& currentClip) {
    const SDL_Rect* wanted = c.clipped ? &c.clip : nullptr;
    if (wanted != currentClip) {
        SDL_RenderSetClipRect(renderer, wanted);
        currentClip = wanted;
    }
    if (c.kind == Command::Kind::Geometry) {
        SDL_RenderGeometry(renderer, nullptr, c.vertices.data(), static_cast<int>(c.vertices.size()), c.indices.data(),
                           static_cast<int>(c.indices.size()));
        return;
    }
    SDL_SetTextureColorMod(c.texture, c.colour.r, c.colour.g, c.colour.b);
    SDL_SetTextureAlphaMod(c.texture, c.colour.a);
    SDL_SetTextureBlendMode(c.texture, c.blend);
    if (c.flip == SDL_FLIP_NONE && c.angle == 0)
        SDL_RenderCopyF(renderer, c.texture, nullptr, &c.dst);
    else
        SDL_RenderCopyExF(renderer, c.texture, nullptr, &c.dst, c.angle, nullptr, static_cast<SDL_RendererFlip>(c.flip));
}

bool CommandPlayer::buildComposite(SDL_Renderer* renderer, int width, int height, SDL_Color clear,
                                   const std::vector<const Command*>& kept) {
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
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, clear.r, clear.g, clear.b, 255);
    SDL_RenderClear(renderer);
    const SDL_Rect* clip = nullptr;
    for (const Command* c : kept) draw(renderer, *c, clip);
    SDL_RenderSetClipRect(renderer, nullptr);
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
    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    if (SDL_SetRenderTarget(renderer, composite_) != 0) {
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
    SDL_SetRenderTarget(renderer, previous);
    kept_.clear();
    for (const Command* c : kept) kept_.push_back(*c);
    return true;
}

int CommandPlayer::play(SDL_Renderer* renderer, int width, int height, SDL_Color clear, std::vector<Command>&& commands) {
    if (renderer != renderer_) {
        reset();
        renderer_ = renderer;
        targetsWork_ = true;
    }
    const std::size_t n = commands.size();
    std::vector<int> ages(n, 0);
    std::vector<SDL_FRect> boxes(n);
    for (std::size_t i = 0; i < n; ++i) {
        // A small change of a texture's pixels (a bite) does not count as moving: the composite
        // redraws that area.
        if (i < last_.size() && (commands[i].sameAs(last_[i]) || changedArea(commands[i], last_[i], width, height)))
            ages[i] = ages_[i] + 1;
        boxes[i] = bounds(commands[i]);
    }

    // A command is kept in the composite when it stood still long enough (or is kept already)
    // and it does not overlap anything drawn live before it: then drawing it earlier, into the
    // composite, gives the same pixels. Standing still first means that something moving in
    // small steps (a pulse held for a frame) does not rebuild the composite every frame.
    std::vector<char> keep(n, 0);
    std::vector<std::size_t> live;
    std::vector<const Command*> kept;
    for (std::size_t i = 0; i < n; ++i) {
        const bool wasKept = i < keptFlags_.size() && keptFlags_[i];
        bool k = commands[i].kind == Command::Kind::Copy && ages[i] > 0 && (ages[i] >= kFramesToJoin || wasKept);
        for (std::size_t j = 0; k && j < live.size(); ++j) k = !overlaps(boxes[i], boxes[live[j]]);
        if (k) {
            keep[i] = 1;
            kept.push_back(&commands[i]);
        } else {
            live.push_back(i);
        }
    }
    const bool sizeKept = width == width_ && height == height_ && sameColour(clear, cachedClear_);
    bool useComposite = composite_ && sizeKept && kept.size() == kept_.size() && !kept.empty();
    SDL_Rect redraw{0, 0, 0, 0};  // the area of the composite to draw again
    bool contentChanged = false;
    for (std::size_t k = 0; useComposite && k < kept.size(); ++k) {
        if (kept[k]->sameAs(kept_[k])) continue;
        const auto area = changedArea(*kept[k], kept_[k], width, height);
        useComposite = area.has_value();
        contentChanged = true;
        if (area) redraw = unite(redraw, *area);
    }
    if (useComposite && contentChanged) {
        if (redraw.w > 0 && redraw.h > 0) {
            useComposite = redrawComposite(renderer, clear, kept, redraw);
        } else {  // changed off the screen only
            kept_.clear();
            for (const Command* c : kept) kept_.push_back(*c);
        }
    }
    if (!useComposite) {
        // Worth keeping: at least two commands that stand still.
        useComposite = targetsWork_ && kept.size() >= 2 && buildComposite(renderer, width, height, clear, kept);
        if (!useComposite) {
            kept_.clear();
            std::fill(keep.begin(), keep.end(), 0);
        }
    }

    SDL_RenderSetClipRect(renderer, nullptr);
    int drawn = 0;
    if (useComposite) {
        SDL_SetTextureBlendMode(composite_, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer, composite_, nullptr, nullptr);
        ++drawn;
    } else {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, clear.r, clear.g, clear.b, 255);
        SDL_RenderClear(renderer);
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    const SDL_Rect* clip = nullptr;
    for (std::size_t i = 0; i < n; ++i)
        if (!keep[i]) {
            draw(renderer, commands[i], clip);
            ++drawn;
        }
    SDL_RenderSetClipRect(renderer, nullptr);

    last_ = std::move(commands);
    ages_ = std::move(ages);
    keptFlags_ = std::move(keep);
    return drawn;
}

}  // namespace ui::render
