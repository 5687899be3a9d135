#include "engine/ui/RenderCommands.h"

namespace ui::render {

namespace {
bool sameRect(const SDL_FRect& a, const SDL_FRect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
bool sameColour(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
}  // namespace

bool Command::sameAs(const Command& o) const {
    if (kind != Kind::Copy || o.kind != Kind::Copy) return false;
    if (texture != o.texture || contentVersion != o.contentVersion || !sameRect(dst, o.dst) || angle != o.angle ||
        flip != o.flip || !sameColour(colour, o.colour) || blend != o.blend || clipped != o.clipped)
        return false;
    return !clipped || (clip.x == o.clip.x && clip.y == o.clip.y && clip.w == o.clip.w && clip.h == o.clip.h);
}

CommandPlayer::~CommandPlayer() { reset(); }

void CommandPlayer::reset() {
    if (composite_) SDL_DestroyTexture(composite_);
    composite_ = nullptr;
    cached_ = 0;
    last_.clear();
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

bool CommandPlayer::buildComposite(SDL_Renderer* renderer, int width, int height, SDL_Color clear, std::size_t count) {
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
    for (std::size_t i = 0; i < count; ++i) draw(renderer, last_[i], clip);
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderTarget(renderer, previous);
    cached_ = count;
    cachedClear_ = clear;
    return true;
}

int CommandPlayer::play(SDL_Renderer* renderer, int width, int height, SDL_Color clear, std::vector<Command>&& commands) {
    if (renderer != renderer_) {
        reset();
        renderer_ = renderer;
        targetsWork_ = true;
    }
    // How much of the list is as it was last frame.
    std::size_t same = 0;
    while (same < commands.size() && same < last_.size() && commands[same].sameAs(last_[same])) ++same;
    const bool sizeKept = width == width_ && height == height_ && sameColour(clear, cachedClear_);
    last_ = std::move(commands);

    // Commands join the composite only after standing still for a while, so that something
    // that moves in small steps (a pulse held for a frame or two) does not rebuild it each frame;
    // a change inside the composite shrinks it at once.
    const bool valid = composite_ && sizeKept && cached_ > 0 && same >= cached_;
    stillFrames_ = same > cached_ ? stillFrames_ + 1 : 0;
    std::size_t start = 0;
    if (valid && !(same > cached_ && stillFrames_ >= kFramesToJoin)) {
        start = cached_;
    } else if (targetsWork_ && same >= 2 && buildComposite(renderer, width, height, clear, same)) {
        // Worth keeping: at least two commands that stood still.
        start = cached_;
        stillFrames_ = 0;
    } else {
        cached_ = 0;
    }

    SDL_RenderSetClipRect(renderer, nullptr);
    int drawn = 0;
    if (start > 0) {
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
    for (std::size_t i = start; i < last_.size(); ++i, ++drawn) draw(renderer, last_[i], clip);
    SDL_RenderSetClipRect(renderer, nullptr);
    return drawn;
}

}  // namespace ui::render
