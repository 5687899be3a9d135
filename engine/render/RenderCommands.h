#pragma once
// The renderer's draw commands for one frame, and their player (used by UiRenderer only).
//
// The player keeps the commands that stood still for half a second composited in a texture of
// its own, as long as nothing drawn live before them overlaps them (so drawing them earlier
// gives the same pixels): a frame then costs one opaque copy of that composite plus the live
// commands. A still menu is one copy; a pulsing button redraws the button and what overlaps it
// from above, nothing else. A kept texture whose pixels changed in a small area (a bite out of
// the eating canvas) stays kept: that area of the composite is drawn again; so is the area of a
// small command that joins the kept ones (a topping put on).
//
// On a target that still holds the frame the player drew last (the caller says so), only the
// damaged area is drawn: the old and new places of every command that changed, appeared or
// went, as a few rectangles. Each is restored from the composite (or the clear colour) and the
// live commands over it are drawn again, cut to it; a command that SDL would draw differently
// when cut (a stretched copy) grows the damage to its whole place. The pixels are those of
// drawing the frame whole.
//
// On SDL's software renderer a turned or flipped picture is turned once per angle and place
// (TurnedCopies.h) and drawn as a copy at its own size; and when the caller hands the player the
// pixels of the surface the renderer draws into, sprites (particles), pictures that move or
// pulse (stretched by SDL's own linear stretch) and translucent fills (a dim backdrop) are
// blended into them by the player's own loops (SpriteBlend.h, FillBlend.h), with the pixels SDL
// gives the same copy with a mod, or the same fill.
// The composite is then kept as plain pixels (drawn on the surface and copied off it), so a
// damaged band is restored by copying rows and its sprites are blended while those rows are
// still in the cache.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/media/Texture.h"
#include "engine/render/DamageTiles.h"
#include "engine/render/SpriteBlend.h"

namespace ui::render {

struct Command {
    enum class Kind { Copy, Geometry } kind = Kind::Copy;
    SDL_Texture* texture = nullptr;
    std::uint64_t contentVersion = 0;  // bumped when the texture's pixels were uploaded anew
    // The texture pixels (SDL's rows, top first) that the upload numbered contentVersion
    // changed; nullopt: all of them. With a small change the composite keeps the command
    // and redraws only the screen area the change covers.
    std::optional<SDL_Rect> changed;
    int textureWidth = 0, textureHeight = 0;  // the texture's size, for `changed` (0: unknown)
    bool uniform = false;  // every texture pixel is the same: drawn cut to any area, it looks the same
    // A uniform texture's one colour times `colour`: the copy is drawn as a rectangle of it, the
    // same picture that software drawing fills many times faster than it stretches a copy.
    std::optional<SDL_Color> fill;
    SDL_FRect dst{};
    double angle = 0;  // degrees, clockwise on screen
    int flip = SDL_FLIP_NONE;
    SDL_Color colour{255, 255, 255, 255};
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    bool clipped = false;
    SDL_Rect clip{};
    std::vector<SDL_Vertex> vertices;  // Geometry: coloured triangles
    std::vector<int> indices;
    // A small picture drawn afresh nearly every frame (a particle): on a software renderer it is
    // given its pixels (turned, if it is) to blend itself. Sprites are turned by whole steps of
    // kSpriteAngleStep degrees and placed on whole pixels; their turned pictures are then found
    // by the step alone.
    bool sprite = false;
    static constexpr double kSpriteAngleStep = 7.5;
    std::shared_ptr<const SpritePixels> pixels;  // the texture's pixels, when given
    // Instead of `texture`, on a frame's own pixels: the picture's words, copied at their own
    // size onto the frame by SDL's blitter as SDL's software renderer copies a texture.
    std::shared_ptr<SDL_Surface> surface;
    // Or a picture's own bytes (RGBA, row 0 at the bottom), copied at its own size as `surface`
    // is: a large picture that changes (the eating canvas) needs no copy in SDL's format.
    std::shared_ptr<const engine::Texture> bytes;

    // Whether drawing this command gives the same pixels as drawing `other` (geometry is
    // never taken as the same).
    bool sameAs(const Command& other) const;
};

class TurnedCopies;

class CommandPlayer {
public:
    CommandPlayer();
    ~CommandPlayer();
    CommandPlayer(const CommandPlayer&) = delete;
    CommandPlayer& operator=(const CommandPlayer&) = delete;
    // Clears to `clear`, then draws `commands` in order onto the renderer's current target.
    // With targetKeepsLastFrame the caller vouches that the target holds exactly the pixels of
    // the frame this player drew last (nothing drew over it since): then only what changed is
    // drawn again, with the same result. Returns the number of draw calls made this frame (a
    // copy of the composite, whole or of a damaged rectangle, counts as one).
    // `surface`, when given, is what the renderer draws into while no texture is its target (a
    // software renderer made on it, ARGB8888): sprites are then blended into its pixels.
    int play(SDL_Renderer* renderer, int width, int height, SDL_Color clear, std::vector<Command>&& commands,
             bool targetKeepsLastFrame = false, SDL_Surface* surface = nullptr);
    // `surface` when play draws a frame of width x height on its pixels (commands with a
    // `surface` or `bytes` are drawn only then), else nullptr.
    static SDL_Surface* framePixels(SDL_Renderer* renderer, SDL_Surface* surface, int width, int height);
    // Target pixels drawn by the last play (the whole target when it was drawn whole).
    long redrawnPixels() const { return redrawnPixels_; }
    // The rectangles the last play drew again; empty when it drew the whole target.
    const std::vector<SDL_Rect>& damage() const { return damage_; }
    // Forgets the composite and the last frame (textures it refers to may be gone); the next
    // frame is drawn whole.
    void reset();
    // Forgets `textures`, which are freed: a command of the last frame that drew one is taken
    // as gone (no new texture at its address passes for it), so its place is drawn again. False
    // when the composite or the turned copies use one: then only reset() will do.
    bool forgetTextures(const std::vector<SDL_Texture*>& textures);

private:
    // A frame's commands parted into those drawn from the composite and those drawn live.
    struct FrameSplit {
        std::vector<int> ages;             // per command: frames it has stood still
        std::vector<SDL_FRect> boxes;      // per command: what it covers on the target
        std::vector<char> keep;            // per command: drawn from the composite
        std::vector<const Command*> kept;  // the commands kept, in order
    };
    struct CompositeChoice {
        bool use = false;      // the kept commands are drawn from the composite
        bool rebuilt = false;  // the composite was drawn afresh this frame
    };
    // The four stages of play: how long each command stood still and which are kept; whether
    // the composite shows them (redrawn where they changed, or rebuilt; when it does not,
    // nothing is kept); then the frame drawn where it changed (damage_) or whole.
    FrameSplit ageAndKeep(const std::vector<Command>& commands, int width, int height) const;
    CompositeChoice chooseComposite(SDL_Renderer* renderer, int width, int height, SDL_Color clear, FrameSplit& split);
    int drawDamage(SDL_Renderer* renderer, int width, int height, SDL_Color clear, const std::vector<Command>& commands,
                   const FrameSplit& split, bool useComposite);
    // drawDamage on the frame's own pixels: each band restored by copying rows from the kept
    // pixels (or filled with the clear colour), then the live commands that reach it drawn.
    int drawDamageOnPixels(SDL_Renderer* renderer, int width, int height, SDL_Color clear,
                           const std::vector<Command>& commands, const FrameSplit& split, bool useComposite);
    // `area` of the frame's pixels as the composite (or, without one, the clear colour) has it.
    void restore(const SDL_Rect& area, SDL_Color clear, bool useComposite);
    // Asks the cache for the rows of `area` that restore reads and writes.
    void askForRows(const SDL_Rect& area, bool useComposite) const;
    // Copies `area` of the frame's pixels into the kept pixels.
    void keepPixels(const SDL_Rect& area);
    int drawWhole(SDL_Renderer* renderer, int width, int height, SDL_Color clear, const std::vector<Command>& commands,
                  const FrameSplit& split, bool useComposite);
    void draw(SDL_Renderer* renderer, const Command& c, const SDL_Rect*& currentClip);
    static void drawUnclipped(SDL_Renderer* renderer, const Command& c);  // under the clip set now
    // Draws `c` into the frame's pixels cut to `clip` when it is one the player draws itself
    // there (a sprite, a translucent fill, a copy of words); false when it is left to SDL.
    bool drawOnPixels(SDL_Renderer* renderer, const Command& c, SDL_Rect clip);
    // Copies `c`'s bytes with their top left at (x, y) onto the frame's pixels cut to `clip`
    // (within the frame), a row at a time in SDL's format, as its words would be copied.
    void copyBytes(const Command& c, int x, int y, const SDL_Rect& clip);
    // The damaged rectangles when `commands` follow last_ on a target that shows last_; false
    // when the frame is better drawn whole.
    bool findDamage(const std::vector<Command>& commands, const std::vector<char>& keep, int width, int height);
    // The whole target in the clear colour, then every kept command over it.
    void clearAndDraw(SDL_Renderer* renderer, SDL_Color clear, const std::vector<const Command*>& kept);
    bool buildComposite(SDL_Renderer* renderer, int width, int height, SDL_Color clear,
                        const std::vector<const Command*>& kept);
    // Draws `area` of the composite again from `kept` (the composite's commands, some with new
    // pixels there); false when that would not give the pixels of a whole rebuild.
    bool redrawComposite(SDL_Renderer* renderer, SDL_Color clear, const std::vector<const Command*>& kept,
                         const SDL_Rect& area);

    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* composite_ = nullptr;
    // Or, when the frame's pixels were given, the composite as pixels (width_ x height_).
    std::vector<std::uint32_t> keptPixels_;
    bool pixelsKept_ = false;  // the composite is keptPixels_, not composite_
    // The frame's area that redrawing the composite on the frame's pixels changed: it joins
    // this frame's damage.
    SDL_Rect redrawnOnFrame_{0, 0, 0, 0};
    int width_ = 0, height_ = 0;
    static constexpr int kFramesToJoin = 30;
    std::vector<Command> kept_;  // what the composite shows, in order
    SDL_Color cachedClear_{};
    std::vector<Command> last_;    // last frame's commands
    std::vector<int> ages_;        // per command of last_: frames it has stood still
    std::vector<char> keptFlags_;  // per command of last_: drawn from the composite
    bool targetsWork_ = true;
    // What the target shows: last_ drawn onto drawnTarget_ at this size and clear colour.
    bool drawnValid_ = false;
    SDL_Texture* drawnTarget_ = nullptr;
    int drawnWidth_ = 0, drawnHeight_ = 0;
    SDL_Color drawnClear_{};
    std::vector<SDL_Rect> damage_;
    DamageTiles tiles_;                                     // where this frame's damage is gathered
    std::vector<std::vector<std::uint32_t>> bandCommands_;  // per band of rows: the live commands that reach it
    std::vector<std::vector<SDL_Rect>> bandRuns_;           // per band of rows: its damaged runs drawn together
    long redrawnPixels_ = 0;
    std::unique_ptr<TurnedCopies> turns_;  // turned pictures, on a software renderer
    std::vector<std::uint32_t> bytesRow_;  // one row of a command's bytes in SDL's format
    StretchedPixels stretched_;            // the picture stretched last, on the frame's pixels
    // The frame's pixels for this play (null: SDL draws everything), and whether SDL may have
    // drawing of its own not yet done on them.
    SDL_Surface* pixels_ = nullptr;
    bool sdlPending_ = false;
};

}  // namespace ui::render
