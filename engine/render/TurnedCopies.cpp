#include "engine/render/TurnedCopies.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace ui::render {

namespace {

// Turned pictures kept (more when one frame draws more): enough for every angle step of a few
// sizes of a shower of confetti pictures.
constexpr std::size_t kMaxTurned = 2048;
constexpr long kSourceUnused = 300;          // frames a texture's pixels are kept while not turned
constexpr int kMaxSide = 2048;               // larger pictures are left to SDL
constexpr long kMaxGivenPixels = 512 * 512;  // of a picture that is no sprite, given its pixels

std::uint32_t premultiplied(std::uint32_t p) {
    const std::uint32_t a = p >> 24;
    if (a == 255) return p;
    if (a == 0) return 0;
    const auto times = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (times((p >> 16) & 255) << 16) | (times((p >> 8) & 255) << 8) | times(p & 255);
}

// 16.16 factors that take a premultiplied colour back to straight: c * 255 / a.
const std::array<std::uint32_t, 256>& unpremultipliers() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t a = 1; a < 256; ++a) t[a] = ((255u << 16) + a / 2) / a;
        return t;
    }();
    return table;
}

std::uint32_t straight(std::uint32_t p) {
    const std::uint32_t a = p >> 24;
    if (a == 255) return p;
    if (a == 0) return 0;
    const std::uint32_t k = unpremultipliers()[a];
    const auto back = [k](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * k + 32768) >> 16); };
    return (a << 24) | (back((p >> 16) & 255) << 16) | (back((p >> 8) & 255) << 8) | back(p & 255);
}

// p * (256 - w) + q * w, over 256, on all four bytes at once (w 0 .. 256).
std::uint32_t mix(std::uint32_t p, std::uint32_t q, std::uint32_t w) {
    const std::uint32_t v = 256 - w;
    const std::uint32_t rb = (((p & 0x00FF00FFu) * v + (q & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
    const std::uint32_t ag = (((p >> 8) & 0x00FF00FFu) * v + ((q >> 8) & 0x00FF00FFu) * w) & 0xFF00FF00u;
    return rb | ag;
}

// Cuts the clear rows and columns off the edges of `pixels` (box.w x box.h, drawn at `box`):
// drawn blended they change nothing, and cut off they neither cost a copy nor damage the frame.
// A picture clear all over is kept as it is.
void trimClear(std::vector<std::uint32_t>& pixels, SDL_Rect& box) {
    int x0 = box.w, y0 = box.h, x1 = 0, y1 = 0;
    for (int y = 0; y < box.h; ++y)
        for (int x = 0; x < box.w; ++x)
            if (pixels[static_cast<std::size_t>(y) * box.w + x] >> 24) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x + 1);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y + 1);
            }
    if (x1 <= x0 || (x0 == 0 && y0 == 0 && x1 == box.w && y1 == box.h)) return;
    std::vector<std::uint32_t> cut(static_cast<std::size_t>(x1 - x0) * static_cast<std::size_t>(y1 - y0));
    for (int y = y0; y < y1; ++y)
        std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(y) * box.w + x0, x1 - x0,
                    cut.begin() + static_cast<std::ptrdiff_t>(y - y0) * (x1 - x0));
    pixels = std::move(cut);
    box = {box.x + x0, box.y + y0, x1 - x0, y1 - y0};
}

// A texture's pixels as they are: copied onto a target of its size and read.
bool readBack(SDL_Renderer* renderer, SDL_Texture* texture, int width, int height, std::vector<std::uint32_t>& read) {
    SDL_Texture* target =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!target) return false;
    read.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    bool ok = SDL_SetRenderTarget(renderer, target) == 0;
    if (ok) {
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        ok = SDL_RenderCopy(renderer, texture, nullptr, nullptr) == 0 &&
             SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, read.data(), width * 4) == 0;
    }
    SDL_SetRenderTarget(renderer, previous);
    SDL_DestroyTexture(target);
    return ok;
}

}  // namespace

TurnedCopies::~TurnedCopies() { clear(); }

std::size_t TurnedCopies::ShapeHash::operator()(const Shape& s) const {
    // By the values' bits (adding zero makes -0 the +0 it equals), mixed by multiplying: hundreds
    // of pieces a frame are looked up here.
    const auto bits = [](auto v) {
        v += 0;
        std::conditional_t<sizeof(v) == 8, std::uint64_t, std::uint32_t> b;
        std::memcpy(&b, &v, sizeof b);
        return static_cast<std::uint64_t>(b);
    };
    std::uint64_t h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(s.source));
    const auto mixIn = [&h](std::uint64_t v) {
        h = (h ^ v) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
    };
    mixIn(bits(s.angle));
    mixIn(static_cast<std::uint64_t>(s.flip) | static_cast<std::uint64_t>(s.sprite) << 8);
    mixIn(bits(s.width) | bits(s.height) << 32);
    mixIn(bits(s.fracX) | bits(s.fracY) << 32);
    return static_cast<std::size_t>(h ^ (h >> 32));
}

void TurnedCopies::clear() {
    for (auto& [shape, t] : turned_) SDL_DestroyTexture(t.texture);
    turned_.clear();
    spriteTurns_.clear();
    sources_.clear();
    plain_.clear();
}

bool TurnedCopies::forgetPlain(const std::vector<SDL_Texture*>& textures) {
    const auto among = [&](SDL_Texture* t) { return std::find(textures.begin(), textures.end(), t) != textures.end(); };
    std::erase_if(plain_, [&](const auto& entry) { return among(entry.first); });
    return std::any_of(sources_.begin(), sources_.end(), [&](const Source& s) { return among(s.texture); });
}

std::shared_ptr<const SpritePixels> TurnedCopies::plain(SDL_Renderer* renderer, const Command& c) {
    if (auto it = plain_.find(c.texture); it != plain_.end()) {
        it->second.lastUsed = frame_;
        return it->second.pixels;
    }
    if (c.textureWidth <= 0 || c.textureHeight <= 0 || c.textureWidth > kMaxSide || c.textureHeight > kMaxSide)
        return nullptr;
    std::vector<std::uint32_t> read;
    if (!readBack(renderer, c.texture, c.textureWidth, c.textureHeight, read)) return nullptr;
    auto pixels =
        std::make_shared<const SpritePixels>(SpritePixels::of(std::move(read), c.textureWidth, c.textureHeight));
    plain_[c.texture] = {pixels, frame_};
    return pixels;
}

void TurnedCopies::givePixels(SDL_Renderer* renderer, Command& c) {
    // A copy of words on the frame's pixels has no texture to read.
    if (!software_ || renderer != renderer_ || !c.texture || c.pixels || c.kind != Command::Kind::Copy ||
        c.contentVersion != 0 || c.angle != 0 || c.flip != SDL_FLIP_NONE || c.fill || c.blend != SDL_BLENDMODE_BLEND ||
        static_cast<long>(c.textureWidth) * c.textureHeight > kMaxGivenPixels)
        return;
    // Stretched, only from a linearly filtered texture: the player stretches those as SDL does.
    SDL_ScaleMode mode{};
    if ((c.dst.w != static_cast<float>(c.textureWidth) || c.dst.h != static_cast<float>(c.textureHeight)) &&
        (SDL_GetTextureScaleMode(c.texture, &mode) != 0 || mode != SDL_ScaleModeLinear))
        return;
    c.pixels = plain(renderer, c);
}

const TurnedCopies::Source* TurnedCopies::source(SDL_Renderer* renderer, SDL_Texture* texture, int width, int height) {
    for (Source& s : sources_)
        if (s.texture == texture && s.width == width && s.height == height) {
            s.lastUsed = frame_;
            return &s;
        }
    // Read back once. Kept with a clear border of a texel all round, so filtering at the edges
    // needs no tests.
    std::vector<std::uint32_t> read;
    if (!readBack(renderer, texture, width, height, read)) return nullptr;
    Source s;
    s.texture = texture;
    s.width = width;
    s.height = height;
    s.lastUsed = frame_;
    const int pw = width + 2;
    s.pixels.assign(static_cast<std::size_t>(pw) * static_cast<std::size_t>(height + 2), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            s.pixels[static_cast<std::size_t>(y + 1) * pw + static_cast<std::size_t>(x + 1)] =
                premultiplied(read[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)]);
    sources_.push_back(std::move(s));
    return &sources_.back();
}

TurnedCopies::Turned* TurnedCopies::turned(SDL_Renderer* renderer, const Command& c, SDL_Rect& placed) {
    const float wholeX = std::floor(c.dst.x), wholeY = std::floor(c.dst.y);
    const Shape shape{c.texture, c.angle, c.flip, c.dst.w, c.dst.h, c.dst.x - wholeX, c.dst.y - wholeY, c.sprite};
    const auto place = [&](const Turned& t) {
        placed = {t.box.x + static_cast<int>(wholeX), t.box.y + static_cast<int>(wholeY), t.box.w, t.box.h};
    };
    if (auto it = turned_.find(shape); it != turned_.end()) {
        it->second.lastUsed = frame_;
        place(it->second);
        return &it->second;
    }
    if (c.textureWidth <= 0 || c.textureHeight <= 0 || c.textureWidth > kMaxSide || c.textureHeight > kMaxSide ||
        c.dst.w <= 0 || c.dst.h <= 0)
        return nullptr;
    // The box round the turned rectangle and a pixel more (filtering reaches half a texel out).
    const double r = c.angle * 3.14159265358979 / 180.0;
    const double cs = std::cos(r), sn = std::sin(r);
    // Worked out where the place's whole pixels are 0, 0.
    const double cx = shape.fracX + c.dst.w / 2.0, cy = shape.fracY + c.dst.h / 2.0;
    const double hw = (c.dst.w * std::abs(cs) + c.dst.h * std::abs(sn)) / 2 + 1;
    const double hh = (c.dst.w * std::abs(sn) + c.dst.h * std::abs(cs)) / 2 + 1;
    SDL_Rect box{static_cast<int>(std::floor(cx - hw)), static_cast<int>(std::floor(cy - hh)),
                 static_cast<int>(std::ceil(cx + hw) - std::floor(cx - hw)),
                 static_cast<int>(std::ceil(cy + hh) - std::floor(cy - hh))};
    if (box.w <= 0 || box.h <= 0 || box.w > 2 * kMaxSide || box.h > 2 * kMaxSide) return nullptr;
    const Source* s = source(renderer, c.texture, c.textureWidth, c.textureHeight);
    if (!s) return nullptr;

    // Each pixel's centre taken back through the turn (clockwise on screen, y down) and the
    // flip to the texture, filtered between its four nearest texels.
    const double fx = (c.flip & SDL_FLIP_HORIZONTAL) ? -1 : 1, fy = (c.flip & SDL_FLIP_VERTICAL) ? -1 : 1;
    const double kx = s->width / static_cast<double>(c.dst.w), ky = s->height / static_cast<double>(c.dst.h);
    const double stepX = fx * cs * kx, stepY = -fy * sn * ky;  // texel steps per pixel to the right
    // A quarter turn (or a flip) takes each pixel from its nearest texel: copied, not
    // resampled (a texture with one side odd and the other even lies half a pixel off the grid
    // when turned, and would be blurred).
    const bool quarter = std::fmod(c.angle, 90.0) == 0;
    const int pw = s->width + 2;
    std::vector<std::uint32_t> out(static_cast<std::size_t>(box.w) * static_cast<std::size_t>(box.h), 0);
    // Texel positions in 16.16 fixed point, a texel on (so the clear border is at 0 and every
    // position that reaches the texture is positive).
    constexpr double kOne = 65536.0;
    const auto stepU = static_cast<std::int32_t>(std::lround(stepX * kOne)),
               stepV = static_cast<std::int32_t>(std::lround(stepY * kOne));
    const auto limitU = static_cast<std::uint32_t>(s->width + 1) << 16,
               limitV = static_cast<std::uint32_t>(s->height + 1) << 16;
    const std::uint32_t roundOff = quarter ? 0x8000u : 0;
    const std::uint32_t keep = quarter ? 0xFFFF0000u : 0xFFFFFFFFu;
    for (int y = 0; y < box.h; ++y) {
        const double dx = box.x + 0.5 - cx, dy = box.y + y + 0.5 - cy;
        const double tx = (fx * (cs * dx + sn * dy) + c.dst.w / 2.0) * kx - 0.5;
        const double ty = (fy * (-sn * dx + cs * dy) + c.dst.h / 2.0) * ky - 0.5;
        auto u = static_cast<std::int32_t>(std::lround((tx + 1) * kOne)),
             v = static_cast<std::int32_t>(std::lround((ty + 1) * kOne));
        std::uint32_t* row = out.data() + static_cast<std::size_t>(y) * box.w;
        for (int x = 0; x < box.w; ++x, u += stepU, v += stepV) {
            const std::uint32_t uu = (static_cast<std::uint32_t>(u) + roundOff) & keep;
            const std::uint32_t vv = (static_cast<std::uint32_t>(v) + roundOff) & keep;
            if (u < 0 || v < 0 || uu >= limitU || vv >= limitV) continue;
            const std::uint32_t wx = (uu >> 8) & 255, wy = (vv >> 8) & 255;
            const std::uint32_t* p = s->pixels.data() + static_cast<std::size_t>(vv >> 16) * pw + (uu >> 16);
            const std::uint32_t a = p[0], b = p[1], c0 = p[pw], d = p[pw + 1];
            if ((a | b | c0 | d) == 0) continue;  // clear all round
            row[x] = straight(mix(mix(a, b, wx), mix(c0, d, wx), wy));
        }
    }
    trimClear(out, box);
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, box.w, box.h);
    if (!texture) return nullptr;
    SDL_UpdateTexture(texture, nullptr, out.data(), box.w * 4);

    Turned t;
    if (c.sprite) t.pixels = std::make_shared<const SpritePixels>(SpritePixels::of(std::move(out), box.w, box.h));
    t.texture = texture;
    t.box = box;
    t.serial = ++serials_;
    t.lastUsed = frame_;
    place(t);
    return &(turned_[shape] = t);
}

const TurnedCopies::Turned* TurnedCopies::spriteTurned(SDL_Renderer* renderer, const Command& c, SDL_Rect& placed) {
    const double steps = c.angle / Command::kSpriteAngleStep;
    const int step = static_cast<int>(steps);
    if (c.flip != SDL_FLIP_NONE || c.dst.x != std::floor(c.dst.x) || c.dst.y != std::floor(c.dst.y) || step < 0 ||
        step >= kSpriteSteps || steps != step)
        return turned(renderer, c, placed);
    auto family = std::find_if(spriteTurns_.begin(), spriteTurns_.end(), [&](const SpriteTurns& f) {
        return f.source == c.texture && f.width == c.dst.w && f.height == c.dst.h;
    });
    if (family == spriteTurns_.end()) {
        if (spriteTurns_.size() >= kMaxSpriteFamilies) return turned(renderer, c, placed);
        family = spriteTurns_.insert(spriteTurns_.end(), {c.texture, c.dst.w, c.dst.h});
    }
    Turned*& slot = family->byStep[static_cast<std::size_t>(step)];
    if (!slot) return slot = turned(renderer, c, placed);  // found by its whole shape once; map entries stay put
    slot->lastUsed = frame_;
    placed = {slot->box.x + static_cast<int>(c.dst.x), slot->box.y + static_cast<int>(c.dst.y), slot->box.w,
              slot->box.h};
    return slot;
}

void TurnedCopies::substitute(SDL_Renderer* renderer, std::vector<Command>& commands) {
    if (renderer != renderer_) {
        clear();
        renderer_ = renderer;
        SDL_RendererInfo info{};
        software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }
    if (!software_) return;
    ++frame_;
    for (Command& c : commands) {
        // Streamed textures change their pixels: those are left to SDL.
        if (c.kind != Command::Kind::Copy || c.contentVersion != 0) continue;
        if (c.angle == 0 && c.flip == SDL_FLIP_NONE) {
            if (c.sprite) c.pixels = plain(renderer, c);
            continue;
        }
        SDL_Rect box;
        const Turned* t = c.sprite ? spriteTurned(renderer, c, box) : turned(renderer, c, box);
        if (!t) continue;
        c.texture = t->texture;
        c.contentVersion = t->serial;
        c.changed.reset();
        c.textureWidth = box.w;
        c.textureHeight = box.h;
        c.uniform = false;
        c.dst = {static_cast<float>(box.x), static_cast<float>(box.y), static_cast<float>(box.w),
                 static_cast<float>(box.h)};
        c.angle = 0;
        c.flip = SDL_FLIP_NONE;
        c.blend = SDL_BLENDMODE_BLEND;  // the corners the turn leaves are clear
        c.pixels = t->pixels;
    }
    // The least used make room, unless all were drawn this frame.
    if (turned_.size() > kMaxTurned) {
        std::vector<std::pair<long, Shape>> byUse;
        for (const auto& [shape, t] : turned_)
            if (t.lastUsed < frame_) byUse.emplace_back(t.lastUsed, shape);
        const std::size_t excess = std::min(byUse.size(), turned_.size() - kMaxTurned);
        std::nth_element(byUse.begin(), byUse.begin() + static_cast<std::ptrdiff_t>(excess), byUse.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t i = 0; i < excess; ++i) {
            auto it = turned_.find(byUse[i].second);
            SDL_DestroyTexture(it->second.texture);
            turned_.erase(it);
        }
        if (excess > 0) spriteTurns_.clear();
    }
    std::erase_if(sources_, [&](const Source& s) { return frame_ - s.lastUsed > kSourceUnused; });
    std::erase_if(plain_, [&](const auto& entry) { return frame_ - entry.second.lastUsed > kSourceUnused; });
}

}  // namespace ui::render
