#pragma once
// The renderer's draw commands for one frame, and their player (used by UiRenderer only).
//
// The player keeps the longest start of the command list that did not change since the last
// frame composited in a texture of its own: a frame then costs one opaque copy of that
// composite plus the commands after it. Commands join it after half a second standing still. A still menu is one copy; a pulsing button on top of
// a still background redraws only what comes after the first command that changed.
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace ui::render {

struct Command {
    enum class Kind { Copy, Geometry } kind = Kind::Copy;
    SDL_Texture* texture = nullptr;
    std::uint64_t contentVersion = 0;  // bumped when the texture's pixels were uploaded anew
    SDL_FRect dst{};
    double angle = 0;                  // degrees, clockwise on screen
    int flip = SDL_FLIP_NONE;
    SDL_Color colour{255, 255, 255, 255};
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    bool clipped = false;
    SDL_Rect clip{};
    std::vector<SDL_Vertex> vertices;  // Geometry: coloured triangles
    std::vector<int> indices;

    // Whether drawing this command gives the same pixels as drawing `other` (geometry is
    // never taken as the same).
    bool sameAs(const Command& other) const;
};

class CommandPlayer {
public:
    ~CommandPlayer();
    // Clears to `clear`, then draws `commands` in order onto the renderer's current target.
    // Returns the number of commands drawn this frame (the composite counts as one).
    int play(SDL_Renderer* renderer, int width, int height, SDL_Color clear, std::vector<Command>&& commands);
    // Forgets the composite and the last frame (textures it refers to may be gone).
    void reset();

private:
    void draw(SDL_Renderer* renderer, const Command& c, const SDL_Rect*& currentClip);
    bool buildComposite(SDL_Renderer* renderer, int width, int height, SDL_Color clear, std::size_t count);

    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* composite_ = nullptr;
    int width_ = 0, height_ = 0;
    static constexpr int kFramesToJoin = 30;
    std::size_t cached_ = 0;   // commands in the composite (0: none)
    int stillFrames_ = 0;      // frames in a row with more still commands than the composite holds
    SDL_Color cachedClear_{};
    std::vector<Command> last_;
    bool targetsWork_ = true;
};

}  // namespace ui::render
