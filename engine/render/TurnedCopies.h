#pragma once
// Turned and flipped copies for SDL's software renderer (used by the command player only).
//
// SDL's software renderer turns a texture by making a turned surface on every draw. Here a
// picture is turned once for each angle and place it is drawn at, into a texture of its own
// that is then copied at its own size: a picture drawn again at the same angle (redrawn
// because something near it changed, or standing still) is a plain copy, and a copy at its own
// size may be cut to any rectangle with the same pixels. The turn filters with premultiplied
// alpha, so edges fade without a dark fringe.
//
// A sprite command (Command::sprite) is also given its pixels on the CPU, turned or not, so the
// player may blend it into a frame's pixels itself (SpriteBlend.h).
#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderCommands.h"
#include "engine/render/SpriteBlend.h"

namespace ui::render {

class TurnedCopies {
public:
    TurnedCopies() = default;
    ~TurnedCopies();
    TurnedCopies(const TurnedCopies&) = delete;
    TurnedCopies& operator=(const TurnedCopies&) = delete;

    // Replaces each turned or flipped copy of a texture whose pixels never change (a picture's
    // raster, a text) by a copy of the texture turned, and gives each sprite command its
    // pixels. Nothing changes on other renderers than SDL's software one.
    void substitute(SDL_Renderer* renderer, std::vector<Command>& commands);
    // Gives a copy that is no sprite its texture's pixels too, when it is drawn unturned,
    // blended, at its own size or stretched from a linearly filtered texture, and its texture
    // is small and never changes (a picture that moves or pulses).
    void givePixels(SDL_Renderer* renderer, Command& c);
    // Frees every texture made (before the renderer goes, or when the textures drawn may have).
    void clear();
    // Forgets the plain pixels kept of `textures` (freed); returns whether a picture turned
    // here was made from one of them (those only clear() lets go).
    bool forgetPlain(const std::vector<SDL_Texture*>& textures);

private:
    struct Source {  // a texture's pixels, premultiplied (SDL's rows, top first)
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        std::vector<std::uint32_t> pixels;
        long lastUsed = 0;
    };
    // A turned picture depends on where it is drawn only through the fraction of a pixel its
    // place has: one made at (x, y) serves, moved by whole pixels, at every (x + i, y + j).
    struct Shape {
        SDL_Texture* source = nullptr;
        double angle = 0;
        int flip = SDL_FLIP_NONE;
        float width = 0, height = 0;  // the drawn size
        float fracX = 0, fracY = 0;   // the place's fraction of a pixel
        bool sprite = false;          // its pixels are kept on the CPU too
        bool operator==(const Shape&) const = default;
    };
    struct ShapeHash {
        std::size_t operator()(const Shape& s) const;
    };
    struct Turned {
        SDL_Texture* texture = nullptr;
        SDL_Rect box{};            // where it is drawn, for a place whose whole pixels are 0, 0
        std::uint64_t serial = 0;  // tells one turned picture from another made at the same address
        long lastUsed = 0;
        std::shared_ptr<const SpritePixels> pixels;  // a sprite's
    };
    struct Plain {  // a sprite drawn unturned: its texture's pixels as they are
        std::shared_ptr<const SpritePixels> pixels;
        long lastUsed = 0;
    };
    // A sprite's turned pictures by its angle's step, for places on whole pixels: hundreds of
    // pieces a frame find theirs here instead of by their whole shape.
    static constexpr int kSpriteSteps = static_cast<int>(360 / Command::kSpriteAngleStep);
    struct SpriteTurns {
        SDL_Texture* source = nullptr;
        float width = 0, height = 0;
        std::array<Turned*, kSpriteSteps> byStep{};  // into turned_
    };
    const Source* source(SDL_Renderer* renderer, SDL_Texture* texture, int width, int height);
    // turned() for a sprite, through spriteTurns_ when its angle is a whole step.
    const Turned* spriteTurned(SDL_Renderer* renderer, const Command& c, SDL_Rect& box);
    static constexpr std::size_t kMaxSpriteFamilies = 64;  // pictures and sizes; more are looked up by shape
    std::shared_ptr<const SpritePixels> plain(SDL_Renderer* renderer, const Command& c);
    // The turned picture for `c` and the box it is drawn in there; null when it is left to SDL.
    Turned* turned(SDL_Renderer* renderer, const Command& c, SDL_Rect& box);

    SDL_Renderer* renderer_ = nullptr;
    bool software_ = false;
    long frame_ = 0;
    std::uint64_t serials_ = 0;
    std::vector<Source> sources_;
    std::unordered_map<Shape, Turned, ShapeHash> turned_;
    std::vector<SpriteTurns> spriteTurns_;  // emptied whenever turned_ loses an entry
    std::unordered_map<SDL_Texture*, Plain> plain_;
};

}  // namespace ui::render
