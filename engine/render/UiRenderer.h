#pragma once
// The UI renderer: draws the scene's widgets onto an SDL renderer (accelerated or software).
//
// One UiRenderer per SDL_Renderer: it keeps that renderer's textures (SVG rasters per picture
// and pixel size, label texts, streamed canvas textures) and must be destroyed (or clear()ed)
// before the SDL_Renderer is. SVGs are rasterised with librsvg at the pixel size they are
// drawn at (while a widget's size animates, it is drawn scaled from rasters at fixed steps of
// about 9 %, 19 % for a large one, so a pulsing button does not rasterise every frame and the
// next start finds those rasters on disk); missing assets are logged once and drawn as nothing. A turned picture is
// drawn at whole steps of about a pixel at its corners, as a picture's place snaps to whole pixels. The part of a frame
// that stood still since the frames before is kept in a texture and copied whole, and on a target that keeps its pixels
// only what changed is drawn (see RenderCommands.h).
#include <cstddef>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace ui {

class UiRenderer {
public:
    UiRenderer();
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    engine::Color clearColor{1.0f, 0.95f, 0.84f, 1};  // the target is cleared with it first

    // Clears the target and draws every visible widget of `engine`'s scene in depth order
    // (hierarchy order breaks ties) with its world position, rotation, scale, alpha and tint,
    // clipped by the scroll regions above it, for a target of pixelWidth x pixelHeight
    // pixels. Does not present. With targetKeepsLastFrame the caller vouches that the target
    // holds exactly the frame this renderer drew last (nothing drew over it since, it was not
    // recreated): only what changed is drawn again, to the same pixels.
    void renderFrame(engine::Engine& engine, SDL_Renderer* renderer, int pixelWidth, int pixelHeight,
                     bool targetKeepsLastFrame = false);
    // renderFrame in two halves: prepareFrame does all of it but the drawing (it lists the
    // widgets, rasterises and uploads textures, keeps the draw commands); playFrame draws the
    // frame prepared last, once. Together they draw exactly what renderFrame draws, so a frame
    // nobody looks at can be prepared and never drawn. A frame prepared while one waits
    // replaces it; a frame prepared and never drawn does not count as drawn last.
    void prepareFrame(engine::Engine& engine, SDL_Renderer* renderer, int pixelWidth, int pixelHeight);
    void playFrame(bool targetKeepsLastFrame = false);
    // The surface the SDL_Renderer draws into while no texture is its target, for a software
    // renderer made on a surface (null, the default: not known). Particles are then blended into
    // its pixels by the renderer's own loop, many times faster than SDL copies them one by one.
    void setTargetSurface(SDL_Surface* surface) { surface_ = surface; }
    // Frees every texture (call before destroying the SDL_Renderer if this outlives it).
    void clear();

    struct Stats {
        int drawCalls = 0;       // of the last frame (the kept still part counts as one, or one per rectangle redrawn)
        long redrawnPixels = 0;  // of the last frame: pixels drawn again (all when drawn whole)
        int rasterisations = 0;  // SVG rasters made, in total
        int uploads = 0;         // streamed texture uploads, in total
        std::size_t rasterBytes = 0;  // pixel bytes of the SVG rasters kept after the last frame
    };
    // Art not drawn in a frame keeps its rasters up to this many screens' worth of pixels, the
    // art drawn most lately first (what the screen shows is always kept).
    static constexpr std::size_t kSpareScreensOfArt = 1;
    const Stats& stats() const { return stats_; }

    struct Cache;  // the renderer's textures (opaque)

private:
    std::unique_ptr<Cache> cache_;
    Stats stats_;
    SDL_Surface* surface_ = nullptr;
};

}  // namespace ui
