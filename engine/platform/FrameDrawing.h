#pragma once
// What both SDL platforms share when they draw and read back a frame.
#include <filesystem>
#include <memory>
#include <string>

#include <SDL.h>

#include "engine/core/Platform.h"

namespace engine {

class Engine;

// Draws whole frames with the UI toolkit's renderer: clears the target and draws every
// widget. It keeps textures of the SDL_Renderer it drew on, so clear() it (or destroy it)
// before that renderer is destroyed.
class FrameDrawer {
public:
    FrameDrawer();
    ~FrameDrawer();
    FrameDrawer(const FrameDrawer&) = delete;
    FrameDrawer& operator=(const FrameDrawer&) = delete;

    // With targetKeepsLastFrame the caller vouches that the target holds exactly the frame
    // this drawer drew last (nothing drew over it, it was not made anew): only what changed
    // is drawn again, to the same pixels.
    void draw(Engine& engine, SDL_Renderer* renderer, int pixelWidth, int pixelHeight,
              bool targetKeepsLastFrame = false);
    // draw in two halves: prepare does everything but the drawing (textures are made and
    // uploaded, the frame's draw commands kept); play draws the frame prepared last. Prepared
    // and played, a frame has exactly the pixels draw gives it.
    void prepare(Engine& engine, SDL_Renderer* renderer, int pixelWidth, int pixelHeight);
    void play(bool targetKeepsLastFrame = false);
    // Target pixels the frame drawn last drew (all of them when it was drawn whole).
    long redrawnPixels() const;
    void clear();
    // The surface a software renderer was made on, when it draws into one (see
    // ui::UiRenderer::setTargetSurface).
    void setTargetSurface(SDL_Surface* surface);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The renderer's current target as RGBA with row 0 at the bottom; nullopt (and `error` set)
// when it cannot be read.
std::optional<ScreenPixels> readPixels(SDL_Renderer* renderer, std::string* error = nullptr);

// Writes `pixels` as a PNG file; false (and `error` set) when it cannot.
bool writePNG(const ScreenPixels& pixels, const std::filesystem::path& file, std::string* error = nullptr);

}  // namespace engine
